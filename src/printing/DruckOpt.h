#pragma once
#include <QPointer>
#include <QWidget>

#include "printing/Spaltenliste.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// The list print options window of the shooter list ("Druckoptionen
// Schützen", SDruckOpt) or of the club list ("Druckoptionen Vereine",
// VDruckOpt): column anzahl, font size and orientation for a column list,
// printed or previewed. The choices live in ZelModul for the program run.
class DruckOpt : public QWidget {
    Q_OBJECT
  public:
    enum class Art { Schuetzen, Vereine };

    // Loads the window (one of each kind at a time).
    static DruckOpt& Laden(Art art);
    static DruckOpt* geladen(Art art);

    druck::Spalten Spalten;
    qint16 AktSpalte = 0;
    qint16 Abstand = 0;
    bool Geburtstagsliste = false;
    QPointer<QWidget> AufrufKOl;

    void SpaltenAnzeigen();
    void AnzDrOption_Click(int k);
    void DrOptListe_Click();
    void DrFontGr_Click();
    void Hochformat_Click();
    void ChkGebuList_Click();
    void CmdDruck_Click();
    void CmdVorschau_Click();
    void CmdAbbruch_Click();
    void Form_KeyDown(int& KeyCode, int Shift);

    // The column list (or the birthday list) to the printer or the preview.
    void ListeDrucken(bool drucker);

    const Art art;
    const int anzahl;  // shown slots: 10 or 9
    QLabel* AnzSpalte[10] = {};
    QLabel* AnzDrOption[10] = {};
    QListWidget* const DrOptListe;
    QComboBox* const DrFontGr;
    QRadioButton* const Hochformat[2];
    QCheckBox* ChkGebuList = nullptr;
    QPushButton* const CmdVorschau;
    QPushButton* const CmdDruck;
    QPushButton* const CmdAbbruch;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit DruckOpt(Art art);
    void Form_Load();
    void ListeSchliessen();
    // The focus on the cell of the slot the list was opened for.
    void zelleFokussieren();
    // The focus back on the button that started the last print.
    void fokusZurueck();
    qint16* modulSpalten() const;
    qint16& modulGroesse() const;
    bool& modulQuer() const;

    QPointer<QWidget> oeffner_;  // the button of the last print
};

namespace druck {
// Opens the options window over the main window, waits until it closes and
// puts the list recordset back on the row it stood on.
void DruckOptOeffnen(QWidget* hauptfenster, DruckOpt::Art art);
}  // namespace druck
