/*
 * Appends one club database to the open one. The source file is copied into a private temporary
 * folder, converted there and opened. Lauf then walks each source membership that has a shooter,
 * grouped by club, inside one transaction on the target. For each club group it finds or adds the
 * target club; for each row it finds or adds the shooter, adds the membership unless one exists,
 * and copies the start rights, asking through the conflict callback when the shooter already holds
 * a discipline through another club. Lookup hashes of target clubs and shooters are read once and
 * grown as rows are added, so source duplicates land on one target record.
 */
#include "exchange/DateiAnhaengen.h"

#include <QDir>
#include <QHash>
#include <array>
#include <optional>

#include "exchange/AustauschHilfen.h"
#include "platform/db/FileOps.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/TempFiles.h"
#include "platform/db/TextCompare.h"
#include "platform/jet/MdbReader.h"
#include "platform/ui/DialogService.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/JetUmwandeln.h"
#include "store/KolDatei.h"
#include "text/TextHelfer.h"

namespace kol {
namespace {

using austausch::gespeichert;
using austausch::kSchützenSpalten;
using austausch::kVereinSpalten;
using austausch::Regel;
using austausch::Spalte;
using austausch::spaltenIndex;

// The stored texts of one copy, by column; Null where the column keeps the
// target's value. `index` holds each column's place in the source row.
template <size_t N, typename Quelle>
db::Params textWerte(const Spalte (&spalten)[N], const std::array<int, N>& index,
                     const std::vector<int>& längen, Quelle& quelle) {
    // Four extra slots cover the most any caller appends: the shooter update adds M_GebDat,
    // M_Weiblich, M_update and the key after the N texts.
    db::Params werte;
    werte.reserve(N + 4);
    for (size_t i = 0; i < N; ++i) {
        const Spalte& s = spalten[i];
        const QString text = quelle.value(index[i]).toString();
        // A blank text in a column not marked `immer` becomes Null, so the update's coalesce keeps
        // the target's value and the insert writes a single blank. Any other text is cleaned by
        // the column's rule and fitted to the target column's length.
        if (!s.immer && vb::Trim(text).isEmpty())
            werte.emplace_back();
        else
            werte.emplace_back(gespeichert(ZelModul::Bereinigt(text, s.regel), text, längen[i]));
    }
    return werte;
}

// "INSERT INTO t (text columns, extra) VALUES (...)": a text column not
// written gets the single blank of an empty text.
template <size_t N>
QString einfügenOderBlankSql(const char* tabelle, const Spalte (&spalten)[N],
                             const QStringList& extra) {
    // Placeholders come in column order, texts first and then the extras, so callers must pass
    // exactly N + extra.size() values. For example, columns a and b with extra {"V_update"} give
    // "INSERT INTO t (a, b, V_update) VALUES (coalesce(?, ' '), coalesce(?, ' '), ?)".
    QStringList namen, platz;
    for (const Spalte& s : spalten) {
        namen << QString::fromUtf8(s.name);
        platz << QStringLiteral("coalesce(?, ' ')");
    }
    for (const QString& e : extra) {
        namen << e;
        platz << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromUtf8(tabelle), namen.join(u", "), platz.join(u", "));
}

// "UPDATE t SET c = coalesce(?, c), extra = ? WHERE key = ?": a Null keeps
// the target's value.
template <size_t N>
QString ändernSql(const char* tabelle, const Spalte (&spalten)[N], const QStringList& extra,
                  const char* schlüssel) {
    // Parameter order is the N texts, then one value per extra, then the key value last; callers
    // append the key after the extras.
    QStringList teile;
    for (const Spalte& s : spalten)
        teile << QStringLiteral("%1 = coalesce(?, %1)").arg(QString::fromUtf8(s.name));
    for (const QString& e : extra) teile << e + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
        .arg(QString::fromUtf8(tabelle), teile.join(u", "), QString::fromUtf8(schlüssel));
}

// A found club or shooter is the one whose texts equal the source's as the
// registered LIKE compares them (case folded), not one that contains them.
QString schlüssel(std::initializer_list<QString> teile) {
    // Each part is trimmed and folded, then ended by the unit separator 0x1F. This keeps ("ab",
    // "c") and ("a", "bc") apart as different keys.
    QString s;
    for (const QString& t : teile) {
        s += db::likeFold(vb::Trim(t));
        s += QChar(0x1F);
    }
    return s;
}

// ISO text (yyyy-MM-dd), so an equal birth date read from source and target yields the same key
// part.
QString datumsText(const QVariant& v) { return v.toDate().toString(Qt::ISODate); }

// One append run. The constructor reads the target's column sizes and match hashes. ausführen must
// then be called once; it writes through ziel_ and counts what was added in zähler.
class Lauf {
  public:
    Lauf(db::Connection& ziel, db::Connection& quelle, austausch::HinweisLauf& hinweis,
         const KonfliktFrage& frage)
        : ziel_(ziel),
          quelle_(quelle),
          hinweis_(hinweis),
          frage_(frage),
          vereinLängen_(austausch::spaltenLängen(ziel, "Vereinsliste", kVereinSpalten)),
          schützenLängen_(austausch::spaltenLängen(ziel, "Schuetzendaten", kSchützenSpalten)),
          mglNrLänge_(austausch::spaltenLänge(ziel, "Mitgliedschaft", "Mgl_MglNr")),
          nrLänge_(austausch::spaltenLänge(ziel, "StartBerecht", "StB_SpO_Nr")),
          bezLänge_(austausch::spaltenLänge(ziel, "StartBerecht", "StB_SpO_Bez")) {
        // The hashes reflect the target at the run's start and must be filled before any row is
        // written, or rows added by this run would be missed as matches.
        vereineLesen();
        schützenLesen();
    }

