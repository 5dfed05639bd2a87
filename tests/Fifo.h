#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

// A FIFO where the user names a file, for as long as the object lives.
// Nothing should open it: a thread
// stands by as its writer, counts every opening for reading and lets it go
// at once (some bytes, then the end), so that a path that does open it
// fails its test within moments instead of waiting for ever.
class Fifo {
  public:
    explicit Fifo(const QString& pfad) : pfad_(QFile::encodeName(pfad)) {
        angelegt_ = ::mkfifo(pfad_.constData(), 0600) == 0;
        wächter_ = std::thread([this] {
            while (!ende_) {
                // Succeeds only while a reader has it open or waits in open().
                const int fd = ::open(pfad_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++geöffnet_;
                    const char nichts[4096] = {};
                    (void)!::write(fd, nichts, sizeof nichts);
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Removed with the test: a later one may use the name for a file.
    ~Fifo() {
        ende_ = true;
        wächter_.join();
        if (angelegt_) ::unlink(pfad_.constData());
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool angelegt() const { return angelegt_; }
    // How often something opened it for reading.
    int geöffnet() const { return geöffnet_; }
    // Still a FIFO: nothing replaced it.
    bool unverändert() const {
        struct stat st {};
        return ::lstat(pfad_.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    // No child process of this one is left: none runs, none waits to be reaped.
    static bool keinKind() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

  private:
    QByteArray pfad_;
    bool angelegt_ = false;
    std::atomic<bool> ende_{false};
    std::atomic<int> geöffnet_{0};
    std::thread wächter_;
};
