/*
 * Tests MsgHook, which watches wheel events reaching a hooked window or any of its children and
 * reports them as messages. Whole notches go to Before as a message number, wParam, lParam and a
 * return value. The event then gets the window's own handling, and After follows. Before can
 * cancel the event by zeroing the message number. Control logs which widget saw each wheel event
 * and accepts or ignores it, so the order of delivery can be compared. turn sends a synthetic
 * vertical wheel event to a widget.
 */
#include <QtTest/qtestspontaneevent.h>

#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "platform/widgets/MsgHook.h"

namespace {

// A control that notes the wheel events it gets; it leaves them to its
// parent unless told to take them.
class Control : public QWidget {
  public:
    using QWidget::QWidget;
    // When set, every wheel event this widget gets appends its object name, which records the
    // order in which widgets saw the event.
    QStringList* log = nullptr;
    bool takes = true;

  protected:
    void wheelEvent(QWheelEvent* e) override {
        if (log) *log << objectName();
        // The accept flag decides whether a spontaneous event is passed on to the parent, which
        // realWheelStillClimbsToTheWindow relies on.
        e->setAccepted(takes);
    }
};

// Local position (5, 5), global position (300, 200) and a vertical angle delta; messageParameters
// checks that the global position ends up in lParam.
void turn(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent e(QPointF(5, 5), QPointF(300, 200), QPoint(), QPoint(0, delta), Qt::NoButton,
                  modifiers, Qt::NoScrollPhase, false);
    // sendEvent hands the event straight to the target without marking it spontaneous.
    QCoreApplication::sendEvent(target, &e);
}

}  // namespace

class TestMsgHook : public QObject {
    Q_OBJECT
  private slots:
    void notchesBecomeMessages_data();
    void notchesBecomeMessages();
    void messageParameters();
    void beforeCanCancel();
    void afterFollowsTheWindowsOwnHandling();
    void realWheelStillClimbsToTheWindow();
    void watchesOnlyItsWindowAndMessages();
    void unhookAndRehook();
};

// Each row sends its deltas in order and expects these distances in Before. For example,
// 30+30+30+29+1 reaches 120 and gives one message, and the last 60 stays below a notch. 240 gives
// two messages of 120. In the turn-back row, 100 is dropped when the direction reverses, so -100
// and -20 make one -120.
void TestMsgHook::notchesBecomeMessages_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("distances");
    QTest::newRow("one notch away") << QList<int>{120} << QList<int>{120};
    QTest::newRow("one notch towards the user") << QList<int>{-120} << QList<int>{-120};
    QTest::newRow("touchpad steps add up") << QList<int>{30, 30, 30, 29, 1, 60} << QList<int>{120};
    QTest::newRow("two notches at once") << QList<int>{240} << QList<int>{120, 120};
    QTest::newRow("a turn back starts afresh") << QList<int>{100, -100, -20} << QList<int>{-120};
    QTest::newRow("less than a notch") << QList<int>{50, 50} << QList<int>{};
}

void TestMsgHook::notchesBecomeMessages() {
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, distances);
    QWidget window;
    MsgHook hook;
    hook.Hook(&window, {MsgHook::MouseWheel});
    QList<int> seen;
    // Before receives its arguments by reference, and wheelDistance reads the signed distance out
    // of wParam. The hook asked for MouseWheel delivers message 522, the number the other tests
    // hook directly.
    connect(&hook, &MsgHook::Before, [&](int& uMsg, int& wParam, int&, int&) {
        QCOMPARE(uMsg, 522);
        seen << MsgHook::wheelDistance(wParam);
    });
    for (int d : deltas) turn(&window, d);
    QCOMPARE(seen, distances);
}

void TestMsgHook::messageParameters() {
    QWidget window;
    MsgHook hook;
    hook.Hook(&window, {522});
    int w = 0, l = 0;
    connect(&hook, &MsgHook::Before, [&](int&, int& wParam, int& lParam, int&) {
        w = wParam;
        l = lParam;
    });
    turn(&window, -120, Qt::ControlModifier);
    // High word -120 (wheel towards the user), low word MK_CONTROL.
    QVERIFY(w < 0);
    QCOMPARE(w & 0xFFFF, 0x08);
    QCOMPARE(MsgHook::wheelDistance(w), -120);
    // lParam packs the global position with y = 200 in the high word and x = 300 in the low word.
    QCOMPARE(l, (200 << 16) | 300);
}

void TestMsgHook::beforeCanCancel() {
    QWidget window;
    QStringList log;
    auto* list = new Control(&window);
    list->setObjectName(QStringLiteral("list"));
    list->log = &log;
    MsgHook hook;
    hook.Hook(&window, {522});
    int afters = 0;
    // Zeroing the message number (and setting retVal) cancels the event, so neither the child
    // control nor After sees it.
    connect(&hook, &MsgHook::Before, [](int& uMsg, int&, int&, int& retVal) {
        uMsg = 0;
        retVal = 1;
    });
    connect(&hook, &MsgHook::After, [&](int&, int&, int&) { ++afters; });
    // The event is sent to the child, yet the hook on its window still sees it.
    turn(list, 120);
    QVERIFY(log.isEmpty());
    QCOMPARE(afters, 0);
    // Wheel movement below a notch raises nothing and reaches the control.
    turn(list, 40);
    QCOMPARE(log, QStringList{"list"});
}

