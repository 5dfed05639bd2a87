#pragma once
#include <QElapsedTimer>
#include <QWidget>
#include <optional>

#include "platform/ui/Waits.h"

class QLabel;

// The busy notice of long operations: three centred lines, always in front.
// It refuses to close, and takes the focus back when it loses it, until its
// caller sets HinweisEnde. The caller owns it; destroying it always ends it.
// On a notice whose wait may be ended (abbrechbar), the close box and
// Alt+F4 act as Escape.
class ZelHinweis : public QWidget {
    Q_OBJECT
  public:
    ZelHinweis();

    bool HinweisEnde = false;
    // Set by Escape on the notice: a wait that may be ended ends on it.
    bool Abbruch = false;
    // The wait it shows ends on Escape: so it does on a close request, which
    // reaches the notice also while its caller works.
    void abbrechbar();
    QLabel* const Zeile1;
    QLabel* const Zeile2;
    QLabel* const Zeile3;

    void Form_Deactivate();
    // Shows the notice over `owner`'s work and paints it whole, lines
    // included, before the caller's long run begins.
    void zeigen(QWidget* owner);
    // Sets line 1, 2 or 3. The notice repaints when its last paint is at
    // least kMalAbstandMs old; until then the text waits in the label, so a
    // run that counts every row pays for about 20 paints a second, not one
    // per row.
    void zeileSetzen(int nummer, const QString& text);
    // Paints what the lines hold and is not yet shown: the last state of a
    // run, before the work that follows it (a commit, a check of the file).
    void nachziehen();
    static constexpr int kMalAbstandMs = 50;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QPoint mitte() const;
    // Widens the notice to its longest line.
    void einpassen();

    QElapsedTimer gemalt_;  // since the last paint of the lines
    bool offen_ = false;    // a line was set after it
    bool abbrechbar_ = false;
    // While it shows, its caller works with the windows behind it: the
    // window manager's close of one is carried out after the work.
    std::optional<ui::Wait> arbeit_;
};
