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

namespace {

struct FontKey {
    TextFont font;
    int dpi;
    bool operator==(const FontKey& o) const {
        return dpi == o.dpi && font.size == o.font.size && font.bold == o.font.bold &&
               font.italic == o.font.italic && font.underline == o.font.underline &&
               font.strikeout == o.font.strikeout && font.name == o.font.name;
    }
};

size_t qHash(const FontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font.name, k.font.size, k.dpi,
                      int(k.font.bold) | int(k.font.italic) << 1 | int(k.font.underline) << 2 |
                          int(k.font.strikeout) << 3);
}

}  // namespace

const FontOnDevice& fontOn(const TextFont& font, const QPaintDevice* device) {
    // Metrics depend on the device only through its vertical resolution.
    static QHash<FontKey, FontOnDevice> made;
    FontKey key{font, device->logicalDpiY()};
    auto it = made.constFind(key);
    if (it != made.cend()) return *it;
    if (made.size() >= 256) made.clear();
    QFont f = qtFont(font);
    QFontMetricsF m(f, device);
    return *made.insert(key, FontOnDevice(f, m));
}

qreal FontOnDevice::advance(const QString& text) const {
    if (auto it = advances_.constFind(text); it != advances_.cend()) return *it;
    // Bounded: the names of a long list are measured once each.
    if (advances_.size() >= 4096) advances_.clear();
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
