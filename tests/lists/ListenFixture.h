#pragma once
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulZustand.h"
#include "platform/db/Connection.h"
#include "store/KolSchema.h"

// A small club database built in code, and the main window opened on it.
class ListenDatei {
  public:
    explicit ListenDatei(const QString& pfad) : pfad(pfad) {
        DatenbankErstellen(pfad);
        c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
    }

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

// The main window without a start file, then on the fixture's database the
// way the file command opens one. Shown first when asked to: the first
// display settles the start file and would drop a database opened before.
inline std::unique_ptr<Kolvadin> fensterAuf(ListenDatei& datei, bool zeigen = false) {
    datei.c->close();
    auto fenster = std::make_unique<Kolvadin>(QStringLiteral(" "));
    if (zeigen) {
        fenster->show();
        fenster->activateWindow();
        if (!QTest::qWaitForWindowActive(fenster.get())) return nullptr;
    }
    fenster->DateiName = datei.pfad;
    if (fenster->DateiConnect()) fenster->DateiÖffnen();
    return fenster;
}

// Drops what a window left in the shared module.
inline void modulLeeren() {
    ZelModul::SchuetzenAbfrage.reset();
    ZelModul::VereinAbfrage.reset();
    ZelModul::Verbindung.reset();
    ZelModul::DatenbankOffen = false;
    ZelModul::VereinAnzahl = 0;
    ZelModul::SchuetzenAnzahl = 0;
}
