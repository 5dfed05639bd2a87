#pragma once
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

#include "SchuetzenFixture.h"
#include "platform/ui/VbColor.h"
#include "text/GetippteDaten.h"

// The shooter editor's date input driven by keys from its opened state,
// over a shown date (vorher) or on a new shooter (null): what the field
// shows, whether it is marked refused, and what is stored when it is left
// by Enter (null: refused, the field opens again on its date and that is
// stored). Keys: ⌫ Backspace, ⌦ Delete, ⇤ Home, ⇥ End, ← Left, → Right; ⎖
// the numpad's separator typing ","; ⌗ digits from the numpad from here on;
// ⎇, ⌃ and ⇧ hold Alt, Ctrl or Shift for the next key; «…» is pasted by
// Ctrl+V, ⟨…⟩ comes from an input method, ‸ is an input method's compose
// begun; ^, ´ and ` are the German dead keys.

// The columns of such a table of cases.
inline void datumGetipptSpalten() {
    QTest::addColumn<int>("feld");
    QTest::addColumn<QDate>("vorher");
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<QString>("gezeigt");
    QTest::addColumn<bool>("markiert");
    QTest::addColumn<QDate>("gespeichert");  // null: refused
}

// One case.
inline void datumGetipptZeile(const char* name, int feld, QDate vorher, const char* tasten,
                              const char* gezeigt, bool markiert, QDate gespeichert) {
    QTest::newRow(name) << feld << vorher << QString::fromUtf8(tasten) << QString::fromUtf8(gezeigt)
                        << markiert << gespeichert;
}

// The case of the current row, on a file of its own in `dir`.
inline void datumGetipptPruefen(QTemporaryDir& dir, int& n) {
    QFETCH(int, feld);
    QFETCH(QDate, vorher);
    QFETCH(QString, tasten);
    QFETCH(QString, gezeigt);
    QFETCH(bool, markiert);
    QFETCH(QDate, gespeichert);
    SchuetzenDatei d(dir, n);
    const OffenesDatum o = datumOeffnen(d, feld, vorher);
    QVERIFY(o.f);
    DatumEingabe* f = o.f;
    QCOMPARE(o.alt, vorher.isValid() ? vorher.toString("dd.MM.yyyy")
                    : feld == 4      ? QString("01.01.1900")
                                     : Heute().toString("dd.MM.yyyy"));
    QCOMPARE(f->selectedText(), o.alt);
    bool ziffernblock = false;
    Qt::KeyboardModifiers halten;
    for (qsizetype i = 0; i < tasten.size(); ++i) {
        const QChar c = tasten[i];
        const auto taste = [&](Qt::Key k) { QTest::keyClick(f, k, halten); };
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
        else if (c == u'⌗')
            ziffernblock = true;
        else if (c == u'⎖')
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key_Comma, QString(","), Qt::KeypadModifier);
        else if (c == u'«') {
            const qsizetype ende = tasten.indexOf(u'»', i);
            QGuiApplication::clipboard()->setText(tasten.mid(i + 1, ende - i - 1));
            QTest::keySequence(f, QKeySequence::Paste);
            i = ende;
        } else if (c == u'⟨') {
            const qsizetype ende = tasten.indexOf(u'⟩', i);
            QInputMethodEvent im;
            im.setCommitString(tasten.mid(i + 1, ende - i - 1));
            QApplication::sendEvent(f, &im);
            i = ende;
        } else if (c == u'^' || c == u'´' || c == u'`')
            datumGeben(f, DatumWeg::Tasten, QString(c));
        else if (c == u'‸') {
            QInputMethodEvent im(QStringLiteral("´"), {});
            QApplication::sendEvent(f, &im);
        } else if (ziffernblock && c.isDigit())
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key(Qt::Key_0 + c.digitValue()), QString(c),
                                Qt::KeypadModifier);
        else
            QTest::keyClick(f, c.toLatin1(), halten);
        halten = {};
    }
    QCOMPARE(f->displayText(), gezeigt);
    QCOMPARE(f->verworfen(), markiert);
    QCOMPARE(f->property("verworfen").toBool(), markiert);
    // The mark is the colour of a problem value.
    QCOMPARE(f->palette().color(QPalette::Base) == ui::vbColor(FarbeProblem), markiert);
    datumVerlassen(o, gespeichert);
}
