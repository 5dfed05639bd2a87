#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

#include "platform/print/ServerWait.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/DesignScaler.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/WindowChain.h"

using namespace ui;

class TestUiWindow : public QObject {
    Q_OBJECT
  private slots:
    void colors_data();
    void colors();
    void systemColorsFollowThePalette();
    void keyCodes_data();
    void keyCodes();
    void keyPreviewSeesKeysFirstAndSwallowsCodeZero();
    void childGivesCallerBack();
    void waitRunsEventsUntilDone();
    void inputDuringAPrintServerWaitIsDropped();
    void windowManagerCloseDuringAWaitComesAfterIt();
    void aQuestionDuringAWaitTakesKeys();
    void scalerScalesPlacesAndFont();
    void minimumSize();
    void minimumSizeLeavesTheFrameOut_data();
    void minimumSizeLeavesTheFrameOut();
};

void TestUiWindow::colors_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
    QTest::newRow("red is the low byte") << qint64(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue is the high byte") << qint64(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("mixed") << qint64(0x123456) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("white") << qint64(0xFFFFFF) << QColor(255, 255, 255);
    // Stored as the negative number the reference is; no Qt role: fixed.
    QTest::newRow("desktop reference") << qint64(-2147483647) << QColor(0, 0, 0);
    QTest::newRow("unknown system index") << qint64(0x80000063u) << QColor(0, 0, 0);
}

void TestUiWindow::colors() {
    QFETCH(qint64, value);
    QFETCH(QColor, color);
    QCOMPARE(vbColor(value), color);
    if (!isSystemColor(value)) QCOMPARE(qint64(toVbColor(color)), value);
}

void TestUiWindow::systemColorsFollowThePalette() {
    const QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    p.setColor(QPalette::Active, QPalette::Button, QColor(7, 8, 9));
    QApplication::setPalette(p);
    QVERIFY(isSystemColor(qint32(0x80000005u)));
    QCOMPARE(vbColor(qint32(0x80000005u)), QColor(1, 2, 3));  // window
    QCOMPARE(vbColor(-2147483635), QColor(4, 5, 6));          // &H8000000D highlight
    QCOMPARE(vbColor(qint64(0x8000000Fu)), QColor(7, 8, 9));  // button face
    QCOMPARE(vbColor(qint64(0x80000018u)), p.color(QPalette::ToolTipBase));
    QApplication::setPalette(saved);
}

void TestUiWindow::keyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int pad = Qt::KeypadModifier;
    QTest::newRow("Ü") << int(Qt::Key_Udiaeresis) << none << 186;
    QTest::newRow("Ö") << int(Qt::Key_Odiaeresis) << shift << 192;
    QTest::newRow("ß") << int(Qt::Key_ssharp) << none << 219;
    QTest::newRow("? on ß") << int(Qt::Key_Question) << shift << 219;
    QTest::newRow("Ä") << int(Qt::Key_Adiaeresis) << none << 222;
    QTest::newRow("letter") << int(Qt::Key_M) << shift << 77;
    QTest::newRow("digit") << int(Qt::Key_7) << none << 55;
    QTest::newRow("! on 1") << int(Qt::Key_Exclam) << shift << 49;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << pad << 96;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << pad << 105;
    QTest::newRow("keypad comma") << int(Qt::Key_Comma) << pad << 110;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << pad << 109;
    QTest::newRow("keypad End without Num Lock") << int(Qt::Key_End) << pad << 35;
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << 189;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << pad << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 34;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 38;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17;
}

void TestUiWindow::keyCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QCOMPARE(vbKeyCode(key, Qt::KeyboardModifiers(modifiers)), code);
}

void TestUiWindow::keyPreviewSeesKeysFirstAndSwallowsCodeZero() {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    QWidget other;  // another window's keys are not previewed
    auto* otherEdit = new QLineEdit(&other);
    auto* preview = new KeyPreview(&window);
    QList<QPair<int, int>> seen;
    preview->keyDown = [&](int& code, int shift) {
        seen.append({code, shift});
        if (code == 112) code = 0;
    };

    QTest::keyClick(edit, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(otherEdit, Qt::Key_B);
    QCOMPARE(edit->text().toUpper(), QStringLiteral("A"));
    QCOMPARE(otherEdit->text(), QStringLiteral("b"));
    // Each key once (Shift goes down first), although an ignored key climbs
    // to the parents.
    QCOMPARE(seen, (QList<QPair<int, int>>{{16, 1}, {65, 1}, {112, 0}}));

    // A swallowed key never reaches the control.
    preview->keyDown = [](int& code, int) {
        if (code == 65) code = 0;
    };
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_C);
    QCOMPARE(edit->text().toUpper(), QStringLiteral("AC"));
}

