#include "platform/jet/JetFile.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Ending.h"
#include "platform/db/DbError.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/jet/MdbReader.h"
#include "platform/jet/TableCopy.h"

namespace jet {

std::function<std::unique_ptr<TableSource>(const QString& path)> openSource =
    [](const QString& path) { return std::make_unique<MdbReader>(path); };
std::function<void(const char* step)> stepHook;
std::function<void(pid_t reader)> watchHook;
std::function<std::unique_ptr<Notice>(const QString& path)> showNotice;
// Longer than any hold-up of a working reader on a busy machine: one that
// reports nothing new for a minute is stopped, waits for a disk that does
// not answer, or is caught in a loop.
int idleLimitMs = 60000;

namespace {

// A report of the child: kReport, the rows so far, a tab, the pages read so
// far, a tab, the table, a zero. The child reports only what is new: each
// report is a sign that the reading gets on.
constexpr char kReport = '\1';
// How often the child reports at most, in milliseconds, besides each table
// as it begins.
constexpr int kReportMs = 50;

void step(const char* name) {
    if (stepHook) stepHook(name);
}

void writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(3);
        p += n;
        left -= n;
    }
}

// The report as the child sends it after its "OK".
QByteArray reportBytes(const CopyReport& report) {
    QJsonArray tables, indexes;
    for (const CopyReport::ShortTable& t : report.shortTables)
        tables.append(QJsonArray{t.table, double(t.read), double(t.stored)});
    for (const CopyReport::LostIndex& i : report.lostIndexes)
        indexes.append(QJsonArray{i.table, i.index});
    return QJsonDocument(QJsonArray{tables, indexes}).toJson(QJsonDocument::Compact);
}

CopyReport reportFrom(const QByteArray& bytes) {
    CopyReport report;
    const QJsonArray all = QJsonDocument::fromJson(bytes).array();
    for (const QJsonValue& t : all.at(0).toArray()) {
        const QJsonArray a = t.toArray();
        report.shortTables.push_back(
            {a.at(0).toString(), qint64(a.at(1).toDouble()), qint64(a.at(2).toDouble())});
    }
    for (const QJsonValue& i : all.at(1).toArray())
        report.lostIndexes.push_back({i.toArray().at(0).toString(), i.toArray().at(1).toString()});
    return report;
}

void failed(int out, const platform::NumberedError& e) {
    writeAll(out,
             'E' + QByteArray::number(qlonglong(e.number())) + '\n' + e.description().toUtf8());
}

// The child's side: the copy, answered on the pipe as "OK" or
// "E<number>\n<description>", with a sign of life between.
[[noreturn]] void copyInChild(int out, pid_t parent, const QString& path, const QString& target,
                              db::FileKind kind) {
    // The child ends with the program, wherever it waits.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program's end request is the program's, a terminal's Ctrl+C or
    // hang-up too: the program ends the child as it ends.
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    if (::getppid() != parent) ::_exit(1);
    // The library's complaints about a damaged file are no one's business.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    // The memory the program has freed is still shared with it: each page
    // of it that the copy's allocations write would be copied first. Given
    // back, such pages come fresh, at a smaller cost.
    ::malloc_trim(0);
    try {
        // The reports feed the program's notice and tell that the child
        // gets on: rows copied (on this thread) and pages read (on the
        // reading one).
        std::mutex reporting;
        QElapsedTimer quiet;
        quiet.start();
        QString current;
        qint64 rows = 0, pages = 0;
        const auto report = [&](bool now) {
            if (!now && quiet.elapsed() < kReportMs) return;
            writeAll(out, kReport + QByteArray::number(rows) + '\t' + QByteArray::number(pages) +
                              '\t' + current.toUtf8() + '\0');
            quiet.restart();
        };
        const std::unique_ptr<TableSource> source = openSource(path);
        source->pagesRead = [&](qint64 n) {
            const std::lock_guard<std::mutex> lock(reporting);
            pages = n;
            report(false);
        };
        const CopyReport copied =
            copyTables(*source, target, kind, [&](const QString& table, qint64 n) {
                step("rows");
                const std::lock_guard<std::mutex> lock(reporting);
                const bool begins = table != current;
                current = table;
                rows = n;
                report(begins);
            });
        source->pagesRead = nullptr;
        writeAll(out, "OK" + reportBytes(copied));
        ::_exit(0);
    } catch (const DuplicateKey& d) {
        failed(out, duplicateKeyError(path, d));
    } catch (const TooLong& t) {
        failed(out, tooLongError(path, t));
    } catch (const platform::NumberedError& e) {
        failed(out, e);
    } catch (const std::exception& e) {
        writeAll(out, 'E' + QByteArray::number(qlonglong(kUnreadable)) + '\n' + e.what());
    } catch (...) {
    }
    ::_exit(1);
}

