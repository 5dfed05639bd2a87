#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The directories and files window: the folders and start files of
// "Zelvon.dir", each in a box with a chooser. The caller sets AufrufForm and
// Zelvon, shows the window and disables itself; the window enables it again
// when it closes and destroys itself.
class ZelDirSel : public QWidget {
    Q_OBJECT
  public:
    ZelDirSel();

    QPointer<QWidget> AufrufForm;
    // True shows the rows of competition files and scanned certificates too.
    bool Zelvon = false;

    // Fills the boxes from the held settings or the file; only the first
    // activation does anything.
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdOk_Click();
    void CmdAbbruch_Click();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class Wahl { Ordner, Layout, Hilfe, Kolvadin, WkAk };

    struct Zeile {
        QLabel* Bez;
        QLineEdit* Ein;
        QPushButton* Cmd;
        int dateiZeile;   // line of the file, 1-based
        QString* wert;    // the shared setting
        int oben;         // top in twips as designed
        int obenKompakt;  // top in twips when Zelvon is false; -1 hidden
        Wahl wahl;
        int art;            // kind of the folder or layout chooser
        QString dateiWert;  // trimmed value of the file
    };

    void FarbenSetzen();
    void DateiLesen();
    bool Speichern();
    void VerzeichnisSuchen(int Art);
    void LayoutSuchen(int Art);
    void DateiSuchen(Zeile& zeile, const QString& titel, const QString& filter);
    void HilfeSuchen();
    Zeile& zeileMit(Wahl wahl, int art = 0);
    Zeile& zeileFuer(int dateiZeile);

    QList<Zeile> zeilen_;
    QLabel* Label1_;
    QLabel* Label2_;
    QPushButton* CmdOk_;
    QPushButton* CmdAbbruch_;
    QString zeile7_, zeile8_, zeile9_;
    bool geaendert_ = false;
    bool ersteAktivierung_ = true;
};
