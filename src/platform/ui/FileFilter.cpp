/*
 * Turns "description|pattern;pattern|..." filter text into entries, and those entries into Qt name
 * filters such as "Text (*.txt *.log)".
 */
#include "platform/ui/FileFilter.h"

namespace ui {

namespace {

QString qtPattern(const QString& pattern) {
    const QString p = pattern.trimmed();
    return p == QLatin1String("*.*") ? QStringLiteral("*") : p;
}

}  // namespace

QList<FilterEntry> parseFilter(const QString& filter) {
    QList<FilterEntry> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts pair up as description and patterns. With an odd count, the last description has no
    // partner and the loop stops before it, so "A|*.a|B" gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e;
        e.description = parts[i];
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) e.patterns << p.trimmed();
        entries << e;
    }
    return entries;
}

QStringList qtNameFilters(const QList<FilterEntry>& entries) {
    QStringList filters;
    for (const FilterEntry& e : entries) {
        QStringList patterns;
        for (const QString& p : e.patterns) patterns << qtPattern(p);
        filters << QStringLiteral("%1 (%2)").arg(e.description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

}  // namespace ui