// Both names of one file.
bool sameInode(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool sameBytes(const QString& a, const QString& b) {
    struct stat sa = {}, sb = {};
    if (sameInode(a, b)) return true;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    if (sa.st_size != sb.st_size) return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
    return true;
}

void removeCopy(const QString& target) {
    db::removeMade(target);
    // The lock file of a child that died with the copy open.
    if (!db::lockedByOther(target)) db::removeOwnFile(db::lockPath(target));
}

// How often a silent reading child is looked at, in milliseconds.
constexpr int kLookMs = 100;

db::DbError notFinished(const QString& path, bool byUser) {
    if (byUser)
        return db::DbError(kNotFinished,
                           QStringLiteral("Das Lesen der Datei '%1' wurde abgebrochen. Die Datei "
                                          "wurde nicht umgewandelt und bleibt unverändert.")
                               .arg(path));
    return db::DbError(
        kNotFinished,
        QStringLiteral("Das Lesen der Datei '%1' wurde nicht beendet: Der Vorgang, der sie "
                       "liest, kam nicht mehr voran (er wurde angehalten, oder er wartet "
                       "vergeblich auf den Datenträger). Das sagt nichts über die Datei: Sie "
                       "wurde nicht umgewandelt und bleibt unverändert. Bitte öffnen Sie sie "
                       "noch einmal; liegt sie auf einem Netzlaufwerk, das nicht antwortet, "
                       "kopieren Sie sie zuvor in einen lokalen Ordner.")
            .arg(path));
}

// The reading child and the end of its pipe: whatever ends the wait for it,
// it does not outlive it.
class Reader {
  public:
    Reader(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    ~Reader() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            status();
        }
        if (fd_ >= 0) ::close(fd_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    pid_t pid() const { return pid_; }
    int fd() const { return fd_; }
    // Waits for the child's end once.
    int status() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }
    void end() { ::kill(pid_, SIGKILL); }

  private:
    pid_t pid_;
    int fd_;
};

}  // namespace

bool confirmCopy(const QString& path, const CopyReport& report, const ui::Ask& ask) {
    if (report.empty()) return true;
    if (!ask && !report.shortTables.empty()) return false;
    if (!ask) return true;
    QString lines;
    for (const CopyReport::ShortTable& t : report.shortTables)
        lines += QStringLiteral("\r\nTabelle %1: %2 Zeilen gelesen, %3 gespeichert")
                     .arg(t.table)
                     .arg(t.read)
                     .arg(t.stored);
    QString indexes;
    for (const CopyReport::LostIndex& i : report.lostIndexes)
        indexes += QStringLiteral("\r\nTabelle %1: Index %2").arg(i.table, i.index);
    const QString title = QStringLiteral("Zelvon - Datei umwandeln");
    if (report.shortTables.empty()) {
        ask(QStringLiteral("Aus der Datei '%1' können diese Indizes nicht übernommen werden, "
                           "ihre Spalten fehlen:")
                    .arg(path) +
                indexes,
            ui::Buttons::Ok, ui::Icon::Warning, title);
        return true;
    }
    QString text = QStringLiteral(
                       "In der Datei '%1' sind mehr Zeilen gespeichert, als gelesen "
                       "werden können:")
                       .arg(path) +
                   lines;
    if (!indexes.isEmpty())
        text += QStringLiteral(
                    "\r\n\r\nDiese Indizes können nicht übernommen werden, ihre "
                    "Spalten fehlen:") +
                indexes;
    text += QStringLiteral(
        "\r\n\r\nSollen die gelesenen Zeilen übernommen werden? Die Datei "
        "selbst bleibt in jedem Fall unverändert erhalten.");
    return ask(text, ui::Buttons::YesNo, ui::Icon::Question, title) == ui::Answer::Yes;
}

