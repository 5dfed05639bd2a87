// The list of shooters with two or more memberships.
#include "platform/db/Recordset.h"
#include "platform/print/Surface.h"
#include "printing/HauptListen.h"
#include "printing/ListenRahmen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"

using namespace ZelModul;

namespace druck {

namespace {

struct Mitgliedschaft {
    QString verein, eintritt, nummer;
    bool stamm = false;
};

// Memberships in clubs that still exist, by entry date.
std::vector<Mitgliedschaft> mitgliedschaften(db::Connection& c, qint32 schuetze) {
    std::vector<Mitgliedschaft> liste;
    db::Query q(c,
                QStringLiteral("SELECT Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, VereinsAbk "
                               "FROM Mitgliedschaft INNER JOIN Vereinsliste "
                               "ON Mgl_Verein_ID = VereinsID WHERE Mgl_Schütze_ID = ? "
                               "ORDER BY Mgl_Eintritt, Mgl_ID"),
                {schuetze});
    while (q.next())
        liste.push_back({q.value(3).toString().trimmed(), DatumText(q.value(1)),
                         q.value(0).toString().trimmed(), q.value(2).toBool()});
    return liste;
}

// Left edges of the columns after the name, from the table's left edge.
qint32 spalteGeb() { return BreiteName; }
qint32 mehrfachSpalteVerein() { return BreiteName + BreiteDatum; }
qint32 spalteEintritt() { return BreiteName + BreiteDatum + BreiteVereinsAbk; }
qint32 spalteNummer() { return BreiteName + 2 * BreiteDatum + BreiteVereinsAbk; }
qint32 spalteStamm() { return BreiteName + 2 * BreiteDatum + BreiteVereinsAbk + BreiteMglNr; }

void KopfMehrfachMgl(Seitenlauf& s) {
    KopfAnfang(s, QStringLiteral("Mehrfachmitgliedschaften"), s.x + spalteStamm());
    print::Surface& z = s.Ziel();
    z.setFontBold(true);
    s.Text(s.x, s.y, QStringLiteral("Name, Vorname"), ZellenEnde(s, spalteGeb()));
    s.Text(s.x + spalteGeb(), s.y, QStringLiteral("Geb."), ZellenEnde(s, mehrfachSpalteVerein()));
    s.Text(s.x + mehrfachSpalteVerein(), s.y, QStringLiteral("Verein"), ZellenEnde(s, spalteEintritt()));
    s.Text(s.x + spalteEintritt(), s.y, QStringLiteral("Eintritt"), ZellenEnde(s, spalteNummer()));
    s.Text(s.x + spalteNummer(), s.y, QStringLiteral("Mgl-Nr"), ZellenEnde(s, spalteStamm()));
    s.Text(s.x + spalteStamm(), s.y, QStringLiteral("Stamm-V."), ZellenEnde(s, s.W));
    s.y += Runden(1.2 * ZeilenHoehe);
    z.setFontBold(false);
}

void mehrfachRumpf(Seitenlauf& s, bool alle) {
    db::Connection& c = *Verbindung;
    db::Recordset schuetzen;
    const QString spalten = QStringLiteral("SELECT M_ID, M_Titel, M_Vorname, M_Name, M_GebDat ");
    const QString ordnung = QStringLiteral(" ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET");
    if (alle)
        schuetzen.open(c, spalten + QStringLiteral("FROM Schuetzendaten") + ordnung);
    else
        schuetzen.open(c,
                       spalten +
                           QStringLiteral("FROM Schuetzendaten INNER JOIN Mitgliedschaft "
                                          "ON M_ID = Mgl_Schütze_ID WHERE Mgl_Verein_ID = ?") +
                           ordnung,
                       {AktuellerVerein()});
    const qint64 n = schuetzen.recordCount();
    qint64 k = 0;
    for (; !schuetzen.eof(); schuetzen.moveNext()) {
        s.Fortschritt(++k, n);
        const auto liste = mitgliedschaften(c, schuetzen.value(0).toInt());
        if (liste.size() < 2) continue;
        bool nameOffen = true;
        for (size_t i = 0; i < liste.size(); ++i) {
            if (!s.Kopf) {
                KopfMehrfachMgl(s);
                s.Kopf = true;
            }
            if (nameOffen) {
                s.Text(s.x, s.y,
                       NameText(schuetzen.text("M_Titel"), schuetzen.text("M_Name"),
                                schuetzen.text("M_Vorname")),
                       ZellenEnde(s, spalteGeb()));
                s.Text(s.x + spalteGeb(), s.y, DatumText(schuetzen.value(4)),
                       ZellenEnde(s, mehrfachSpalteVerein()));
                nameOffen = false;
            }
            const Mitgliedschaft& m = liste[i];
            s.Text(s.x + mehrfachSpalteVerein(), s.y, m.verein, ZellenEnde(s, spalteEintritt()));
            s.Text(s.x + spalteEintritt(), s.y, m.eintritt, ZellenEnde(s, spalteNummer()));
            s.Text(s.x + spalteNummer(), s.y, m.nummer, ZellenEnde(s, spalteStamm()));
            if (m.stamm)
                s.Text(s.x + spalteStamm() + BreiteDatum / 2, s.y, QStringLiteral("X"),
                       ZellenEnde(s, s.W));
            s.y += ZeilenHoehe;
            if (i + 1 < liste.size() && s.Voll(3, ZeilenHoehe)) {
                s.NeueSeite();
                nameOffen = true;
            }
        }
        s.y += Runden(0.5 * ZeilenHoehe);
        if (k < n && s.Voll(5, ZeilenHoehe)) s.NeueSeite();
    }
}

}  // namespace

void ListeMehrfachMgl(QWidget* hauptfenster, bool zielDrucker, bool alle) {
    HauptListe liste;
    liste.breite = [] { return BreiteName + BreiteVereinsAbk + BreiteMglNr + 3 * BreiteDatum; };
    liste.rumpf = [alle](Seitenlauf& s) { mehrfachRumpf(s, alle); };
    RahmenDrucken(hauptfenster, zielDrucker, liste);
}

}  // namespace druck
