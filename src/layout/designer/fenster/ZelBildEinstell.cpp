/*
 * A picture properties dialog for the field at TabZeiger in the designer d_. Form_Activate loads
 * the field into the working state e_, on first show and when the dialog returns from another of
 * the program's windows. Edits change e_ through the model's functions, and VorschauZeigen and
 * MasseAnzeigen redisplay it, with schreibt_ keeping the signal handlers out of those programmatic
 * updates. OK writes e_ back to the field, reports a failure, runs the uebernommen_ callback and
 * closes the dialog; Abbruch or Escape only close it. BildEigenschaftenOeffnen shows the dialog
 * and returns at once, without waiting.
 */
#include "layout/designer/fenster/ZelBildEinstell.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "common/ZelModulHilfe.h"
#include "layout/designer/DesignBild.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// Labels and buttons paint a palette background only when autoFillBackground is set, so both are
// set together here.
void hinterlegen(QWidget* w, qint32 farbe) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(farbe));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

ZelBildEinstell::ZelBildEinstell(Designer& d, std::function<void()> uebernommen)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      d_(d),
      uebernommen_(std::move(uebernommen)) {
    setObjectName(QStringLiteral("ZelBildEinstell"));
    // The dialog deletes itself after closing, so a pointer from BildEigenschaftenOeffnen is not
    // valid past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bildeigenschaften"));
    setFixedSize(ui::twipsToPixels(QSize(7695, 3030)));
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    p.setColor(QPalette::WindowText, ui::vbColor(ZelModul::FarbeSchrift));
    setPalette(p);
    setAutoFillBackground(true);
    QFont schrift(ZelModul::SchriftName);
    schrift.setPointSizeF(9.75);
    // The font is set on the dialog, so the controls created below take it on.
    setFont(schrift);

    const char* bez[] = {"Dateiname:", "Orig. Breite:", "Orig. Höhe:", "Breite:", "Höhe:"};
    // These are the top positions in twips, one for each caption in bez, in the same order.
    const int bezOben[] = {120, 600, 960, 1440, 1860};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(bez[i]), this);
        l->setObjectName(QStringLiteral("Bez_%1").arg(i));
        l->setGeometry(ui::twipsToPixels(QRect(120, bezOben[i], 1260, 285)));
    }
    AnzDatNam = new QLabel(this);
    AnzDatNam->setObjectName(QStringLiteral("AnzDatNam"));
    AnzDatNam->setGeometry(ui::twipsToPixels(QRect(1440, 120, 6135, 285)));
    hinterlegen(AnzDatNam, ZelModul::FarbeTabelle);
    // The filter routes a double click on the file name to AnzDatNam_DblClick.
    AnzDatNam->installEventFilter(this);
    auto rahmen = [&](const char* name, int oben) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(ui::twipsToPixels(QRect(1440, oben, 1200, 285)));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        hinterlegen(l, ZelModul::FarbeInaktiv);
        return l;
    };
    AnzOrgB = rahmen("AnzOrgB", 600);
    AnzOrgH = rahmen("AnzOrgH", 960);
    auto box = [&](const char* name, int oben, bool breite) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(ui::twipsToPixels(QRect(1440, oben, 1200, 315)));
        e->setAlignment(Qt::AlignRight);
        // While the user types, eingabe runs with enter false. This updates e_ and the preview but
        // does not rewrite the boxes, so the box being typed in is left alone.
        connect(e, &QLineEdit::textChanged, this, [this, e, breite] {
            if (!schreibt_ && e->isEnabled()) eingabe(breite, false);
        });
        return e;
    };
    EinBreite = box("EinBreite", 1440, true);
    EinHöhe = box("EinHöhe", 1860, false);
    for (int i = 0; i < 2; ++i) {
        // The two unit labels sit beside the width and height boxes. A click on either one, seen
        // by the event filter on release, opens MaßListe over it.
        AnzMaß[i] = new QLabel(this);
        AnzMaß[i]->setObjectName(QStringLiteral("AnzMaß_%1").arg(i));
        AnzMaß[i]->setGeometry(ui::twipsToPixels(QRect(2700, i == 0 ? 1440 : 1860, 735, 285)));
        AnzMaß[i]->installEventFilter(this);
    }
    // One hidden combo serves both unit labels: AnzMaß_Click moves it over the clicked label.
    MaßListe = new QComboBox(this);
    MaßListe->setObjectName(QStringLiteral("MaßListe"));
    for (const char* n : Einheiten) MaßListe->addItem(QString::fromUtf8(n));
    MaßListe->resize(ui::twipsToPixels(QSize(900, 315)));
    MaßListe->hide();
    MaßListe->installEventFilter(this);
    connect(MaßListe, &QComboBox::activated, this, [this](int index) {
        if (schreibt_ || !MaßListe->isEnabled()) return;
        // The list position is used as the unit index; MasseAnzeigen shows the sizes in the new
        // unit and hides the list again.
        e_.Einheit = qint16(index);
        MasseAnzeigen();
    });

    ChkProp = new QCheckBox(QStringLiteral("Seitenverhältnis beibehalten"), this);
    ChkProp->setObjectName(QStringLiteral("ChkProp"));
    ChkProp->setGeometry(ui::twipsToPixels(QRect(120, 2280, 3360, 285)));
    connect(ChkProp, &QCheckBox::toggled, this, [this](bool an) {
        if (schreibt_ || !ChkProp->isEnabled()) return;
        e_.Proportional = an;
        VorschauZeigen();
        MasseAnzeigen();
    });
    ChkTrans = new QCheckBox(QStringLiteral("transparent"), this);
    ChkTrans->setObjectName(QStringLiteral("ChkTrans"));
    ChkTrans->setGeometry(ui::twipsToPixels(QRect(120, 2600, 3360, 285)));
    connect(ChkTrans, &QCheckBox::toggled, this, [this](bool an) {
        // Transparency is only stored in e_; nothing on screen changes.
        if (!schreibt_ && ChkTrans->isEnabled()) e_.Transparent = an;
    });

    AnzBild = new QLabel(this);
    AnzBild->setObjectName(QStringLiteral("AnzBild"));
    AnzBild->setFrameShape(QFrame::Box);
    AnzBild->setScaledContents(true);
    AnzBild->setGeometry(ui::twipsToPixels(QRect(3600, 600, VorschauSeite, VorschauSeite)));

    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setGeometry(ui::twipsToPixels(QRect(6120, 600, 1455, 375)));
    CmdAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    CmdAbbruch->setObjectName(QStringLiteral("CmdAbbruch"));
    CmdAbbruch->setGeometry(ui::twipsToPixels(QRect(6120, 1080, 1455, 375)));
    for (QWidget* w : std::initializer_list<QWidget*>{ChkProp, ChkTrans, CmdOK, CmdAbbruch})
        hinterlegen(w, ZelModul::FarbeHintergrund);
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        try {
            // A write failure is reported but does not stop the rest: the callback still runs and
            // the dialog closes.
            BildEinstellungSchreiben(d_, TabZeiger, e_);
        } catch (const vb::VbError& f) {
            BildFehlerMelden(f.description(), QStringLiteral("Zelvon - Bildfehler"));
        }
        if (uebernommen_) uebernommen_();
        close();
    });
    connect(CmdAbbruch, &QPushButton::clicked, this, &QWidget::close);
    ui::escapeActsAs(this, CmdAbbruch);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
}

