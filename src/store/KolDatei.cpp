#include "store/KolDatei.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/Replaceable.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "store/KolSchema.h"
#include "text/TextHelfer.h"

namespace kol {

QString backupPath(const QString& path) { return db::sidePath(path, "bak"); }
QString compactionPath(const QString& path) { return db::sidePath(path, "KOM"); }

namespace {

// The one backup that may still be on its way to the disk.
struct Hintergrund {
    std::thread faden;
    std::mutex m;
    std::condition_variable cv;
    bool frei = true;
    ~Hintergrund() { abwarten(); }
    void freigeben() {
        {
            std::lock_guard<std::mutex> l(m);
            frei = true;
        }
        cv.notify_all();
    }
    void abwarten() {
        freigeben();
        if (faden.joinable()) faden.join();
    }
    // In the thread: until the lists are open, a second at most.
    void warten() {
        std::unique_lock<std::mutex> l(m);
        cv.wait_for(l, std::chrono::seconds(1), [this] { return frei; });
    }
};

Hintergrund& hintergrund() {
    static Hintergrund h;
    return h;
}

}  // namespace

namespace {

std::mutex meldenLock;
std::function<void(const QString&)>& fehlerEmpfänger() {
    static auto* f = new std::function<void(const QString&)>;
    return *f;
}
QStringList& ungesagt() {
    static auto* l = new QStringList;
    return *l;
}

// Hands the message to the receiver in the windows' thread.
void sagen(const QString& meldung) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [meldung] {
            std::function<void(const QString&)> f;
            {
                const std::lock_guard<std::mutex> l(meldenLock);
                f = fehlerEmpfänger();
                if (!f) {
                    ungesagt() << meldung;
                    return;
                }
            }
            f(meldung);
        },
        Qt::QueuedConnection);
}

// A backup the background could not put in place: the old one stays.
void sicherungFehlgeschlagen(const QString& alt, const QString& grund) {
    sagen(QStringLiteral("Die Sicherung '%1' konnte nicht erneuert werden; die bisherige "
                         "Sicherung bleibt unverändert.\r\n%2")
              .arg(alt, grund));
}

}  // namespace

void sicherungsFehlerMelden(std::function<void(const QString&)> melden) {
    QStringList offen;
    {
        const std::lock_guard<std::mutex> l(meldenLock);
        fehlerEmpfänger() = std::move(melden);
        if (fehlerEmpfänger()) offen = std::exchange(ungesagt(), {});
    }
    for (const QString& m : std::as_const(offen)) sagen(m);
}

void sicherungAbwarten() { hintergrund().abwarten(); }
void sicherungFreigeben() { hintergrund().freigeben(); }

// Through a link the backup lies beside the file itself, in its folder and
// with its protection, never beside the link.
Sicherung::Sicherung(const QString& given, db::Flush flush)
    : path_(db::fileItself(given)), flush_(flush) {
    sicherungAbwarten();
    const QString path = path_;
    // Nothing here can change a write-protected file, nor a backup this
    // login may only read or its folder lets only its owner replace: the
    // old backup stays.
    if (db::lockedByOther(path) || db::writeProtected(path) ||
        db::writeProtected(backupPath(path)) || db::folderRefused(backupPath(path)))
        return;
    const QString neu = db::fittedName(backupPath(path), QStringLiteral(".neu"));
    if (flush == db::Flush::Now)
        db::copyDatabase(path, neu, flush);
    else
        kopie_ = std::thread([this, path, neu] {
            try {
                db::copyDatabase(path, neu, db::Flush::Later);
            } catch (...) {
                fehler_ = std::current_exception();
            }
        });
    neu_ = neu;
}

Sicherung::~Sicherung() {
    if (kopie_.joinable()) kopie_.join();
    if (!fehler_ && !neu_.isEmpty()) db::removeMade(neu_);
}

void Sicherung::kopiert() {
    if (kopie_.joinable()) kopie_.join();
    if (!fehler_) return;
    // A failed copy leaves nothing of its own behind.
    neu_.clear();
    std::rethrow_exception(std::exchange(fehler_, nullptr));
}

