#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "lists/ListenAbfragen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Suchen": filters the main window's club list to the clubs whose chosen
// column contains a text. It stays in front of the disabled main window
// until "Suchen" or "Abbruch" ends it.
// What the club search asks of the window that opened it.
struct VereinSucheAufruf {
    // Narrows the club list to the filter; the number of clubs it then shows.
    std::function<qint32(const kol::ListenFilter& filter)> suchen;
    // Drops the filter again; `markieren`: and clicks the marked club row.
    std::function<void(bool markieren)> aufheben;
};

class SuchVerein : public QWidget {
    Q_OBJECT
  public:
    SuchVerein(QWidget* AufrufKOl, VereinSucheAufruf rückruf);

    QPointer<QWidget> AufrufKOl;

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
    VereinSucheAufruf rückruf_;
};
