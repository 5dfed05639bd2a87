#pragma once
#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <utility>

#include "platform/db/Connection.h"
#include "store/KolSchema.h"

// An empty club database at `pfad` (one there before goes), opened for the
// rows a test puts in. On a disk that other programs keep busy every trip
// to it costs up to seconds: the store's routine makes the empty file once
// per test program, each test gets its bytes, and the rows it puts in need
// not outlast a power cut.
inline db::ConnectionPtr leereVereinsdatei(const QString& pfad) {
    static const std::pair<QByteArray, QFile::Permissions> leer = [] {
        QTemporaryDir ordner;
        const QString p = ordner.filePath(QStringLiteral("leer.kol"));
        DatenbankErstellen(p);
        QFile f(p);
        return std::pair{f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), f.permissions()};
    }();
    QFile::remove(pfad);
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
        f.write(leer.first) == leer.first.size())
        f.setPermissions(leer.second);
    f.close();
    db::ConnectionPtr c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
    c->execute("PRAGMA synchronous = OFF");
    return c;
}

// A small club database built in code.
class ListenDatei {
  public:
    explicit ListenDatei(const QString& pfad) : pfad(pfad), c(leereVereinsdatei(pfad)) {}

    // Texts are stored as the program stores them: trimmed plus one blank.
    static QVariant text(const QString& t) {
        return t.isNull() ? QVariant() : QVariant(t.trimmed() + u' ');
    }

    int verein(const QString& ort, const QString& abk = QString(), const QString& nr = QString(),
               const QString& name = QString()) {
        c->execute(
            "INSERT INTO Vereinsliste (Ort, VereinsAbk, VNummer, Vereinsname) VALUES (?, ?, ?, ?)",
            {text(ort), text(abk), text(nr), text(name)});
        return int(c->lastInsertId());
    }
    int schuetze(const QString& name, const QString& vorname, const QDate& geb = QDate()) {
        c->execute("INSERT INTO Schuetzendaten (M_Name, M_Vorname, M_GebDat) VALUES (?, ?, ?)",
                   {text(name), text(vorname), geb.isValid() ? QVariant(geb) : QVariant()});
        return int(c->lastInsertId());
    }
    int mitglied(int schuetze, int verein, const QString& nr = QString()) {
        c->execute(
            "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr) VALUES (?, ?, "
            "?)",
            {schuetze, verein, text(nr)});
        return int(c->lastInsertId());
    }
    // Two clubs (Bonn, Kiel) and the clubs "Zell 00".. after them; Anna only
    // in Bonn, Bernd at home in Bonn and also in Kiel with two start rights
    // there, Carl only in Kiel.
    void bonnKiel(int weitereVereine = 0) {
        verein("Bonn", "SVB", QString(), "SV Bonn");
        verein("Kiel", "SVK", QString(), "SV Kiel");
        for (int i = 0; i < weitereVereine; ++i)
            verein(QString("Zell %1").arg(i, 2, 10, QChar('0')), QString(), QString(), "SV");
        const int anna = schuetze("Anna", "A"), bernd = schuetze("Bernd", "B"),
                  carl = schuetze("Carl", "C");
        c->execute(
            "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_Stamm, Mgl_Pass) "
            "VALUES (?, 1, 1, 0), (?, 1, 1, 0), (?, 2, 0, 0), (?, 2, 1, 0)",
            {anna, bernd, bernd, carl});
        c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr) VALUES (3, '1.10 '), (3, '1.40 ')");
    }
    // n clubs "Ort 001".. in place order, each with abbreviation "V<n>".
    void vereine(int n) {
        c->begin();
        for (int i = 1; i <= n; ++i)
            verein(QStringLiteral("Ort %1").arg(i, 3, 10, QChar(u'0')),
                   QStringLiteral("V%1").arg(i), QString::number(i));
        c->commit();
    }

    QString pfad;
    db::ConnectionPtr c;
};