    void ausführen() {
        // Ordering by club and then membership makes each club's memberships consecutive.
        // VereinAnhaengen then runs once per group and sets zielVerein_ and zielAbk_ for the
        // members that follow; without the ORDER BY a club would be looked up again at every
        // change.
        db::Query pass(quelle_, QStringLiteral("SELECT * FROM Schuetzendaten INNER JOIN "
                                               "Mitgliedschaft ON Schuetzendaten.M_ID = "
                                               "Mitgliedschaft.Mgl_Schütze_ID "
                                               "ORDER BY Mgl_Verein_ID, Mgl_ID"));
        const auto s = [&pass](const char* name) {
            return pass.columnIndex(QString::fromUtf8(name));
        };
        // Columns are found once by name in the joined result, so the loop reads by position.
        sp_ = {s("Mgl_Verein_ID"), s("M_Vorname"),  s("M_Name"),    s("M_GebDat"),
               s("M_ID"),          s("M_Weiblich"), s("Mgl_Stamm"), s("Mgl_MglNr"),
               s("Mgl_Eintritt"),  s("Mgl_Pass"),   s("Mgl_ID")};
        schützenIndex_ = spaltenIndex(kSchützenSpalten, pass);
        qint64 quellVerein = 0;
        // Needed because quellVerein starts at 0, which could equal the first row's club id and
        // would then skip its club.
        bool ersterVerein = true;
        while (pass.next()) {
            const qint64 verein = pass.value(sp_.verein).toLongLong();
            if (ersterVerein || verein != quellVerein) {
                VereinAnhaengen(verein);
                quellVerein = verein;
                ersterVerein = false;
            }
            MitgliedAnhaengen(pass);
        }
    }

    AnhaengenZähler zähler;

  private:
    // Target clubs and shooters by their match texts, the first (lowest
    // id) of equal ones; built once, grown as rows are added.
    void vereineLesen() {
        // Clubs with both name and abbreviation blank get no key and are never matched.
        db::Query q(ziel_, QStringLiteral("SELECT VereinsID, Vereinsname, VereinsAbk FROM "
                                          "Vereinsliste ORDER BY VereinsID"));
        while (q.next()) {
            const QString name = q.value(1).toString(), abk = q.value(2).toString();
            if (vb::Trim(name).isEmpty() && vb::Trim(abk).isEmpty()) continue;
            vereine_.insert(schlüssel({name, abk}), q.value(0).toLongLong());
        }
    }
    void schützenLesen() {
        // Shooters without a birth date, or with both names blank, cannot be matched and are
        // skipped. The contains check keeps the lowest M_ID among equal keys.
        db::Query q(ziel_, QStringLiteral("SELECT M_ID, M_Vorname, M_Name, M_GebDat FROM "
                                          "Schuetzendaten ORDER BY M_ID"));
        while (q.next()) {
            const QString vorname = q.value(1).toString(), name = q.value(2).toString();
            if (q.value(3).isNull() || (vb::Trim(vorname).isEmpty() && vb::Trim(name).isEmpty()))
                continue;
            const QString k = schlüssel({vorname, name, datumsText(q.value(3))});
            if (!schützen_.contains(k)) schützen_.insert(k, q.value(0).toLongLong());
        }
    }

