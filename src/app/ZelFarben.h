#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The colours and font window. It edits the shared colour scheme directly
// and shows it on a small test table. The caller sets AufrufForm (the main
// window, whose SetzFarben and Ausblatt apply a saved scheme), shows the
// window and disables itself; the window enables it again when it closes
// and destroys itself.
class ZelFarben : public QWidget {
    Q_OBJECT
  public:
    ZelFarben();

    QPointer<QWidget> AufrufForm;

    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdFarbe_Click(int Index);
    void CmdSchriftart_Click();
    void CmdColZelvon_Click();
    void CmdColWin_Click();
    void CmdOK_Click();
    void CmdAbbr_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void StandardFarben(bool Windows);
    void FarbtestAnzeigen();

    QList<QLabel*> Label_;
    QLabel* AnzSchriftart_;
    QList<QLabel*> AnzFarbe_;
    QGroupBox* ResetRahmen_;
    QLabel* BezRück_;
    QGroupBox* Testrahmen_;
    QList<QLabel*> Kopfzeile_;
    QList<QList<QLabel*>> Zeilen_;  // Zeile1 .. Zeile5
    QList<QLabel*> MnuText_;
    QTextEdit* RTF_Box_;
};