void TestUiWindow::childGivesCallerBack() {
    QWidget caller;
    QWidget child;
    caller.show();
    showChild(&caller, &child);
    QVERIFY(!caller.isEnabled());
    QVERIFY(child.isVisible());
    QVERIFY(child.isEnabled());
    returnToCaller(&caller);
    QVERIFY(caller.isEnabled());

    showChild(&caller, &child, CallerWaits::Hidden);
    QVERIFY(!caller.isVisible());
    returnToCaller(&caller, false);
    QVERIFY(caller.isVisible());
}

// A click and a key made while the program waits for the print server act
// neither during the wait nor after it, also past the program's own key
// preview; timers go on; input after the wait arrives as usual.
void TestUiWindow::inputDuringAPrintServerWaitIsDropped() {
    QPushButton knopf("Ende");
    int klicks = 0, tasten = 0, vorschau = 0, ticks = 0;
    connect(&knopf, &QPushButton::clicked, [&] { ++klicks; });
    KeyPreview preview(&knopf);
    preview.keyDown = [&](int&, int) { ++vorschau; };
    struct Tasten : QObject {
        int& n;
        explicit Tasten(int& z) : n(z) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++n;
            return false;
        }
    } zähler(tasten);
    knopf.installEventFilter(&zähler);
    knopf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&knopf));
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // Made in the wait's first round of events, however slow the machine.
    QTimer::singleShot(0, &knopf, [&] {
        QTest::mouseClick(&knopf, Qt::LeftButton);
        QTest::keyClick(&knopf, Qt::Key_Space);
        QTest::keyClick(&knopf, Qt::Key_Return);
    });
    QElapsedTimer uhr;
    uhr.start();
    QVERIFY(!print::cups::waitUntil([&] { return uhr.elapsed() > 5000; }, 1000));
    QTest::qWait(50);
    QCOMPARE(klicks, 0);
    QCOMPARE(tasten, 0);
    QCOMPARE(vorschau, 0);
    QVERIFY(ticks > 5);
    QTest::mouseClick(&knopf, Qt::LeftButton);
    QCOMPARE(klicks, 1);
}

namespace {
// A window that notes when it is asked to close.
struct Notierend : QWidget {
    QStringList* log = nullptr;
    QString name;
    void closeEvent(QCloseEvent* e) override {
        *log << name;
        QWidget::closeEvent(e);
    }
};
}  // namespace

