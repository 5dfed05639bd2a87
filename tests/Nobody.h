#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <initializer_list>
#include <vector>

// Another login in a forked child: the child takes the user `uid`, its
// primary group `gruppe` and the further `gruppen`. False when it cannot
// (the tests are not run as root); the caller's child then ends.
inline bool alsBenutzer(uid_t uid, gid_t gruppe, const std::vector<gid_t>& gruppen) {
    return ::setgroups(gruppen.size(), gruppen.data()) == 0 &&
           ::setresgid(gruppe, gruppe, gruppe) == 0 && ::setresuid(uid, uid, uid) == 0;
}

// The same with the group of the same number as the user's.
inline bool alsBenutzer(uid_t uid, std::initializer_list<gid_t> gruppen = {}) {
    return alsBenutzer(uid, gid_t(uid), std::vector<gid_t>(gruppen));
}

// The user and group "nobody" (65534) with no further groups, as a second
// clerk with an account of their own.
inline bool alsNobody() { return alsBenutzer(65534); }

// A folder every login may enter and write, as an office's shared folder
// (its parents must let them in: a temporary folder's do).
inline bool fürAlle(const QString& ordner) {
    return ::chmod(QFile::encodeName(ordner).constData(), 0777) == 0;
}

// A file every login may read and write.
inline bool dateiFürAlle(const QString& datei) {
    return ::chmod(QFile::encodeName(datei).constData(), 0666) == 0;
}
