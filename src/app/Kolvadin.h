#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

#include "editors/EditorAufruf.h"
#include "lists/ListenAbfragen.h"
#include "lists/ListenBewegung.h"
#include "platform/widgets/MsgHook.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"

class QScrollBar;
namespace ui {
class KeyPreview;
}
namespace kol {
class UmwandelnHinweis;
}

// The main window: club list on the left, shooter list on the right. This
// file's .cpp holds its life outside the lists: load, first display, resize
// frame, activation, keys and shutdown. The lists, menus and the database
// passage live in their own files.
class Kolvadin : public QMainWindow, public EditorAufruf {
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

    // Database passage (KolvadinDatei.cpp).
    void DateiZurücksetzen();
    // `vomBenutzer`: the user named the file (start argument, "ö&ffnen"); a
    // file that is missing or no club database is then reported.
    bool DateiConnect(bool vomBenutzer = false);
    void DatenbankKomprimieren();
    void DatenbankErstellen(const QString& DName);
    void MnuDateiNeu_Click();
    void MnuDateiÖffnen_Click();
    void VereineBereinigen(const std::function<void()>& vorDemSchreiben = {});
    void DateiAbschließen();

    // Lists (KolvadinListen.cpp, KolvadinBlaettern.cpp, KolvadinSortieren.cpp).
    void DateiÖffnen();
    void DateiSchließen();
    void STabÖffnen() override;
    void STabSchließen();
    void Ausblatt();
    void AusSBlatt() override;
    void VSuchID(qint32 ID) override;
    // Makes a membership of the shooter list current and marks it: a list
    // that fits on one page is shown whole, a longer one from that
    // membership on. False (list unchanged) when the list does not hold it.
    bool SSuchID(qint32 MglID) override;
    void SuchFilterLeeren();  // empties SuchKette and sSuchKette
    void ListenKoepfeSetzen();
    void ListenAnordnen();
    // What the editors ask of the main window.
    QWidget* aufrufFenster() override { return this; }
    QString offeneDatei() const override { return DateiName; }
    void ersteZeileFokussieren(bool schützenListe) override;
    const kol::ListenFilter& schützenFilter() const override { return sSuchKette; }
    QString schützenSortierung() const override { return sSortNach; }
    // The search windows, opened over the disabled main window.
    void MnuSuchVerein_Click();
    void MnuSuchSchütze_Click();

    using ListenFilter = kol::ListenFilter;
    ListenFilter SuchKette;   // club list: a condition on one club column
    ListenFilter sSuchKette;  // shooter list: a condition on name and first name
    // The two lists' state; the names below refer into it.
    kol::listen::Liste vListe{ZelModul::VereinAbfrage, ZelModul::VereinAnzahl, ZelModul::VereinPos};
    kol::listen::Liste sListe{ZelModul::SchuetzenAbfrage, ZelModul::SchuetzenAnzahl,
                              ZelModul::SchuetzenPos};
    qint32& MarkZeile = vListe.markZeile;  // 1-based data row of the current club
    qint32& SMarkzeile = sListe.markZeile;
    qint32& BsStart = vListe.bsStart;  // record number shown in data row 0
    qint32& sBsStart = sListe.bsStart;
    bool& ScrollEn = vListe.scrollEn;  // the scroll bar's handlers act only while true
    bool& sScrollEn = sListe.scrollEn;

    // Rows 0..19 show records, row 20 is the head row.
    class Vl_Zeile* Vl_Zeile[21] = {};
    class Sl_Zeile* Sl_Zeile[21] = {};
    QScrollBar* VScroll = nullptr;
    QScrollBar* SchScroll = nullptr;
    class QGroupBox* VL_Rahmen = nullptr;
    class QGroupBox* SL_Rahmen = nullptr;
    class QLabel* BezVAnz = nullptr;
    class QLabel* AnzVAnz = nullptr;
    class QLabel* BezSAnz = nullptr;
    class QLabel* AnzSAnz = nullptr;
    class QTimer* SuchKettenTimer = nullptr;

    // Row, scroll bar and timer events of the two lists.
    void Vl_Zeile_Click(qint16& Index);
    void Sl_Zeile_Click(qint16& Index);
    void Vl_Zeile_DblClick(qint16& Index);
    void Sl_Zeile_DblClick(qint16& Index);
    void Vl_Zeile_KeyDown(qint16& Index, qint16& KeyCode, qint16& Shift);
    void Sl_Zeile_KeyDown(qint16& Index, qint16& KeyCode, qint16& Shift);
    void Vl_Zeile_MouseDown(qint16& Index, qint16& Button, qint16& Shift, float& X, float& Y);
    void Sl_Zeile_MouseDown(qint16& Index, qint16& Button, qint16& Shift, float& X, float& Y);
    void VScroll_Change();
    void VScroll_Scroll();
    void SchScroll_Change();
    void SchScroll_Scroll();
    void SuchKettenTimer_Timer();

  private:
    void ListenAnlegen();
    void ListenVerbinden();
    // Type-ahead in a list sorted by `sortNach`: appends the key's character
    // to the chain and jumps; true when the page must be shown anew.
    static bool SuchEintrag(kol::listen::Liste& liste, const QString& sortNach, QString& Kette,
                            int KeyCode);
    QPointer<QWidget> suchVerein_, suchSchütze_;  // the search windows while open
    // Built before any other member runs code, so the load steps find the lists.
    struct ListenAnleger {
        explicit ListenAnleger(Kolvadin* k) { k->ListenAnlegen(); }
    } listenAnleger_{this};

