#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

// Another login in a forked child: the child takes the user and group
// "nobody" (65534) with no further groups, as a second clerk with an
// account of their own. False when it cannot (the tests are not run as
// root); the caller's child then ends.
inline bool alsNobody() {
    constexpr unsigned kNobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// A folder every login may enter and write, as an office's shared folder
// (its parents must let them in: a temporary folder's do).
inline bool fürAlle(const QString& ordner) {
    return ::chmod(QFile::encodeName(ordner).constData(), 0777) == 0;
}

// A file every login may read and write.
inline bool dateiFürAlle(const QString& datei) {
    return ::chmod(QFile::encodeName(datei).constData(), 0666) == 0;
}
