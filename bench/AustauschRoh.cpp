// The statements of the data exchange straight through sqlite3: the same
// reads, look-ups, inserts and updates in the same order, with the texts
// bound as the files store them (trimmed plus one blank) and the matches
// made on case-folded texts in a hash, as the program makes them.
#include "AustauschRoh.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "exchange/AustauschHilfen.h"
#include "platform/db/TextCompare.h"

namespace {

using kol::austausch::kSchützenSpalten;
using kol::austausch::kVereinSpalten;
using kol::austausch::Spalte;

class Griff {
  public:
    explicit Griff(const QString& pfad) {
        // Opened read-write without SQLITE_OPEN_CREATE, so the file must already exist.
        sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr);
        // Registering JET on every handle lets statements that use COLLATE JET run against these
        // files.
        sqlite3_create_collation(h_, "JET", SQLITE_UTF8, nullptr,
                                 [](void*, int na, const void* a, int nb, const void* b) {
                                     return db::jetCompareUtf8(a, na, b, nb);
                                 });
        // A negative cache_size is in KiB, so this asks for 131072 KiB, that is 128 MiB of page
        // cache.
        ausführen("PRAGMA cache_size = -131072");
    }
    ~Griff() { sqlite3_close_v2(h_); }
    Griff(const Griff&) = delete;
    Griff& operator=(const Griff&) = delete;
    sqlite3* h() const { return h_; }
    // Any result rows and errors are discarded.
    void ausführen(const char* sql) { sqlite3_exec(h_, sql, nullptr, nullptr, nullptr); }

  private:
    sqlite3* h_ = nullptr;
};

// Owns one prepared statement. `n_` counts the parameters bound so far, so chained calls to zahl,
// text, nichts and wert bind in order 1, 2, 3 and so on. `neu` must come before each new set of
// bindings.
class Anweisung {
  public:
    Anweisung(const Griff& g, const QString& sql) {
        const QByteArray s = sql.toUtf8();
        sqlite3_prepare_v2(g.h(), s.constData(), int(s.size()), &st_, nullptr);
    }
    ~Anweisung() { sqlite3_finalize(st_); }
    Anweisung(const Anweisung&) = delete;
    Anweisung& operator=(const Anweisung&) = delete;
    // Resets the statement, clears every binding to NULL and restarts the parameter count at 1.
    Anweisung& neu() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        n_ = 0;
        return *this;
    }
    Anweisung& zahl(qint64 v) {
        sqlite3_bind_int64(st_, ++n_, v);
        return *this;
    }
    Anweisung& text(const QByteArray& t) {
        // SQLITE_TRANSIENT makes sqlite copy the bytes, which is needed because callers pass
        // temporaries such as the result of `gespeichert`.
        sqlite3_bind_text(st_, ++n_, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Anweisung& nichts() {
        sqlite3_bind_null(st_, ++n_);
        return *this;
    }
    // A column of the current row as it is stored, bound again unchanged.
    Anweisung& wert(sqlite3_stmt* von, int spalte) {
        // The value keeps its storage class, so a NULL or an integer column is written as it was
        // read.
        sqlite3_bind_value(st_, ++n_, sqlite3_column_value(von, spalte));
        return *this;
    }
    // True only while a row is available; both completion and an error end the loop in
    // `ausführen`.
    bool schritt() { return sqlite3_step(st_) == SQLITE_ROW; }
    void ausführen() {
        while (schritt()) {
        }
    }
    sqlite3_stmt* st() const { return st_; }
    qint64 liesZahl(int spalte) const { return sqlite3_column_int64(st_, spalte); }
    bool istLeer(int spalte) const { return sqlite3_column_type(st_, spalte) == SQLITE_NULL; }
    // For a NULL column, sqlite3_column_text gives a null pointer with zero bytes, so the result
    // is an empty string.
    QString liesText(int spalte) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, spalte)),
                                 sqlite3_column_bytes(st_, spalte));
    }
    // Finds a result column by name, ignoring case, and returns -1 when it is absent. `SELECT *`
    // column positions depend on the schema, so they are looked up this way.
    int spalte(const char* name) const {
        for (int i = 0; i < sqlite3_column_count(st_); ++i)
            if (qstricmp(sqlite3_column_name(st_, i), name) == 0) return i;
        return -1;
    }

  private:
    sqlite3_stmt* st_ = nullptr;
    int n_ = 0;
};

