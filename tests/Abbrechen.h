#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>
#include <limits>

// A writer run in a child process, killed (SIGKILL, as a crash or a power
// cut of the program would) a given time after it started: what it leaves
// on disk is what a killed run of the program leaves.
namespace abbrechen {

// Runs `schreiber` in a child; kills it `nachUs` microseconds after it began
// (never when negative). True when the child was killed, false when it had
// ended by itself. `dauerUs`, when given, gets the time from its start to
// its end.
inline bool imKind(const std::function<void()>& schreiber, qint64 nachUs,
                   qint64* dauerUs = nullptr) {
    int bereit[2];
    if (pipe(bereit) != 0) return false;
    const pid_t kind = fork();
    if (kind == 0) {
        close(bereit[0]);
        char x = 1;
        (void)!write(bereit[1], &x, 1);
        int ende = 0;
        try {
            schreiber();
        } catch (...) {
            ende = 2;
        }
        _exit(ende);
    }
    close(bereit[1]);
    char x;
    (void)!read(bereit[0], &x, 1);
    close(bereit[0]);
    QElapsedTimer uhr;
    uhr.start();
    if (nachUs >= 0) {
        const timespec t{time_t(nachUs / 1000000), long(nachUs % 1000000) * 1000};
        nanosleep(&t, nullptr);
        kill(kind, SIGKILL);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    if (dauerUs) *dauerUs = uhr.nsecsElapsed() / 1000;
    return WIFSIGNALED(status);
}

// How long the writer takes in a child, in microseconds: the shortest of
// three runs (the first reads the files cold).
inline qint64 dauer(const std::function<void()>& schreiber) {
    qint64 kürzeste = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        qint64 us = 0;
        imKind(schreiber, -1, &us);
        kürzeste = std::min(kürzeste, us);
    }
    return kürzeste;
}

// `anzahl` moments spread evenly over the first 95 % of a run of `dauerUs`,
// and five more in its last tenth, where the files take their names (a
// kill that comes late finds the run ended).
inline QList<qint64> zeitpunkte(qint64 dauerUs, int anzahl) {
    QList<qint64> t;
    for (int i = 0; i < anzahl; ++i) t << dauerUs * 95 * i / (100 * anzahl);
    for (int i = 0; i < 5; ++i) t << dauerUs * (90 + 2 * i) / 100;
    return t;
}

// The moments of a kill matrix, until at least `mindestens` runs were really
// killed: first `zeitpunkte` over the run as measured; a run measured on a
// busy machine can last longer than the runs that follow, so that late kills
// find them ended, and then further spreads follow over the time the killed
// runs lasted (four rounds at most). A matrix too long for one test program
// on a busy machine runs in `teile` of them: each takes every `teile`-th
// moment from its `teil`-th on, so that together they take every moment,
// and `mindestens` counts for its own share.
class Zeitplan {
  public:
    Zeitplan(qint64 dauerUs, int anzahl, int mindestens, int teil = 0, int teile = 1)
        : anzahl_(anzahl),
          mindestens_(mindestens),
          teil_(teil),
          teile_(teile),
          runde_(anteil(zeitpunkte(dauerUs, anzahl))) {}
    // The next moment; false when enough runs were killed or the rounds are over.
    bool weiter(qint64& nachUs) {
        if (i_ == runde_.size()) {
            if (getötet_ >= mindestens_ || ++runden_ == 4) return false;
            // Over the moments that killed (a tenth of before when none did).
            const qint64 bis = spätester_ > 0 ? spätester_ * 100 / 95 : runde_.last() / 10;
            runde_ = anteil(zeitpunkte(std::max<qint64>(bis, 1), anzahl_));
            i_ = 0;
            spätester_ = 0;
        }
        nachUs = runde_[i_++];
        return true;
    }
    // Whether the run at the last moment was killed; true when it was.
    bool ergebnis(bool getötet) {
        if (getötet) {
            ++getötet_;
            spätester_ = std::max(spätester_, runde_[i_ - 1]);
        }
        return getötet;
    }
    int getötet() const { return getötet_; }

  private:
    QList<qint64> anteil(const QList<qint64>& alle) const {
        QList<qint64> t;
        for (qsizetype i = teil_; i < alle.size(); i += teile_) t << alle[i];
        return t;
    }
    int anzahl_, mindestens_, teil_, teile_;
    QList<qint64> runde_;
    qsizetype i_ = 0;
    int runden_ = 0, getötet_ = 0;
    qint64 spätester_ = 0;
};

}  // namespace abbrechen
