#pragma once
#include <QMainWindow>
#include <memory>

#include "app/MsgHook.h"

class QScrollBar;
namespace ui {
class KeyPreview;
}

// The main window: club list on the left, shooter list on the right. This
// file's .cpp holds its life outside the lists: load, first display, resize
// frame, activation, keys and shutdown. The lists, menus and the database
// passage live in their own files.
class Kolvadin : public QMainWindow {
    Q_OBJECT
  public:
    // `befehlszeile`: the program's argument, the club database to open at
    // the first display (empty: the one of the settings).
    explicit Kolvadin(const QString& befehlszeile = QString(), QWidget* parent = nullptr);
    ~Kolvadin() override;

    QString StartDatei;  // opened at the first display, then empty
    QString DateiName;   // the open club database; empty without one
    QString SortNach;
    QString sSortNach;
    bool sListeOffen = false;
    QString vTippKette;
    QString sTippKette;
    qint16 vTippZeit = 3;
    qint16 sTippZeit = 3;
    bool StatZielDrucker = false;
    bool FarbenGesetzt = false;
    QScrollBar* RadScroll = nullptr;  // the scroll bar the mouse wheel moves
    std::unique_ptr<MsgHook> Msg;     // the mouse-wheel subscription

    void Form_Load(const QString& befehlszeile);
    void Form_Resize();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Unload(bool& Cancel);
    void MnuDateiEnde_Click();
    void MnuInfoHelp_Click();
    void MnuInfoInfo_Click();

    // Database passage (club database store: src/store/KolvadinDatei.cpp).
    void DateiZurücksetzen();
    bool DateiConnect();
    void DatenbankKomprimieren();
    void DatenbankErstellen(const QString& DName);
    void MnuDateiNeu_Click();
    void MnuDateiÖffnen_Click();

    // Lists (src/lists/).
    void DateiÖffnen();
    void DateiSchließen();
    void STabÖffnen();
    void STabSchließen();
    void Ausblatt();
    void AusSBlatt();
    void VSuchID(qint32 ID);
    void ListenKoepfeSetzen();
    void ListenAnordnen();
    QScrollBar* VScroll = nullptr;
    QScrollBar* SchScroll = nullptr;

    // Menus, popups and colours (menu files).
    void SetzFarben();
    void MenuesAktualisieren();
    void KontextmenuesAusblenden();
    void MnuBearbVNeu_Click();
    // A wheel step over the window (scrolls the list under RadScroll).
    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void MenueAnlegen();
    void FensterGroesseSetzen();

    ui::KeyPreview* tasten_ = nullptr;
    bool imResize_ = false;
    bool gezeigt_ = false;
};