    void VereinAnhaengen(qint64 quellVerein) {
        // A membership whose club is missing finds no current record here.
        db::Recordset verein(quelle_,
                             QStringLiteral("SELECT * FROM Vereinsliste WHERE VereinsID = ?"),
                             {quellVerein});
        const QVariant name = verein.value(QStringLiteral("Vereinsname"));
        const QVariant abk = verein.value(QStringLiteral("VereinsAbk"));
        // A Null name or abbreviation raises InvalidUseOfNull, which ends the run before its
        // commit.
        if (name.isNull() || abk.isNull()) vb::raise(vb::err::InvalidUseOfNull);
        // The key uses the texts cleaned of extra spaces. The stored values come separately from
        // textWerte under each column's own rule.
        const QString vName = vb::Trim(ZelModul::LeerzeichenBereinigen(name.toString()));
        const QString vAbk = vb::Trim(ZelModul::LeerzeichenBereinigen(abk.toString()));
        // Both blank: no text to compare, so no club is taken for it.
        const bool vergleichbar = !vName.isEmpty() || !vAbk.isEmpty();
        const QString k = vergleichbar ? schlüssel({vName, vAbk}) : QString();

        db::Params werte =
            textWerte(kVereinSpalten, spaltenIndex(kVereinSpalten, verein), vereinLängen_, verein);
        // 0 stands for no match.
        const qint64 gefunden = vergleichbar ? vereine_.value(k, 0) : 0;
        static const QStringList extra = {QStringLiteral("V_update")};
        // Update parameters: the club texts, V_update = false, then the found VereinsID as key.
        // The SQL is static because its columns never change.
        if (gefunden) {
            static const QString sql =
                ändernSql("Vereinsliste", kVereinSpalten, extra, "VereinsID");
            werte.emplace_back(false);
            werte.emplace_back(gefunden);
            ziel_.execute(sql, werte);
            zielVerein_ = gefunden;
        } else {
            static const QString sql = einfügenOderBlankSql("Vereinsliste", kVereinSpalten, extra);
            werte.emplace_back(false);
            ziel_.execute(sql, werte);
            zielVerein_ = ziel_.lastInsertId();
            if (vergleichbar) vereine_.insert(k, zielVerein_);
            hinweis_.zeile(1, ++zähler.vereine, QStringLiteral("Vereine"));
        }
        // The abbreviation is kept for the start-right conflict question of this club's members.
        zielAbk_ = vAbk;
    }

    void MitgliedAnhaengen(db::Query& zeile) {
        const qint64 schütze = schützeAnhaengen(zeile);
        const qint64 mitgliedschaft = mitgliedschaftAnhaengen(zeile, schütze);
        startrechteAnhaengen(zeile, schütze, mitgliedschaft);
    }

    qint64 schützeAnhaengen(db::Query& zeile) {
        const QVariant vorname = zeile.value(sp_.vorname);
        const QVariant name = zeile.value(sp_.name);
        const QVariant gebDat = zeile.value(sp_.gebDat);
        if (vorname.isNull() || name.isNull() || gebDat.isNull())
            vb::raise(vb::err::InvalidUseOfNull);
        // The same source shooter in another club is the shooter of before,
        // also when his names are blank; his values were copied then.
        const qint64 quellId = zeile.value(sp_.id).toLongLong();
        if (auto it = ausQuelle_.constFind(quellId); it != ausQuelle_.cend()) return *it;

        // Hyphens are cleaned before trimming, so the key ignores differences the cleaning
        // removes.
        const QString vVorname = vb::Trim(ZelModul::BindestrichBereinigen(vorname.toString()));
        const QString vName = vb::Trim(ZelModul::BindestrichBereinigen(name.toString()));
        const bool vergleichbar = !vVorname.isEmpty() || !vName.isEmpty();
        const QString k =
            vergleichbar ? schlüssel({vVorname, vName, datumsText(gebDat)}) : QString();

        // This order matches `extra`: texts, M_GebDat, M_Weiblich, M_update = false, and for an
        // update the M_ID key as the last value.
        db::Params werte = textWerte(kSchützenSpalten, schützenIndex_, schützenLängen_, zeile);
        werte.push_back(gebDat);
        werte.push_back(zeile.value(sp_.weiblich));
        werte.emplace_back(false);
        static const QStringList extra = {QStringLiteral("M_GebDat"), QStringLiteral("M_Weiblich"),
                                          QStringLiteral("M_update")};
        qint64 id = vergleichbar ? schützen_.value(k, 0) : 0;
        if (id) {
            static const QString sql = ändernSql("Schuetzendaten", kSchützenSpalten, extra, "M_ID");
            werte.emplace_back(id);
            ziel_.execute(sql, werte);
        } else {
            static const QString sql =
                einfügenOderBlankSql("Schuetzendaten", kSchützenSpalten, extra);
            ziel_.execute(sql, werte);
            id = ziel_.lastInsertId();
            if (vergleichbar) schützen_.insert(k, id);
            hinweis_.zeile(2, ++zähler.schützen, QStringLiteral("Schützen"));
        }
        ausQuelle_.insert(quellId, id);
        return id;
    }

