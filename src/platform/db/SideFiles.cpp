#include "platform/db/SideFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/db/FileMode.h"
#include "platform/db/NewFile.h"

namespace db {
namespace {

// The databases of the fitted names of their logs.
std::mutex fittedLock;
std::map<QByteArray, QByteArray>& fittedLogs() {
    static auto* m = new std::map<QByteArray, QByteArray>;
    return *m;
}

QString ownerName(uid_t uid) {
    const struct passwd* p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

enum class Kind { Journal, Log, Index, Super };

Kind kindOf(const QByteArray& path) {
    if (path.endsWith("-journal") || path.endsWith(".journal")) return Kind::Journal;
    if (path.endsWith("-wal") || path.endsWith(".wal")) return Kind::Log;
    if (path.endsWith("-shm") || path.endsWith(".shm")) return Kind::Index;
    return Kind::Super;
}

// Whether the file open at `fd` (-1: it could not be read) may hold a
// write into the database that was interrupted: a journal or log that
// begins as the engine begins one, a super-journal that names journals.
// A log index holds nothing the database needs: the engine builds it anew.
bool mayHoldWrite(int fd, Kind kind) {
    if (kind == Kind::Index) return false;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return true;
    if (st.st_size == 0) return false;
    if (kind == Kind::Super) return true;
    unsigned char head[8] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0) return true;
    static const unsigned char journal[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (kind == Kind::Journal) return n == 8 && std::memcmp(head, journal, 8) == 0;
    const quint32 magic = n >= 4 ? qFromBigEndian<quint32>(head) : 0;
    return magic == 0x377f0682 || magic == 0x377f0683;
}

quint32 bigEndian(const unsigned char* b) { return qFromBigEndian<quint32>(b); }

// Where the journal open at `fd` would restore no page of the database and
// only cut it short, as no interrupted write leaves a journal (its first
// record restores nothing, and it says the database was shorter than it
// is): the pages it would cut the database to. A write that changed the
// database wrote the pages it changed into its journal first.
std::optional<quint32> cutsOnly(int fd, const QByteArray& database) {
    unsigned char head[28];
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) ||
        std::memcmp(head, magic, sizeof magic) != 0)
        return std::nullopt;
    const quint32 records = bigEndian(head + 8), nonce = bigEndian(head + 12),
                  pages = bigEndian(head + 16), sector = bigEndian(head + 20),
                  pageSize = bigEndian(head + 24);
    // A header the engine does not read plays nothing back.
    const auto power = [](quint32 v, quint32 low, quint32 high) {
        return v >= low && v <= high && (v & (v - 1)) == 0;
    };
    if (!power(pageSize, 512, 65536) || !power(sector, 32, 65536)) return std::nullopt;
    struct stat db {};
    const int held = madeDescriptor(QFile::decodeName(database));
    if ((held >= 0 ? ::fstat(held, &db) : ::stat(database.constData(), &db)) != 0 ||
        quint64(pages) * pageSize >= quint64(db.st_size))
        return std::nullopt;
    if (records == 0) return pages;
    // Its first record: a page of the database as it was, with its checksum.
    std::vector<unsigned char> record(size_t(pageSize) + 8);
    if (::pread(fd, record.data(), record.size(), off_t(sector)) != ssize_t(record.size()))
        return pages;
    const quint32 page = bigEndian(record.data());
    quint32 sum = nonce;
    for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200) sum += record[size_t(i) + 4];
    if (page == 0 || page > pages || sum != bigEndian(record.data() + 4 + pageSize)) return pages;
    return std::nullopt;
}

// What lies under a name beside a database that the engine must not use
// as its journal or log: the error said when the opening or write fails.
struct OddSide {
    QString side, database, what, why;
    uid_t owner = 0;
    // It may be a write of its owner's that was interrupted: it must not be
    // removed, but finished.
    bool unfinished = false;
};
thread_local std::optional<OddSide> t_oddSide;