// The window manager's close box is no input: it reaches windows during a
// wait. A window that was open when the wait began closes after it (the code
// below the wait may still use it); one opened during the wait closes at
// once; the modal question in front keeps the others from closing while it
// is open (its loop is a wait too), and the window closes once it is
// answered.
void TestUiWindow::windowManagerCloseDuringAWaitComesAfterIt() {
    QStringList log;
    Notierend alt;
    alt.log = &log;
    alt.name = QStringLiteral("alt");
    alt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alt));
    QTimer::singleShot(0, &alt, [&] {
        closeAsWindowManager(alt.windowHandle());
        log << QStringLiteral("gebeten");
        auto* neu = new Notierend;
        neu->log = &log;
        neu->name = QStringLiteral("neu");
        neu->setAttribute(Qt::WA_DeleteOnClose);
        neu->show();
        closeAsWindowManager(neu->windowHandle());
    });
    QElapsedTimer uhr;
    uhr.start();
    // The wait goes on a while after the requests, so that they meet it.
    QVERIFY(print::cups::waitUntil(
        [&] { return log.contains(QStringLiteral("neu")) && uhr.elapsed() > 300; }, 5000));
    log << QStringLiteral("Ende");
    QVERIFY(alt.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!alt.isVisible(), 5000);
    QCOMPARE(log, QStringList({"gebeten", "neu", "Ende", "alt"}));

    // A modal question keeps the window behind it open until it is answered.
    alt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alt));
    log.clear();
    QtDialogs qt;
    setStandardDialogs(&qt);
    // Once the question is up (its own loop runs), whenever that is.
    QTimer::singleShot(0, &alt, [&] {
        closeAsWindowManager(alt.windowHandle());
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    // Ends a box the step above missed, so that the test ends either way.
    QTimer::singleShot(3000, &alt, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    QCOMPARE(
        msgBox(QStringLiteral("Weiter?"), Buttons::YesNo, Icon::Question, QStringLiteral("Frage")),
        Answer::No);
    setStandardDialogs(nullptr);
    QVERIFY(log.isEmpty());
    QVERIFY(alt.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!alt.isVisible(), 5000);
    QCOMPARE(log, QStringList{QStringLiteral("alt")});
}

// A question shown during a wait for the print server takes its keys (a
// posted Escape answers it), while input to the windows that were there
// when the wait began is still dropped; the wait then ends as usual.
void TestUiWindow::aQuestionDuringAWaitTakesKeys() {
    QPushButton alt(QStringLiteral("Ende"));
    int klicks = 0;
    connect(&alt, &QPushButton::clicked, [&] { ++klicks; });
    alt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alt));
    QtDialogs qt;
    setStandardDialogs(&qt);
    std::optional<Answer> antwort;
    bool ohneTaste = false;
    QTimer::singleShot(0, &alt, [&] {
        QTimer::singleShot(0, &alt, [&] {
            QTest::keyClick(&alt, Qt::Key_Space);
            if (QWidget* box = QApplication::activeModalWidget())
                QCoreApplication::postEvent(
                    box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        // Ends a box that took no key, so that the test ends either way, and
        // says so.
        QTimer::singleShot(20000, &alt, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ohneTaste = true;
                box->close();
            }
        });
        antwort = msgBox(QStringLiteral("Weiter?"), Buttons::YesNo, Icon::Question,
                         QStringLiteral("Frage"));
    });
    QVERIFY(print::cups::waitUntil([&] { return antwort.has_value(); }, 30000));
    setStandardDialogs(nullptr);
    QVERIFY(!ohneTaste);
    QCOMPARE(*antwort, Answer::No);
    QCOMPARE(klicks, 0);
}

void TestUiWindow::waitRunsEventsUntilDone() {
    QWidget caller;
    caller.setEnabled(false);
    QTimer::singleShot(30, &caller, [&] { caller.setEnabled(true); });
    waitUntilEnabled(&caller);
    QVERIFY(caller.isEnabled());

    bool flag = false;
    int timerRuns = 0;
    QTimer ticking;
    // Stopped with the third: the wait may look at events once more before
    // it looks at the flag.
    connect(&ticking, &QTimer::timeout, [&] {
        if (++timerRuns == 3) {
            flag = true;
            ticking.stop();
        }
    });
    ticking.start(10);
    waitUntil([&] { return flag; });
    QCOMPARE(timerRuns, 3);

    waitUntil([] { return true; });  // already done: returns at once

    // A window destroyed while waited on ends the wait.
    auto* doomed = new QWidget;
    doomed->setEnabled(false);
    QTimer::singleShot(10, doomed, &QObject::deleteLater);
    waitUntilEnabled(doomed);
}

void TestUiWindow::scalerScalesPlacesAndFont() {
    QWidget window;
    auto* button = new QPushButton(&window);
    DesignScaler scaler(QSize(6000, 3000));
    scaler.add(button, QRect(1500, 300, 1200, 600), 10);
    const QSize design = twipsToPixels(QSize(6000, 3000));
    // Twice as wide, one and a half times as high: the font follows the smaller.
    const DesignScaler::Factors f =
        scaler.apply(QSize(design.width() * 2, design.height() * 3 / 2));
    QCOMPARE(f.x, 2.0);
    QCOMPARE(f.y, 1.5);
    QCOMPARE(button->geometry(), twipsToPixels(QRect(3000, 450, 2400, 900)));
    QCOMPARE(button->font().pointSizeF(), 15.0);
}

void TestUiWindow::minimumSize() {
    QWidget window;
    window.resize(100, 100);
    QVERIFY(keepMinimumSize(&window, 11520, 6855));
    QCOMPARE(window.size(), QSize(twipsToPixelsX(11520), twipsToPixelsY(6855)));
    QVERIFY(!keepMinimumSize(&window, 11520, 6855));
    QCOMPARE(twipsToPixelsX(1440), qRound(1440 / twipsPerPixelX()));
    QCOMPARE(pixelsToTwipsY(10), 10 * twipsPerPixelY());
}

// The minimum is the client area's, the same before and after the window
// system has framed the window, and never beyond the screen's free area.
void TestUiWindow::minimumSizeLeavesTheFrameOut_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("main window, not shown") << false << QSize(11520, 6855);
    QTest::newRow("main window, framed") << true << QSize(11520, 6855);
    QTest::newRow("larger than the screen") << true << QSize(30000, 20000);
}

void TestUiWindow::minimumSizeLeavesTheFrameOut() {
    QFETCH(bool, shown);
    QFETCH(QSize, twips);
    QWidget window;
    window.resize(100, 100);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    const QSize area = window.screen()->availableGeometry().size();
    const QSize expected = twipsToPixels(twips).boundedTo(area);
    keepMinimumSize(&window, twips.width(), twips.height());
    QCOMPARE(window.minimumSize(), expected);
    QCOMPARE(window.size(), expected);
}

QTEST_MAIN(TestUiWindow)
#include "tst_uiwindow.moc"
