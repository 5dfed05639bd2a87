#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "../Nobody.h"

// A clerk of the office in a forked child: a login of its own (uid, a group
// of its own of the same number and the office's group, or the groups
// given), with its umask.
// Its work ends the child with its result; the parent can tell it when to
// go on (`los`) and hear when it is ready (`abwarten`), each with a
// deadline, so that no test waits for ever on a child.
class Zweitanmeldung {
  public:
    static constexpr gid_t kBuero = 3000;  // the office's group

    // A login: its user, primary group and further groups.
    struct Anmeldung {
        uid_t uid;
        gid_t gruppe;
        std::vector<gid_t> gruppen;
    };

    Zweitanmeldung(uid_t uid, mode_t maske, const std::function<int(Zweitanmeldung&)>& arbeit)
        : Zweitanmeldung({uid, gid_t(uid), {gid_t(uid), kBuero}}, maske, arbeit) {}

    // `arbeit` returns the child's exit code; an exception ends it with 90,
    // a login it cannot take with 91.
    Zweitanmeldung(const Anmeldung& wer, mode_t maske,
                   const std::function<int(Zweitanmeldung&)>& arbeit) {
        if (pipe(zumKind_) != 0 || pipe(zurueck_) != 0) return;
        kind_ = fork();
        if (kind_ != 0) {
            ::close(zumKind_[0]);
            ::close(zurueck_[1]);
            return;
        }
        ::close(zumKind_[1]);
        ::close(zurueck_[0]);
        if (!alsBenutzer(wer.uid, wer.gruppe, wer.gruppen)) _exit(91);
        ::umask(maske);
        int code = 90;
        try {
            code = arbeit(*this);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Zweitanmeldung %u: %s\n", unsigned(wer.uid), e.what());
        }
        _exit(code);
    }
    ~Zweitanmeldung() {
        if (kind_ <= 0) return;
        ::close(zumKind_[1]);
        ::close(zurueck_[0]);
        if (ende() == -1) {
            ::kill(kind_, SIGKILL);
            waitpid(kind_, nullptr, 0);
        }
    }
    Zweitanmeldung(const Zweitanmeldung&) = delete;
    Zweitanmeldung& operator=(const Zweitanmeldung&) = delete;

    // Deadlines only against a hang: a busy machine may be slow.
    // In the child: tells the parent it is ready, then waits for its go
    // (false after the deadline, or when the parent is gone).
    bool melden() { return ::write(zurueck_[1], "x", 1) == 1; }
    bool warten(int ms = 60000) { return lesen(zumKind_[0], ms); }

    // In the parent.
    bool abwarten(int ms = 60000) { return lesen(zurueck_[0], ms); }
    void los() { (void)!::write(zumKind_[1], "x", 1); }
    // The child's exit code; -1 when it has not ended within `ms`.
    int ende(int ms = 60000) {
        if (kind_ <= 0) return -1;
        if (status_ >= 0) return status_;
        QElapsedTimer uhr;
        uhr.start();
        int status = 0;
        while (uhr.elapsed() < ms) {
            const pid_t r = waitpid(kind_, &status, WNOHANG);
            if (r == kind_) return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            if (r < 0) return -1;
            ::usleep(5000);
        }
        return -1;
    }

  private:
    static bool lesen(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        char x = 0;
        return ::poll(&p, 1, ms) == 1 && ::read(fd, &x, 1) == 1;
    }
    pid_t kind_ = -1;
    int status_ = -1;
    int zumKind_[2] = {-1, -1};
    int zurueck_[2] = {-1, -1};
};