  public:
    // Menus, popups and colours (KolvadinMenue*.cpp, KolvadinKontext.cpp,
    // KolvadinLoeschen.cpp).
    void SetzFarben();
    void MenuesAktualisieren();
    bool WkPassDruckbar();
    // After a single-step move of the shooter mark: "aktueller Schütze" of the
    // competition pass anew, copied to the shooter popup.
    void WkPassSchützeAktualisieren();
    void KontextmenuesAusblenden();
    // The right-button part of a row's MouseDown (the caller checked the
    // button): Index is the row 0..20, X the cell 0..2. Closes both popups and
    // opens the list's popup over its marked data row when the list has rows.
    void KontextVereinZeigen(int Index, float X);
    void KontextSchützeZeigen(int Index, float X);
    void KontVerein_Click(qint16 Index);
    void KontSchütze_Click(qint16 Index);
    void KontVerein_MouseMove(qint16 Index);
    void KontSchütze_MouseMove(qint16 Index);
    class KontextBox* KontextVerein = nullptr;
    class KontextBox* KontextSchütze = nullptr;
    void KontextAnlegen();

    void MnuDatei_Click();
    void MnuAnzeigen_Click();
    void MnuBearbeiten_Click();
    void MnuDruck_Click();
    void MnuEinstell_Click();
    void MnuInfo_Click();
    void MnuAnzeigeAlle_Click();
    void MnuAnzeigeSucheV_Click();
    void MnuAnzeigeSuchS_Click();
    void MnuBearbVAktuell_Click();
    void MnuBearbVNeu_Click();
    void MnuBearbSchAktuell_Click();
    void MnuBearbSchNeu_Click();
    void MnuEinstellAK_Click();
    void MnuEinstellVerzeichnis_Click();
    void MnuEinstellFarbe_Click();
    void MenüEinstellDrucker_Click();
    void MnuEx_Click();

    // Deletion and the pass-issued flag.
    void VereinLoeschen();
    void SchuetzeLoeschen();
    void MitgliedschaftLoeschen();
    void MnuResetStB_Click();
    void PassKennzeichenSetzen(bool Alle, bool Setzen);
    void MnuResetPassAlle_Click();
    void MnuResetPassVerein_Click();
    void MnuSetPassAlle_Click();
    void MnuSetPassVerein_Click();

    // Printing and data exchange entries.
    void MnuDruckLeer_Click();
    void MnuDruckVerein_Click();
    void MnuDruckVListe_Click();
    void MnuDruckSListe_Click();
    void MnuDruckAusweis_Click();
    void MnuDruckWkPassSchütze_Click();
    void MnuDruckWkPassVerein_Click();
    void MnuDruckWkPassAlle_Click();
    void MnuDruckAdrSchuetze_Click();
    void MnuDruckAdrVerein_Click();
    void MnuDruckStatZielVorschau_Click();
    void MnuDruckStatZielPrinter_Click();
    void MnuDruckMehrMglAlle_Click();
    void MnuDruckMehrMglVerein_Click();
    void MnuDruckStBAlle_Click();
    void MnuDruckStBVerein_Click();
    void MnuDruckStatAlle_Click();
    void MnuDruckStatSel_Click();
    void MnuDruckStatVerein_Click();
    // Form print runs: passes of a scope (1 current membership, 2 home
    // members of the current club, 3 all home members); ID cards (4) or
    // address labels (5) of the shooter list with the layout at Pfad.
    void WkPassDrucken(qint16 Umfang);
    void SchuetzenFormularDrucken(qint16 Art, QString& Pfad);
    void MnuEinForm_Click(qint16 Index);
    void MnuSelSpeich_Click();
    void MnuDatAn_Click();

    // Menu entries whose state changes; a (sub)menu is its menuAction().
    QAction* MnuSelSpeich = nullptr;
    QAction* MnuDatAn = nullptr;
    QAction* MnuAnzeigen = nullptr;
    QAction* MnuAnzeigeAlle = nullptr;
    QAction* MnuAnzeigeSucheV = nullptr;
    QAction* MnuAnzeigeSuchS = nullptr;
    QAction* MnuBearbeiten = nullptr;
    QAction* MnuBearbVAktuell = nullptr;
    QAction* MnuBearbVNeu = nullptr;
    QAction* MnuBearbSchAktuell = nullptr;
    QAction* MnuBearbSchNeu = nullptr;
    QAction* MnuResetStB = nullptr;
    QAction* MnuResetPass = nullptr;
    QAction* MnuSetPass = nullptr;
    QAction* MnuÜbernehmen = nullptr;
    QAction* MnuDruckVerein = nullptr;
    QAction* MnuDruckVListe = nullptr;
    QAction* MnuDruckSListe = nullptr;
    QAction* MnuDruckAusweis = nullptr;
    QAction* MnuDruckWkPass = nullptr;
    QAction* MnuDruckWkPassSchütze = nullptr;
    QAction* MnuDruckWkPassVerein = nullptr;
    QAction* MnuDruckWkPassAlle = nullptr;
    QAction* MnuDruckAdrSchuetze = nullptr;
    QAction* MnuDruckAdrVerein = nullptr;
    QAction* MnuDruckStatZielVorschau = nullptr;
    QAction* MnuDruckStatZielPrinter = nullptr;
    QAction* MnuDruckMehrfachMgl = nullptr;
    QAction* MnuDruckStB = nullptr;
    QAction* MnuDruckStat = nullptr;
    QAction* MnuEinstellFarbe = nullptr;
    QAction* MnuEx = nullptr;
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
    // The busy notice while an opening waits for another program that holds
    // the file alone (KolvadinDatei.cpp).
    void sperreWarten(bool wartet);
    std::unique_ptr<kol::UmwandelnHinweis> sperreHinweis_;

    ui::KeyPreview* tasten_ = nullptr;
    bool imResize_ = false;
    bool gezeigt_ = false;
    bool startVomBenutzer_ = false;  // the start file came from the command line
};
