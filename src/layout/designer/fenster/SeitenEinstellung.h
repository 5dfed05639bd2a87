#pragma once
#include <QPointer>
#include <QWidget>

#include "layout/designer/SeiteEinrichten.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The page setup dialog "Seiteneinstellungen": a thin view over a
// SeitenMaske. The command SeiteEinrichten fills it while hidden, shows it
// and waits until Beenden; neither button closes it.
class SeitenEinstellung : public QWidget {
    Q_OBJECT
  public:
    SeitenEinstellung();

    QPointer<QWidget> AufrufForm;
    bool Beenden = false;
    bool Abbruch = false;
    qint16 PapierGröße() const { return m_.PapierGroesse; }

    // Shows the values without running any handler (the dialog is hidden).
    void fuellen(const SeitenMaske& m);
    const SeitenMaske& maske() const { return m_; }

    // First activation (the input check runs from then on); brings it to
    // the front.
    void Activate();

    QComboBox* PaperList;
    QGroupBox* AusrichtRahmen;
    QRadioButton* OptHoch;
    QRadioButton* OptQuer;
    QLineEdit* EinHöhe;
    QLineEdit* EinBreite;
    QLineEdit* EinRandLi;
    QLineEdit* EinRandRe;
    QLineEdit* EinRandOb;
    QLineEdit* EinRandU;
    QPushButton* CmdOK;
    QPushButton* CmdAbbruch;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void schreiben();
    void lesen();
    void pruefen();
    void Form_KeyDown(int& keyCode, int shift);

    SeitenMaske m_;
    bool aktiviert_ = false;
    bool schreibt_ = false;
    bool entladen_ = false;
};

// The command "Seite einrichten" of the designer `fenster` showing `d`:
// runs the dialog while the designer is disabled and applies its result.
void SeiteEinrichten(QWidget* fenster, Designer& d);
