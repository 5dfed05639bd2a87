#pragma once
#include <QObject>
#include <map>

#include "layout/designer/BindungsMenues.h"

class KontextBox;
class QLabel;
class ZelUrkunde;

// The designer window's field commands: the menu entries of fields, edit,
// anchor, position, stacking, binding and text wired to the model's
// commands; the page and field menus' entries, the stacking and binding
// panels with their hover colours and closing; the in-place editor's events.
class DesignBefehleFenster : public QObject {
    Q_OBJECT
  public:
    explicit DesignBefehleFenster(ZelUrkunde* w);

    KontextBox* KontextUrkunde = nullptr;
    KontextBox* KontextFeld = nullptr;
    KontextBox* KontextEbene = nullptr;
    std::map<BindungsMenue, KontextBox*> Bindungstafeln;
    QLabel* AnzProp = nullptr;
    QLabel* AnzTrans = nullptr;

    // Panels as the model has them (places, visible, enabled entries, check
    // marks).
    void zeigen();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // Fills the panel with its entries in the scheme's colours; hover marks
    // an entry unless it is `nieMarkiert`.
    void eintraegeAnlegen(KontextBox* box, const TafelAufbau& a, qint16 nieMarkiert = -1);
    KontextBox* tafelAnlegen(const TafelAufbau& a);
    QLabel* haekchen(const char* name, qint16 eintrag);
    // A click on a panel entry: the model's rule, the window it names, the
    // model shown.
    void eintragGeklickt(QString fenster);

    ZelUrkunde* w_;
};