// What lies there, by its type; an empty `why` for a regular file, which
// is as good as its maker.
OddSide describe(const QByteArray& path, const QByteArray& database, const struct stat& st) {
    OddSide odd{QFile::decodeName(path), QFile::decodeName(database), {}, {}, st.st_uid, false};
    const auto notRegular = QStringLiteral("Es ist keine gewöhnliche Datei.");
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        odd.what = QStringLiteral("ein symbolischer Verweis auf '%1'")
                       .arg(QFile::decodeName(QByteArray(target, n > 0 ? int(n) : 0)));
        odd.why = QStringLiteral("Einem Verweis folgt das Programm dort nicht.");
    } else if (S_ISFIFO(st.st_mode)) {
        odd.what = QStringLiteral("eine benannte Pipe (FIFO)");
        odd.why = notRegular;
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        odd.what = QStringLiteral("eine Gerätedatei");
        odd.why = notRegular;
    } else if (S_ISDIR(st.st_mode)) {
        odd.what = QStringLiteral("ein Ordner");
        odd.why = notRegular;
    } else if (!S_ISREG(st.st_mode)) {
        odd.what = QStringLiteral("ein Socket");
        odd.why = notRegular;
    } else {
        odd.what = QStringLiteral("eine Datei");
    }
    return odd;
}

QString cannotWrite(uid_t owner, const QString& database) {
    return QStringLiteral("Der Benutzer '%1' darf die Datei '%2' nicht schreiben.")
        .arg(ownerName(owner), database);
}

QString unknownRights(uid_t owner, const QString& database) {
    return QStringLiteral(
               "Ob der Benutzer '%1' die Datei '%2' schreiben darf, kann das Programm nicht "
               "feststellen: Die Benutzerverwaltung dieses Rechners kennt ihn nicht, und die "
               "Rechte der Datei und ihres Ordners zeigen es nicht.")
        .arg(ownerName(owner), database);
}

// Notes a regular file at `path` of another login that cannot be used,
// for `why` (or, where its maker may not write the database, for that),
// as a possible interrupted write unless its maker may not write the
// database or it holds nothing of one.
void noteRefused(const QByteArray& path, const QByteArray& database, const struct stat& st,
                 int fd, MakerRight maker, QString why) {
    OddSide odd = describe(path, database, st);
    odd.why = maker == MakerRight::DoesNot ? cannotWrite(st.st_uid, odd.database) : why;
    odd.unfinished = maker != MakerRight::DoesNot && mayHoldWrite(fd, kindOf(path));
    t_oddSide = odd;
}

}  // namespace

namespace side {

QByteArray databaseOf(const QByteArray& path) {
    for (const char* e : {"-journal", "-wal", "-shm"})
        if (path.endsWith(e)) return path.left(path.size() - qsizetype(std::strlen(e)));
    // "<database>-mj" and nine hex digits.
    const qsizetype mj = path.lastIndexOf("-mj");
    if (mj > 0 && path.size() - mj - 3 == 9) {
        bool hex = true;
        for (qsizetype i = mj + 3; i < path.size(); ++i)
            hex = hex && std::isxdigit(static_cast<unsigned char>(path[i]));
        if (hex) return path.left(mj);
    }
    const std::lock_guard<std::mutex> l(fittedLock);
    const auto it = fittedLogs().find(path);
    return it != fittedLogs().end() ? it->second : QByteArray();
}

void noteFitted(const QByteArray& log, const QByteArray& database) {
    const std::lock_guard<std::mutex> l(fittedLock);
    fittedLogs()[log] = database;
}

bool usable(int fd, const QByteArray& path, const QByteArray& database) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        t_oddSide = describe(path, database, st);
        return false;
    }
    // Whoever made it: the engine would only cut the database short.
    if (kindOf(path) == Kind::Journal)
        if (const std::optional<quint32> pages = cutsOnly(fd, database)) {
            OddSide odd = describe(path, database, st);
            odd.why = QStringLiteral("Sie stellt keine Seite der Datei '%1' wieder her, sondern "
                                     "würde sie nur auf %2 kürzen; so etwas hinterlässt "
                                     "kein unterbrochener Schreibvorgang.")
                          .arg(odd.database,
                               *pages == 1 ? QStringLiteral("eine Seite")
                                           : QStringLiteral("%1 Seiten").arg(*pages));
            t_oddSide = odd;
            return false;
        }
    // An interrupted write of this login's or of root's is always finished.
    if (st.st_uid == 0 || st.st_uid == ::geteuid()) return true;
    const QString file = QFile::decodeName(database);
    const MakerRight maker = makerMayWrite(st, file);
    QString why;
    if (st.st_nlink != 1)
        why = QStringLiteral("Sie hat mehr als einen Namen.");
    else if (maker == MakerRight::Unknown)
        why = unknownRights(st.st_uid, file);
    else if (maker == MakerRight::Writes && widerThan(fd, file))
        why =
            QStringLiteral("Sie gibt anderen Benutzern mehr Rechte als die Datei '%1'.").arg(file);
    else if (maker == MakerRight::Writes)
        return true;
    noteRefused(path, database, st, fd, maker, why);
    return false;
}

