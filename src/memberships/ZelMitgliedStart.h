#pragma once
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "common/DatumEingabe.h"
#include "memberships/AuswahlAntwort.h"
#include "platform/widgets/MsgHook.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class MglZeile;
class StBZeile;
class ZeilenSteuerung;
namespace db {
class Recordset;
}

// "Mitgliedschaften und Startberechtigungen": the memberships of one shooter
// on the left, the start rights of the current membership on the right.
// Every change is written when it is made; closing writes nothing.
class ZelMitgliedStart : public QWidget, public AuswahlAntwort {
    Q_OBJECT
  public:
    ZelMitgliedStart();
    ~ZelMitgliedStart() override;

    // Inputs, set by the caller before the window is shown.
    qint32 SchützeID = 0;
    qint32 VereinID = 0;  // the caller's club; kept, not used
    QString S_Name;       // title and surname
    QString S_Vorname;
    QDate S_GebDat;
    QPointer<QWidget> AufrufForm;

    void MglTabÖffnen();
    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);

    // Membership list.
    void MglZeilenFuellen();
    void MglZeileHoch();
    void MglZeileRunter();
    void MglScroll_Change();
    void MglScroll_Scroll();
    void MglZeile_Click(int Index, qint16& Spalte);
    void MglZeile_DblClick(int Index, qint16& Spalte);
    void MglZeile_KeyDown(int Index, qint16& KeyCode, qint16& Shift);
    void CmdMglStamm_Click();
    void CmdMglNeu_Click();
    void CmdMglLöschen_Click();
    void KnoepfeSetzen();

    // Start-right list.
    void StBTabÖffnen();
    void StBZeilenFuellen();
    void StBZeileHoch();
    void StBZeileRunter();
    void StBScroll_Change();
    void StBScroll_Scroll();
    void StBZeile_Click(int Index);
    void StBZeile_KeyDown(int Index, qint16& KeyCode, qint16& Shift);
    void CmdStbNeu_Click();
    void CmdStbLöschen_Click();
    void CmdStbAlleLöschen_Click();

    // In-place editors of the member number and the entry date.
    void MglNrBearbeiten();
    void EintrittBearbeiten();
    // Enter or leaving the box (`verlassen`) stores what was typed.
    void MglNrSpeichern(bool verlassen = false);
    void EintrittSpeichern(bool verlassen = false);
    // The field of the marked cell (member number or entry date) opens.
    void MarkiertesFeldBearbeiten();
    // Column (3 member number, 4 entry date) of the marked cell: the field
    // Enter or F2 in the membership list opens.
    int MarkSpalte() const { return markSpalte_; }

    void Form_Activate();
    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdHelp_Click();
    void CmdEnde_Click();

    QLabel* AnzName;
    QLabel* AnzVorName;
    QLabel* AnzGebDat;
    QGroupBox* MglRahmen;
    class MglZeile* MglZeile[11] = {};  // 0: head row
    QScrollBar* MglScroll;
    QPushButton* CmdMglStamm;
    QPushButton* CmdMglNeu;
    QPushButton* CmdMglLöschen;
    QLineEdit* Eingabe;
    DatumEingabe* EinDatum;
    QGroupBox* StBRahmen;
    class StBZeile* StBZeile[11] = {};  // 0: head row
    QScrollBar* StBScroll;
    QPushButton* CmdStbNeu;
    QPushButton* CmdStbLöschen;
    QPushButton* CmdStbAlleLöschen;
    QPushButton* CmdHelp;
    QPushButton* CmdEnde;

    // Where the lists stand (read by tests).
    int MglAnzahl() const;
    int MglPos() const;
    int MglTop() const;
    int StBAnzahl() const;
    int StBPos() const;
    bool HatStamm() const { return hatStamm_; }
    // Mgl_ID of the current membership, 0 without one.
    int AktuelleMglID() const;
    QScrollBar* RadZiel() const { return radZiel_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Liste;
    void Form_Load();
    void anlegen();
    void verbinden();
    void farbenSetzen();

    // The steps both lists share.
    bool listeÖffnen(Liste& l, const QString& sql, const QVariant& id);
    void listeSchließen(Liste& l);
    void zeilenFuellen(Liste& l);
    void zeileHoch(Liste& l);
    void zeileRunter(Liste& l);
    void cursorNach(Liste& l, int ziel);
    void scrollNachCursor(Liste& l);
    // Moves down until the key column holds `id`; stays on the first when
    // the list does not hold it.
    void cursorAuf(Liste& l, const char* schluessel, int id);
    // The cursor row takes the marked colour; the focus frame follows it.
    void markieren(Liste& l);
    void mglZeileSetzen(int zeile, bool leer);
    void stbZeileSetzen(int zeile, bool leer);

    bool aktuellStamm();
    // Runs a write; a failure is shown and the lists are loaded afresh.
    bool schreiben(const std::function<void()>& schritt);
    // The chooser protocol: true when something was chosen.
    bool auswählen(bool vListe);
    void editorSchließen(QLineEdit* editor);
    // Enter (0), Tab (1) or Shift+Tab (-1) in an open field: stores it, and
    // Tab from the number goes on to the date, Shift+Tab from the date back
    // to the number.
    void feldSchritt(QLineEdit* editor, int richtung);
    // The message on an unreadable date; its box then has the focus again.
    void datumMelden();
    // The focus left the open date box with a date that cannot be read.
    void datumVerlassen();
    // The date's message once the event that left the box is done; `sperre`
    // (may be null) goes then.
    void datumNachher(QObject* sperre);
    // Leaves an open box before the list moves under it, as a click
    // elsewhere does: what was typed goes to its own membership. False when
    // the box stays open on a date that cannot be read.
    bool editorVerlassen();
    void tabFolgeSetzen();

    std::unique_ptr<Liste> mgl_, stb_;
    bool hatStamm_ = false;
    QScrollBar* radZiel_ = nullptr;
    bool resizeAktiv_ = false;
    bool editorAktiv_ = false;  // one of the two in-place editors is open
    int markSpalte_ = 3;
    bool datumFrage_ = false;  // the message on an unreadable date is open
    std::unique_ptr<MsgHook> Msg;
};

// The shooter the memberships window is opened for.
struct MitgliedEingaben {
    qint32 SchützeID = 0;
    qint32 VereinID = 0;
    QString S_Name;
    QString S_Vorname;
    QDate S_GebDat;
};
// Loads and shows the memberships window for a shooter, its caller
// `aufruf`, and returns it at once; its closing enables and raises the
// caller.
ZelMitgliedStart* MitgliedschaftenÖffnen(QWidget* aufruf, const MitgliedEingaben& eingaben);
// The same over `aufruf`, which stays disabled until the window closes;
// returns then.
void MitgliedschaftenZeigen(QWidget* aufruf, const MitgliedEingaben& eingaben);
