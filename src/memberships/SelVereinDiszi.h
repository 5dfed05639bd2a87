#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "memberships/AuswahlAntwort.h"
#include "platform/widgets/MsgHook.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace ZelModul {
// The sort choices of the chooser, kept for the run only.
inline qint16 SelSortVerein = 0;  // 0 number, 1 abbreviation, 2 place
inline qint16 SelSortDiszi = 0;   // 0 number (table order), 1 name
}  // namespace ZelModul

// "Auswahl Verein" / "Auswahl Disziplin": picks one club of the open club
// database or one discipline of the loaded disciplines and writes it into
// the caller's answer slots. Changes nothing in the database.
class SelVereinDiszi : public QWidget {
    Q_OBJECT
  public:
    SelVereinDiszi();
    ~SelVereinDiszi() override;

    // Set by the caller before showing the window.
    bool VListe = true;  // true: clubs, false: disciplines
    QPointer<QWidget> AufrufForm;
    AuswahlAntwort* Antwort = nullptr;  // the caller's slots

    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);

    void Form_Activate();
    void ListeLaden();
    void SelSort_Click();
    void TZeile_Click(int Index);
    void TZeile_DblClick(int Index);
    void ZeileHoch();
    void ZeileRunter();
    void VScroll_Change();
    void VScroll_Scroll();
    void OKButton_Click();
    void CancelButton_Click();
    void Form_KeyDown(int& KeyCode, int Shift);

    QLabel* BezSort = nullptr;
    QComboBox* SelSort = nullptr;
    QLabel* TabKopf = nullptr;
    QLabel* TZeile[11] = {};
    QScrollBar* VScroll = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    struct Eintrag {
        qint32 id = 0;
        QString text;
        QString nummer;
    };
    // The list as loaded; read by tests.
    const std::vector<Eintrag>& Liste() const { return liste_; }
    int TopPos() const { return topPos_; }
    int CursorPos() const { return cursorPos_; }

    // Sorts by name, character code by character code; equal names keep
    // their order.
    static void NachBezeichnungSortieren(std::vector<Eintrag>& liste);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ZeilenFuellen();
    void zeileZeigen(int zeile, int eintrag);
    void zeileFaerben(int zeile, bool markiert);
    void scrollSetzen(int wert);
    void cursorNach(int ziel);

    std::vector<Eintrag> liste_;
    int topPos_ = 0;
    int cursorPos_ = 0;
    bool scrollEn_ = false;
    bool changeAktiv_ = false, scrollAktiv_ = false;
    bool aktiviert_ = false;
    std::unique_ptr<MsgHook> Msg;
};
