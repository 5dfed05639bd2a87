#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "layout/designer/BildEigenschaften.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The picture properties dialog "Bildeigenschaften" of picture field
// TabZeiger: a thin view over a BildEinstellung. "OK" writes the field and
// shows it again; "Abbruch" and the close box write nothing.
class ZelBildEinstell : public QWidget {
    Q_OBJECT
  public:
    // `uebernommen` runs after "OK" wrote the field.
    ZelBildEinstell(Designer& d, std::function<void()> uebernommen);

    QPointer<QWidget> AufrufForm;
    qint16 TabZeiger = 0;

    // Fills the dialog from the field (at each activation).
    void Form_Activate();
    const BildEinstellung& einstellung() const { return e_; }
    // Screen twips per pixel (tests set their own).
    void setTwipsProPixel(double x, double y);

    QLabel* AnzDatNam;
    QLabel* AnzOrgB;
    QLabel* AnzOrgH;
    QLineEdit* EinBreite;
    QLineEdit* EinHöhe;
    QLabel* AnzMaß[2];
    QComboBox* MaßListe;
    QCheckBox* ChkProp;
    QCheckBox* ChkTrans;
    QLabel* AnzBild;
    QPushButton* CmdOK;
    QPushButton* CmdAbbruch;

    void AnzDatNam_DblClick();
    void AnzMaß_Click(int Index);

  protected:
    bool eventFilter(QObject* o, QEvent* ev) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void VorschauZeigen();
    void MasseAnzeigen();
    void eingabe(bool Breite, bool enter);
    void Form_KeyDown(int& keyCode, int shift);

    Designer& d_;
    std::function<void()> uebernommen_;
    BildEinstellung e_;
    QString dialogName_;  // the file dialog's remembered name
    bool schreibt_ = false;
    bool gefuellt_ = false;
    bool andersAktiv_ = false;
    bool entladen_ = false;
};

// The command "&Eigenschaften": opens the dialog on the current field while
// the designer `fenster` is disabled; does not wait.
ZelBildEinstell* BildEigenschaftenOeffnen(QWidget* fenster, Designer& d,
                                          std::function<void()> uebernommen);
