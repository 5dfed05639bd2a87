// The club statistics: members, multiple memberships and members who may
// compete for another club, per club; for all clubs totals follow.
#include "platform/db/Recordset.h"
#include "platform/print/Surface.h"
#include "platform/vb/Conversion.h"
#include "printing/HauptListen.h"
#include "printing/ListenRahmen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"

using namespace ZelModul;

namespace druck {

namespace {

// Width of a count column: BreiteVorname once the fitting has widened it.
qint32 C() { return BreiteVorname; }
// The count columns start right after the V-Nr and abbreviation cells, and column i starts i * C()
// further right: with s.x 0, BreiteVNr 800, BreiteVereinsAbk 3000 and C() 1300, column 2 starts at
// 3800 + 2600 = 6400.
qint32 spalteZahlen(const Seitenlauf& s) { return s.x + BreiteVNr + BreiteVereinsAbk; }

// Centred in a count column.
void zentriert(Seitenlauf& s, int spalte, const QString& text) {
    // The width is rounded to whole units so the offset (C() - breite) / 2 is whole: a text 700
    // wide in a 1300 column starts 300 in. A text wider than the column gives a negative offset.
    // The last two coordinates passed are the column's edges.
    const qint32 breite = Runden(s.Ziel().TextWidth(text));
    const qint32 links = spalteZahlen(s) + spalte * C();
    s.Text(links + (C() - breite) / 2, s.y, text, links, links + C(), print::Anchor::Centre);
}

// Right-aligned to end at the middle of its column.
void zahl(Seitenlauf& s, int spalte, qint64 wert) {
    const QString text = QString::number(wert);
    const qint32 links = spalteZahlen(s) + spalte * C();
    // The number's right edge lands at the column's middle: with C() 1300 and a text 200 wide it
    // spans links + 450 to links + 650, so numbers of any length line up under the centred
    // headings.
    s.Text(links + C() / 2 - s.Ziel().TextWidth(text), s.y, text, links, links + C(),
           print::Anchor::Right);
}

// Three header lines: "Mitglieder" over all three count columns; then the second words of the
// headings; then V-Nr, Vereinsname and the third words of columns 1 and 2. Column 0 has only two.
// Bold is switched off at the end so the rows print normally.
void KopfStatistik(Seitenlauf& s) {
    KopfAnfang(s, QStringLiteral("Vereinsstatistik"), std::nullopt);
    print::Surface& z = s.Ziel();
    z.setFontBold(true);
    for (int i = 0; i < 3; ++i) zentriert(s, i, QStringLiteral("Mitglieder"));
    s.y += ZeilenHoehe;
    zentriert(s, 0, QStringLiteral("gesamt"));
    zentriert(s, 1, QStringLiteral("mit Mehrfach-"));
    zentriert(s, 2, QStringLiteral("mit Startber."));
    s.y += ZeilenHoehe;
    s.Text(s.x, s.y, QStringLiteral("V-Nr"), ZellenEnde(s, BreiteVNr));
    s.Text(s.x + BreiteVNr, s.y, QStringLiteral("Vereinsname"),
           ZellenEnde(s, BreiteVNr + BreiteVereinsAbk));
    zentriert(s, 1, QStringLiteral("mitgliedschaft"));
    zentriert(s, 2, QStringLiteral("f. andere Vereine"));
    s.y += Runden(1.2 * ZeilenHoehe);
    z.setFontBold(false);
}

// The three counts of one club, in the order of the count columns.
struct Zaehlung {
    qint64 mitglieder = 0, mehrfach = 0, andere = 0;
};

// mitglieder is the number of membership rows of the club. mehrfach counts those members who have
// two or more memberships in all. andere counts those among them whose membership in another club
// is either a Stamm membership or has a StartBerecht row. The cost is one query, one more per
// member and up to one per other membership.
Zaehlung zaehlen(db::Connection& c, qint32 verein) {
    Zaehlung z;
    std::vector<qint32> schuetzen;
    {
        db::Query q(
            c, QStringLiteral("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_Verein_ID = ?"),
            {verein});
        while (q.next()) schuetzen.push_back(q.value(0).toInt());
    }
    z.mitglieder = qint64(schuetzen.size());
    for (qint32 schuetze : schuetzen) {
        struct Mgl {
            qint32 id, verein;
            bool stamm;
        };
        std::vector<Mgl> alle;
        {
            db::Query q(
                c,
                QStringLiteral("SELECT Mgl_ID, Mgl_Verein_ID, Mgl_Stamm FROM Mitgliedschaft "
                               "WHERE Mgl_Schütze_ID = ?"),
                {schuetze});
            while (q.next())
                alle.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toBool()});
        }
        // A shooter with a single membership, the one in this club, counts for neither of the
        // other two columns.
        if (alle.size() <= 1) continue;
        ++z.mehrfach;
        for (const Mgl& m : alle) {
            // Memberships in the club being counted never make a shooter count for another club.
            if (m.verein == verein) continue;
            bool zaehlt = m.stamm;
            if (!zaehlt) {
                db::Query q(c,
                            QStringLiteral("SELECT StB_ID FROM StartBerecht WHERE StB_Mgl_ID = ?"),
                            {m.id});
                // Any StartBerecht row of that membership is enough.
                zaehlt = q.next();
            }
            if (zaehlt) {
                ++z.andere;
                // A shooter with several such clubs is counted once.
                break;
            }
        }
    }
    return z;
}

