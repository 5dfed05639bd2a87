#pragma once
#include <QColor>
#include <QtGlobal>

// Colours as the settings and layouts store them: &HBBGGRR, or a reference
// to a system colour written as &H80000000 plus the colour's index (stored
// as the negative number it is).
namespace ui {

bool isSystemColor(qint64 value);

// The colour a value stands for; a system colour is looked up in the
// application's palette at the moment of the call.
QColor vbColor(qint64 value);

// The &HBBGGRR value of a colour (alpha is dropped).
qint32 toVbColor(const QColor& color);

// System colour by its index (0..30); indexes Qt has no role for get the
// Windows standard colours, unknown ones black.
QColor systemColor(int index);

}  // namespace ui
