#include "platform/ui/VbColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

namespace {

constexpr quint32 SystemFlag = 0x80000000u;

struct SystemEntry {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;  // NoRole: Qt has none, the fallback is used
    QRgb fallback;             // the Windows standard colour
};

constexpr auto A = QPalette::Active;
constexpr auto None = QPalette::NoRole;

// Windows system colour indexes and the nearest palette role.
constexpr SystemEntry systemTable[] = {
    {0, A, None, 0xC8C8C8},                              // scroll bar
    {1, A, None, 0x000000},                              // desktop
    {2, A, QPalette::Highlight, 0x99B4D1},               // active caption
    {3, A, None, 0xBFCDDB},                              // inactive caption
    {4, A, QPalette::Window, 0xF0F0F0},                  // menu
    {5, A, QPalette::Base, 0xFFFFFF},                    // window
    {6, A, None, 0x646464},                              // window frame
    {7, A, QPalette::WindowText, 0x000000},              // menu text
    {8, A, QPalette::Text, 0x000000},                    // window text
    {9, A, QPalette::HighlightedText, 0x000000},         // caption text
    {10, A, None, 0xB4B4B4},                             // active border
    {11, A, None, 0xF4F7FC},                             // inactive border
    {12, A, QPalette::Dark, 0xABABAB},                   // application workspace
    {13, A, QPalette::Highlight, 0x3399FF},              // highlight
    {14, A, QPalette::HighlightedText, 0xFFFFFF},        // highlight text
    {15, A, QPalette::Button, 0xF0F0F0},                 // button face
    {16, A, QPalette::Mid, 0xA0A0A0},                    // button shadow
    {17, QPalette::Disabled, QPalette::Text, 0x6D6D6D},  // grey text
    {18, A, QPalette::ButtonText, 0x000000},             // button text
    {19, A, None, 0x000000},                             // inactive caption text
    {20, A, QPalette::Light, 0xFFFFFF},                  // button highlight
    {21, A, QPalette::Shadow, 0x696969},                 // 3D dark shadow
    {22, A, QPalette::Midlight, 0xE3E3E3},               // 3D light
    {23, A, QPalette::ToolTipText, 0x000000},            // tooltip text
    {24, A, QPalette::ToolTipBase, 0xFFFFE1},            // tooltip background
    {26, A, QPalette::Link, 0x0066CC},                   // hot-tracked item
    {27, A, None, 0xB9D1EA},                             // active caption gradient
    {28, A, None, 0xD7E4F2},                             // inactive caption gradient
    {29, A, QPalette::Highlight, 0x3399FF},              // menu highlight
    {30, A, QPalette::Window, 0xF0F0F0},                 // menu bar
};

}  // namespace

bool isSystemColor(qint64 value) {
    return (static_cast<quint32>(value) & 0xFF000000u) == SystemFlag;
}

QColor systemColor(int index) {
    for (const SystemEntry& e : systemTable) {
        if (e.index != index) continue;
        if (e.role != QPalette::NoRole &&
            qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(e.group, e.role);
        return QColor::fromRgb(e.fallback);
    }
    return QColor(Qt::black);
}

QColor vbColor(qint64 value) {
    const quint32 v = static_cast<quint32>(value);
    if (isSystemColor(value)) return systemColor(static_cast<int>(v & 0xFFFFFFu));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 toVbColor(const QColor& color) {
    const QColor c = color.toRgb();
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

}  // namespace ui
