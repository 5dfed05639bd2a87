#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;

// The program information window: picture, title and version. It closes
// when it loses the focus and gives its caller back.
class KOLInform : public QWidget {
    Q_OBJECT
  public:
    explicit KOLInform(QWidget* AufrufForm);

    void Form_Activate();
    void Form_Deactivate();
    void Form_KeyDown(int& KeyCode, int Shift);

    QLabel* const Image1;
    QLabel* const AnzFeld8;  // program title
    QLabel* const AnzFeld1;  // version

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<QWidget> AufrufForm_;
    bool durchKlick_ = false;  // closed because a click went to another window
};
