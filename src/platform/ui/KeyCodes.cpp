/*
 * Maps Qt key events to the program's key codes and shift flags. vbKeyCode tries the keypad first
 * when the event carries the keypad modifier. It then passes letters and digits through, computes
 * the function keys, and looks everything else up in a table; an unknown key yields 0. vbShift
 * packs modifiers into bit flags, and tabStep reads the direction of a Tab.
 */
#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>

namespace ui {

namespace {

// One table row: a Qt key and the code it is reported as. Several keys may share one code.
struct KeyEntry {
    int qtKey;
    int code;
};

// Keys whose code is not their own character code.
constexpr KeyEntry keyTable[] = {
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_AltGr, vk::Menu},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_CapsLock, vk::Capital},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Print, vk::Snapshot},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, vk::Scroll},
    {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},
    {Qt::Key_Clear, 12},
    // German layout: the keys right of the letters and their shifted signs.
    {Qt::Key_Udiaeresis, vk::OemUe},
    {Qt::Key_Odiaeresis, vk::OemOe},
    {Qt::Key_Adiaeresis, vk::OemAe},
    {Qt::Key_ssharp, vk::OemSz},
    {Qt::Key_Question, vk::OemSz},
    {Qt::Key_Backslash, vk::OemSz},
    {Qt::Key_Plus, vk::OemPlus},
    {Qt::Key_Asterisk, vk::OemPlus},
    {Qt::Key_AsciiTilde, vk::OemPlus},
    {Qt::Key_Comma, vk::OemComma},
    {Qt::Key_Semicolon, vk::OemComma},
    {Qt::Key_Minus, vk::OemMinus},
    {Qt::Key_Underscore, vk::OemMinus},
    {Qt::Key_Period, vk::OemPeriod},
    {Qt::Key_Colon, vk::OemPeriod},
    {Qt::Key_NumberSign, vk::OemHash},
    {Qt::Key_Apostrophe, vk::OemHash},
    {Qt::Key_AsciiCircum, vk::OemCaret},
    {Qt::Key_Dead_Circumflex, vk::OemCaret},
    {Qt::Key_degree, vk::OemCaret},
    {Qt::Key_Dead_Acute, vk::OemAcute},
    {Qt::Key_Dead_Grave, vk::OemAcute},
    {Qt::Key_acute, vk::OemAcute},
    {Qt::Key_QuoteLeft, vk::OemAcute},
    {Qt::Key_Less, vk::OemLess},
    {Qt::Key_Greater, vk::OemLess},
    {Qt::Key_Bar, vk::OemLess},
    // Shift and AltGr signs on the digit row and the letters.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, '2'},
    {Qt::Key_twosuperior, '2'},
    {Qt::Key_section, '3'},
    {Qt::Key_threesuperior, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_Ampersand, '6'},
    {Qt::Key_Slash, '7'},
    {Qt::Key_BraceLeft, '7'},
    {Qt::Key_ParenLeft, '8'},
    {Qt::Key_BracketLeft, '8'},
    {Qt::Key_ParenRight, '9'},
    {Qt::Key_BracketRight, '9'},
    {Qt::Key_Equal, '0'},
    {Qt::Key_BraceRight, '0'},
    {Qt::Key_At, 'Q'},
    {Qt::Key_mu, 'M'},
    {0x20ac, 'E'},  // €
};

// The numeric keypad with Num Lock on.
int keypadCode(int qtKey) {
    // Keypad digits are taken as contiguous, so Key_5 gives Numpad0 + 5.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return vk::Multiply;
        case Qt::Key_Plus:
            return vk::Add;
        case Qt::Key_Minus:
            return vk::Subtract;
        // The period and the comma both map to Decimal, so either keypad separator yields the same
        // code.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return vk::Decimal;
        case Qt::Key_Slash:
            return vk::Divide;
        default:
            // 0 makes vbKeyCode fall through to the ordinary mapping, so keypad keys such as Enter
            // or the arrows use the table.
            return 0;
    }
}

}  // namespace

int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Checked first because keypad keys share their Qt codes with the main keys: Key_Plus alone
    // maps to OemPlus, with the keypad modifier to Add.
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = keypadCode(qtKey)) return code;
    }
    // Qt's values for A to Z and 0 to 9 are their character codes, which the codes here use too,
    // so they pass through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // F1 to F24 are contiguous, so Key_F3 gives F1 + 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
    for (const KeyEntry& e : keyTable)
        if (e.qtKey == qtKey) return e.code;
    return 0;
}

int vbKeyCode(const QKeyEvent& event) { return vbKeyCode(event.key(), event.modifiers()); }

// Shift is 1, Control 2 and Alt 4, so Shift+Alt gives 5. Meta and the keypad flag are ignored.
int vbShift(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

int tabStep(const QKeyEvent& event) {
    // Tab with Control, Alt or Meta is not a focus step and gives 0.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    // Shift+Tab arrives either as Backtab or as Tab with Shift, and both step back.
    if (event.key() == Qt::Key_Backtab ||
        (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier)))
        return -1;
    return event.key() == Qt::Key_Tab ? 1 : 0;
}

}  // namespace ui
