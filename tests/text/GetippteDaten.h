#pragma once
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <vector>

// Texts a clerk types or pastes as a date, and the date each stands for
// (null: refused). Every date input takes them alike: the text check, the
// shooter editor's date fields and the memberships window's date box.
// Typed by keys, "^", "´" and "`" are the German dead keys.
struct DatumFall {
    const char* name;
    const char* text;
    QDate datum;
};

inline const std::vector<DatumFall>& getippteDaten() {
    const QDate weg;
    static const std::vector<DatumFall> faelle{
        {"four-digit year", "24.12.1980", {1980, 12, 24}},
        {"short day and month", "3.4.2005", {2005, 4, 3}},
        {"29 February of a leap year", "29.02.2024", {2024, 2, 29}},
        {"last date", "31.12.9999", {9999, 12, 31}},
        {"blanks around", " 01.05.2020 ", {2020, 5, 1}},
        {"line end after", "12.05.1980\r\n", {1980, 5, 12}},
        {"tab and blanks around", " \t12.05.1980  ", {1980, 5, 12}},
        {"two-digit year 99", "01.01.99", {1999, 1, 1}},
        {"two-digit year 05", "3.4.05", {2005, 4, 3}},
        {"two-digit year 29", "31.12.29", {2029, 12, 31}},
        {"two-digit year 30", "01.01.30", {1930, 1, 1}},
        {"commas", "1,5,2020", {2020, 5, 1}},
        {"commas, whole parts", "12,05,1980", {1980, 5, 12}},
        {"comma and dot", "15,08.1977", {1977, 8, 15}},
        {"digits only", "01052020", {2020, 5, 1}},
        {"digits only, two-digit year", "020320", {2020, 3, 2}},
        {"seven digits", "1052020", weg},
        {"five-digit year", "01.05.20200", weg},
        {"year past 9999", "1.1.10000", weg},
        {"31 February", "31.02.2001", weg},
        {"29 February of another year", "29.02.2023", weg},
        {"month 13", "1.13.2000", weg},
        {"0.0.0", "0.0.0", weg},
        {"day 0", "0.1.2000", weg},
        {"letters", "ab.cd.efgh", weg},
        {"letter after the day", "12a.3.1990", weg},
        {"letter first", "x.3.1990", weg},
        {"letter O for zero", "1.5.2O2O", weg},
        {"sign", "-1.1.2000", weg},
        {"blank inside a part", "1 2.03.1990", weg},
        {"blank after a dot", "12. 05.1980", weg},
        {"one-digit year", "3.4.5", weg},
        {"three-digit year", "3.4.198", weg},
        {"four digits that read as two", "1.1.0029", weg},
        {"third dot", "1.2.1990.7", weg},
        {"two dots", "12..05.2020", weg},
        {"dot in the year", "12.03.19.80", weg},
        {"one dot", "3.1985", weg},
        {"day of three digits", "001.01.2024", weg},
        {"prompt typed", "13._4.1980", weg},
        {"the mask's text", "01.01.99__", weg},
        {"empty mask", "__.__.____", weg},
        {"dead circumflex first", "^15.08.77", weg},
        {"dead acute first", "´15.08.77", weg},
        {"dead grave first", "`15.08.77", weg},
        {"empty", "", weg},
    };
    return faelle;
}

// The ways a date input is given a text of the table.
enum class DatumWeg { Tasten, Ziffernblock, Eingefuegt };

// Whether a way gives a text of the table: keys type what has no blanks
// or line ends around it, the numpad only digits and separators; nothing
// typed is no input.
inline bool datumWegPasst(DatumWeg weg, const QString& text) {
    if (text.isEmpty()) return false;
    bool ziffernblock = true;
    for (QChar c : text) ziffernblock = ziffernblock && (c.isDigit() || c == u'.' || c == u',');
    return weg == DatumWeg::Eingefuegt || (weg == DatumWeg::Tasten && text == text.trimmed()) ||
           (weg == DatumWeg::Ziffernblock && ziffernblock);
}

// One row for each way of giving a date input the table's texts.
inline void datumWegeZeilen() {
    QTest::addColumn<int>("weg");
    QTest::newRow("Tasten") << int(DatumWeg::Tasten);
    QTest::newRow("Ziffernblock") << int(DatumWeg::Ziffernblock);
    QTest::newRow("eingefügt") << int(DatumWeg::Eingefuegt);
}

// Whether the text begins with a dead key when typed.
inline bool totVorn(DatumWeg weg, const QString& text) {
    return weg == DatumWeg::Tasten && QStringLiteral("^´`").contains(text.front());
}