void Sicherung::behalten() {
    kopiert();
    if (neu_.isEmpty()) return;
    const QString neu = neu_, alt = backupPath(path_);
    neu_.clear();
    if (flush_ == db::Flush::Now) {
        db::replaceFile(neu, alt);
        return;
    }
    Hintergrund& h = hintergrund();
    {
        std::lock_guard<std::mutex> l(h.m);
        h.frei = false;
    }
    h.faden = std::thread([neu, alt, &h] {
        h.warten();
        try {
            db::replaceFile(neu, alt);
        } catch (const platform::NumberedError& e) {
            // The disk refused the new copy (or its name was taken from it):
            // the old backup stays, and the clerk hears of it.
            db::removeMade(neu);
            sicherungFehlgeschlagen(
                alt, QString::number(e.number()) + QStringLiteral(" - ") + e.description());
        } catch (const std::exception& e) {
            db::removeMade(neu);
            sicherungFehlgeschlagen(alt, QString::fromLocal8Bit(e.what()));
        }
    });
}

bool backupDatabase(const QString& path) {
    Sicherung s(path);
    const bool gemacht = s.gemacht();
    s.behalten();
    return gemacht;
}

namespace {

using ZelModul::Regel;

// Whether the character at `p` (UTF-8) is surely no white space in the
// sense of QString::trimmed; false where that is not plain.
bool keinRand(const unsigned char* p) {
    if (*p < 0x80) return *p != ' ' && (*p < 0x09 || *p > 0x0d);
    return *p == 0xc3;  // the letters of Latin-1 from U+00C0
}

// Whether a stored text is already what the clean-up makes of it, told
// from the engine's bytes without building a text: a file cleaned at its
// last opening has nothing else. False where this cannot tell; the full
// clean-up decides then.
bool schonBereinigt(Regel r, const db::Cell& zelle) {
    if (zelle.kind != db::Cell::Text || zelle.size < 2) return false;
    const auto* t = reinterpret_cast<const unsigned char*>(zelle.data);
    const int n = zelle.size - 1;  // without the one closing blank
    if (t[n] != ' ') return false;
    if (r == Regel::Telefon) {
        // Digits, at most once a blank between digits.
        bool blank = false;
        for (int i = 0; i < n; ++i) {
            if (t[i] >= '0' && t[i] <= '9') continue;
            if (t[i] != ' ' || blank || i == 0 || i == n - 1) return false;
            blank = true;
        }
        return true;
    }
    int letztes = n - 1;
    while (letztes > 0 && (t[letztes] & 0xc0) == 0x80) --letztes;
    if (!keinRand(t) || !keinRand(t + letztes)) return false;
    for (int i = 0; i + 1 < n; ++i) {
        if (t[i] == ' ' && t[i + 1] == ' ') return false;
        if (r == Regel::Bindestrich &&
            ((t[i] == ' ' && t[i + 1] == '-') || (t[i] == '-' && t[i + 1] == ' ')))
            return false;
    }
    return true;
}

}  // namespace

