#pragma once
#include <QDate>
#include <array>
#include <functional>
#include <memory>

#include "common/DatumEingabe.h"
#include "editors/EditorFenster.h"
#include "platform/widgets/MsgHook.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QScrollBar;
class NamenZeile;
struct MitgliedDaten;
namespace db {
class Connection;
class Recordset;
}  // namespace db

// "Schütze - Detail": the rows of the main window's shooter list (one
// membership of a shooter in the current club) one at a time, edited field
// by field in place, a new shooter with a membership in the current club.
// It browses the list's own recordset.
class SEdit : public EditorFenster {
    Q_OBJECT
  public:
    static constexpr int FeldAnzahl = 15;
    // The greatest typed length of a text field; 0 for the other fields.
    static int feldLaenge(int feld);

    // What the memberships window is opened with: the shooter of the shown row.
    struct MitgliedschaftenAufruf {
        qint32 SchützeID = 0;
        qint32 VereinID = 0;
        QString S_Name;
        QString S_Vorname;
        QDate S_GebDat;
    };
    // The memberships window's opening: loads and shows the window for the
    // row and returns it. Until it is set the button opens nothing.
    static inline std::function<QWidget*(SEdit*, const MitgliedschaftenAufruf&)>
        mitgliedschaftenÖffnen;
    // Prints one sheet of a layout (path, by reference: emptied when it
    // holds no usable layout of the kind; kind) without showing the layout
    // window, letting the callback fill it first; false when nothing was
    // read or the printer did not take the sheet. Until it is set "Pass
    // drucken" prints nothing.
    static inline std::function<bool(QString&, int, const std::function<void()>&)>
        einzelBlattDrucken;

    // The main window's entries "aktueller Schütze" and "neuer Schütze".
    static SEdit* öffnen(EditorAufruf* aufruf, bool neu);

    explicit SEdit(EditorAufruf* aufruf = nullptr);
    ~SEdit() override;

    // The display cells by field number (5, the check box, has none).
    std::array<AnzeigeFeld*, FeldAnzahl + 1> Anz{};
    std::array<QLabel*, 15> BezFeld{};
    DatumEingabe* EinGebDat = nullptr;
    QComboBox* HochListe = nullptr;
    QCheckBox* ChkWeiblich = nullptr;
    QCheckBox* ChkPass = nullptr;
    QLabel* AnzAkString = nullptr;
    QLabel* AnzVerein = nullptr;
    AnzeigeFeld* AnzBild = nullptr;
    QPushButton* CmdVereineStartber = nullptr;
    QPushButton* CmdDruckPass = nullptr;

    // The found-names list.
    QGroupBox* FundRahmen = nullptr;
    QLabel* TkName = nullptr;
    QLabel* TkVorname = nullptr;
    QLabel* TkGebDat = nullptr;
    std::array<NamenZeile*, 11> FundZeile{};
    QScrollBar* ScrollNamen = nullptr;

    qint32 AktMglID = 0;
    QString BildPfad;
    qint16 BildBreite = 0, BildHoehe = 0;
    bool PassDruckMoeglich = false;
    bool Geladen = false;
    qint32 FundAnzahl = 0;
    qint32 FundBsStart = 1;
    qint16 FundMarkZeile = 1;
    qint32 FundPos = 1;

    void DatensatzAnzeigen() override;
    void FeldBearbeiten(qint16 Feld) override;
    void KnoepfeSetzen() override;
    void EingabeVerwerfen() override;
    void FelderLeeren() override;
    void HochListeFuellen();
    // Shows the picture of the path fitted into the box BildBreite x
    // BildHoehe (twips), top-left corner fixed; a blank path or a missing
    // file shows the placeholder. A picture that cannot be shown leaves the
    // box empty after the error message.
    void PassbildZeigen(const QString& pfad);

    void CmdÜbernehmen_Click() override;
    void CmdVereineStartber_Click();
    void CmdDruckPass_Click();
    void ChkWeiblich_Click();
    void ChkPass_Click();
    // Double click on the photo: another passport photo chosen.
    void AnzBild_DblClick();

    // Saving.
    static qint32 SchuetzeAnlegen(const MitgliedDaten& Daten, db::Connection& Verbindung);
    void DatensatzSpeichern();

    // The found-names list.
    void NamenSuchen();
    void FundListeFuellen();
    void FundZeileHoch();
    void FundZeileRunter();
    void FundZeile_Click(qint16 Index);
    void FundZeile_DblClick(qint16 Index);
    void ScrollNamen_Change();
    void ScrollNamen_Scroll();
    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);

    // Reopens the shooter list under the main window's filter and sort and
    // walks to the membership; false (list on its first row) when the list
    // does not hold it.
    bool listeAufMitglied(qint32 MglID);
    // The main window's shooter list anew, with this row as its top row.
    void ListePositionieren(qint32 ID);

  protected:
    QList<QWidget*> fensterKnoepfe() const override;
    QStringList arbeitsKopie() const override;
    void Eingabefeld_Change() override;
    void Eingabefeld_Enter() override;
    void FeldZurueck() override;
    void FeldVerwerfen() override;
    bool feldOffen() const override;
    void zurueckgeben() override;
    bool eigenesFenster(QWidget* aktiv) const override;
    void nachSkalieren(const ui::DesignScaler::Factors& f) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The picture of a path, or a null image after the error message (when
    // `melden`).
    QImage passbildLaden(const QString& pfad, bool melden);
    // The box emptied at the full fitting box, then given the picture fitted.
    void passbildSetzen(const QImage& bild);
    void passbildZeigen(const QString& pfad, bool melden);
    void mitHaken(QWidget* w, const std::function<void()>& setzen);
    void datumOeffnen(QLabel* zelle, const QString& text, const QString& tipp);
    void klasseZeigen(const QString& datum);
    MitgliedDaten daten() const;
    void FundListeSchliessen();
    void fundZeileZeigen(int zeile);
    void fundMarkieren(bool an);
    // Moves the mark until it stands where the scroll bar does.
    void scrollFolgen(bool& wache);

    QPointer<QWidget> mitgliedschaften_;
    // The path whose picture could not be read last: read again as it is,
    // for its message, without first asking for a kept picture.
    QString passbildFehlt_;
    std::unique_ptr<db::Recordset> FundListe;
    bool FundScrollEn = false;
    bool fundKlickAktiv_ = false, fundChangeAktiv_ = false, fundScrollAktiv_ = false;
    std::unique_ptr<MsgHook> Msg;
};
