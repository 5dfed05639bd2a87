#pragma once
#include <QPointer>
#include <QWidget>

class Kolvadin;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Suchen": filters the main window's club list to the clubs whose chosen
// column contains a text. It stays in front of the disabled main window
// until "Suchen" or "Abbruch" ends it.
class SuchVerein : public QWidget {
    Q_OBJECT
  public:
    explicit SuchVerein(Kolvadin* AufrufKOl);

    QPointer<Kolvadin> AufrufKOl;

    void CmdSuchen_Click();
    void CmdAbbruch_Click();
    void Form_Activate();
    void Form_Deactivate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void SuchListe_Click();
    void SuchText_KeyDown(int& KeyCode, int Shift);

    QLabel* BezSuchIn;
    QLabel* BezSuchNach;
    QComboBox* SuchListe;
    QLineEdit* SuchText;
    QPushButton* CmdSuchen;
    QPushButton* CmdAbbruch;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void beenden();

    bool EndeErlaubt = false;
};
