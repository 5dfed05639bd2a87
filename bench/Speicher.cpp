/*
 * Reads the process's current and peak resident memory from /proc/self/status, converting its kB
 * figures to MiB, and resets the peak through /proc/self/clear_refs after malloc_trim.
 */
#include "Speicher.h"

#include <malloc.h>

#include <QFile>
#include <QRegularExpression>

namespace {

double statusMiB(const char* feld) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString text = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QString::fromLatin1(feld) + QStringLiteral(":\\s+(\\d+) kB"))
                       .match(text);
    // "VmRSS: 204800 kB" gives 200; an unreadable file or a missing field gives 0.
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : 0;
}

}  // namespace

double residentMiB() { return statusMiB("VmRSS"); }
double spitzeMiB() { return statusMiB("VmHWM"); }

void spitzeZuruecksetzen() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