void copyJetFile(const QString& path, const QString& target, db::FileKind kind, const ui::Ask& ask,
                 const Progress& progress, const Stop& stop) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw unreadableError(path, QString::fromLocal8Bit(strerror(errno)));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        copyInChild(fds[1], parent, path, target, kind);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        throw unreadableError(path, QString::fromLocal8Bit(strerror(errno)));
    }
    QByteArray answer;
    // Why the wait ended before the child did.
    enum class Ended { No, Idle, ByUser, ProgramEnds } ended = Ended::No;
    int status = 0;
    try {
        Reader reader(pid, fds[0]);
        // Since the child's last report: what it delivers is its progress,
        // not the processor time it uses.
        QElapsedTimer idle;
        idle.start();
        for (;;) {
            // The program ends: the copy is given up between two reports.
            if (platform::endRequested()) {
                ended = Ended::ProgramEnds;
                break;
            }
            pollfd p{reader.fd(), POLLIN, 0};
            const int r = ::poll(&p, 1, kLookMs);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) {
                if (watchHook) watchHook(pid);
                if (idle.elapsed() >= idleLimitMs) {
                    ended = Ended::Idle;
                    break;
                }
                if (progress) progress(QString(), 0);
                if (stop && stop()) {
                    ended = Ended::ByUser;
                    break;
                }
                continue;
            }
            char buf[4096];
            const ssize_t n = ::read(reader.fd(), buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            idle.restart();
            answer.append(buf, n);
            // The reports come first; the answer follows the last of them.
            qsizetype used = 0;
            QByteArray report;
            while (used < answer.size() && answer[used] == kReport) {
                const qsizetype end = answer.indexOf('\0', used);
                if (end < 0) break;
                report = answer.mid(used + 1, end - used - 1);
                used = end + 1;
            }
            answer.remove(0, used);
            if (progress && !report.isEmpty()) {
                const qsizetype rows = report.indexOf('\t'), pages = report.indexOf('\t', rows + 1);
                progress(QString::fromUtf8(report.mid(pages + 1)), report.left(rows).toLongLong());
            }
            if (stop && stop()) {
                ended = Ended::ByUser;
                break;
            }
        }
        if (ended != Ended::No) reader.end();
        status = reader.status();
    } catch (...) {
        removeCopy(target);
        throw;
    }
    if (ended == Ended::ProgramEnds) {
        removeCopy(target);
        throw platform::RunStopped();
    }
    if (ended == Ended::No && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        answer.startsWith("OK")) {
        const CopyReport report = reportFrom(answer.mid(2));
        if (confirmCopy(path, report, ask)) return;
        removeCopy(target);
        // Stopped: the file is refused as one that cannot be read whole.
        const CopyReport::ShortTable& t = report.shortTables.front();
        throw unreadableError(
            path,
            QStringLiteral("Tabelle %1: %2 von %3 Zeilen").arg(t.table).arg(t.read).arg(t.stored));
    }
    removeCopy(target);
    if (ended != Ended::No) throw notFinished(path, ended == Ended::ByUser);
    if (answer.startsWith('E') && answer.contains('\n')) {
        const qsizetype nl = answer.indexOf('\n');
        throw db::DbError(answer.mid(1, nl - 1).toLong(), QString::fromUtf8(answer.mid(nl + 1)));
    }
    throw unreadableError(path, QStringLiteral("das Lesen brach ab"));
}

QString newFilePath(const QString& path) { return db::fittedName(path, QStringLiteral(".jetneu")); }

QString keptPath(const QString& path) {
    QString kept = db::fittedName(path, QStringLiteral(".jet"));
    for (int n = 2; QFileInfo::exists(kept) && !sameBytes(path, kept); ++n)
        kept = db::fittedName(path, u'.' + QString::number(n) + QStringLiteral(".jet"));
    return kept;
}