// The first value of the result, as a 64-bit count.
qint64 anzahl(db::Connection& c, const QString& sql) { return c.scalar(sql).toLongLong(); }

// The totals for the whole database, printed only for the list of all clubs. vereine is the record
// count of that list, not a query of its own.
void summen(Seitenlauf& s, db::Connection& c, qint64 vereine) {
    const qint64 mitgliedschaften =
        anzahl(c, QStringLiteral("SELECT COUNT(*) FROM Mitgliedschaft"));
    // Counts shooters, not memberships, with the same two-or-more test that zaehlen uses per club.
    const qint64 mehrfach = anzahl(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT Mgl_Schütze_ID "
                                                     "FROM Mitgliedschaft GROUP BY Mgl_Schütze_ID "
                                                     "HAVING COUNT(*) >= 2)"));
    const qint64 schuetzen = anzahl(c, QStringLiteral("SELECT COUNT(*) FROM Schuetzendaten"));
    // Every StartBerecht row counts here, while mitStartrecht below counts each shooter once.
    const qint64 startrechte = anzahl(c, QStringLiteral("SELECT COUNT(*) FROM StartBerecht"));
    // Shooters, as the sentence says, not memberships.
    const qint64 mitStartrecht =
        anzahl(c, QStringLiteral("SELECT COUNT(DISTINCT Mgl_Schütze_ID) FROM StartBerecht "
                                 "INNER JOIN Mitgliedschaft ON StB_Mgl_ID = Mgl_ID"));

    s.y += ZeilenHoehe;
    // The four sentences follow without a test.
    if (s.Voll(5, ZeilenHoehe, 4)) {
        s.NeueSeite();
        TitelZeile(s, QStringLiteral("Vereinsstatistik"), 700, std::nullopt);
        s.y = 700 + Runden(1.2 * ZeilenHoehe);
    }
    s.Ziel().setFontBold(false);
    // A template for arg, so that each count goes into its sentence as plain digits.
    const QString n = QStringLiteral("%1");
    const QStringList saetze = {
        QStringLiteral("In der Datenbank sind ") + n.arg(vereine) +
            QStringLiteral(" Vereine erfasst."),
        n.arg(schuetzen) + QStringLiteral(" Schützen sind mit ") + n.arg(mitgliedschaften) +
            QStringLiteral(" Mitgliedschaften angemeldet."),
        QStringLiteral("Für ") + n.arg(mehrfach) +
            QStringLiteral(" Schützen sind Mehrfachmitgliedschaften vermerkt."),
        QStringLiteral("Für ") + n.arg(mitStartrecht) +
            QStringLiteral(" Schützen sind insgesamt ") + n.arg(startrechte) +
            QStringLiteral(" Startberechtigungen eingetragen.")};
    // Fliesstext's result, multiplied by ZeilenHoehe, moves y, so a sentence that wraps pushes the
    // next one down by its full height.
    for (const QString& satz : saetze)
        s.y += s.Fliesstext(s.x, s.y, satz, ZeilenHoehe) * ZeilenHoehe;
}

// Puts the main window's current club back, whatever way the run ends.
struct LesezeichenHalter {
    db::Recordset* rs;
    db::Recordset::Bookmark merk = 0;
    // A bookmark is taken only when the recordset is open and stands on a record. Otherwise rs is
    // nulled, so the destructor restores nothing. The scope spans the moveFirst and moveNext calls
    // that statistikRumpf makes on VereinAbfrage for umfang 2.
    explicit LesezeichenHalter(db::Recordset* r) : rs(r) {
        if (rs && rs->isOpen() && !rs->eof() && !rs->bof())
            merk = rs->bookmark();
        else
            rs = nullptr;
    }
    ~LesezeichenHalter() {
        if (rs) rs->setBookmark(merk);
    }
};