void ZelBildEinstell::setTwipsProPixel(double x, double y) {
    e_.TwipsProPixelX = x;
    e_.TwipsProPixelY = y;
}

void ZelBildEinstell::Form_Activate() {
    // With an index outside 1 to FeldAnzahl, nothing is loaded and gefuellt_ stays false, so the
    // next show tries again.
    if (TabZeiger < 1 || TabZeiger > ZelModul::FeldAnzahl()) return;
    BildEinstellungLesen(e_, Felder()[size_t(TabZeiger)]);
    for (QLabel* l : AnzMaß) l->setText(QString::fromUtf8(Einheiten[e_.Einheit]));
    AnzDatNam->setText(e_.BildDatei);
    // Only a picture with FeldBindung 0 can have its file changed: the disabled label is also
    // refused in AnzDatNam_DblClick.
    AnzDatNam->setEnabled(e_.FeldBindung == 0);
    VorschauZeigen();
    // Setting the checkboxes under the guard keeps their handlers from running the preview and
    // redisplay twice.
    schreibt_ = true;
    ChkProp->setChecked(e_.Proportional);
    ChkTrans->setChecked(e_.Transparent);
    schreibt_ = false;
    MasseAnzeigen();
    // gefuellt_ limits showEvent's fill to the first show; later reloads come from changeEvent.
    gefuellt_ = true;
}

void ZelBildEinstell::VorschauZeigen() {
    const QSize groesse = VorschauGroesse(e_);
    AnzBild->clear();
    // With no size to show, the preview returns to its empty square (it was already cleared
    // above).
    if (groesse.isEmpty()) {
        AnzBild->resize(ui::twipsToPixels(QSize(VorschauSeite, VorschauSeite)));
        return;
    }
    AnzBild->resize(ui::twipsToPixels(groesse));
    AnzBild->setPixmap(QPixmap::fromImage(e_.Lader));
}

void ZelBildEinstell::MasseAnzeigen() {
    // The qualified name calls the free function of that name, not this member.
    const BildMasse m = ::MasseAnzeigen(e_);
    for (QLabel* l : AnzMaß) l->setText(QString::fromUtf8(Einheiten[e_.Einheit]));
    schreibt_ = true;
    AnzOrgB->setText(m.OrgBreite);
    AnzOrgH->setText(m.OrgHoehe);
    EinBreite->setText(m.Breite);
    EinHöhe->setText(m.Hoehe);
    EinBreite->setEnabled(m.EingabeAn);
    EinHöhe->setEnabled(m.EingabeAn);
    schreibt_ = false;
    // Any redisplay closes the unit list, including the one that follows choosing a unit.
    MaßListe->hide();
}

