#pragma once
#include <Qt>

class QKeyEvent;

// Windows virtual key codes, as the key handlers of the windows test them,
// from Qt's keys on a German keyboard.
namespace ui {

namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
              Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
              Left = 37, Up = 38, Right = 39, Down = 40, Snapshot = 44, Insert = 45, Delete = 46,
              Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111,
              F1 = 112, F2 = 113, NumLock = 144, Scroll = 145,
              OemUe = 186,  // Ü
    OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190,
              OemHash = 191,  // #
    OemOe = 192,              // Ö
    OemSz = 219,              // ß
    OemCaret = 220, OemAcute = 221,
              OemAe = 222,  // Ä
    OemLess = 226;          // < > |
}  // namespace vk

// The key code of a Qt key; 0 for keys without one. Keys typed with Shift or
// AltGr give the code of the key they sit on ("!" gives "1", "?" gives ß).
int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int vbKeyCode(const QKeyEvent& event);

// The shift state as VB passed it: 1 Shift, 2 Ctrl, 4 Alt.
int vbShift(Qt::KeyboardModifiers modifiers);

// Tab (1) or Shift+Tab (-1), without Ctrl, Alt or Meta; 0 for any other key.
int tabStep(const QKeyEvent& event);

}  // namespace ui
