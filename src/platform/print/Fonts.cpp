#include "platform/print/Fonts.h"

#include <QFontDatabase>
#include <QSet>

namespace print {

namespace {

struct Alias {
    const char* name;
    const char* family;
};

constexpr Alias aliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Looked up once: font names are checked at every text of a sheet.
const QSet<QString>& installedFamilies() {
    static const QSet<QString> families = [] {
        QSet<QString> set;
        for (const QString& f : QFontDatabase::families()) set.insert(f.toLower());
        return set;
    }();
    return families;
}

}  // namespace

QString installedFamily(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const Alias& a : aliases) {
        if (trimmed.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0 &&
            installedFamilies().contains(QString::fromLatin1(a.family).toLower()))
            return QString::fromLatin1(a.family);
    }
    return trimmed;
}

bool fontAvailable(const QString& name) {
    const QString family = installedFamily(name);
    return !family.isEmpty() && installedFamilies().contains(family.toLower());
}

QFont qtFont(const TextFont& font) {
    QFont f(installedFamily(font.name));
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace print
