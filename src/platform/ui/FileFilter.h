#pragma once
#include <QString>
#include <QStringList>

namespace ui {

// One entry of a "description|pattern;pattern|..." filter.
struct FilterEntry {
    QString description;
    QStringList patterns;
};

// Splits the filter text into its entries; a trailing description without
// patterns is dropped.
QList<FilterEntry> parseFilter(const QString& filter);

// The entries as QFileDialog name filters. The patterns are appended in
// brackets for Qt to read; "*.*" becomes "*" so files without an extension
// show as they did on Windows.
QStringList qtNameFilters(const QList<FilterEntry>& entries);

}  // namespace ui
