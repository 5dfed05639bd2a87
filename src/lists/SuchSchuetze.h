#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "lists/ListenAbfragen.h"
#include "lists/ListenBewegung.h"
#include "platform/widgets/MsgHook.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class ListenFokus;
class Su_Zeile;
namespace db {
class Recordset;
}

// "Suche nach Schützen": every membership of the shooters whose name and
// first name contain the typed parts, ten rows at a time. A double click, or
// Enter on the marked row, hands the shooter over to the main window and its
// shooter editor.
// What the shooter search asks of the window that opened it.
struct SchützenSucheAufruf {
    // A club database is open to search in.
    std::function<bool()> dateiOffen;
    // Hands a found membership over: the lists narrowed by the two filters
    // and standing on the club and the membership.
    std::function<void(const kol::ListenFilter& verein, const kol::ListenFilter& schütze,
                       qint32 vereinsID, qint32 mglID)>
        übernehmen;
};

// (No Q_OBJECT: moc cannot take the umlaut in the name, and the window
// needs no signals of its own.)
class SuchSchütze : public QWidget {
  public:
    SuchSchütze(QWidget* AufrufKOl, SchützenSucheAufruf rückruf);
    ~SuchSchütze() override;

    QPointer<QWidget> AufrufKOl;

    void AusSuBlatt();
    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);

    void CmdSuch_Click();
    void ErgZeile_Click(qint16 Index);
    void ErgZeile_DblClick(qint16 Index);
    // Up, Down, Page Up, Page Down (a page of ten rows), Home and End move
    // the mark; false for any other key.
    bool ErgZeile_KeyDown(int KeyCode);
    void VScroll_Change();
    void VScroll_Scroll();
    void Form_KeyDown(int& KeyCode, int Shift);

    QLabel* BezSuName;
    QLineEdit* EinSuName;
    QLabel* BezSuVorname;
    QLineEdit* EinSuVorname;
    QPushButton* CmdSuch;
    QLabel* AnzSuAnz;
    QLabel* BezSuAnz;
    QLabel* TabKoVerein;
    QLabel* TabKoName;
    QLabel* TabKoVorname;
    Su_Zeile* ErgZeile[10] = {};
    QScrollBar* VScroll;

    // The result as the window holds it (read by tests).
    int ErgAnzahl = 0;
    int ErgPos = 1;

  private:
    std::unique_ptr<db::Recordset> ErgAbfrage;
    kol::listen::Liste erg_{ErgAbfrage, ErgAnzahl, ErgPos};

  public:
    int& ErgStart = erg_.bsStart;
    int& ErgMarkZeile = erg_.markZeile;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void SucheAusfuehren();
    void ErgebnisSchliessen();

    QString SuchName, SuchVorname;  // the texts of the last search
    bool ErgOffen = false;
    std::unique_ptr<MsgHook> Msg;
    SchützenSucheAufruf rückruf_;
    ListenFokus* fokus_ = nullptr;
};
