#pragma once
#include <QString>
#include <QThread>

#include "platform/db/FileOps.h"

// Waits until the times of `datei` lie a tick of the file system's clock
// back (db::FileStamp::settledBefore): from then on a read of it may be
// kept, as no later write can leave its times as they are. Time alone brings
// that state, however busy the machine. False when the file is not there.
inline bool zeitenZurueck(const QString& datei) {
    for (;;) {
        const std::optional<db::FileStamp> stempel = db::fileStamp(datei);
        if (!stempel) return false;
        if (stempel->settledBefore(db::fileClock())) return true;
        QThread::msleep(5);
    }
}
