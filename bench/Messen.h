#pragma once
// Timing helpers every part of the benchmark shares.
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/db/Connection.h"

inline double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Milliseconds one call of `arbeit` takes.
inline double zeit(const std::function<void()>& arbeit) {
    QElapsedTimer uhr;
    uhr.start();
    arbeit();
    return double(uhr.nsecsElapsed()) / 1e6;
}

// Milliseconds of CPU time one call of `arbeit` takes: all threads of this
// process and the child processes it waited for.
inline double cpuZeit(const std::function<void()>& arbeit) {
    const auto jetzt = [] {
        rusage selbst{}, kinder{};
        ::getrusage(RUSAGE_SELF, &selbst);
        ::getrusage(RUSAGE_CHILDREN, &kinder);
        const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
        return ms(selbst.ru_utime) + ms(selbst.ru_stime) + ms(kinder.ru_utime) +
               ms(kinder.ru_stime);
    };
    const double vorher = jetzt();
    arbeit();
    return jetzt() - vorher;
}

// Seconds one call of `arbeit` takes. The files the run before wrote go to
// the disk first: their write-back would otherwise fall into this run,
// whichever side it is.
inline double sekundenNachSync(const std::function<void()>& arbeit) {
    ::sync();
    return zeit(arbeit) / 1e3;
}

// Rounds of a run over `region`: `üblich`, or one for a region larger than
// one region's shooters (a 10x region takes minutes a round).
inline int rundenFür(const QString& region, int üblich) {
    auto c = db::Connection::open(region, db::FileKind::ClubDatabase);
    return c->scalar("SELECT count(*) FROM Schuetzendaten").toInt() > 150000 ? 1 : üblich;
}