// Gives `feld` the text by the way: key by key ("^" a dead key pressed and
// released, "´" and "`" dead keys whose release alone comes),
// on the numpad (its separator typing ","), or pasted by Ctrl+V.
inline void datumGeben(QWidget* feld, DatumWeg weg, const QString& text) {
    if (weg == DatumWeg::Eingefuegt) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(feld, QKeySequence::Paste);
        return;
    }
    for (QChar c : text) {
        if (weg == DatumWeg::Ziffernblock)
            c.isDigit()
                ? QTest::sendKeyEvent(QTest::Click, feld, Qt::Key(Qt::Key_0 + c.digitValue()),
                                      QString(c), Qt::KeypadModifier)
                : QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_Comma, QString(","),
                                      Qt::KeypadModifier);
        else if (c == u'^')
            QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_Dead_Circumflex, QString("^"), {});
        // On X11 the compose input method keeps a dead key's press: only its
        // release comes.
        else if (c == u'´')
            QTest::sendKeyEvent(QTest::Release, feld, Qt::Key_Dead_Acute, QString(), {});
        else if (c == u'`')
            QTest::sendKeyEvent(QTest::Release, feld, Qt::Key_Dead_Grave, QString(), {});
        else
            QTest::keyClick(feld, c.toLatin1());
    }
}

// Keys given to a date input, one symbol each: ⌫ Backspace, ⌦ Delete,
// ⇤ Home, ⇥ End, ← Left, → Right; ↶ Ctrl+Z (undo), ↷ Ctrl+Shift+Z and
// ⟳ Ctrl+Y (redo); ⎖ the numpad's separator typing ","; ⌗ digits from the
// numpad from here on; ⎇, ⌃ and ⇧ hold Alt, Ctrl or Shift for the next key;
// «…» is pasted by Ctrl+V, ⟨…⟩ comes from an input method, ‸ is an input
// method's compose begun; ^, ´ and ` are the German dead keys; every other
// character is typed.
inline void datumTasten(QWidget* feld, const QString& tasten) {
    bool ziffernblock = false;
    Qt::KeyboardModifiers halten;
    for (qsizetype i = 0; i < tasten.size(); ++i) {
        const QChar c = tasten[i];
        const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(feld, k, m | halten);
        };
        if (c == u'⎇' || c == u'⌃' || c == u'⇧') {
            halten = c == u'⎇'   ? Qt::AltModifier
                     : c == u'⌃' ? Qt::ControlModifier
                                 : Qt::ShiftModifier;
            continue;
        }
        if (c == u'⌫')
            taste(Qt::Key_Backspace);
        else if (c == u'⌦')
            taste(Qt::Key_Delete);
        else if (c == u'⇤')
            taste(Qt::Key_Home);
        else if (c == u'⇥')
            taste(Qt::Key_End);
        else if (c == u'←')
            taste(Qt::Key_Left);
        else if (c == u'→')
            taste(Qt::Key_Right);
        else if (c == u'↶')
            taste(Qt::Key_Z, Qt::ControlModifier);
        else if (c == u'↷')
            taste(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else if (c == u'⟳')
            taste(Qt::Key_Y, Qt::ControlModifier);
        else if (c == u'⌗')
            ziffernblock = true;
        else if (c == u'⎖')
            QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_Comma, QString(","),
                                Qt::KeypadModifier);
        else if (c == u'«') {
            const qsizetype ende = tasten.indexOf(u'»', i);
            QGuiApplication::clipboard()->setText(tasten.mid(i + 1, ende - i - 1));
            QTest::keySequence(feld, QKeySequence::Paste);
            i = ende;
        } else if (c == u'⟨') {
            const qsizetype ende = tasten.indexOf(u'⟩', i);
            QInputMethodEvent im;
            im.setCommitString(tasten.mid(i + 1, ende - i - 1));
            QGuiApplication::sendEvent(feld, &im);
            i = ende;
        } else if (c == u'^' || c == u'´' || c == u'`')
            datumGeben(feld, DatumWeg::Tasten, QString(c));
        else if (c == u'‸') {
            QInputMethodEvent im(QStringLiteral("´"), {});
            QGuiApplication::sendEvent(feld, &im);
        } else if (ziffernblock && c.isDigit())
            QTest::sendKeyEvent(QTest::Click, feld, Qt::Key(Qt::Key_0 + c.digitValue()), QString(c),
                                Qt::KeypadModifier);
        else
            QTest::keyClick(feld, c.toLatin1(), halten);
        halten = {};
    }
}
