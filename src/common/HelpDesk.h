#pragma once
#include <QWidget>

class QTextEdit;

// Shown when the help cannot be opened: says where the help is set and whom
// to ask. One window at a time; ZelModul::HilfeGeladen tells whether it is
// loaded.
class HelpDesk : public QWidget {
    Q_OBJECT
  public:
    // The loaded window, or nullptr.
    static HelpDesk* geladen();
    // Loads the window (not yet shown).
    static HelpDesk* laden();
    ~HelpDesk() override;

    // Appends the help-missing text to the box.
    void HilfeFehltSchreiben();

    void Form_Activate();

    QTextEdit* const HelpBox;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    HelpDesk();
    bool imResize_ = false;
};