int cleanUpClubs(db::Connection& c, const std::function<void()>& vorDemSchreiben) {
    struct Rule {
        const char* column;
        Regel regel;
    };
    static const Rule rules[] = {
        {"Ort", Regel::Bindestrich},        {"VereinsName", Regel::Leerzeichen},
        {"VereinsAbk", Regel::Leerzeichen}, {"Vorsitzender", Regel::Bindestrich},
        {"GName", Regel::Bindestrich},      {"GOrt", Regel::Bindestrich},
        {"GStraße", Regel::Bindestrich},    {"GTel", Regel::Telefon},
        {"AName", Regel::Bindestrich},      {"AFunktion", Regel::Leerzeichen},
        {"AStraße", Regel::Bindestrich},    {"AOrt", Regel::Bindestrich},
        {"ATel", Regel::Telefon},
    };
    if (db::readOnly(c)) return 0;
    const QHash<QString, int> sizes = textLängen(c, QStringLiteral("Vereinsliste"));
    constexpr size_t n = std::size(rules);
    int size[n];
    QString columns;
    for (size_t i = 0; i < n; ++i) {
        size[i] = textLänge(sizes, QString::fromUtf8(rules[i].column));
        columns += QStringLiteral(", \"") + QString::fromUtf8(rules[i].column) + u'"';
    }
    // A forward read, and a write only for the rows that change: once a
    // file has been cleaned, an opening finds nothing to write.
    struct Änderung {
        qint64 zeile;
        std::array<std::optional<QString>, n> werte;
    };
    std::vector<Änderung> änderungen;
    // Immediate: two programs opening the file at once would each read,
    // and the one that then wants to write would fail at once.
    db::Transaction t(c, true);
    {
        db::Query q(
            c, QStringLiteral("SELECT rowid") + columns + QStringLiteral(" FROM Vereinsliste"));
        while (q.next()) {
            Änderung ä{q.value(0).toLongLong(), {}};
            bool geändert = false;
            for (size_t i = 0; i < n; ++i) {
                const db::Cell old = q.cell(int(i) + 1);
                if (schonBereinigt(rules[i].regel, old)) continue;
                const QString text = old.toText();
                // A value too long for its column once cleaned stays as
                // stored: the clean-up never makes the file unopenable.
                QString cleaned = ZelModul::GespeichertWennPasst(
                    ZelModul::Bereinigt(text, rules[i].regel), text, size[i]);
                if (old.kind == db::Cell::Null || text != cleaned) {
                    ä.werte[i] = std::move(cleaned);
                    geändert = true;
                }
            }
            if (geändert) änderungen.push_back(std::move(ä));
        }
    }
    if (!änderungen.empty() && vorDemSchreiben) vorDemSchreiben();
    for (const Änderung& ä : änderungen) {
        QString sql = QStringLiteral("UPDATE Vereinsliste SET ");
        db::Params werte;
        for (size_t i = 0; i < n; ++i) {
            if (!ä.werte[i]) continue;
            if (!werte.empty()) sql += QStringLiteral(", ");
            sql += u'"' + QString::fromUtf8(rules[i].column) + QStringLiteral("\" = ?");
            werte.push_back(*ä.werte[i]);
        }
        werte.push_back(ä.zeile);
        c.execute(sql + QStringLiteral(" WHERE rowid = ?"), werte);
    }
    t.commit();
    return int(änderungen.size());
}

void neueDatenbank(const QString& given) {
    // Through a link the file it points to is replaced, the new one made
    // beside it.
    const QString path = db::fileItself(given);
    // What killed runs left goes first: a second name one gave the file is
    // none of the user's.
    db::removeLeftovers();
    db::requireWritable(path);
    const db::SoleLock allein(path);
    allein.require();
    db::requireReplaceable(path);
    const QString neu = db::fittedName(path, QStringLiteral(".neu"));
    // Only a leftover of this program's goes; anything else there stays.
    db::requireFreeName(neu);
    db::TempFiles temp(QStringLiteral("Neu"));
    temp.add(neu);
    DatenbankErstellen(neu);
    db::replaceDatabase(neu, path);
    temp.done(neu);
}

bool compactionGains(qint64 pages, qint64 freePages, qint64 pageSize) {
    return freePages > 0 && (freePages * 10 >= pages || freePages * pageSize > (16 << 20));
}

std::optional<db::DbError> compactDatabase(const QString& given) {
    if (given.isEmpty()) return std::nullopt;
    // Through a link: the file it points to, its copy beside it.
    const QString path = db::fileItself(given);
    // A write-protected file is never replaced by a compacted copy.
    if (db::writeProtected(path)) return std::nullopt;
    // Nor one of two names: each name has a lock of its own.
    if (db::moreThanOneName(path)) return std::nullopt;
    // Alone from the look at its pages to the rename: a program that opens
    // the file meanwhile waits, then finds the compacted file. One that has
    // it open already keeps the compaction off.
    const db::SoleLock allein(path);
    if (!allein.held()) return std::nullopt;
    // A side file left by an interrupted compaction of this login's goes
    // first; when it cannot be removed, or another login's file is there,
    // the compaction ends silently.
    QString side = compactionPath(path);
    if (!db::removeOwnFile(side)) return std::nullopt;
    const std::optional<db::PageCount> seiten = db::pageCount(path);
    if (!seiten || !compactionGains(seiten->pages, seiten->free, seiten->pageSize))
        return std::nullopt;
    try {
        db::compactFile(path, side);
    } catch (const db::DbError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace kol