// "  Meier " becomes "Meier ", and an empty or all-blank text becomes a single blank.
QByteArray gespeichert(const QString& t) { return (t.trimmed() + u' ').toUtf8(); }

// Each part is trimmed, folded by `likeFold` and followed by U+001F. The separator keeps {"ab",
// "c"} and {"a", "bc"} apart, and equal texts that differ only in the ways `likeFold` ignores
// produce the same key.
QString schlüssel(std::initializer_list<QString> teile) {
    QString s;
    for (const QString& t : teile) {
        s += db::likeFold(t.trimmed());
        s += QChar(0x1F);
    }
    return s;
}

// Builds an INSERT listing the named columns, each with `platz` as its value expression, followed
// by the extras, each with a plain `?`. With `platz` set to `coalesce(?, ' ')`, a NULL bound for a
// text column is stored as one blank.
template <size_t N>
QString einfügen(const char* tabelle, const Spalte (&spalten)[N], const QStringList& extra,
                 const QString& platz) {
    QStringList namen, plätze;
    for (const Spalte& s : spalten) {
        namen << QString::fromUtf8(s.name);
        plätze << platz;
    }
    for (const QString& e : extra) {
        namen << e;
        plätze << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromUtf8(tabelle), namen.join(u", "), plätze.join(u", "));
}

// Builds an UPDATE in which each named column is set to `coalesce(?, column)`, so a bound NULL
// keeps the target's value. Extras are overwritten as bound, and the key column is the last
// parameter. Bind order: the text columns, then the extras, then the key.
template <size_t N>
QString ändern(const char* tabelle, const Spalte (&spalten)[N], const QStringList& extra,
               const char* schlüsselSpalte) {
    QStringList teile;
    for (const Spalte& s : spalten)
        teile << QStringLiteral("%1 = coalesce(?, %1)").arg(QString::fromUtf8(s.name));
    for (const QString& e : extra) teile << e + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
        .arg(QString::fromUtf8(tabelle), teile.join(u", "), QString::fromUtf8(schlüsselSpalte));
}

// The text columns of a row bound for an insert or update: a blank value
// of a column not always written is left to the target (Null).
template <size_t N>
void texteBinden(Anweisung& a, const Anweisung& zeile, const Spalte (&spalten)[N],
                 const std::vector<int>& index) {
    // `index[i]` must be the result column of `spalten[i]` in `zeile`; `spalten` below builds it
    // that way.
    for (size_t i = 0; i < N; ++i) {
        const QString t = zeile.liesText(index[i]);
        // A blank value in a column not marked `immer` is bound as NULL. Under `ändern` that keeps
        // the target's text; under an INSERT built with the coalesce placeholder, it becomes one
        // blank.
        if (!spalten[i].immer && t.trimmed().isEmpty())
            a.nichts();
        else
            a.text(gespeichert(t));
    }
}

// Column names are known once a statement is prepared, so this works before the first step.
template <size_t N>
std::vector<int> spalten(const Anweisung& a, const Spalte (&namen)[N]) {
    std::vector<int> i;
    for (const Spalte& s : namen) i.push_back(a.spalte(s.name));
    return i;
}

}  // namespace

