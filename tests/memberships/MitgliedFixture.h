#pragma once
#include <QTemporaryDir>
#include <QTest>

#include "../lists/ListenFixture.h"
#include "platform/ui/Twips.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"

// The list fixture grown by what the memberships window reads: home clubs,
// start rights and a disciplines file.
class MitgliedDatei : public ListenDatei {
  public:
    using ListenDatei::ListenDatei;

    int mitglied(int schuetze, int verein, const QString& nr = QString(), bool stamm = false,
                 const QDate& eintritt = QDate()) {
        const int id = ListenDatei::mitglied(schuetze, verein, nr);
        c->execute("UPDATE Mitgliedschaft SET Mgl_Stamm = ?, Mgl_Eintritt = ? WHERE Mgl_ID = ?",
                   {stamm, eintritt.isValid() ? QVariant(eintritt) : QVariant(), id});
        return id;
    }
    int startrecht(int mgl, const QString& nr, const QString& bez = QStringLiteral("Disziplin")) {
        c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES (?, ?, ?)",
            {mgl, text(nr), text(bez)});
        return int(c->lastInsertId());
    }
    int zahl(const QString& sql, const db::Params& p = {}) { return c->scalar(sql, p).toInt(); }
    // Start-right numbers of a membership, in text order.
    QStringList startrechte(int mgl) {
        QStringList nr;
        db::Query q(*c,
                    "SELECT StB_SpO_Nr FROM StartBerecht WHERE StB_Mgl_ID = ? ORDER BY StB_SpO_Nr",
                    {mgl});
        while (q.next()) nr << q.value(0).toString().trimmed();
        return nr;
    }
    QList<int> stammvereine(int schuetze) {
        QList<int> ids;
        db::Query q(*c,
                    "SELECT Mgl_ID FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ? AND Mgl_Stamm = 1",
                    {schuetze});
        while (q.next()) ids << q.value(0).toInt();
        return ids;
    }
};

// Writes the disciplines (number, name) as a disciplines file and makes it
// the file of the run, so a window's load reads it without a question.
inline void disziplinenDatei(const QString& ordner, const QList<QPair<QString, QString>>& liste) {
    ZelModul::Disziplinen.assign(std::max<size_t>(1, size_t(liste.size())), DisziplinSatz{});
    for (int i = 0; i < liste.size(); ++i) {
        ZelModul::Disziplinen[size_t(i)].SpoNr = liste[i].first;
        ZelModul::Disziplinen[size_t(i)].Name = liste[i].second;
        ZelModul::Disziplinen[size_t(i)].SerienAnzahl = 4;
        ZelModul::Disziplinen[size_t(i)].SchußProSerie = 10;
    }
    ZelModul::DisziplinenAnzahl = std::int16_t(liste.size());
    QString pfad = ordner + QStringLiteral("/test.pro");
    QFile::remove(pfad);
    QVERIFY(ZelModul::WkAkAnlegen(pfad, ordner));
    auto c = db::Connection::open(pfad);
    ZelModul::WkAkTabellenSchreiben(*c);
    ZelModul::DateiWkAk = pfad;
}
