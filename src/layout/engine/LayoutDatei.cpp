#include "layout/engine/LayoutDatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "layout/engine/LayoutArten.h"
#include "layout/engine/StandardSeite.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/Replaceable.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"
#include "platform/ui/DialogService.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "text/TextHelfer.h"

using db::DbError;
using db::FieldType;

namespace {

const QString ProgrammTitel = QStringLiteral("Kolvadinwerk");

// The columns in file order; the readers find them by name, case ignored.
const QStringList Spalten{"Typ",        "XPos",      "YPos", "Font",    "Fontsize", "Fontbold",
                          "Fontitalic", "Forecolor", "Text", "Bindung", "Anker",    "Ausrichtung"};
// The columns of the old format: all but "Typ".
const QStringList AlteSpalten = Spalten.mid(1);

// The error number the old provider gave for a missing table.
constexpr long TabelleFehlt = 0x80040E37L;
// "The field is too small for the data."
constexpr long FeldZuKlein = 3163;
constexpr long UngueltigerAufruf = 5;
constexpr int TextGroesse = 255;
constexpr int MaxFelder = 32767;

void meldung(const QString& text, const QString& titel) {
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::None, titel);
}

QString zitiert(const QString& name) { return u'"' + QString(name).replace(u'"', "\"\"") + u'"'; }

const LayoutArt& artOderFehler(int art) {
    const LayoutArt* a = layoutArt(art);
    if (!a)
        throw DbError(UngueltigerAufruf,
                      QStringLiteral("Die Layoutart %1 gibt es nicht.").arg(art));
    return *a;
}

void anlegen(const QString& pfad, const LayoutArt& art) {
    std::vector<db::TableDef> tabellen;
    for (const QString& tabelle : art.gruppe) tabellen.push_back(LayoutTabelle(tabelle));
    db::createFile(pfad, db::FileKind::Layout, tabellen);
}

void spaltenPruefen(db::Connection& c, const QString& tabelle, const QStringList& noetig) {
    if (!c.hasTable(tabelle))
        throw DbError(
            TabelleFehlt,
            QStringLiteral("Die Tabelle \"%1\" ist in der Datei nicht vorhanden.").arg(tabelle));
    const QStringList da = c.columns(tabelle);
    for (const QString& s : noetig)
        if (!da.contains(s, Qt::CaseInsensitive))
            throw DbError(
                db::err::FieldNotFound,
                QStringLiteral("Das Feld \"%1\" fehlt in der Tabelle \"%2\".").arg(s, tabelle));
}

// Whether element i is written: picture fields without area are dropped.
bool wirdGeschrieben(const LayoutFeldListe& felder, size_t i) {
    const LayoutFeld& f = felder[i];
    return i == 0 || f.Typ <= 0 || (f.FontSize > 0 && f.ForeColor > 0);
}

// Every value against its column before anything is written.
void werteFuerSpaltenPruefen(const LayoutFeldListe& felder) {
    for (size_t i = 0; i < felder.size(); ++i) {
        if (!wirdGeschrieben(felder, i)) continue;
        const LayoutFeld& f = felder[i];
        const QString wer = i == 0 ? QStringLiteral("Seite") : QStringLiteral("Feld %1").arg(i);
        auto lang = [&](const QString& text, const QString& was) {
            if (text.size() + 1 > TextGroesse)
                throw DbError(FeldZuKlein,
                              QStringLiteral("%1: %2 ist %3 Zeichen lang; gespeichert werden "
                                             "können höchstens %4 Zeichen.")
                                  .arg(wer, was)
                                  .arg(text.size())
                                  .arg(TextGroesse - 1));
        };
        lang(f.Font, i == 0      ? QStringLiteral("Der Pfad des Hintergrundbilds")
                     : f.Typ > 0 ? QStringLiteral("Der Bildpfad")
                                 : QStringLiteral("Der Schriftname"));
        if (i > 0) lang(f.Text, QStringLiteral("Der Text"));
        if (f.Bindung < -32768 || f.Bindung > 32767)
            throw DbError(FeldZuKlein,
                          QStringLiteral("%1: %2 %3 liegt nicht zwischen -32768 und 32767.")
                              .arg(wer, i == 0 ? QStringLiteral("Der obere Rand")
                                               : QStringLiteral("Die Bindung"))
                              .arg(f.Bindung));
    }
}