void TestMsgHook::afterFollowsTheWindowsOwnHandling() {
    QWidget window;
    QStringList log;
    auto* list = new Control(&window);
    list->setObjectName(QStringLiteral("list"));
    list->log = &log;
    MsgHook hook;
    hook.Hook(&window, {522});
    connect(&hook, &MsgHook::Before, [&](int&, int&, int&, int&) { log << "Before"; });
    connect(&hook, &MsgHook::After, [&](int& uMsg, int&, int&) {
        QCOMPARE(uMsg, 522);
        log << "After";
    });
    turn(list, -120);
    // After runs once the child has handled the event, and it still sees message number 522.
    QCOMPARE(log, (QStringList{"Before", "list", "After"}));
}

void TestMsgHook::realWheelStillClimbsToTheWindow() {
    // The window is a Control itself, so its log shows whether the ignored event climbed up from
    // the label.
    Control window;
    window.setObjectName(QStringLiteral("window"));
    QStringList log;
    window.log = &log;
    auto* label = new Control(&window);
    label->setObjectName(QStringLiteral("label"));
    label->log = &log;
    label->takes = false;

    MsgHook hook;
    hook.Hook(&window, {522});
    int befores = 0;
    connect(&hook, &MsgHook::Before, [&](int&, int&, int&, int&) { ++befores; });
    // As the window system delivers it: spontaneous, so an ignored event
    // goes on to the parent.
    QWheelEvent e(QPointF(5, 5), QPointF(300, 200), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    // notify is used with the spontaneous flag so that Qt propagates the ignored event. Before
    // counts it once, although the event visits both label and window.
    QCoreApplication::instance()->notify(label, &e);
    QCOMPARE(befores, 1);
    QCOMPARE(log, (QStringList{"label", "window"}));
}

void TestMsgHook::watchesOnlyItsWindowAndMessages() {
    QWidget window, other;
    auto* otherChild = new QWidget(&other);
    MsgHook hook, everything, notWheel;
    // One hook has an explicit wheel list, one has no list at all, and one lists only other
    // messages.
    hook.Hook(&window, {522});
    everything.Hook(&window);
    notWheel.Hook(&window, {8, 256});
    int hookCount = 0, everythingCount = 0, notWheelCount = 0;
    connect(&hook, &MsgHook::Before, [&](int&, int&, int&, int&) { ++hookCount; });
    connect(&everything, &MsgHook::Before, [&](int&, int&, int&, int&) { ++everythingCount; });
    connect(&notWheel, &MsgHook::Before, [&](int&, int&, int&, int&) { ++notWheelCount; });
    // A child of an unhooked window raises nothing.
    turn(otherChild, 120);
    QCOMPARE(hookCount, 0);
    turn(&window, 120);
    QCOMPARE(hookCount, 1);
    QCOMPARE(everythingCount, 1);
    QCOMPARE(notWheelCount, 0);
}

void TestMsgHook::unhookAndRehook() {
    QWidget first, second;
    QStringList log;
    auto* list = new Control(&first);
    list->setObjectName(QStringLiteral("list"));
    list->log = &log;
    MsgHook hook;
    int befores = 0;
    // Before both counts and cancels, so the log shows whether the control received the event.
    connect(&hook, &MsgHook::Before, [&](int& uMsg, int&, int&, int&) {
        ++befores;
        uMsg = 0;
    });
    hook.Hook(&first, {522});
    turn(list, 120);
    QCOMPARE(befores, 1);
    QVERIFY(log.isEmpty());

    hook.Unhook();
    // After Unhook, events pass untouched, and the list logs its first entry.
    turn(list, 120);
    QCOMPARE(befores, 1);
    QCOMPARE(log, QStringList{"list"});

    // Hooking another window lets go of the first.
    hook.Hook(&first, {522});
    hook.Hook(&second, {522});
    // With the hook moved to the second window, the first window's child is neither counted nor
    // cancelled, and it logs its second entry.
    turn(list, 120);
    QCOMPARE(befores, 1);
    turn(&second, 120);
    QCOMPARE(befores, 2);

    // A destroyed hook lets go as well.
    {
        MsgHook shortLived;
        shortLived.Hook(&first, {522});
        connect(&shortLived, &MsgHook::Before, [](int& uMsg, int&, int&, int&) { uMsg = 0; });
    }
    // Only the hook on the second window remains, so the list logs a third time.
    turn(list, 120);
    QCOMPARE(log, (QStringList{"list", "list", "list"}));
}

QTEST_MAIN(TestMsgHook)
#include "tst_msghook.moc"
