#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/print/Printers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The printer choice "Zelvon - Druckereinstellung": the installed printer
// the program prints on for the rest of its run, with paper A3, A4 or A5
// and the orientation. Applied only by "Einstellen"; "Abbrechen", the close
// box and another of the program's windows becoming active close it
// unapplied. The print server is asked once, at load, within its deadline:
// when it does not answer, the window says so and offers the printer in use,
// which stays chosen. "PDF-Datei" is always offered, last; it is shown
// chosen while the printer in use still waits for the server.
class ZelDrucker : public QWidget {
    Q_OBJECT
  public:
    // Loads the window anew and shows it; the caller waits disabled.
    static ZelDrucker* oeffnen(QWidget* aufruf);
    static ZelDrucker* geladen();

    QPointer<QWidget> AufrufForm;
    qint16 DruckerNr = 0;
    QString GewaehlterDrucker;  // device name of the installed printer chosen
    int DruckerPapier = 9;
    int DruckerAusrichtung = 1;
    bool Bestaetigt = false;

    QLabel* BezDrucker;
    QComboBox* DruckerListe;
    QGroupBox* Papierrahmen;
    QRadioButton* OptGröße[3];
    QGroupBox* Ausrichtungsrahmen;
    QRadioButton* OptAusrichtung[2];
    QPushButton* CmdOK;
    QPushButton* CmdAbbruch;

    // Activation: the list shows the chosen printer, the options its paper
    // and orientation.
    void Activate();
    // Another window became the active one; one of the program's closes
    // this window unapplied.
    void Deaktiviert(QWidget* jetztAktiv);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    ZelDrucker();
    void DruckerListe_Click(int index);
    void anwenden();

    bool entladen_ = false;
    // The printers of the list, read once at load, and the printer in use then.
    QList<print::PrinterInfo> angeboten_;
    QString inGebrauch_;
};
