/*
 * A single print preview window, reached through a guarded pointer: Laden closes a preview that
 * still has pages or is visible and builds a new one. Callers add pages with NeuSeite, which
 * copies size and font from the hidden template page 0 and stacks each page's top and bottom twips
 * in SeitenOben and SeitenUnten, then call Zeigen. Form_Resize places the controls, SeitenAnordnen
 * recomputes the stack and the scroll ranges, and SeitenZeigen moves the pages by VScroll's value
 * times 100 twips and picks the current page. After activation a one-second timer runs, and a
 * later loss of activation, unless F1 opened the help, calls Schliessen.
 */
#include "printing/ZelVorschau.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "common/ZelModulHilfe.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/PreviewPage.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulZustand.h"

namespace {

// The QPointer turns null once the window is destroyed. Schliessen also clears it at once, so
// Laden builds a new window without waiting for deleteLater.
QPointer<ZelVorschau> instanz;

// Pages this far from the top of the page area are hidden, not moved.
constexpr qint64 Fernab = 30000;
// One step of VScroll in twips.
constexpr qint64 Schritt = 100;

// A step of a scroll range: the quotient, or 1 below 2.
int schritt(int maximum, int teiler) {
    // maximum 231 with teiler 50 gives 4; maximum 90 gives 1 rather than 0.
    const int q = maximum / teiler;
    return q < 2 ? 1 : q;
}

void vorschauFarben(QWidget* w, qint32 hinten, qint32 schrift) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(hinten));
    p.setColor(QPalette::Base, ui::vbColor(hinten));
    p.setColor(QPalette::WindowText, ui::vbColor(schrift));
    p.setColor(QPalette::Text, ui::vbColor(schrift));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

ZelVorschau& ZelVorschau::Laden() {
    if (instanz && (instanz->SeitenAnzahl > 0 || instanz->isVisible())) instanz->Schliessen();
    if (!instanz) instanz = new ZelVorschau();
    return *instanz;
}

ZelVorschau* ZelVorschau::geladen() { return instanz.data(); }