RohZaehler rohAnhaengen(const QString& region, const QString& ziel, const QString& kopie) {
    // The source is read only from this copy, and any earlier copy is removed first.
    QFile::remove(kopie);
    QFile::copy(region, kopie);
    Griff quelle(kopie), z(ziel);
    RohZaehler n;
    // The look-up reads below already belong to the single transaction that COMMIT ends.
    z.ausführen("BEGIN");
    QHash<QString, qint64> vereine, schützen;
    QHash<qint64, qint64> ausQuelle;
    {
        Anweisung q(z, QStringLiteral("SELECT VereinsID, Vereinsname, VereinsAbk FROM "
                                      "Vereinsliste ORDER BY VereinsID"));
        while (q.schritt()) {
            // A club whose name and abbreviation are both blank can never be matched, so it is not
            // indexed. Among clubs with the same key, `insert` replaces the earlier entry, so the
            // highest VereinsID wins.
            if (q.liesText(1).trimmed().isEmpty() && q.liesText(2).trimmed().isEmpty()) continue;
            vereine.insert(schlüssel({q.liesText(1), q.liesText(2)}), q.liesZahl(0));
        }
        Anweisung s(z, QStringLiteral("SELECT M_ID, M_Vorname, M_Name, M_GebDat FROM "
                                      "Schuetzendaten ORDER BY M_ID"));
        while (s.schritt()) {
            // Shooters without a birth date, or with both names blank, are not indexed. Among
            // duplicates the `contains` check keeps the lowest M_ID, unlike the clubs above.
            if (s.istLeer(3) ||
                (s.liesText(1).trimmed().isEmpty() && s.liesText(2).trimmed().isEmpty()))
                continue;
            const QString k = schlüssel({s.liesText(1), s.liesText(2), s.liesText(3)});
            if (!schützen.contains(k)) schützen.insert(k, s.liesZahl(0));
        }
    }
    const QStringList vExtra{QStringLiteral("V_update")};
    const QStringList sExtra{QStringLiteral("M_GebDat"), QStringLiteral("M_Weiblich"),
                             QStringLiteral("M_update")};
    // Read on the source, and once per source club, when the club column of `pass` changes.
    Anweisung verein(quelle, QStringLiteral("SELECT * FROM Vereinsliste WHERE VereinsID = ?"));
    Anweisung vÄndern(z, ändern("Vereinsliste", kVereinSpalten, vExtra, "VereinsID"));
    Anweisung vNeu(
        z, einfügen("Vereinsliste", kVereinSpalten, vExtra, QStringLiteral("coalesce(?, ' ')")));
    Anweisung sÄndern(z, ändern("Schuetzendaten", kSchützenSpalten, sExtra, "M_ID"));
    Anweisung sNeu(z, einfügen("Schuetzendaten", kSchützenSpalten, sExtra,
                               QStringLiteral("coalesce(?, ' ')")));
    // The unary plus keeps SQLite from using an index on Mgl_Verein_ID. `min()` always returns one
    // row; it is NULL when there is no membership, which `istLeer(0)` detects.
    Anweisung vorhanden(z, QStringLiteral("SELECT min(Mgl_ID) FROM Mitgliedschaft WHERE "
                                          "Mgl_Schütze_ID = ? AND +Mgl_Verein_ID = ?"));
    Anweisung stammDa(z, QStringLiteral("SELECT EXISTS (SELECT 1 FROM Mitgliedschaft WHERE "
                                        "Mgl_Schütze_ID = ? AND Mgl_Stamm <> 0)"));
    Anweisung mNeu(z, QStringLiteral("INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, "
                                     "Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, Mgl_Pass, Mgl_update) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 0)"));
    Anweisung rechte(quelle, QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht "
                                            "WHERE StB_Mgl_ID = ? ORDER BY StB_ID"));
    // Looks for a start right with this number in any of the shooter's memberships in the target.
    // The stored number is compared with trailing and leading blanks trimmed, because it is kept
    // as the text plus a blank, while `nr` is bound already trimmed.
    Anweisung recht(z, QStringLiteral("SELECT StB_ID, StB_Mgl_ID FROM Mitgliedschaft INNER JOIN "
                                      "StartBerecht ON Mitgliedschaft.Mgl_ID = "
                                      "StartBerecht.StB_Mgl_ID WHERE Mgl_Schütze_ID = ? AND "
                                      "trim(StB_SpO_Nr, ' ') = ? ORDER BY StB_ID LIMIT 1"));
    Anweisung rNeu(z, QStringLiteral("INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, "
                                     "StB_SpO_Bez, StB_update) VALUES (?, ?, ?, 0)"));
    // Ordered by club, so all memberships of one source club arrive together and each club is
    // looked up and written once.
    Anweisung pass(quelle, QStringLiteral("SELECT * FROM Schuetzendaten INNER JOIN "
                                          "Mitgliedschaft ON Schuetzendaten.M_ID = "
                                          "Mitgliedschaft.Mgl_Schütze_ID "
                                          "ORDER BY Mgl_Verein_ID, Mgl_ID"));
    const std::vector<int> sSpalten = spalten(pass, kSchützenSpalten);
    std::vector<int> vSpalten;
    const int pVerein = pass.spalte("Mgl_Verein_ID"), pId = pass.spalte("M_ID"),
              pVor = pass.spalte("M_Vorname"), pName = pass.spalte("M_Name"),
              pGeb = pass.spalte("M_GebDat"), pWeibl = pass.spalte("M_Weiblich"),
              pStamm = pass.spalte("Mgl_Stamm"), pNr = pass.spalte("Mgl_MglNr"),
              pEin = pass.spalte("Mgl_Eintritt"), pPass = pass.spalte("Mgl_Pass"),
              pMgl = pass.spalte("Mgl_ID");
    // -1 makes the first row start a club switch; `zielVerein` holds the target id of the current
    // club.
    qint64 quellVerein = -1, zielVerein = 0;
    while (pass.schritt()) {
        if (pass.liesZahl(pVerein) != quellVerein) {
            quellVerein = pass.liesZahl(pVerein);
            verein.neu().zahl(quellVerein).schritt();
            // Filled on the first club only, because `verein` always returns the same columns.
            if (vSpalten.empty()) vSpalten = spalten(verein, kVereinSpalten);
            const QString name = verein.liesText(verein.spalte("Vereinsname")).trimmed(),
                          abk = verein.liesText(verein.spalte("VereinsAbk")).trimmed();
            // A club with both texts blank is never looked up and always inserted, and it is not
            // added to `vereine`.
            const bool vergleichbar = !name.isEmpty() || !abk.isEmpty();
            const QString k = vergleichbar ? schlüssel({name, abk}) : QString();
            const qint64 gefunden = vergleichbar ? vereine.value(k, 0) : 0;
            // A found club is updated and a new one inserted. Both bind the texts, then V_update
            // as 0; the update adds the key as its last parameter.
            Anweisung& a = gefunden ? vÄndern : vNeu;
            a.neu();
            texteBinden(a, verein, kVereinSpalten, vSpalten);
            a.zahl(0);
            if (gefunden) {
                a.zahl(gefunden).ausführen();
                zielVerein = gefunden;
            } else {
                a.ausführen();
                zielVerein = sqlite3_last_insert_rowid(z.h());
                // Adding the new key lets a later source club with the same name and abbreviation
                // map onto this row instead of being inserted again.
                if (vergleichbar) vereine.insert(k, zielVerein);
                ++n.vereine;
            }
        }
        // Maps each source M_ID to its target id, so a shooter with several memberships is matched
        // or written once; 0 means not handled yet.
        qint64 schütze = ausQuelle.value(pass.liesZahl(pId), 0);
        if (!schütze) {
            const QString vor = pass.liesText(pVor).trimmed(),
                          name = pass.liesText(pName).trimmed();
            const bool vergleichbar = !vor.isEmpty() || !name.isEmpty();
            // A source shooter without a birth date still gets a key, ending in an empty date
            // part. No indexed target shooter has that key, but a shooter inserted earlier in this
            // run can.
            const QString k =
                vergleichbar ? schlüssel({vor, name, pass.liesText(pGeb)}) : QString();
            schütze = vergleichbar ? schützen.value(k, 0) : 0;
            Anweisung& a = schütze ? sÄndern : sNeu;
            a.neu();
            texteBinden(a, pass, kSchützenSpalten, sSpalten);
            // After the texts, the source's M_GebDat and M_Weiblich are bound as stored and
            // M_update as 0, matching the order of `sExtra`.
            a.wert(pass.st(), pGeb).wert(pass.st(), pWeibl).zahl(0);
            if (schütze) {
                a.zahl(schütze).ausführen();
            } else {
                a.ausführen();
                schütze = sqlite3_last_insert_rowid(z.h());
                if (vergleichbar) schützen.insert(k, schütze);
                ++n.schützen;
            }
            ausQuelle.insert(pass.liesZahl(pId), schütze);
        }
        qint64 mitgliedschaft = 0;
        vorhanden.neu().zahl(schütze).zahl(zielVerein).schritt();
        // An existing membership in this club is reused as it is: nothing in that row is changed.
        if (!vorhanden.istLeer(0)) {
            mitgliedschaft = vorhanden.liesZahl(0);
        } else {
            bool stamm = pass.liesZahl(pStamm) != 0;
            // The home flag is dropped when the shooter already has a home membership in the
            // target, including one inserted earlier in this run.
            if (stamm) {
                stammDa.neu().zahl(schütze).schritt();
                if (stammDa.liesZahl(0)) stamm = false;
            }
            // The membership number is stored trimmed plus a blank; entry date and pass are copied
            // with their storage class, and Mgl_update is 0 in the SQL.
            mNeu.neu()
                .zahl(schütze)
                .zahl(zielVerein)
                .text(gespeichert(pass.liesText(pNr)))
                .wert(pass.st(), pEin)
                .zahl(stamm)
                .wert(pass.st(), pPass)
                .ausführen();
            mitgliedschaft = sqlite3_last_insert_rowid(z.h());
            ++n.mitgliedschaften;
        }
        // The rights of the source membership being copied, read in StB_ID order.
        rechte.neu().zahl(pass.liesZahl(pMgl));
        while (rechte.schritt()) {
            const QString nr = rechte.liesText(0).trimmed(), bez = rechte.liesText(1).trimmed();
            // Added only when the shooter holds no right with this number in any target
            // membership. It goes to the membership found or created above.
            if (!recht.neu().zahl(schütze).text(nr.toUtf8()).schritt())
                rNeu.neu()
                    .zahl(mitgliedschaft)
                    .text(gespeichert(nr))
                    .text(gespeichert(bez))
                    .ausführen();
            // A right held in another club asks the user; the benchmark's
            // answer keeps it where it is.
        }
    }
    z.ausführen("COMMIT");
    return n;
}

