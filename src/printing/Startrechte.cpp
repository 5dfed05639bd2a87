// The list of start rights for second clubs.
#include <array>

#include "platform/db/Recordset.h"
#include "platform/print/Surface.h"
#include "printing/HauptListen.h"
#include "printing/ListenRahmen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"

using namespace ZelModul;

namespace druck {

namespace {

// Left offsets of the discipline column and the second-club column, made from the widths of the
// columns before them.
qint32 spalteDisziplin() { return BreiteName + BreiteVereinsAbk; }
qint32 spalteVerein() { return BreiteName + BreiteVereinsAbk + BreiteSpoNr + BreiteDisziplin; }

// Prints the page head and the bold column heads, each limited to the start of the next column,
// then moves down 1.2 line heights, rounded.
void KopfStartrechte(Seitenlauf& s) {
    KopfAnfang(s, QStringLiteral("Startberechtigungen für Zweitvereine"), std::nullopt);
    print::Surface& z = s.Ziel();
    z.setFontBold(true);
    s.Text(s.x, s.y, QStringLiteral("Name, Vorname"), ZellenEnde(s, BreiteName));
    s.Text(s.x + BreiteName, s.y, QStringLiteral("Stammverein"), ZellenEnde(s, spalteDisziplin()));
    s.Text(s.x + spalteDisziplin(), s.y, QStringLiteral("Disziplin"),
           ZellenEnde(s, spalteVerein()));
    s.Text(s.x + spalteVerein(), s.y, QStringLiteral("für Verein"), ZellenEnde(s, s.W));
    s.y += Runden(1.2 * ZeilenHoehe);
    z.setFontBold(false);
}

// The first value of a look-up; empty when it finds no row.
QString erster(db::Connection& c, const QString& sql, const db::Params& werte) {
    db::Query q(c, sql, werte);
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString vereinsAbk(db::Connection& c, qint32 verein) {
    return erster(c, QStringLiteral("SELECT VereinsAbk FROM Vereinsliste WHERE VereinsID = ?"),
                  {verein});
}

// With alle, one entry for each home membership of every shooter; otherwise one for each
// membership in the current club. Both are ordered by name, then first name.
void rumpf(Seitenlauf& s, bool alle) {
    db::Connection& c = *Verbindung;
    db::Recordset mitglieder;
    const QString sql = QStringLiteral(
        "SELECT Mgl_Schütze_ID, Mgl_Verein_ID, M_Titel, M_Name, M_Vorname FROM Mitgliedschaft "
        "INNER JOIN Schuetzendaten ON Mgl_Schütze_ID = M_ID WHERE %1 "
        "ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET");
    if (alle)
        mitglieder.open(c, sql.arg(QStringLiteral("Mgl_Stamm <> 0")));
    else
        mitglieder.open(c, sql.arg(QStringLiteral("Mgl_Verein_ID = ?")), {AktuellerVerein()});

    struct Startrecht {
        QString nummer, name;
        qint32 verein;
    };
    const qint64 n = mitglieder.recordCount();
    qint64 k = 0;
    for (; !mitglieder.eof(); mitglieder.moveNext()) {
        s.Fortschritt(++k, n);
        const qint32 schuetze = mitglieder.value(0).toInt();
        std::vector<Startrecht> rechte;
        {
            // A shooter's start rights come from all his memberships, ordered by club, then
            // number, then StB_ID; a shooter with none prints nothing.
            db::Query q(c,
                        QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez, Mgl_Verein_ID FROM "
                                       "StartBerecht INNER JOIN Mitgliedschaft ON StB_Mgl_ID = "
                                       "Mgl_ID WHERE Mgl_Schütze_ID = ? ORDER BY Mgl_Verein_ID, "
                                       "StB_SpO_Nr COLLATE JET, StB_ID"),
                        {schuetze});
            while (q.next())
                rechte.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                  q.value(2).toInt()});
        }
        if (rechte.empty()) continue;
        bool nameGedruckt = false;
        for (size_t i = 0; i < rechte.size(); ++i) {
            const Startrecht& r = rechte[i];
            // Name and home club stay empty where the name is not repeated.
            auto zeile = [&](bool mitName) {
                QString name, stamm;
                if (mitName) {
                    name = NameText(mitglieder.text("M_Titel"), mitglieder.text("M_Name"),
                                    mitglieder.text("M_Vorname"));
                    // With alle, the listed membership is the home one, so its club is the home
                    // club; otherwise the home club is looked up separately and is empty when none
                    // is marked.
                    stamm = alle ? vereinsAbk(c, mitglieder.value(1).toInt())
                                 : erster(c,
                                          QStringLiteral(
                                              "SELECT VereinsAbk FROM Mitgliedschaft INNER JOIN "
                                              "Vereinsliste ON VereinsID = Mgl_Verein_ID WHERE "
                                              "Mgl_Schütze_ID = ? AND Mgl_Stamm <> 0"),
                                          {schuetze});
                }
                return std::array<Seitenlauf::Zelle, 4>{{
                    {double(s.x), name, ZellenEnde(s, BreiteName)},
                    {double(s.x + BreiteName), stamm, ZellenEnde(s, spalteDisziplin())},
                    {double(s.x + spalteDisziplin()), r.nummer + QStringLiteral(" - ") + r.name,
                     ZellenEnde(s, spalteVerein())},
                    {double(s.x + spalteVerein()), vereinsAbk(c, r.verein), ZellenEnde(s, s.W)},
                }};
            };
            auto z = zeile(!nameGedruckt);
            int hoehe = s.Zeilen(z);
            // A grown row that would pass the page end goes to the next page
            // whole: the block test before a shooter's first row, the line
            // test before the others.
            if (hoehe > 1 && s.Kopf && s.VollVor(i == 0 ? 5 : 3, ZeilenHoehe, hoehe)) {
                // When the name was already printed, the row is rebuilt with name and home club
                // for the new page, and its height is counted again, since those cells may wrap.
                s.NeueSeite();
                if (nameGedruckt) {
                    nameGedruckt = false;
                    z = zeile(true);
                    hoehe = s.Zeilen(z);
                }
            }
            // The head is printed only before a page's first row, so the grown-row test above runs
            // only on a page that already has its head.
            if (!s.Kopf) {
                KopfStartrechte(s);
                s.Kopf = true;
            }
            s.y += s.Zeile(s.y, z, ZeilenHoehe) * ZeilenHoehe;
            nameGedruckt = true;
            // After a page break, the shooter's next row repeats his name.
            if (i + 1 < rechte.size() && s.Voll(3, ZeilenHoehe)) {
                s.NeueSeite();
                nameGedruckt = false;
            }
        }
        // Half a line separates one shooter from the next.
        s.y += Runden(0.5 * ZeilenHoehe);
        // The next page is headed before its first line, so a list never
        // ends on a page that holds only a head.
        if (k < n && s.Voll(5, ZeilenHoehe)) s.NeueSeite();
    }
}

}  // namespace

// The total width covers name, home club, number and discipline, plus a last column as wide as a
// club abbreviation.
void ListeStartrechte(QWidget* hauptfenster, bool zielDrucker, bool alle) {
    HauptListe liste;
    liste.breite = [] { return BreiteName + 2 * BreiteVereinsAbk + BreiteSpoNr + BreiteDisziplin; };
    liste.rumpf = [alle](Seitenlauf& s) { rumpf(s, alle); };
    RahmenDrucken(hauptfenster, zielDrucker, liste);
}

}  // namespace druck