void ZelBildEinstell::eingabe(bool Breite, bool enter) {
    QLineEdit* box = Breite ? EinBreite : EinHöhe;
    GroesseEingeben(e_, box->text(), Breite);
    VorschauZeigen();
    // Only Return redisplays the boxes, which lets the model's result, such as a kept aspect
    // ratio, reach the other box.
    if (enter) MasseAnzeigen();
    box->setFocus();
}

void ZelBildEinstell::AnzMaß_Click(int Index) {
    MaßListe->move(AnzMaß[Index]->pos());
    schreibt_ = true;
    // Setting the shown unit runs under both guards, so the activated handler cannot treat it as a
    // choice.
    MaßListe->setEnabled(false);
    MaßListe->setCurrentIndex(e_.Einheit);
    MaßListe->setEnabled(true);
    schreibt_ = false;
    MaßListe->show();
    MaßListe->raise();
    MaßListe->setFocus();
}

void ZelBildEinstell::AnzDatNam_DblClick() {
    if (!AnzDatNam->isEnabled()) return;
    QString ordner, vorschlag;
    // While no file has been chosen in this dialog, the chooser opens in GrafikPfad with a .jpg
    // pattern, even if the field already has a picture. After a choice, it opens in the picture's
    // folder with the rest of BildDatei as the suggestion.
    if (dialogName_.isEmpty()) {
        ordner = ZelModul::GrafikPfad;
        vorschlag = ZelModul::GrafikPfad + QStringLiteral("*.jpg");
    } else {
        ordner = ZelModul::DateiPfad(e_.BildDatei);
        vorschlag = e_.BildDatei.mid(ordner.size());
    }
    const QString datei =
        ui::dialogs().openFile(QStringLiteral("Bild laden"), BildFilter, ordner, vorschlag);
    if (datei.isEmpty()) {
        // Cancelled: no message, the path stays, the preview empties.
        e_.Lader = QImage();
    } else {
        dialogName_ = datei;
        // The folder is remembered in GrafikPfad for later dialogs.
        ZelModul::GrafikPfad = ZelModul::DateiPfad(datei);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString fehler;
        const bool ok = BildDateiLaden(e_, datei, fehler);
        QApplication::restoreOverrideCursor();
        // The chosen file shows at once, also when it cannot be read.
        AnzDatNam->setText(e_.BildDatei);
        if (!ok) BildFehlerMelden(fehler, QStringLiteral("Zelvon - Bildfehler"));
    }
    VorschauZeigen();
    MasseAnzeigen();
}

void ZelBildEinstell::Form_KeyDown(int& keyCode, int) {
    if (keyCode == ui::vk::F1) {
        keyCode = 0;
        ZelModul::HilfeZeigen(QStringLiteral("Bildeigenschaften.html"));
    } else if (keyCode == ui::vk::Return &&
               (focusWidget() == EinBreite || focusWidget() == EinHöhe)) {
        keyCode = 0;
        // Return in a size box is consumed even when the box is disabled; only an enabled box
        // applies its value.
        if (focusWidget()->isEnabled()) eingabe(focusWidget() == EinBreite, true);
    }
}

bool ZelBildEinstell::eventFilter(QObject* o, QEvent* ev) {
    if (o == AnzDatNam && ev->type() == QEvent::MouseButtonDblClick) {
        AnzDatNam_DblClick();
        return true;
    }
    for (int i = 0; i < 2; ++i)
        if (o == AnzMaß[i] && ev->type() == QEvent::MouseButtonRelease) AnzMaß_Click(i);
    // Focus leaves with PopupFocusReason when the combo's own drop-down opens; only other focus
    // losses hide the list.
    if (o == MaßListe && ev->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(ev)->reason() != Qt::PopupFocusReason)
        MaßListe->hide();
    // Apart from the file name's double click, which is consumed above, the events go on to their
    // widgets.
    return QWidget::eventFilter(o, ev);
}

void ZelBildEinstell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!gefuellt_) Form_Activate();
}

void ZelBildEinstell::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        // Back from another of the program's windows: entries not yet
        // confirmed are replaced.
        if (andersAktiv_) Form_Activate();
        andersAktiv_ = false;
    } else if (QApplication::activeWindow()) {
        andersAktiv_ = true;
    }
}

void ZelBildEinstell::closeEvent(QCloseEvent* event) {
    if (!entladen_) {
        entladen_ = true;
        // The loaded image is released on close.
        e_.Lader = QImage();
        if (AufrufForm) ui::returnToCaller(AufrufForm);
    }
    event->accept();
}

ZelBildEinstell* BildEigenschaftenOeffnen(QWidget* fenster, Designer& d,
                                          std::function<void()> uebernommen) {
    auto* dlg = new ZelBildEinstell(d, std::move(uebernommen));
    dlg->AufrufForm = fenster;
    // TabZeiger must be set before showing, because the show runs Form_Activate, which reads it.
    dlg->TabZeiger = d.AktFeld;
    ui::showChild(fenster, dlg);
    return dlg;
}
