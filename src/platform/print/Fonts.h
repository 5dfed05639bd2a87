#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPaintDevice;

namespace print {

// The installed family a font name draws with: "Arial", "Times New Roman"
// and "Courier New" are the metric-compatible Liberation fonts.
QString installedFamily(const QString& name);

// True when the name, or the font it stands for, is installed.
bool fontAvailable(const QString& name);

// A text font as the surfaces keep it.
struct TextFont {
    QString name = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// The Qt font for drawing and measuring. Kerning and hinting are off so
// that widths scale with the size and agree on every device, as the
// printer's widths did.
QFont qtFont(const TextFont& font);

// The Qt font and its metrics on a device, made once for each font and
// resolution: texts are measured and drawn by the thousand. The reference
// holds until the next call.
struct FontOnDevice {
    QFont font;
    QFontMetricsF metrics;
};
const FontOnDevice& fontOn(const TextFont& font, const QPaintDevice* device);

}  // namespace print