    qint64 mitgliedschaftAnhaengen(db::Query& zeile, qint64 schütze) {
        // min() always returns one row, with Null when the shooter has no membership in this club.
        // That is why the value is tested for Null rather than relying on next().
        mitgliedschaftDa_.run({schütze, zielVerein_});
        const QVariant vorhanden =
            mitgliedschaftDa_.next() ? mitgliedschaftDa_.value(0) : QVariant();
        // reset releases the prepared statement for the next row.
        mitgliedschaftDa_.reset();
        // An existing membership stays as it is. (The shooter's index finds
        // it: "+" keeps the engine off the club's, which can be large.)
        if (!vorhanden.isNull()) return vorhanden.toLongLong();

        QVariant stamm = zeile.value(sp_.stamm);
        // One home club per shooter: the target's stays.
        if (stamm.toBool()) {
            stammDa_.run({schütze});
            if (stammDa_.next() && stammDa_.value(0).toBool()) stamm = false;
            stammDa_.reset();
        }
        // The membership number is fitted to its column length; Mgl_update is always 0.
        ziel_.execute(
            QStringLiteral("INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                           "Mgl_Eintritt, Mgl_Stamm, Mgl_Pass, Mgl_update) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0)"),
            {schütze, zielVerein_, gespeichert(zeile.value(sp_.mglNr), mglNrLänge_),
             zeile.value(sp_.eintritt), stamm, zeile.value(sp_.pass)});
        hinweis_.zeile(3, ++zähler.mitgliedschaften, QStringLiteral("Mitgliedschaften"));
        return ziel_.lastInsertId();
    }

    // One start right per shooter and discipline (the number compared
    // exactly, case included) over all his memberships in the target.
    void startrechteAnhaengen(db::Query& zeile, qint64 schütze, qint64 mitgliedschaft) {
        // The start rights are read by the source membership's Mgl_ID, in StB_ID order.
        rechte_.run({zeile.value(sp_.mglId)});
        while (rechte_.next()) {
            const QVariant nrWert = rechte_.value(0), bezWert = rechte_.value(1);
            // The match uses the trimmed number against trim(StB_SpO_Nr, ' '), so outer spaces do
            // not count but case does.
            const QString nr = vb::Trim(nrWert.toString());
            const QString bez = vb::Trim(bezWert.toString());
            db::Statement& vorhanden = rechtDa_;
            vorhanden.run({schütze, nr});
            const bool da = vorhanden.next();
            const qint64 stbId = da ? vorhanden.value(0).toLongLong() : 0;
            const qint64 stbMgl = da ? vorhanden.value(1).toLongLong() : 0;
            vorhanden.reset();
            // Without a right for this discipline, it is inserted with the source's untrimmed
            // texts fitted to the column lengths.
            if (!da) {
                ziel_.execute(QStringLiteral("INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, "
                                             "StB_SpO_Bez, StB_update) VALUES (?, ?, ?, 0)"),
                              {mitgliedschaft, gespeichert(nrWert, nrLänge_),
                               gespeichert(bezWert, bezLänge_)});
                continue;
            }
            // A right already under this membership, such as one copied from an earlier source
            // row, needs nothing.
            if (stbMgl == mitgliedschaft) continue;
            // The right is held through another membership of the same shooter. Yes moves it to
            // this membership; No leaves it where it is.
            const QString frage =
                QStringLiteral("Für den Schützen ") + vb::Trim(zeile.value(sp_.name).toString()) +
                QStringLiteral(", ") + vb::Trim(zeile.value(sp_.vorname).toString()) +
                QStringLiteral(" ist bereits eine Startberechtigung für die Disziplin \r\n") + nr +
                QStringLiteral(" - ") + bez +
                QStringLiteral(" eingetragen.\r\nSoll diese auf den Verein ") + zielAbk_ +
                QStringLiteral(" geändert werden?");
            if (antwort(frage) == ui::Answer::Yes)
                ziel_.execute(
                    QStringLiteral("UPDATE StartBerecht SET StB_Mgl_ID = ? WHERE StB_ID = ?"),
                    {mitgliedschaft, stbId});
        }
        rechte_.reset();
    }