ZelVorschau::ZelVorschau()
    : QWidget(nullptr, Qt::Window),
      AnzSeite(new QLineEdit(this)),
      CmdHoch(new QPushButton(QStringLiteral("hoch"), this)),
      CmdRunter(new QPushButton(QStringLiteral("runter"), this)),
      HScroll(new QScrollBar(Qt::Horizontal, this)),
      VScroll(new QScrollBar(Qt::Vertical, this)),
      AnzeigeTimer(new QTimer(this)),
      flaeche_(new QWidget(this)) {
    setObjectName(QStringLiteral("ZelVorschau"));
    // The window is not deleted by closing; only Schliessen's deleteLater deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Zelvon - Seitenansicht"));
    setMinimumSize(ui::twipsToPixels(QSize(4800, 3675)));
    resize(ui::twipsToPixels(QSize(9000, 5535)));
    vorschauFarben(this, ZelModul::FarbeHintergrund, ZelModul::FarbeSchrift);
    setFont(QFont(ZelModul::SchriftName));
    flaeche_->setObjectName(QStringLiteral("Seitenflaeche"));

    AnzSeite->setObjectName(QStringLiteral("AnzSeite"));
    AnzSeite->setAlignment(Qt::AlignCenter);
    AnzSeite->setText(QStringLiteral("0 / 0"));
    AnzSeite->setToolTip(QStringLiteral("Seite Nr. / von Anzahl Seiten"));
    vorschauFarben(AnzSeite, ZelModul::FarbeTabelle, ZelModul::FarbeSchrift);
    AnzSeite->setReadOnly(true);
    AnzSeite->installEventFilter(this);
    CmdHoch->setObjectName(QStringLiteral("CmdHoch"));
    CmdHoch->setToolTip(QStringLiteral("vorherige Seite"));
    CmdRunter->setObjectName(QStringLiteral("CmdRunter"));
    CmdRunter->setToolTip(QStringLiteral("nächste Seite"));
    HScroll->setObjectName(QStringLiteral("HScroll"));
    VScroll->setObjectName(QStringLiteral("VScroll"));
    AnzeigeTimer->setObjectName(QStringLiteral("AnzeigeTimer"));
    AnzeigeTimer->setInterval(1000);
    // The bars start with no range; SeitenAnordnen sets the range once pages exist.
    HScroll->setRange(0, 0);
    VScroll->setRange(0, 0);

    connect(CmdHoch, &QPushButton::clicked, this, &ZelVorschau::CmdHoch_Click);
    connect(CmdRunter, &QPushButton::clicked, this, &ZelVorschau::CmdRunter_Click);
    connect(HScroll, &QScrollBar::valueChanged, this, &ZelVorschau::HScroll_Change);
    // While SeitenAnordnen resets the bar to 0, ScrollAktiv is false, so that value change moves
    // no pages.
    connect(VScroll, &QScrollBar::valueChanged, this, [this] {
        if (ScrollAktiv) SeitenZeigen();
    });
    connect(AnzeigeTimer, &QTimer::timeout, this, &ZelVorschau::AnzeigeTimer_Timer);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    ui::escapeCloses(this);

    // The template of every page.
    auto* vorlage = new print::PreviewPage(flaeche_);
    // The template is never shown. Its index 0 puts pages 1 .. SeitenAnzahl at the same indices as
    // SeitenOben and SeitenUnten, whose entry 0 is 0.
    vorlage->hide();
    vorlage->setWidth(975);
    vorlage->setHeight(615);
    try {
        vorlage->setFontName(QStringLiteral("Times New Roman"));
    } catch (const vb::VbError&) {
        // The template keeps the default font where Times New Roman is missing.
    }
    vorlage->setFontSize(9.75);
    seiten_.append(vorlage);

    // The wheel is hooked only when MausradAktiv is set; without it the wheel does not scroll the
    // pages.
    if (ZelModul::MausradAktiv) {
        Msg = std::make_unique<MsgHook>();
        connect(Msg.get(), &MsgHook::Before, this, &ZelVorschau::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
    Form_Resize();
}

void ZelVorschau::NeuSeite(qint32& Seitennummer) {
    const print::PreviewPage& vorlage = *seiten_[0];
    // The page before is complete.
    if (seiten_.size() > 1) seiten_.last()->squeeze();
    auto* seite = new print::PreviewPage(flaeche_);
    seite->hide();
    seite->setFocusPolicy(Qt::ClickFocus);
    seite->setWidth(vorlage.Width());
    seite->setHeight(vorlage.Height());
    try {
        seite->setFontName(vorlage.FontName());
    } catch (const vb::VbError&) {
    }
    seite->setFontSize(vorlage.FontSize());
    seiten_.append(seite);
    ++SeitenAnzahl;
    // Each new page starts where the one before ends. With pages 16000 twips high, page 1 spans 0
    // to 16000 and page 2 spans 16000 to 32000.
    const qint32 oben = SeitenUnten.last();
    SeitenOben.append(oben);
    SeitenUnten.append(oben + vb::CLng(seite->Height()));
    Seitennummer = SeitenAnzahl;
}

void ZelVorschau::Zeigen() {
    ui::setOwner(this, AufrufForm);
    showMaximized();
    VorschauEnde = false;
    ui::bringToFront(this);
}

// flaeche_ sits at 0,0 and reaches to VScroll and HScroll, so their positions give the page area's
// size.
qint32 ZelVorschau::flaecheBreite() const { return vb::CLng(ui::pixelsToTwipsX(VScroll->x())); }
qint32 ZelVorschau::flaecheHoehe() const { return vb::CLng(ui::pixelsToTwipsY(HScroll->y())); }

void ZelVorschau::SeitenAnordnen() {
    // Setting values and enabling the bars emits signals that can lead back here; the flag stops a
    // nested pass.
    if (anordnenLaeuft_) return;
    anordnenLaeuft_ = true;
    ScrollAktiv = false;
    HScroll->setEnabled(false);
    VScroll->setValue(0);
    HScroll->setValue(0);
    // HScroll is already disabled, so HScroll_Change ignores this reset and the pages are moved to
    // the left edge directly.
    for (qint32 i = 1; i <= SeitenAnzahl; ++i) seiten_[i]->move(0, seiten_[i]->y());

    MaxBreite = 0;
    qint64 summe = 0;
    for (qint32 i = 1; i <= SeitenAnzahl; ++i) {
        const print::PreviewPage& s = *seiten_[i];
        MaxBreite = qMax(MaxBreite, vb::CLng(s.Width()));
        SeitenOben[i] = qint32(summe);
        summe += vb::CLng(s.Height());
        SeitenUnten[i] = qint32(summe);
    }
    GesamtHoehe = qint32(summe);

    const qint32 hoehe = flaecheHoehe();
    VScroll->setMaximum(0);
    if (hoehe < GesamtHoehe) {
        // The vertical range counts 100-twip steps, plus one. GesamtHoehe 32000 with an area 9000
        // high gives 23000 / 100 + 1 = 231, a single step of 4 and a page step of 46.
        const int maximum = (GesamtHoehe - hoehe) / 100 + 1;
        VScroll->setMaximum(maximum);
        VScroll->setSingleStep(schritt(maximum, 50));
        VScroll->setPageStep(schritt(maximum, 5));
        ScrollAktiv = true;
    }
    const qint32 breite = flaecheBreite();
    HScroll->setMaximum(0);
    if (breite < MaxBreite) {
        // The horizontal range counts twips: pages 12000 wide in an area 9000 wide give 3000, a
        // single step of 30 and a page step of 300.
        const int maximum = MaxBreite - breite;
        HScroll->setMaximum(maximum);
        HScroll->setSingleStep(schritt(maximum, 100));
        HScroll->setPageStep(schritt(maximum, 10));
        HScroll->setEnabled(true);
    }
    SeitenZeigen();
    anordnenLaeuft_ = false;
}

void ZelVorschau::SeitenZeigen() {
    const qint64 versatz = qint64(VScroll->value()) * Schritt;
    // At the end of the range no later page can come to the top: there the
    // last page whose top is in view is the current one.
    const bool ende = ScrollAktiv && VScroll->value() >= VScroll->maximum();
    // A page becomes current when its top lies less than 100 twips below the area's top. At the
    // end of the range, any top above the area's bottom counts. Later pages overwrite AktSeite, so
    // the last match wins.
    const qint64 grenze = ende ? flaecheHoehe() : Schritt;
    for (qint32 i = 1; i <= SeitenAnzahl; ++i) {
        print::PreviewPage* s = seiten_[i];
        const qint64 oben = SeitenOben[i] - versatz;
        // Pages whose top is 30000 twips or more above or below the view are hidden rather than
        // moved.
        if (qAbs(oben) >= Fernab) {
            s->hide();
            continue;
        }
        s->move(s->x(), ui::twipsToPixelsY(double(oben)));
        s->show();
        // The current page is the one at the top of the page area, not the
        // next one whose top a short page leaves in sight. A page a button
        // scrolled to lies within one step of the top.
        if (oben < grenze) {
            AktSeite = i;
            ZaehlerSetzen();
        }
    }
}

void ZelVorschau::ZaehlerSetzen() {
    AnzSeite->setText(QStringLiteral(" %1 /  %2").arg(AktSeite).arg(SeitenAnzahl));
}

void ZelVorschau::ZuSeite(qint32 n) {
    // A page top of 16000 twips gives the value 160, capped at the bar's maximum.
    VScroll->setValue(qMin(vb::CLng(SeitenOben[n] / 100.0), VScroll->maximum()));
    // Near the end of the stack the view cannot bring page n to the top;
    // the page the user asked for is the current one all the same.
    AktSeite = n;
    ZaehlerSetzen();
}

void ZelVorschau::CmdHoch_Click() {
    if (AktSeite >= 2) ZuSeite(AktSeite - 1);
}

void ZelVorschau::CmdRunter_Click() {
    if (AktSeite >= 1 && AktSeite < SeitenAnzahl) ZuSeite(AktSeite + 1);
}

void ZelVorschau::HScroll_Change() {
    if (!HScroll->isEnabled()) return;
    // The negative value moves every page left by the scrolled twips.
    const int links = ui::twipsToPixelsX(-HScroll->value());
    for (qint32 i = 1; i <= SeitenAnzahl; ++i) seiten_[i]->move(links, seiten_[i]->y());
}

void ZelVorschau::Msg_Before(int&, int& wParam, int&, int&) {
    if (!ScrollAktiv) return;
    // A negative wheel distance scrolls down one single step and a positive one up; the result is
    // held within the range.
    const int wert = MsgHook::wheelDistance(wParam) < 0 ? VScroll->value() + VScroll->singleStep()
                                                        : VScroll->value() - VScroll->singleStep();
    VScroll->setValue(qBound(VScroll->minimum(), wert, VScroll->maximum()));
}

void ZelVorschau::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    // Setting KeyCode to 0 keeps F1 from being handled further.
    KeyCode = 0;
    // The help window takes the activation; that must not end the preview.
    hilfeOffen_ = true;
    ZelModul::HilfeZeigen(QStringLiteral("Druckvorschau.html"));
}

void ZelVorschau::Form_Resize() {
    // The flag stops a nested resize. Ended or minimized windows are not laid out.
    if (resizeLaeuft_ || VorschauEnde || isMinimized()) return;
    resizeLaeuft_ = true;
    const qint32 gemerkt = AktSeite;
    const QSize innen = ui::pixelsToTwips(size());
    const int W = innen.width(), H = innen.height();
    CmdHoch->setGeometry(ui::twipsToPixels(QRect(0, H - 255, 735, 255)));
    // 30 twips higher than designed: the client area holds the counter whole.
    AnzSeite->setGeometry(ui::twipsToPixels(QRect(720, H - 285, 855, 285)));
    CmdRunter->setGeometry(ui::twipsToPixels(QRect(1560, H - 255, 735, 255)));
    HScroll->setGeometry(ui::twipsToPixels(QRect(2280, H - 255, W - 2280, 255)));
    VScroll->setGeometry(ui::twipsToPixels(QRect(W - 255, 0, 255, H - 255)));
    flaeche_->setGeometry(0, 0, VScroll->x(), HScroll->y());
    AnzSeite->raise();
    SeitenAnordnen();
    // The page that was current stays current after the new layout; a number past the last page
    // falls back to 1.
    const qint32 seite = gemerkt > SeitenAnzahl ? 1 : gemerkt;
    if (seite == 0 || SeitenAnzahl == 0)
        VScroll->setValue(0);
    else
        ZuSeite(seite);
    resizeLaeuft_ = false;
}

void ZelVorschau::Form_Activate() {
    // Activated without pages, the window just hides.
    if (SeitenAnzahl <= 0) {
        hide();
        return;
    }
    hilfeOffen_ = false;
    // Form_Deactivate does nothing until this timer has fired, so the activation changes while the
    // window comes up do not close it.
    AnzeigeTimer->start();
    // Activation starts at page 1, and SeitenAnordnen sets VScroll back to 0 to match.
    AktSeite = 1;
    seiten_[1]->show();
    ZaehlerSetzen();
    SeitenAnordnen();
}

void ZelVorschau::AnzeigeTimer_Timer() {
    AnzeigeTimer->stop();
    TimerAbgelaufen = true;
}

void ZelVorschau::Form_Deactivate() {
    // It closes only after the timer has run, while the preview is still open and no help was
    // opened since activation.
    if (VorschauEnde || !TimerAbgelaufen || hilfeOffen_) return;
    Schliessen();
}

void ZelVorschau::SeitenEntladen() {
    // Page widgets are deleted but the template stays, and the vectors keep their entry 0 for the
    // next list.
    for (qint32 i = 1; i < seiten_.size(); ++i) delete seiten_[i];
    seiten_.resize(1);
    SeitenOben.resize(1);
    SeitenUnten.resize(1);
    SeitenAnzahl = 0;
}

void ZelVorschau::Schliessen() {
    // Close box, Laden and deactivation can all reach here; the flag makes the second call do
    // nothing.
    if (geschlossen_) return;
    geschlossen_ = true;
    VorschauEnde = true;
    AnzeigeTimer->stop();
    hide();
    SeitenEntladen();
    // The instance is cleared only if it still points to this window, so a preview built later is
    // not lost.
    if (instanz == this) instanz = nullptr;
    if (AufrufForm) ui::returnToCaller(AufrufForm);
    deleteLater();
}

void ZelVorschau::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // A window that is already hidden does not close when it loses activation.
    if (isActiveWindow())
        Form_Activate();
    else if (isVisible())
        Form_Deactivate();
}

void ZelVorschau::closeEvent(QCloseEvent* event) {
    Schliessen();
    event->accept();
}

void ZelVorschau::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

bool ZelVorschau::eventFilter(QObject* watched, QEvent* event) {
    // The counter cannot be edited: its focus goes on to the current page.
    if (watched == AnzSeite && event->type() == QEvent::FocusIn && AktSeite >= 1 &&
        AktSeite <= SeitenAnzahl)
        seiten_[AktSeite]->setFocus();
    // The event always goes on to the base class, so the counter still takes the focus it was
    // given.
    return QWidget::eventFilter(watched, event);
}
