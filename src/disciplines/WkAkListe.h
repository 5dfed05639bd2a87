#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "disciplines/KlassenRegeln.h"
#include "disciplines/VoreinstellungSpeichern.h"
#include "store/Klassen.h"

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class Zelle;

// "Voreinstellung Disziplinen / Klassen": edits the shared tables of
// competition classes and disciplines in place and writes them into the
// disciplines/classes file when it closes after a change. Two pages share
// the window: the class grid and one discipline at a time. The caller is
// disabled while it is open and enabled again when it closes.
class WkAkListe : public QWidget {
    Q_OBJECT
  public:
    WkAkListe();
    ~WkAkListe() override;

    // The caller's sequence: load, show, the classes page, caller disabled.
    static WkAkListe* Aufrufen(QWidget* caller, bool zelvon);

    QPointer<QWidget> AufrufForm;
    bool Zelvon = false;

    void CmdAltersklassen_Click();
    void CmdDisziplinen_Click();
    void CmdHelp_Click();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);

    // Classes page.
    void KlassenZeigen();
    void KlassenScrollSetzen();
    void KlassenFeldAktivieren(int Zeile, int Spalte);
    void EinAk_Change();
    void EinAk_KeyDown(int& KeyCode, int Shift);
    void ChkWbl_Click(int Index);
    void ChkWbl_KeyDown(int Index, int& KeyCode, int Shift);
    void VScroll_Change();

    // Disciplines page.
    void DisziplinZeigen();
    void Scheibe2Pruefen();
    void DisziplinFeldAktivieren(int Spalte, int Feld);
    void Eingabe_Change();
    void Eingabe_KeyPress(int& KeyAscii);
    void Eingabe_LostFocus();
    // Escape in the input: the discipline as it was when the input opened.
    void Eingabe_Escape();
    void Eingabe_DblClick();
    void WkListe_Click(int Index);
    void WkListe_LostFocus();
    void AnzWkName_Click();
    void AnzWertOpt_Click();
    void AnzScheibe_Click(int Wahl);
    void WertOptBox_Click();
    void WertOptBox_KeyDown(int& KeyCode, int Shift);
    void SelZwSu_Click();
    void SelZwSu_KeyDown(int& KeyCode, int Shift);
    void ChkZehntel_Click();
    void ScheibenBox_Click();
    // Enter in the target list: takes the marked target; in the Enter walk
    // goes on to target 2 (when it may be set) and the scoring option,
    // otherwise back to the target's cell.
    void ScheibenBox_Enter();
    void EinKaliber_Change();

    // Sort buttons of both pages.
    void CmdSortAkNummer_Click();
    void CmdSortAkNamen_Click();
    void CmdSortAKRang_Click();
    void CmdSortSPO_Click();
    void CmdSortName_Click();

    // Window state (read by tests).
    bool Geändert = false;
    bool Aktiviert = false;
    int AktDisziplin = 0;
    int AktZeile = 0;
    int AktSpalte = 0;
    int AkBsStart = 0;
    int AktKlasse = 0;
    bool AkScrollEn = false;
    int ZwSuAnzahl = 0;
    int SerBreite = 400;
    int ZwSuBreite = 0;
    int ScheibeWahl = 1;

    QPushButton* CmdDisziplinen;
    QPushButton* CmdAltersklassen;
    QPushButton* CmdHelp;
    QGroupBox* RahmenDisziplin;
    QGroupBox* RahmenAltersklasse;

    // Classes page controls.
    QList<QLabel*> KlassenKopf;  // KopfNum .. KopfRang
    QList<Zelle*> AnzNummer, AnzName, AnzVon, AnzBis, HgWbl, AnzRang;
    QList<QCheckBox*> ChkWbl;
    QScrollBar* VScroll;
    QLineEdit* EinAk;

    // Disciplines page controls.
    QComboBox* WkListe;
    QListWidget* WertOptBox;
    QLineEdit* Eingabe;
    Zelle *AnzWkName, *AnzSpoNr, *AnzSerAnz, *AnzSchußAnz, *AnzWertOpt, *AnzFinTeilnehmer,
        *AnzFinalschüsse, *AnzScheibe1, *AnzScheibe2;
    QCheckBox* ChkZehntel;
    QLineEdit* EinKaliber;
    QComboBox* SelZwSu;
    QListWidget* ScheibenBox;
    QList<Zelle*> AnzSerNr, AnzBezSer, AnzBezZwSu;
    QList<QLabel*> Bezeichner;
    QList<QLabel*> DisziplinKopf;  // KopfSerNr, KopfBezSer, KopfBezZwSu

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The classes as they were when the class cell's input opened, for Escape.
    struct EinAkVorher {
        std::vector<KlassenSatz> klassen;
        std::int16_t anzahl = 0;
        bool geaendert = false;
    } einAkVorher_;
    void EinAk_Escape();
    // The calibre as it was when its box took the focus, for Escape.
    struct KaliberVorher {
        QString text;
        float wert = 0;
        bool geaendert = false;
    } kaliberVorher_;

    // The keys of the page's choice lists: in the open list the arrows move
    // the mark and Enter chooses through `nehmen` (without it the list keeps
    // its own, as a combo box's list does); Escape runs `schliessen`, which
    // closes the list alone, and the page keeps the focus.
    void AuswahlTasten(QAbstractItemView* liste, std::function<void()> nehmen,
                       std::function<void()> schliessen);
    void KlassenSeiteAufbauen();
    void DisziplinSeiteAufbauen();
    void FarbenSetzen();
    void DisziplinListeFüllen();
    void WertOptBoxFüllen(int serien, int option);
    kol::wkak::SpeicherErgebnis VoreinstellungSpeichern();
    void DisziplinSeiteZeigen(int disziplin);
    void DisziplinSeiteFärben();
    void KlassenZeileFärben(int zeile, qint32 farbe);
    void KlasseRunterGehen();
    void KlasseHochGehen();
    Zelle* KlassenZelle(int zeile, int spalte) const;

    int geladeneKlassen_ = 0;
    int geladeneDisziplinen_ = 0;
    bool einAkLäuft_ = false;
    bool scrollLäuft_ = false;
    bool eingabeLäuft_ = false;
    bool eingabeVerlassen_ = false;
    bool scheibenGang_ = false;  // the target list was opened by the Enter walk
    // The discipline and the change flag when the input opened.
    DisziplinSatz eingabeVorher_;
    bool geändertVorher_ = false;
    Zelle* DisziplinZelle(int Spalte, int Feld) const;
    void KlassenSortiert();
    void DisziplinenSortiert();
};