void noteUnopened(const QByteArray& path, const QByteArray& database, int error, bool writing) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return;
    if (!S_ISREG(st.st_mode)) {
        t_oddSide = describe(path, database, st);
        return;
    }
    if (error != EACCES && error != EPERM) return;
    const QString why = writing ? QStringLiteral("Dieser Benutzer darf sie nicht schreiben.")
                                : QStringLiteral("Dieser Benutzer darf sie nicht öffnen.");
    const MakerRight maker = st.st_uid == 0 || st.st_uid == ::geteuid()
                                 ? MakerRight::Writes
                                 : makerMayWrite(st, QFile::decodeName(database));
    const int look = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    noteRefused(path, database, st, look, maker, why);
    if (look >= 0) ::close(look);
}

void forgetFor(const QByteArray& path) {
    if (t_oddSide && t_oddSide->side == QFile::decodeName(path)) t_oddSide.reset();
}

}  // namespace side

std::optional<SideFileError> takeSideFileRefusal() {
    if (!t_oddSide) return std::nullopt;
    const OddSide odd = *std::exchange(t_oddSide, std::nullopt);
    const QString owner = ownerName(odd.owner);
    const QString lies =
        QStringLiteral("Neben der Datei '%1' liegt unter dem Namen '%2' %3 des Benutzers '%4'. %5")
            .arg(odd.database, odd.side, odd.what, owner, odd.why);
    if (!odd.unfinished)
        return SideFileError(
            err::NoPermission,
            lies + QStringLiteral(" Was dort liegt, ist darum kein Protokoll dieses Programms und "
                                  "wird nicht verwendet; die Datei '%1' selbst wurde nicht "
                                  "verändert. Sobald '%2' entfernt ist, kann die Datei wieder "
                                  "wie gewohnt geöffnet werden.")
                       .arg(odd.database, odd.side));
    // Removing it would leave such a write half done.
    const QString finish =
        odd.owner == 0
            ? QStringLiteral("Zu Ende geführt wird er, sobald der Benutzer '%1' die Datei '%2' "
                             "öffnet.")
                  .arg(owner, odd.database)
            : QStringLiteral("Zu Ende geführt wird er, sobald der Benutzer '%1' die Datei '%2' "
                             "mit diesem Programm öffnet, oder, wo feststeht, dass '%3' von "
                             "ihm stammt, sobald ein Administrator sie dem Benutzer root "
                             "übergibt; beim nächsten Öffnen wird er dann zurückgenommen.")
                  .arg(owner, odd.database, odd.side);
    return SideFileError(
        err::NoPermission,
        lies +
            QStringLiteral(" Es kann ein Schreibvorgang dieses Benutzers in die Datei '%1' sein, "
                           "der unterbrochen wurde; das Programm verwendet es darum nicht, und "
                           "die Datei '%1' selbst wurde nicht verändert. Entfernt werden darf "
                           "'%2' nicht: Der Schreibvorgang bliebe sonst halb ausgeführt. ")
                .arg(odd.database, odd.side) +
            finish);
}

void forgetSideFileRefusal() { t_oddSide.reset(); }

std::optional<SideFileError> refusedBeside(int fd, const QString& side, const QString& database) {
    const std::optional<OddSide> before = std::exchange(t_oddSide, std::nullopt);
    std::optional<SideFileError> refused;
    if (!side::usable(fd, QFile::encodeName(side), QFile::encodeName(database)))
        refused = takeSideFileRefusal();
    t_oddSide = before;
    return refused;
}

}  // namespace db
