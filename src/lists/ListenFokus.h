#pragma once
#include <QWidget>
#include <functional>
#include <vector>

class ZeilenSteuerung;

// A list of rows as one Tab stop: Tab reaches `stopp` alone, the other rows
// take the focus only by a click or from the program. While a row of the
// list has the focus, a dotted frame lies around what `rahmenUm` names (the
// marked row, or a cell of it; nullptr: nothing), so the user sees where the
// keys go.
class ListenFokus : public QWidget {
  public:
    ListenFokus(std::vector<ZeilenSteuerung*> zeilen, ZeilenSteuerung* stopp,
                std::function<QWidget*()> rahmenUm);

    // The mark moved: the frame follows it.
    void zeigen();
    // A row of the list has the focus.
    bool listeHatFokus() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    std::vector<ZeilenSteuerung*> zeilen_;
    std::function<QWidget*()> rahmenUm_;
    QColor grund_;
};
