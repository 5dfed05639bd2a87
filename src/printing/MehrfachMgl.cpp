// The list of shooters with two or more memberships.
#include <QDate>
#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/print/Surface.h"
#include "printing/HauptListen.h"
#include "printing/ListenRahmen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"

using namespace ZelModul;

namespace druck {

namespace {

// The shooters of the list who are members of two or more clubs that still
// exist, with their memberships, read in one query and put in name order
// here: reading every shooter sorted by name only to skip the half with one
// membership costs a second pass over the region and a sort that spills to
// disk. A shooter of the current club's list comes once for each of his
// memberships in that club, as its join of shooters and memberships gives
// him.
class Mehrfache {
  public:
    struct Schuetze {
        qint32 id;
        quint32 zeilen, zeilenEnde;  // in zeilen_
        quint32 text;                // in texte_: title, first name, name, birth date
        quint16 laenge[4];
        bool ohneName, ohneVorname;  // Null: first in name order
    };
    struct Zeile {
        qint32 verein;
        qint32 eintritt;  // Julian day, kOhneDatum for none
        quint32 nummer;   // in nummern_
        quint16 laenge;
        bool stamm;
    };
    static constexpr qint32 kOhneDatum = std::numeric_limits<qint32>::min();

    // `verein`: only the shooters who are members of that club.
    Mehrfache(db::Connection& c, std::optional<qint32> verein) {
        QString sql = QStringLiteral(
            "SELECT Mgl_Schütze_ID, Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, Mgl_Verein_ID, VereinsAbk, "
            "M_Titel, M_Vorname, M_Name, M_GebDat "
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
        bool offen = false;
        Schuetze s{};
        int imVerein = 0;
        auto abschliessen = [&] {
            if (!offen) return;
            s.zeilenEnde = quint32(zeilen_.size());
            if (s.zeilenEnde - s.zeilen >= 2) {
                for (int i = 0; i < std::max(1, imVerein); ++i) schuetzen_.push_back(s);
            } else {
                zeilen_.resize(s.zeilen);
                texte_.resize(s.text);
            }
        };
        while (q.next()) {
            const qint32 id = q.value(0).toInt();
            if (!offen || id != s.id) {
                abschliessen();
                offen = true;
                s = Schuetze{};
                s.id = id;
                imVerein = 0;
                s.zeilen = quint32(zeilen_.size());
                s.text = quint32(texte_.size());
                for (int i = 0; i < 3; ++i) {
                    const db::Cell t = q.textCell(6 + i);
                    s.laenge[i] = anhaengen(t.data, t.size);
                    if (i == 1) s.ohneVorname = t.kind == db::Cell::Null;
                    if (i == 2) s.ohneName = t.kind == db::Cell::Null;
                }
                const QByteArray geb = DatumText(q.value(9)).toUtf8();
                s.laenge[3] = anhaengen(geb.constData(), int(geb.size()));
            }
            const qint32 v = q.value(4).toInt();
            if (verein && v == *verein) ++imVerein;
            if (!vereine_.contains(v)) vereine_.insert(v, q.value(5).toString().trimmed());
            const QByteArray nr = q.value(1).toString().trimmed().toUtf8();
            const QDate eintritt = q.value(2).toDate();
            const qint64 tag = eintritt.isValid() ? eintritt.toJulianDay() : kOhneDatum;
            zeilen_.push_back(
                {v,
                 tag > kOhneDatum && tag <= std::numeric_limits<qint32>::max() ? qint32(tag)
                                                                              : kOhneDatum,
                 quint32(nummern_.size()), quint16(std::min<qsizetype>(nr.size(), 0xFFFF)),
                 q.value(3).toBool()});
            nummern_.append(nr.constData(), zeilen_.back().laenge);
        }
        abschliessen();
        // The list's pages grow into what is given back here.
        schuetzen_.shrink_to_fit();
        zeilen_.shrink_to_fit();
        texte_.squeeze();
        nummern_.squeeze();
        // By name, then first name, as the engine sorts them; equal names
        // keep the order of their records (in place: no copy of the list).
        std::sort(schuetzen_.begin(), schuetzen_.end(), [this](const Schuetze& a, const Schuetze& b) {
            if (int r = vergleich(a, b, 2, a.ohneName, b.ohneName)) return r < 0;
            if (int r = vergleich(a, b, 1, a.ohneVorname, b.ohneVorname)) return r < 0;
            return a.id < b.id;
        });
    }

    const std::vector<Schuetze>& schuetzen() const { return schuetzen_; }
    const Zeile& zeile(quint32 i) const { return zeilen_[i]; }
    QString verein(const Zeile& z) const { return vereine_.value(z.verein); }
    QString nummer(const Zeile& z) const {
        return QString::fromUtf8(nummern_.constData() + z.nummer, z.laenge);
    }
    static QDate eintritt(const Zeile& z) {
        return z.eintritt == kOhneDatum ? QDate() : QDate::fromJulianDay(z.eintritt);
    }
    // Title, first name, name, birth date as the list shows it.
    QString text(const Schuetze& s, int i) const {
        quint32 a = s.text;
        for (int k = 0; k < i; ++k) a += s.laenge[k];
        return QString::fromUtf8(texte_.constData() + a, s.laenge[i]);
    }

  private:
    quint16 anhaengen(const char* data, int size) {
        // A stored text is far shorter; a longer one would not be a name.
        const int n = std::min(size, 0xFFFF);
        if (n > 0) texte_.append(data, n);
        return quint16(n);
    }
    int vergleich(const Schuetze& a, const Schuetze& b, int i, bool ohneA, bool ohneB) const {
        if (ohneA || ohneB) return int(ohneB) - int(ohneA);
        quint32 pa = a.text, pb = b.text;
        for (int k = 0; k < i; ++k) {
            pa += a.laenge[k];
            pb += b.laenge[k];
        }
        return db::jetCompareUtf8(texte_.constData() + pa, a.laenge[i], texte_.constData() + pb,
                                  b.laenge[i]);
    }

    // Kept small: the list may have a hundred thousand of them.
    std::vector<Schuetze> schuetzen_;
    std::vector<Zeile> zeilen_;
    QByteArray texte_, nummern_;
    QHash<qint32, QString> vereine_;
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
    std::optional<qint32> verein;  // set apart: gcc 12 misreads the ternary's optional
    if (!alle) verein = AktuellerVerein();
    const Mehrfache mehrfache(*Verbindung, verein);
    const auto& schuetzen = mehrfache.schuetzen();
    const qint64 n = qint64(schuetzen.size());
    for (qint64 k = 1; k <= n; ++k) {
        s.Fortschritt(k, n);
        const Mehrfache::Schuetze& schuetze = schuetzen[size_t(k - 1)];
        bool nameOffen = true;
        for (quint32 i = schuetze.zeilen; i < schuetze.zeilenEnde; ++i) {
            const Mehrfache::Zeile& m = mehrfache.zeile(i);
            // Name and birth date stay empty where the name is not repeated.
            auto zeile = [&](bool mitName) {
                return std::array<Seitenlauf::Zelle, 6>{{
                    {double(s.x),
                     mitName ? NameText(mehrfache.text(schuetze, 0), mehrfache.text(schuetze, 2),
                                        mehrfache.text(schuetze, 1))
                             : QString(),
                     ZellenEnde(s, spalteGeb())},
                    {double(s.x + spalteGeb()), mitName ? mehrfache.text(schuetze, 3) : QString(),
                     ZellenEnde(s, mehrfachSpalteVerein())},
                    {double(s.x + mehrfachSpalteVerein()), mehrfache.verein(m),
                     ZellenEnde(s, spalteEintritt())},
                    {double(s.x + spalteEintritt()), DatumText(Mehrfache::eintritt(m)),
                     ZellenEnde(s, spalteNummer())},
                    {double(s.x + spalteNummer()), mehrfache.nummer(m),
                     ZellenEnde(s, spalteStamm())},
                    {double(s.x + spalteStamm() + BreiteDatum / 2),
                     m.stamm ? QStringLiteral("X") : QString(), ZellenEnde(s, s.W)},
                }};
            };
            auto z = zeile(nameOffen);
            int hoehe = s.Zeilen(z);
            // A grown row that would pass the page end goes to the next page
            // whole: the block test before a shooter's first row, the line
            // test before the others.
            if (hoehe > 1 && s.Kopf &&
                s.VollVor(i == schuetze.zeilen ? 5 : 3, ZeilenHoehe, hoehe)) {
                s.NeueSeite();
                if (!nameOffen) {
                    nameOffen = true;
                    z = zeile(true);
                    hoehe = s.Zeilen(z);
                }
            }
            if (!s.Kopf) {
                KopfMehrfachMgl(s);
                s.Kopf = true;
            }
            s.y += s.Zeile(s.y, z, ZeilenHoehe) * ZeilenHoehe;
            nameOffen = false;
            if (i + 1 < schuetze.zeilenEnde && s.Voll(3, ZeilenHoehe)) {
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
