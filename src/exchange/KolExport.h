#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "exchange/KolExportLauf.h"

class QCheckBox;
class QLabel;
class QPushButton;

// "Datenexport zur Sportdatenbank": writes the member report (clubs,
// members, start rights in second clubs) into a chosen folder, shows each
// part's counts and done mark, can be aborted between records, and offers
// the log when problems were found.
class KolExport : public QWidget {
    Q_OBJECT
  public:
    KolExport();

    // The main window's "E&xport": opens the window over the disabled
    // caller and waits until the caller is enabled again.
    static void Zeigen(QWidget* AufrufForm);

    QPointer<QWidget> AufrufForm;
    bool Abgebrochen = false;

    void StartFreigeben();
    void CmdStart_Click();
    void CmdAbbruch_Click();
    void CmdEnde_Click();
    void CmdHelp_Click();
    void Form_KeyDown(int& KeyCode, int Shift);

    // Opens the log in the desktop's default program; false when that
    // cannot be started. Tests replace it.
    static std::function<bool(const QString& pfad)> ProtokollOeffnen;
    // Least time between two rounds of pending events during a run.
    static int EreignisAbstandMs;

    QLabel* LblBestandteil;
    QLabel* LblSätze;
    QLabel* LblProbleme;
    QLabel* LblFertig;
    QCheckBox* ChkVereine;
    QCheckBox* ChkMitglieder;
    QCheckBox* ChkStartBerecht;
    QLabel* AnzVSätze;
    QLabel* AnzMSätze;
    QLabel* AnzSSätze;
    QLabel* AnzVProb;
    QLabel* AnzMProb;
    QLabel* AnzSProb;
    QLabel* VFertig;
    QLabel* MFertig;
    QLabel* SFertig;
    QPushButton* CmdHelp;
    QPushButton* CmdStart;
    QPushButton* CmdAbbruch;
    QPushButton* CmdEnde;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    QString ExportOrdnerWählen();
    void laufen(const QString& ordner);
    void leerlauf();
    void nachDatensatz();

    bool laeuft_ = false;
};