    // The answer to a conflict: asked, or the one given for all further.
    ui::Answer antwort(const QString& frage) {
        // Cancel throws before anything is stored, so it is never taken for all cases; only Yes or
        // No with the box ticked is.
        if (fürAlle_) return *fürAlle_;
        const KonfliktAntwort a = frage_(frage);
        if (a.antwort == ui::Answer::Cancel) throw AnhaengenAbgebrochen();
        if (a.fürAlle) fürAlle_ = a.antwort;
        return a.antwort;
    }

    db::Connection& ziel_;
    db::Connection& quelle_;
    austausch::HinweisLauf& hinweis_;
    const KonfliktFrage& frage_;
    std::optional<ui::Answer> fürAlle_;
    // The look-ups of every membership, prepared once.
    db::Statement mitgliedschaftDa_{ziel_, QStringLiteral("SELECT min(Mgl_ID) FROM Mitgliedschaft "
                                                          "WHERE Mgl_Schütze_ID = ? AND "
                                                          "+Mgl_Verein_ID = ?")};
    // EXISTS yields exactly one row, 0 or 1, for the shooter's home-club check.
    db::Statement stammDa_{ziel_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM Mitgliedschaft "
                                                 "WHERE Mgl_Schütze_ID = ? AND Mgl_Stamm <> 0)")};
    // This statement runs on the source, unlike the others, which run on the target.
    db::Statement rechte_{quelle_, QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez FROM "
                                                  "StartBerecht WHERE StB_Mgl_ID = ? ORDER BY "
                                                  "StB_ID")};
    // The shooter's first start right for a number, across all his target memberships, with the
    // membership that holds it.
    db::Statement rechtDa_{
        ziel_, QStringLiteral("SELECT StB_ID, StB_Mgl_ID FROM Mitgliedschaft INNER JOIN "
                              "StartBerecht ON Mitgliedschaft.Mgl_ID = "
                              "StartBerecht.StB_Mgl_ID WHERE Mgl_Schütze_ID = ? AND "
                              "trim(StB_SpO_Nr, ' ') = ? ORDER BY StB_ID LIMIT 1")};
    // Places of the pass's columns.
    struct {
        // Filled by ausführen before the first row is read; before that all are 0.
        int verein, vorname, name, gebDat, id, weiblich, stamm, mglNr, eintritt, pass, mglId;
    } sp_{};
    // Source positions of the shooter text columns in the joined query, used by textWerte.
    std::array<int, std::size(kSchützenSpalten)> schützenIndex_{};
    QHash<QString, qint64> vereine_;
    QHash<QString, qint64> schützen_;
    // One entry per source shooter already handled in this run.
    QHash<qint64, qint64> ausQuelle_;  // source M_ID -> target M_ID
    // Sizes of the target's text columns.
    const std::vector<int> vereinLängen_, schützenLängen_;
    // Text lengths used by gespeichert to fit copied values.
    const int mglNrLänge_, nrLänge_, bezLänge_;
    // Target club of the current group; set by VereinAnhaengen before any of its members is
    // handled.
    qint64 zielVerein_ = 0;
    QString zielAbk_;
};

// The source as a converted copy; nothing is written to the file itself.
// Empty when the file cannot be read as a club database.
QString quelleVorbereiten(const QString& pfad, const QString& kopie, UmwandelnAnzeige& anzeige) {
    try {
        // Jet files are copied through JetKopieren, others as files without opening them. Only
        // FileNotFound and NotADatabase count as unreadable; any other error is rethrown.
        if (jet::isJetFile(pfad))
            JetKopieren(pfad, kopie, anzeige);
        else
            db::copyUnopenedDatabase(pfad, kopie);
    } catch (const db::DbError& e) {
        if (e.number() == db::err::FileNotFound || e.number() == db::err::NotADatabase)
            return QString();
        throw;
    }
    QString umgewandelt = kopie;
    // The copy is converted in place when its layout is older.
    DateiUmwandeln(umgewandelt, &anzeige);
    return umgewandelt;
}

}  // namespace

