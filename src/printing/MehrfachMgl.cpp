// The list of shooters with two or more memberships.
#include <QDate>
#include <QHash>
#include <optional>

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

// The memberships in clubs that still exist of every shooter of the list
// who has two or more, read in one query: one query per shooter costs a
// look-up and a sort each, and the list has them by the ten thousand.
class Mehrfache {
  public:
    // `verein`: only the shooters who are members of that club.
    Mehrfache(db::Connection& c, std::optional<qint32> verein) {
        QString sql = QStringLiteral(
            "SELECT Mgl_Schütze_ID, Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, Mgl_Verein_ID, VereinsAbk "
            "FROM Schuetzendaten INNER JOIN Mitgliedschaft ON M_ID = Mgl_Schütze_ID "
            "INNER JOIN Vereinsliste ON Mgl_Verein_ID = VereinsID ");
        db::Params p;
        if (verein) {
            sql += QStringLiteral(
                "WHERE M_ID IN (SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_Verein_ID = "
                "?) ");
            p.push_back(*verein);
        }
        sql += QStringLiteral("ORDER BY Mgl_Schütze_ID, Mgl_Eintritt, Mgl_ID");
        db::Query q(c, sql, p);
        // The rows of one shooter come together; a single one is dropped.
        std::optional<qint32> schuetze;
        size_t anfang = 0;
        auto abschliessen = [&] {
            if (!schuetze) return;
            if (zeilen_.size() - anfang >= 2)
                bereiche_.insert(*schuetze, {anfang, zeilen_.size()});
            else
                zeilen_.resize(anfang);
        };
        while (q.next()) {
            const qint32 s = q.value(0).toInt();
            if (s != schuetze) {
                abschliessen();
                schuetze = s;
                anfang = zeilen_.size();
            }
            const qint32 v = q.value(4).toInt();
            if (!vereine_.contains(v)) vereine_.insert(v, q.value(5).toString().trimmed());
            const QString nr = q.value(1).toString().trimmed();
            zeilen_.push_back({v, q.value(2).toDate(), qint32(nummern_.size()), qint32(nr.size()),
                               q.value(3).toBool()});
            nummern_ += nr;
        }
        abschliessen();
    }

    // The shooter's memberships by entry date; empty for fewer than two.
    std::vector<Mitgliedschaft> von(qint32 schuetze) const {
        std::vector<Mitgliedschaft> liste;
        const auto it = bereiche_.constFind(schuetze);
        if (it == bereiche_.cend()) return liste;
        for (size_t i = it->first; i < it->second; ++i) {
            const Zeile& z = zeilen_[i];
            liste.push_back({vereine_.value(z.verein), DatumText(z.eintritt),
                             nummern_.mid(z.nummer, z.laenge), z.stamm});
        }
        return liste;
    }

  private:
    // Kept small: the list may have a hundred thousand of them.
    struct Zeile {
        qint32 verein;
        QDate eintritt;
        qint32 nummer, laenge;  // in nummern_
        bool stamm;
    };
    std::vector<Zeile> zeilen_;
    QHash<qint32, std::pair<size_t, size_t>> bereiche_;
    QHash<qint32, QString> vereine_;
    QString nummern_;
};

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
    s.Text(s.x + mehrfachSpalteVerein(), s.y, QStringLiteral("Verein"),
           ZellenEnde(s, spalteEintritt()));
    s.Text(s.x + spalteEintritt(), s.y, QStringLiteral("Eintritt"), ZellenEnde(s, spalteNummer()));
    s.Text(s.x + spalteNummer(), s.y, QStringLiteral("Mgl-Nr"), ZellenEnde(s, spalteStamm()));
    s.Text(s.x + spalteStamm(), s.y, QStringLiteral("Stamm-V."), ZellenEnde(s, s.W));
    s.y += Runden(1.2 * ZeilenHoehe);
    z.setFontBold(false);
}

void mehrfachRumpf(Seitenlauf& s, bool alle) {
    db::Connection& c = *Verbindung;
    const QString spalten = QStringLiteral("SELECT M_ID, M_Titel, M_Vorname, M_Name, M_GebDat ");
    const QString quelle = alle ? QStringLiteral("FROM Schuetzendaten")
                                : QStringLiteral(
                                      "FROM Schuetzendaten INNER JOIN Mitgliedschaft "
                                      "ON M_ID = Mgl_Schütze_ID WHERE Mgl_Verein_ID = ?");
    const QString ordnung = QStringLiteral(" ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET");
    const std::optional<qint32> verein =
        alle ? std::nullopt : std::optional<qint32>(AktuellerVerein());
    db::Params p;
    if (verein) p.push_back(*verein);
    const qint64 n = c.scalar(QStringLiteral("SELECT count(*) ") + quelle, p).toLongLong();
    const Mehrfache mehrfache(c, verein);
    // The shooters are read once, in order, as the query delivers them.
    db::Query schuetzen(c, spalten + quelle + ordnung, p);
    for (qint64 k = 1; schuetzen.next(); ++k) {
        s.Fortschritt(k, n);
        const auto liste = mehrfache.von(schuetzen.value(0).toInt());
        if (liste.size() < 2) continue;
        bool nameOffen = true;
        for (size_t i = 0; i < liste.size(); ++i) {
            if (!s.Kopf) {
                KopfMehrfachMgl(s);
                s.Kopf = true;
            }
            if (nameOffen) {
                s.Text(s.x, s.y, NameText(schuetzen.text(1), schuetzen.text(3), schuetzen.text(2)),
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
