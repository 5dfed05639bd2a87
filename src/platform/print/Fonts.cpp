/*
 * Resolves the font names of texts to installed families and keeps, for each font and vertical
 * resolution, a Qt font with its metrics and remembered text widths. installedFamily swaps a
 * listed name for its Liberation family when that is installed, and qtFont and fontOn build on it.
 * fontOn serves the last font asked for without a hash look-up, else finds or makes the entry;
 * advance remembers widths in that entry until forgetWidths empties them all.
 */
#include "platform/print/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QPaintDevice>
#include <QSet>

namespace print {

namespace {

struct Alias {
    const char* name;
    const char* family;
};

// Matched without regard to case after trimming, and used only when the Liberation family is
// installed; otherwise the name stays as given.
constexpr Alias aliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Looked up once: font names are checked at every text of a sheet.
const QSet<QString>& installedFamilies() {
    static const QSet<QString> families = [] {
        QSet<QString> set;
        // Kept in lower case, so every look-up lowers the name first.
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
    // A name without an alias, or whose substitute is missing, comes back only trimmed: " Verdana
    // " gives "Verdana".
    return trimmed;
}

bool fontAvailable(const QString& name) {
    const QString family = installedFamily(name);
    // An empty or blank name is never available.
    return !family.isEmpty() && installedFamilies().contains(family.toLower());
}

namespace {

struct FontKey {
    TextFont font;
    int dpi = 0;
    bool operator==(const FontKey& o) const { return dpi == o.dpi && font == o.font; }
};

// The four flags go into bits 0 to 3: bold and underline give 1 | 4 = 5.
size_t qHash(const FontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font.name, k.font.size, k.dpi,
                      int(k.font.bold) | int(k.font.italic) << 1 | int(k.font.underline) << 2 |
                          int(k.font.strikeout) << 3);
}

// Metrics depend on the device only through its vertical resolution.
QHash<FontKey, FontOnDevice>& madeFonts() {
    static QHash<FontKey, FontOnDevice> made;
    return made;
}

}  // namespace

const FontOnDevice& fontOn(const TextFont& font, const QPaintDevice* device) {
    QHash<FontKey, FontOnDevice>& made = madeFonts();
    // The last one found, the font of most calls; its node stays in place
    // until the next insertion.
    static FontKey lastKey;
    static const FontOnDevice* last = nullptr;
    const int dpi = device->logicalDpiY();
    // Compared before hashing, since most calls repeat the last font on the same device.
    if (last && lastKey.dpi == dpi && lastKey.font == font) return *last;
    FontKey key{font, dpi};
    auto it = made.constFind(key);
    if (it == made.cend()) {
        // At 256 fonts all are dropped rather than one; the entry is then made anew and `last`
        // points at it below.
        if (made.size() >= 256) made.clear();
        QFont f = qtFont(font);
        QFontMetricsF m(f, device);
        it = made.insert(key, FontOnDevice(f, m));
    }
    lastKey = key;
    last = &*it;
    return *last;
}

void forgetWidths() {
    for (FontOnDevice& f : madeFonts()) f.advances_.clear();
}

qreal FontOnDevice::advance(const QString& text) const {
    if (auto it = advances_.constFind(text); it != advances_.cend()) return *it;
    // Bounded: the names of a long list are measured once each.
    if (advances_.size() >= 65536) advances_.clear();
    const qreal w = metrics.horizontalAdvance(text);
    advances_.insert(text, w);
    return w;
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
