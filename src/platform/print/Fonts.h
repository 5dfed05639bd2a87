#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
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
    bool operator==(const TextFont&) const = default;
};

// The Qt font for drawing and measuring. Kerning and hinting are off so
// that widths scale with the size and agree on every device, as the
// printer's widths did.
QFont qtFont(const TextFont& font);

// The Qt font and its metrics on a device, made once for each font and
// resolution: texts are measured and drawn by the thousand. The reference
// holds until the next call.
struct FontOnDevice {
    FontOnDevice(const QFont& f, const QFontMetricsF& m)
        : font(f), metrics(m), height(m.height()), ascent(m.ascent()) {}
    QFont font;
    QFontMetricsF metrics;
    // metrics.height() and ascent(), which look the font up each time.
    qreal height, ascent;
    // metrics.horizontalAdvance(text), remembered: a list measures the same
    // heads, dates and club names on page after page.
    qreal advance(const QString& text) const;

  private:
    mutable QHash<QString, qreal> advances_;
    friend void forgetWidths();
};

// Forgets the remembered widths (at the end of a print run, whose texts
// are seldom measured again).
void forgetWidths();
const FontOnDevice& fontOn(const TextFont& font, const QPaintDevice* device);

}  // namespace print