RohZaehler rohAuswahl(const QString& region, const QString& leer, const QString& ziel) {
    // Everything is written into a copy of `leer` at `ziel.neu`. That copy replaces `ziel` only
    // after the commit, and only after the block has closed both handles.
    const QString neu = ziel + QStringLiteral(".neu");
    QFile::remove(neu);
    QFile::copy(leer, neu);
    RohZaehler n;
    {
        Griff quelle(region), z(neu);
        z.ausführen("BEGIN");
        // Clubs are walked in VNummer order under the JET collation.
        Anweisung liste(quelle,
                        QStringLiteral("SELECT * FROM Vereinsliste ORDER BY VNummer COLLATE JET"));
        Anweisung verein(quelle, QStringLiteral("SELECT * FROM Vereinsliste WHERE VereinsID = ?"));
        Anweisung mitglieder(quelle, QStringLiteral("SELECT Mgl_Schütze_ID FROM Mitgliedschaft "
                                                    "WHERE Mgl_Verein_ID = ? ORDER BY Mgl_ID"));
        Anweisung zeilen(quelle, QStringLiteral("SELECT * FROM Schuetzendaten INNER JOIN "
                                                "Mitgliedschaft ON Schuetzendaten.M_ID = "
                                                "Mitgliedschaft.Mgl_Schütze_ID WHERE M_ID = ? "
                                                "ORDER BY Mgl_ID"));
        Anweisung rechte(quelle, QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht "
                                                "WHERE StB_Mgl_ID = ? ORDER BY StB_ID"));
        const QStringList vExtra{QStringLiteral("V_update")};
        const QStringList sExtra{QStringLiteral("M_GebDat"), QStringLiteral("M_Weiblich"),
                                 QStringLiteral("M_update")};
        // Plain placeholders: every text is bound through `gespeichert`, so an empty or NULL text
        // is written as one blank.
        Anweisung vNeu(z, einfügen("Vereinsliste", kVereinSpalten, vExtra, QStringLiteral("?")));
        Anweisung sNeu(z,
                       einfügen("Schuetzendaten", kSchützenSpalten, sExtra, QStringLiteral("?")));
        Anweisung mNeu(z, QStringLiteral("INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, "
                                         "Mgl_Verein_ID, Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, "
                                         "Mgl_Pass, Mgl_update) VALUES (?, ?, ?, ?, ?, ?, 0)"));
        Anweisung rNeu(z, QStringLiteral("INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, "
                                         "StB_SpO_Bez, StB_update) VALUES (?, ?, ?, 0)"));
        // `vereine` maps source club ids to new ids; `erledigt` holds the source shooters already
        // written.
        QHash<qint64, qint64> vereine;
        QSet<qint64> erledigt;
        std::vector<int> vSpalten;
        // Inserts a club the first time it is asked for and returns the stored id afterwards. If a
        // member of club A also belongs to club C, C is written when that membership is reached,
        // ahead of clubs listed between A and C.
        const auto vereinZiel = [&](qint64 quellId) {
            if (auto it = vereine.constFind(quellId); it != vereine.cend()) return *it;
            verein.neu().zahl(quellId).schritt();
            if (vSpalten.empty()) vSpalten = spalten(verein, kVereinSpalten);
            vNeu.neu();
            for (int i : vSpalten) vNeu.text(gespeichert(verein.liesText(i)));
            // The trailing 0 is V_update, the one extra column.
            vNeu.zahl(0).ausführen();
            const qint64 id = sqlite3_last_insert_rowid(z.h());
            vereine.insert(quellId, id);
            ++n.vereine;
            return id;
        };
        std::vector<int> sSpalten;
        // These indexes are -1 until the first joined row of `zeilen` fills them.
        int pGeb = -1, pWeibl = -1, pVerein = -1, pNr = -1, pEin = -1, pStamm = -1, pPass = -1,
            pMgl = -1;
        while (liste.schritt()) {
            const qint64 v = liste.liesZahl(0);
            vereinZiel(v);
            mitglieder.neu().zahl(v);
            while (mitglieder.schritt()) {
                const qint64 s = mitglieder.liesZahl(0);
                // A shooter in several clubs is written once, with all of its memberships, at its
                // first club in list order.
                if (erledigt.contains(s)) continue;
                erledigt.insert(s);
                zeilen.neu().zahl(s);
                qint64 schütze = 0;
                while (zeilen.schritt()) {
                    if (sSpalten.empty()) {
                        sSpalten = spalten(zeilen, kSchützenSpalten);
                        pGeb = zeilen.spalte("M_GebDat");
                        pWeibl = zeilen.spalte("M_Weiblich");
                        pVerein = zeilen.spalte("Mgl_Verein_ID");
                        pNr = zeilen.spalte("Mgl_MglNr");
                        pEin = zeilen.spalte("Mgl_Eintritt");
                        pStamm = zeilen.spalte("Mgl_Stamm");
                        pPass = zeilen.spalte("Mgl_Pass");
                        pMgl = zeilen.spalte("Mgl_ID");
                    }
                    // The shooter row is inserted on its first joined row; each joined row then
                    // adds one membership.
                    if (!schütze) {
                        sNeu.neu();
                        for (int i : sSpalten) sNeu.text(gespeichert(zeilen.liesText(i)));
                        sNeu.wert(zeilen.st(), pGeb).wert(zeilen.st(), pWeibl).zahl(0).ausführen();
                        schütze = sqlite3_last_insert_rowid(z.h());
                        ++n.schützen;
                    }
                    const qint64 zielVerein = vereinZiel(zeilen.liesZahl(pVerein));
                    mNeu.neu()
                        .zahl(schütze)
                        .zahl(zielVerein)
                        .text(gespeichert(zeilen.liesText(pNr)))
                        .wert(zeilen.st(), pEin)
                        .wert(zeilen.st(), pStamm)
                        .wert(zeilen.st(), pPass)
                        .ausführen();
                    const qint64 mitgliedschaft = sqlite3_last_insert_rowid(z.h());
                    ++n.mitgliedschaften;
                    rechte.neu().zahl(zeilen.liesZahl(pMgl));
                    // Every right of the source membership is copied, without a check for
                    // duplicates.
                    while (rechte.schritt())
                        rNeu.neu()
                            .zahl(mitgliedschaft)
                            .text(gespeichert(rechte.liesText(0)))
                            .text(gespeichert(rechte.liesText(1)))
                            .ausführen();
                }
            }
        }
        z.ausführen("COMMIT");
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(ziel);
    QFile::rename(neu, ziel);
    return n;
}
