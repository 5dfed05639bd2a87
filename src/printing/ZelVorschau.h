#pragma once
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <memory>

#include "platform/widgets/MsgHook.h"

class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
namespace print {
class PreviewPage;
}

// The print preview: the pages of one list stacked without gaps, scrolled
// by two bars, the wheel and two page buttons. It exists once; it ends by
// its close box or, once its timer has run, as soon as it loses activation,
// and then gives its caller back.
class ZelVorschau : public QWidget {
    Q_OBJECT
  public:
    // The loaded window. A preview still holding an earlier list is closed
    // first: lists never share one.
    static ZelVorschau& Laden();
    // The loaded window, or nullptr.
    static ZelVorschau* geladen();

    qint32 SeitenAnzahl = 0;
    bool VorschauEnde = false;
    QPointer<QWidget> AufrufForm;

    // Adds a hidden page made from the template and returns its number.
    void NeuSeite(qint32& Seitennummer);
    // Page n (1 .. SeitenAnzahl); 0 is the template.
    print::PreviewPage& Seite(qint32 n) { return *seiten_[n]; }
    // Shows the finished list: shown, VorschauEnde false, in front.
    void Zeigen();
    // Closes as the close box does.
    void Schliessen();

    void Form_Activate();
    void Form_Deactivate();
    void Form_Resize();
    void AnzeigeTimer_Timer();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdHoch_Click();
    void CmdRunter_Click();
    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);

    QLineEdit* const AnzSeite;
    QPushButton* const CmdHoch;
    QPushButton* const CmdRunter;
    QScrollBar* const HScroll;
    QScrollBar* const VScroll;
    QTimer* const AnzeigeTimer;

    // For tests: the current page, and the top of page n in twips as placed.
    qint32 aktSeite() const { return AktSeite; }
    bool timerAbgelaufen() const { return TimerAbgelaufen; }
    // The page area in twips (left of VScroll, above the bottom row).
    qint32 flaecheBreite() const;
    qint32 flaecheHoehe() const;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ZelVorschau();

    void SeitenAnordnen();
    void SeitenZeigen();
    void SeitenEntladen();
    void ZaehlerSetzen();
    void ZuSeite(qint32 n);
    void HScroll_Change();

    QWidget* const flaeche_;  // clips the pages to the page area
    QVector<print::PreviewPage*> seiten_;
    QVector<qint32> SeitenOben{0};
    QVector<qint32> SeitenUnten{0};
    qint32 AktSeite = 0;
    qint32 MaxBreite = 0;
    qint32 GesamtHoehe = 0;
    bool TimerAbgelaufen = false;
    bool ScrollAktiv = true;
    bool anordnenLaeuft_ = false;
    bool resizeLaeuft_ = false;
    bool geschlossen_ = false;
    bool hilfeOffen_ = false;  // F1 opened the help since the last activation
    std::unique_ptr<MsgHook> Msg;
};