KonfliktAntwort KonfliktFragen(const QString& frage) {
    KonfliktAntwort a;
    // Yes is the default button. The tick of the "for all further cases" box is written into
    // a.fürAlle.
    a.antwort = ui::dialogs().messageWithCheckBox(
        frage, ui::Buttons::YesNoCancel, ui::Icon::None,
        QStringLiteral("Konflikt bei Startberechtigungen"), ui::Answer::Yes,
        QStringLiteral("Für alle weiteren Fälle übernehmen"), a.fürAlle);
    return a;
}

AnhaengenZähler DateiAnhaengen(QString& Pfad, db::Connection& Ziel, UmwandelnAnzeige& Anzeige,
                               const KonfliktFrage& Frage) {
    // The converted copy of the source lives in a folder of the run's own,
    // removed at its end, or after a kill by the next run or start.
    db::removeLeftovers();
    db::TempFiles temp(QStringLiteral("Anhaengen"));
    // Every file the run makes in it bears the copy's name.
    const QString ordner = temp.addFolder(
        QDir::tempPath() + QStringLiteral("/Kolvadinwerk-Anhängen-"), QStringLiteral("Quelle."));
    // Its copy of the source is for this login alone.
    if (!QDir().mkdir(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw db::DbError(db::err::FileNotFound,
                          QStringLiteral("Der temporäre Ordner kann nicht angelegt werden."));
    const QString kopie = ordner + QStringLiteral("/Quelle.kol");
    // The cleared Pfad tells the caller the file is no club database; the throw follows.
    if (quelleVorbereiten(Pfad, kopie, Anzeige).isEmpty()) Pfad.clear();
    if (Pfad.isEmpty())
        throw db::DbError(db::err::NotADatabase,
                          QStringLiteral("Die Datei ist keine Vereinsdatenbank."));
    auto quelle = db::Connection::open(kopie, db::FileKind::ClubDatabase);

    austausch::HinweisLauf hinweis(Anzeige, QStringLiteral("Vereine einlesen"));
    // Both caches are declared before the transaction, so they are destroyed after it.
    const austausch::GrosserCache quellCache(*quelle), zielCache(Ziel);
    // The transaction starts before Lauf reads the target, so its reads and all writes happen
    // inside it. Any throw skips the commit, and the source is then not closed here.
    db::Transaction transaktion(Ziel);
    Lauf lauf(Ziel, *quelle, hinweis, Frage);
    lauf.ausführen();
    hinweis.nachziehen();
    // The commit comes only after the last busy-notice update.
    transaktion.commit();
    quelle->close();
    return lauf.zähler;
}

bool DateiAnhaengenMenue(const QString& DateiName, db::Connection& Ziel,
                         UmwandelnAnzeige& Anzeige) {
    // The dialog starts in the folder of the configured club file, or with no folder when none is
    // set.
    const QString ordner = ZelModul::VereinsDatei.trimmed().isEmpty()
                               ? QString()
                               : ZelModul::DateiPfad(ZelModul::VereinsDatei);
    QString pfad = ui::dialogs().openFile(QStringLiteral("Datenbank öffnen"),
                                          QStringLiteral("Kolvadinwerk (*.kol)|*.kol"), ordner,
                                          QStringLiteral("*.kol"));
    // An empty path means the dialog was cancelled.
    if (pfad.isEmpty()) return false;
    // Appending the open file to itself is refused before anything is copied.
    if (db::sameFile(pfad, DateiName)) {
        ui::msgBox(
            QStringLiteral("Die geöffnete Datei kann nicht an sich selbst angehängt werden!"),
            ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Hinweis"));
        return false;
    }
    // RunStopped ends silently and a cancel gets its own notice. Every other numbered error falls
    // through to the shared failure message, with errorSuffix describing the error.
    QString fehler;
    try {
        DateiAnhaengen(pfad, Ziel, Anzeige, KonfliktFragen);
        return true;
    } catch (const platform::RunStopped&) {
        // The program ends: nothing was appended, and that needs no word.
        return false;
    } catch (const AnhaengenAbgebrochen&) {
        ui::msgBox(QStringLiteral("Das Anhängen der Datei ") + pfad +
                       QStringLiteral(" wurde abgebrochen.\r\nEs wurde nichts angehängt."),
                   ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Hinweis"));
        return false;
    } catch (const platform::NumberedError& e) {
        fehler = errorSuffix(e);
    }
    ui::msgBox(QStringLiteral("Fehler beim Einlesen der Datei ") + pfad + fehler, ui::Buttons::Ok,
               ui::Icon::None, QStringLiteral("Datenbankfehler"));
    return false;
}

}  // namespace kol
