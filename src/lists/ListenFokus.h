#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class ZeilenSteuerung;

// A list of rows as one Tab stop: Tab reaches `stopp` alone; the focus that
// a click or the program gives another row goes on to `stopp`, so the keys
// always arrive there. While the list has the focus, a dotted frame lies
// around what `rahmenUm` names (the marked row, or a cell of it; nullptr:
// nothing), so the user sees where the keys go.
// It follows the focus through its own rows' focus events alone, never the
// application's: a window going child by child, in any order, reaches it
// only through rows that still live.
class ListenFokus : public QWidget {
  public:
    ListenFokus(std::vector<ZeilenSteuerung*> zeilen, ZeilenSteuerung* stopp,
                std::function<QWidget*()> rahmenUm);

    // The mark moved: the frame follows it.
    void zeigen();
    // A row of the list has the focus.
    bool listeHatFokus() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    QPointer<ZeilenSteuerung> stopp_;
    std::function<QWidget*()> rahmenUm_;
    QColor grund_;
};