QString einfuegenSql(const QString& tabelle) {
    QStringList namen, marken;
    for (const QString& s : Spalten) {
        namen << zitiert(s);
        marken << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(zitiert(tabelle), namen.join(u','), marken.join(u','));
}

// Replaces the rows of the kind's table, in one transaction.
void tabelleSchreiben(db::Connection& c, const LayoutArt& art, const LayoutFeldListe& felder) {
    spaltenPruefen(c, art.tabelle, Spalten);
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM %1").arg(zitiert(art.tabelle)));
    const QString sql = einfuegenSql(art.tabelle);
    for (size_t i = 0; i < felder.size(); ++i) {
        if (!wirdGeschrieben(felder, i)) continue;
        const LayoutFeld& f = felder[i];
        c.execute(sql, {int(f.Typ), f.XPos, f.YPos, f.Font + u' ', f.FontSize, f.FontBold,
                        f.FontItalic, f.ForeColor, i == 0 ? art.name : f.Text + u' ', f.Bindung,
                        int(f.Anker), int(f.Ausrichtung)});
    }
    t.commit();
}

void einstellungenMerken(const QString& pfad, int art) {
    ZelModul::LayoutPfad = ZelModul::DateiPfad(pfad);
    if (art == 4) ZelModul::LayoutAusweis = pfad;
    if (art == 5) ZelModul::LayoutAdrSchuetze = pfad;
    if (art == 6) ZelModul::LayoutAdrVerein = pfad;
}

QString beschreibung(const std::exception& e) {
    if (auto* d = dynamic_cast<const DbError*>(&e)) return d->description();
    return QString::fromStdString(e.what());
}

void schreibFehler(const std::exception& e) {
    meldung(QStringLiteral("Fehler beim Schreiben der Datei:\r\n") + beschreibung(e),
            ProgrammTitel);
}

qint32 lang32(const QVariant& v) {
    return qint32(std::clamp<qint64>(v.toLongLong(), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

qint16 kurz16(const QVariant& v) {
    return qint16(std::clamp<qint64>(v.toLongLong(), -32768, 32767));
}

// The rows of the kind's table; reading stops after a first row of another
// kind (`fremd`).
LayoutFeldListe zeilenLesen(db::Connection& c, const LayoutArt& art, bool& fremd) {
    QStringList namen;
    for (const QString& s : Spalten) namen << zitiert(s);
    db::Query q(c, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                       .arg(namen.join(u','), zitiert(art.tabelle)));
    LayoutFeldListe felder;
    fremd = false;
    while (q.next()) {
        if (felder.size() > size_t(MaxFelder))
            throw DbError(FeldZuKlein, QStringLiteral("Die Tabelle \"%1\" hat mehr als %2 Felder.")
                                           .arg(art.tabelle)
                                           .arg(MaxFelder));
        LayoutFeld f;
        f.Typ = kurz16(q.value(0));
        f.XPos = lang32(q.value(1));
        f.YPos = lang32(q.value(2));
        f.Font = q.value(3).toString().trimmed();
        f.FontSize = lang32(q.value(4));
        f.FontBold = q.value(5).toLongLong() != 0;
        f.FontItalic = q.value(6).toLongLong() != 0;
        f.ForeColor = lang32(q.value(7));
        f.Text = q.value(8).toString().trimmed();
        f.Bindung = lang32(q.value(9));
        f.Anker = kurz16(q.value(10));
        f.Ausrichtung = kurz16(q.value(11));
        if (felder.empty()) {
            if (f.Text != art.name) {
                fremd = true;
                break;
            }
            if (f.XPos <= 0 || f.YPos <= 0) DruckerSeite(f.XPos, f.YPos);
        } else if (f.Typ == 0 && (f.FontSize < ui::kMinFontSize || f.FontSize > ui::kMaxFontSize)) {
            // No size the designer lets one choose: a damaged file, whose
            // text would take the renderer ages to fit.
            throw DbError(FeldZuKlein,
                          QStringLiteral("Feld %1: Die Schriftgröße %2 liegt nicht zwischen %3 "
                                         "und %4.")
                              .arg(felder.size())
                              .arg(f.FontSize)
                              .arg(ui::kMinFontSize)
                              .arg(ui::kMaxFontSize));
        }
        felder.push_back(f);
    }
    return felder;
}

void neuAnfangen(LayoutFeldListe& felder, LeseFolgen* folgen) {
    NeuesLayout(felder);
    if (folgen) {
        folgen->neuesLayout = true;
        folgen->geaendertGesetzt = true;
        folgen->geaendert = false;
    }
}

// The compaction copy that every program saving into the folder of `pfad`
// shares.
QString kompdatei(const QString& pfad) {
    return ZelModul::DateiPfad(pfad) + QStringLiteral("Kompdatei.lay");
}

std::function<void(bool)>& kompdateiWarten() {
    static std::function<void(bool)> warten;
    return warten;
}

// The folder's compaction copy under this program's lock, from before its
// first use to after its last; waits while another program holds it.
class KopieGesperrt {
  public:
    explicit KopieGesperrt(const QString& kopie)
        : sperre_(
              kopie, db::SoleLock::Wait::WhileHeld, KompdateiWartezeitMs,
              kompdateiWarten() ? kompdateiWarten() : [](bool) {}) {
        if (sperre_.refusal() == db::LockRefusal::InUse)
            throw DbError(db::err::FileLocked,
                          QStringLiteral("Ein anderes Programm speichert gerade ein Layout in "
                                         "den Ordner '%1' und verwendet dort die Datei "
                                         "%2. Bitte speichern Sie später noch einmal.")
                              .arg(QFileInfo(kopie).absolutePath(), QFileInfo(kopie).fileName()));
        sperre_.require();
    }

  private:
    db::SoleLock sperre_;
};

bool umzuwandeln(int art) { return art == 1 || art == 2 || art == 3 || art == 11 || art == 12; }

void umwandeln(QString& pfad, const LayoutArt& art) {
    const QString stamm = pfad.left(pfad.size() - 3);
    const QString sicherung = stamm + QStringLiteral("alt");
    const QString neu = stamm + QStringLiteral("lay");
    if (sicherung == pfad)
        throw DbError(db::err::FileExists,
                      QStringLiteral("Die Datei ist selbst eine Sicherung einer Umwandlung."));
    if (neu != pfad && QFile::exists(neu))
        throw DbError(db::err::FileExists,
                      QStringLiteral("Die Datei '%1' existiert bereits.").arg(neu));
    // A login that may only read the file never replaces it; under a new
    // name the old file takes the backup's place, which is refused as any
    // replacement is, before anything is written.
    db::requireWritable(pfad);
    if (neu != pfad) db::requireWritable(sicherung);
    auto alt = db::Connection::open(pfad, db::FileKind::Layout);
    // Every table of the group moves over, certificates and target labels alike.
    const QStringList& tabellen = art.gruppe;
    for (const QString& t : tabellen) spaltenPruefen(*alt, t, AlteSpalten);

    const QString zwischen = db::fittedName(neu, QStringLiteral(".neu"));
    // The files it writes in the folder, as a save's, under the folder's
    // lock: the start's clean-up tells a killed run's from a live one's by it.
    KopieGesperrt gesperrt(kompdatei(pfad));
    db::removeOwnFile(zwischen);
    // Listed as the run's own: made closed to others, as it gets the old
    // file's rows before it gets its rights.
    db::TempFiles temp(QStringLiteral("Layout"));
    temp.add(zwischen);
    try {
        anlegen(zwischen, art);
        auto c = db::Connection::open(zwischen, db::FileKind::Layout);
        {
            db::Transaction t(*c);
            for (const QString& tabelle : tabellen) {
                const QString sql = einfuegenSql(tabelle);
                QStringList namen;
                for (const QString& s : AlteSpalten) namen << zitiert(s);
                db::Query q(*alt, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                      .arg(namen.join(u','), zitiert(tabelle)));
                bool erste = true;
                while (q.next()) {
                    // Old columns: XPos YPos Font Fontsize Fontbold Fontitalic
                    // Forecolor Text Bindung Anker Ausrichtung.
                    const QString text = ZelModul::Gespeichert(q.value(7).toString());
                    const QString font =
                        erste ? text : ZelModul::Gespeichert(q.value(2).toString());
                    c->execute(sql, {0, q.value(0), q.value(1), font, q.value(3),
                                     q.value(4).toLongLong() != 0, q.value(5).toLongLong() != 0,
                                     q.value(6), erste ? tabelle : text, q.value(8), q.value(9),
                                     q.value(10)});
                    erste = false;
                }
            }
            t.commit();
        }
        c->close();
        alt->close();
        // The old file stays as it was under the backup name, and the new
        // one takes its place, as shared as the old one.
        if (neu == pfad) {
            db::replaceDatabase(zwischen, pfad, sicherung);
        } else {
            db::replaceDatabase(zwischen, neu, {}, pfad);
            // Under its backup name the old file keeps its own rights; what
            // was there goes as any replaced file does, under its lock.
            db::replaceDatabase(pfad, sicherung, {}, pfad);
        }
        pfad = neu;
    } catch (...) {
        db::removeMade(zwischen);
        throw;
    }
}

}  // namespace

db::TableDef LayoutTabelle(const QString& name) {
    return {name,
            {{"Typ", FieldType::Integer},
             {"XPos", FieldType::Long},
             {"YPos", FieldType::Long},
             {"Font", FieldType::Text, TextGroesse},
             {"Fontsize", FieldType::Long},
             {"Fontbold", FieldType::YesNo},
             {"Fontitalic", FieldType::YesNo},
             {"Forecolor", FieldType::Long},
             {"Text", FieldType::Text, TextGroesse},
             {"Bindung", FieldType::Integer},
             {"Anker", FieldType::Integer},
             {"Ausrichtung", FieldType::Integer}},
            {}};
}

bool LayoutDateiAnlegen(const QString& Pfad, int Art) {
    try {
        anlegen(Pfad, artOderFehler(Art));
        return true;
    } catch (const std::exception& e) {
        meldung(QStringLiteral("Fehler beim Anlegen der Datei:\r\n") + beschreibung(e),
                QStringLiteral("FEHLER"));
        return false;
    }
}

bool LayoutSpeichern(const QString& gewählt, int Art, const LayoutFeldListe& felder) {
    // Through a link the file it points to is saved; the link stays.
    const QString Pfad = db::fileItself(gewählt);
    // The rows are replaced in a working copy; its compacted copy takes the
    // file's place only when it is complete and checked.
    const QString kopie = kompdatei(Pfad);
    try {
        const LayoutArt& art = artOderFehler(Art);
        werteFuerSpaltenPruefen(felder);
        // The new copy takes the file's place: not that of one name of two,
        // nor of a file this login may only read.
        db::requireWritable(Pfad);
        db::Connection::open(Pfad, db::FileKind::Layout)->close();
        // The message comes after the lock is given back.
        KopieGesperrt gesperrt(kopie);
        try {
            // A journal left beside an old copy would be played into the new
            // one. The lock file beside it stays: it is held now. Another
            // login's file under such a name is not this program's to take.
            for (const char* seite : {"", "-journal", "-wal", "-shm"})
                db::removeOwnFile(kopie + QLatin1String(seite));
            // The copy is held from its making to its rename: the rows go
            // into it, whatever its name leads to meanwhile.
            db::copyDatabase(Pfad, kopie);
            auto c = db::Connection::open(kopie, db::FileKind::Layout);
            tabelleSchreiben(*c, art, felder);
            c->close();
            db::replaceDatabase(kopie, Pfad);
        } catch (...) {
            db::removeMade(kopie);
            throw;
        }
    } catch (const std::exception& e) {
        schreibFehler(e);
        return false;
    }
    einstellungenMerken(gewählt, Art);
    return true;
}

void LayoutOrdnerAufraeumen(const QString& ordner) {
    const QDir d(ordner);
    if (ordner.trimmed().isEmpty() || !d.exists()) return;
    const db::ResolvedFolder einmal(ordner);
    const QString kopie = d.filePath(QStringLiteral("Kompdatei.lay"));
    QStringList reste;
    for (const char* seite : {"", "-journal", "-wal", "-shm"})
        reste << kopie + QLatin1String(seite);
    reste << db::fittedName(kopie, QStringLiteral(".tmp"));
    QStringList dateien;
    for (const QString& name : d.entryList({QStringLiteral("*.lay")}, QDir::Files)) {
        const QString datei = d.filePath(name);
        if (datei == kopie) continue;
        dateien << datei;
        // The copies a save or a conversion puts in the place of a file.
        const QString stamm = datei.left(datei.size() - 3);
        for (const QString& ziel : {datei, stamm + QStringLiteral("alt")})
            reste << db::fittedName(ziel, QStringLiteral(".tmp"));
    }
    // The engine's side files of the compaction copy go with it; a copy of
    // a file goes only when it is a layout of this program, not a file of
    // the user's that happens to bear such a name.
    const auto eigene = [&kopie](const QString& rest) {
        return rest.startsWith(kopie + u'-') || db::programFile(rest);
    };
    db::removeStaleFiles(kopie, reste, 0, eigene);
    for (const QString& datei : std::as_const(dateien)) db::removeStaleFiles(datei, {});
}

void KompdateiWartenSetzen(std::function<void(bool wartet)> warten) {
    kompdateiWarten() = std::move(warten);
}

bool LayoutNeuSpeichern(const QString& gewählt, int Art, const LayoutFeldListe& felder,
                        const std::vector<WeitereArt>& weitere) {
    const LayoutArt* art = layoutArt(Art);
    // Through a link the file it points to is replaced; the link stays.
    const QString Pfad = db::fileItself(gewählt);
    const QString zwischen = db::fittedName(Pfad, QStringLiteral(".neu"));
    try {
        // A login that may only read the file leaves it as it is.
        db::requireWritable(Pfad);
        // A killed save's leftover goes; anything else there stays.
        db::requireFreeName(zwischen);
    } catch (const std::exception& e) {
        schreibFehler(e);
        return false;
    }
    db::TempFiles temp(QStringLiteral("Layout"));
    temp.add(zwischen);
    if (!art || !LayoutDateiAnlegen(zwischen, Art)) return false;
    try {
        werteFuerSpaltenPruefen(felder);
        for (const WeitereArt& w : weitere) werteFuerSpaltenPruefen(w.felder);
        auto c = db::Connection::open(zwischen, db::FileKind::Layout);
        tabelleSchreiben(*c, *art, felder);
        for (const WeitereArt& w : weitere) tabelleSchreiben(*c, artOderFehler(w.art), w.felder);
        c->close();
        // Every kind is in the new file before it takes the name at once.
        db::replaceDatabase(zwischen, Pfad);
        temp.done(zwischen);
    } catch (const std::exception& e) {
        schreibFehler(e);
        return false;
    }
    for (const WeitereArt& w : weitere) einstellungenMerken(gewählt, w.art);
    einstellungenMerken(gewählt, Art);
    return true;
}

bool LayoutKonvertieren(QString& Pfad, int Art, LayoutFeldListe& felder, LeseFolgen* folgen) {
    if (!umzuwandeln(Art)) return true;
    // A file of the old program: reading copies it into this format first.
    if (jet::isJetFile(Pfad)) return true;
    const LayoutArt& art = *layoutArt(Art);
    try {
        auto c = db::Connection::open(Pfad, db::FileKind::Layout);
        if (c->hasTable(art.tabelle)) {
            if (c->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(zitiert(art.tabelle)))
                    .toInt() == 0)
                return true;
            if (c->columns(art.tabelle).contains(QStringLiteral("Typ"), Qt::CaseInsensitive))
                return true;
        }
    } catch (const DbError&) {
        // A file or table that cannot be opened takes the failure path below.
    }
    try {
        umwandeln(Pfad, art);
        return true;
    } catch (const std::exception&) {
        meldung(QStringLiteral("Fehler im Layout!"), QStringLiteral("Zelvon - Fehler"));
        neuAnfangen(felder, folgen);
        return false;
    }
}

// A layout file of the old program holding layout tables becomes a file of
// this program in place; one that cannot be read fails as a read does.
static bool jetGelesen(QString& pfad, LayoutFeldListe& felder, LeseFolgen* folgen) {
    try {
        jet::convertInPlace(
            pfad, db::FileKind::Layout,
            [](const QString& kopie) {
                auto c = db::Connection::open(kopie, db::FileKind::Layout);
                for (int art = 1; art <= 12; ++art)
                    if (c->hasTable(layoutArt(art)->tabelle)) return true;
                return false;
            },
            ui::msgBox);
        return true;
    } catch (const std::exception& e) {
        meldung(QStringLiteral("Fehler beim Lesen der Datei:\r\n") + beschreibung(e),
                ProgrammTitel);
        neuAnfangen(felder, folgen);
        pfad.clear();
        return false;
    }
}

bool DateiLesen(QString& DateiName, int Layout, bool Übernahme, LayoutFeldListe& felder,
                LeseFolgen* folgen) {
    if (DateiName.trimmed().isEmpty()) return false;
    LeseFolgen eigene;
    if (!folgen) folgen = &eigene;
    *folgen = LeseFolgen();
    if (!jetGelesen(DateiName, felder, folgen)) return false;
    const bool umgewandelt = LayoutKonvertieren(DateiName, Layout, felder, folgen);
    ZelModul::SeiteWeiter = false;
    try {
        const LayoutArt& art = artOderFehler(Layout);
        auto c = db::Connection::open(DateiName, db::FileKind::Layout);
        spaltenPruefen(*c, art.tabelle, Spalten);
        folgen->tabelleGeoeffnet = true;
        bool fremd = false;
        LayoutFeldListe gelesen = zeilenLesen(*c, art, fremd);
        c->close();
        if (fremd) {
            meldung(QStringLiteral("Die Datei enthält nicht das erforderliche Layout!"),
                    QStringLiteral("Zelvon - Hinweis"));
            neuAnfangen(felder, folgen);
            DateiName.clear();
            return false;
        }
        if (!gelesen.empty()) {
            felder = std::move(gelesen);
            folgen->geaendertGesetzt = true;
            folgen->geaendert = false;
        } else if (Übernahme && umzuwandeln(Layout)) {
            const auto antwort =
                ui::msgBox(QStringLiteral("Letztes Layout Übernehmen?"), ui::Buttons::YesNo,
                           ui::Icon::None, art.tabelle + QStringLiteral(" nicht vorhanden"));
            folgen->geaendertGesetzt = true;
            if (antwort == ui::Answer::Yes) {
                folgen->geaendert = true;
            } else {
                LayoutLeeren(felder);
                felder[0] = StandardSeite(SeitenVariante::WieEingestellt);
                folgen->geaendert = false;
            }
        } else if (Layout == 9) {
            LayoutLeeren(felder);
            felder[0] = StandardSeite(SeitenVariante::Quer);
        }
        return umgewandelt;
    } catch (const std::exception& e) {
        meldung(QStringLiteral("Fehler beim Lesen der Datei:\r\n") + beschreibung(e),
                ProgrammTitel);
        if (auto* d = dynamic_cast<const DbError*>(&e); d && d->number() == TabelleFehlt)
            meldung(QStringLiteral("Die Datei enthält nicht das erforderliche Layout!"),
                    QStringLiteral("Zelvon - Hinweis"));
        neuAnfangen(felder, folgen);
        DateiName.clear();
        return false;
    }
}