// umfang 1 prints the current club, 2 the clubs of the main window's query, and 3 every club of
// Vereinsliste with the totals after it. Any other value leaves folge null. n is the expected row
// count for the progress display.
void statistikRumpf(Seitenlauf& s, int umfang) {
    db::Connection& c = *Verbindung;
    LesezeichenHalter halter(VereinAbfrage.get());

    struct Verein {
        QString nummer, abk;
        qint32 id = 0;
    };
    // Number and abbreviation fresh from the table, by the list row's id.
    auto lesen = [&](qint32 id) {
        // An id with no row leaves number and abbreviation empty. The row is still printed, with
        // its counts.
        Verein v{QString(), QString(), id};
        db::Query q(
            c, QStringLiteral("SELECT VNummer, VereinsAbk FROM Vereinsliste WHERE VereinsID = ?"),
            {id});
        if (q.next()) {
            v.nummer = q.value(0).toString().trimmed();
            v.abk = q.value(1).toString().trimmed();
        }
        return v;
    };

    db::Recordset alle;
    db::Recordset* folge = nullptr;
    // With umfang 1 there is one row, so progress runs to 1 of 1.
    qint64 n = 1;
    if (umfang == 2) {
        folge = VereinAbfrage.get();
        folge->moveFirst();
        n = folge->recordCount();
    } else if (umfang == 3) {
        alle.open(c, QStringLiteral("SELECT VereinsID, VereinsAbk, VNummer FROM Vereinsliste"));
        folge = &alle;
        n = alle.recordCount();
    }
    const qint32 aktuell = umfang == 1 ? AktuellerVerein() : 0;

    qint64 k = 0;
    // umfang 1 passes once. Otherwise the loop runs until eof, so an empty list prints no rows,
    // though for umfang 3 the totals still follow.
    while (umfang == 1 ? k == 0 : !folge->eof()) {
        Verein v;
        // For the full list the cells come straight from the open recordset, with no extra query
        // per club.
        if (umfang == 3)
            v = {alle.text("VNummer"), alle.text("VereinsAbk"), alle.value(0).toInt()};
        else
            v = lesen(umfang == 1 ? aktuell : folge->value(QStringLiteral("VereinsID")).toInt());
        const Seitenlauf::Zelle zeile[] = {
            {double(s.x), v.nummer, ZellenEnde(s, BreiteVNr)},
            {double(s.x + BreiteVNr), v.abk, ZellenEnde(s, BreiteVNr + BreiteVereinsAbk)}};
        // The number of lines the two cells need; it sets both the row's height and the page test.
        const int hoehe = s.Zeilen(zeile);
        // A grown row that would pass the page end goes to the next page whole.
        if (hoehe > 1 && s.Kopf && s.VollVor(3, ZeilenHoehe, hoehe)) s.NeueSeite();
        // The header goes on before the first row on a page whose Kopf is false, and that row then
        // follows it.
        if (!s.Kopf) {
            KopfStatistik(s);
            s.Kopf = true;
        }
        s.Zeile(s.y, zeile, ZeilenHoehe);
        // The counts are drawn at the same y as the cells, before y moves on.
        const Zaehlung z = zaehlen(c, v.id);
        zahl(s, 0, z.mitglieder);
        zahl(s, 1, z.mehrfach);
        zahl(s, 2, z.andere);
        s.y += hoehe * ZeilenHoehe;
        ++k;
        // The comma operator first moves to the next record and then tests eof. For umfang 1 the
        // && stops before folge, which is null there, is touched.
        const bool weiter = umfang != 1 && (folge->moveNext(), !folge->eof());
        // The page break is tested only when another row follows, so the last row never starts an
        // empty page.
        if (weiter && s.Voll(3, ZeilenHoehe)) s.NeueSeite();
        s.Fortschritt(k, n);
        if (!weiter) break;
    }
    if (umfang == 3) summen(s, c, n);
}

}  // namespace

void StatistikDrucken(QWidget* hauptfenster, bool zielDrucker, int umfang) {
    HauptListe liste;
    liste.breite = [] {
        // Widens the count columns to 1.3 times BreiteVorname, rounded by CInt: 1000 becomes 1300.
        // The list width is then the two cells plus three such columns, 800 + 3000 + 3900 = 7700.
        BreiteVorname = vb::CInt(1.3 * BreiteVorname);
        return BreiteVNr + BreiteVereinsAbk + 3 * C();
    };
    liste.rumpf = [umfang](Seitenlauf& s) { statistikRumpf(s, umfang); };
    RahmenDrucken(hauptfenster, zielDrucker, liste);
}

}  // namespace druck
