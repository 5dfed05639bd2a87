#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QKeyEvent;

namespace ui {

// A window's key preview: the window's KeyDown and KeyUp see every key of
// the window and its controls before the control with the focus does.
// Setting the key code to 0 swallows the key: no control receives it.
class KeyPreview : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(int& keyCode, int shift)>;

    // Owned by the window; previews its keys from now on.
    explicit KeyPreview(QWidget* window);
    ~KeyPreview() override;

    Handler keyDown;
    Handler keyUp;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    // A key event climbs from the focus widget to its parents; the
    // preview acts at its first stop only.
    const QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;
};

}  // namespace ui