Conversion convertInPlace(const QString& given, db::FileKind kind, const Convert& convert,
                          const ui::Ask& givenAsk, const Progress& givenProgress,
                          const Stop& givenStop) {
    // Through a link the file it points to is converted; the link stays.
    const QString path = db::fileItself(given);
    if (!isJetFile(path)) return Conversion::NotJet;
    if (db::writeProtected(path))
        throw db::DbError(kNotConvertible,
                          QStringLiteral("Die Datei '%1' ist eine Datenbank des alten Programms "
                                         "und kann dort nicht umgewandelt werden: die Datei oder "
                                         "ihr Ordner ist schreibgeschützt.")
                              .arg(path));
    // A caller that shows nothing of the reading gets the program's notice:
    // however long the reading takes, the user sees it and can end it.
    std::unique_ptr<Notice> notice;
    Progress progress = givenProgress;
    Stop stop = givenStop;
    ui::Ask ask = givenAsk;
    if (!givenProgress && !givenStop && showNotice) {
        notice = showNotice(given);
        progress = [&notice](const QString& table, qint64 rows) {
            if (notice) notice->progress(table, rows);
        };
        stop = [&notice] { return notice && notice->stopAsked(); };
        if (givenAsk)
            ask = [&notice, &givenAsk](const QString& text, ui::Buttons buttons, ui::Icon icon,
                                       const QString& title, std::optional<ui::Answer> answer) {
                notice.reset();
                return givenAsk(text, buttons, icon, title, answer);
            };
    }
    // What killed runs left, before this run holds a lock of its own.
    db::removeLeftovers();
    // One run converts a file at a time: another waits for it, then finds
    // the file it made; a run that holds it past the deadline makes it a
    // file in use.
    const db::SoleLock alone(path, db::SoleLock::Wait::WhileReplaced, db::lockWaitMs,
                             [&progress](bool waiting) {
                                 if (waiting && progress) progress(QString(), 0);
                             });
    // Open in another program: converted meanwhile, or in use as it is.
    if (alone.refusal() == db::LockRefusal::InUse && !db::soleLockedByOther(path) &&
        !isJetFile(path))
        return Conversion::NotJet;
    alone.require();
    if (!isJetFile(path)) return Conversion::NotJet;
    // A run killed after keeping the original may have left the kept copy
    // as the file's second name (when its note was not cleaned up): that
    // name is kept already. Any other second name refuses the replacement,
    // before anything is made or removed.
    const QString kept = keptPath(path);
    db::requireReplaceable(path, kept);
    // Listed with the run's temporary files: what a killed run left goes
    // at the next start, or at the next conversion of the file, and only
    // while no run holds the file's lock.
    db::TempFiles temp(QStringLiteral("Umwandeln"));
    const QString neu = temp.addHeld(newFilePath(path), path);
    // A copy of this login's that a killed run left; anything else there
    // stays, and refuses the conversion.
    db::removeOwnFile(neu);
    // Made here and held until it takes the file's place: the reading
    // child writes the copy into it, and so does the conversion of older
    // layouts, whatever its name leads to meanwhile.
    const int made = temp.create(neu);
    if (made < 0)
        throw db::DbError(db::err::FileExists,
                          QStringLiteral("Die Datei '%1' kann nicht angelegt werden (%2).")
                              .arg(neu, QString::fromLocal8Bit(strerror(errno))));
    db::holdMade(neu, made);
    step("copying");
    copyJetFile(path, neu, kind, ask, progress, stop);
    notice.reset();
    try {
        step("copied");
        if (!convert(neu)) {
            db::removeMade(neu);
            return Conversion::Refused;
        }
        step("converted");
        // The original stays under its kept name; the copy takes its place,
        // as shared as it.
        db::replaceDatabase(neu, path, kept);
        temp.done(neu);
    } catch (...) {
        db::removeMade(neu);
        throw;
    }
    step("replaced");
    return Conversion::Converted;
}

}  // namespace jet
