#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWheelEvent;

// Watches one window for window messages and raises Before and After around
// the window's own handling of them. The only message the window system
// delivers here is the mouse wheel, as message 522 (WM_MOUSEWHEEL): wheel
// events anywhere in the window are summed and one message goes out per
// notch of 120, with the distance in the high word of wParam (positive:
// turned away from the user), the key state in its low word and the screen
// position in lParam.
class MsgHook : public QObject {
    Q_OBJECT
  public:
    static constexpr int MouseWheel = 522;
    static constexpr int WheelNotch = 120;

    explicit MsgHook(QObject* parent = nullptr);
    ~MsgHook() override;

    // Starts watching the window for the given messages (all when none are
    // given); a hook already running is ended first.
    void Hook(QWidget* hWnd, const QList<int>& Nachrichten = {});
    // Stops watching. Nothing happens when nothing is watched.
    void Unhook();

    void RaiseAfter(int& uMsg, int& wParam, int& lParam);
    void RaiseBefore(int& uMsg, int& wParam, int& lParam, int& retVal);

    // The signed wheel distance of a wheel message's wParam.
    static int wheelDistance(int wParam) { return static_cast<qint16>((wParam >> 16) & 0xFFFF); }

  signals:
    // After the window has handled the message.
    void After(int& uMsg, int& wParam, int& lParam);
    // Before the window handles the message; setting uMsg to 0 cancels it.
    void Before(int& uMsg, int& wParam, int& lParam, int& retVal);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool watches(int message) const;
    bool handleWheel(QObject* receiver, QWheelEvent* wheel);

    QPointer<QWidget> window_;
    QList<int> messages_;
    int pendingDelta_ = 0;  // wheel distance not yet sent as a message
    bool delivering_ = false;
};
