/*
 * A page setup dialog that keeps a SeitenMaske in m_ and mirrors it in its widgets. fuellen stores
 * the mask and schreiben pushes it into the controls under the schreibt_ guard, so their change
 * handlers ignore those updates. A user edit runs lesen (all six boxes back into the mask), then
 * PapierWaehlen or AusrichtungWechseln where one applies, then schreiben, then pruefen. The
 * buttons only set Beenden and Abbruch. SeiteEinrichten waits on those flags, reads maske() and
 * closes the dialog itself; a close by any other route counts as a cancel.
 */
#include "layout/designer/fenster/SeitenEinstellung.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/ZelModulHilfe.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"

namespace {}  // namespace

SeitenEinstellung::SeitenEinstellung()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SeitenEinstellung"));
    // The widget deletes itself after closing, so SeiteEinrichten holds it in a QPointer and
    // checks it after the wait.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Seiteneinstellungen"));
    setFixedSize(ui::twipsToPixels(QSize(4695, 3495)));
    // Fixed colours: the window does not follow the colour scheme.
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(0xFFFF00));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setPointSizeF(9.75);

    auto bez = [&](const QString& text, QRect r, QWidget* in) {
        auto* l = new QLabel(text, in);
        l->setGeometry(r);
        l->setFont(schrift);
        return l;
    };
    bez(QStringLiteral("Papiergröße:"), ui::twipsToPixels(QRect(120, 120, 2000, 255)), this);
    PaperList = new QComboBox(this);
    PaperList->setObjectName(QStringLiteral("PaperList"));
    PaperList->setGeometry(ui::twipsToPixels(QRect(120, 380, 4440, 330)));
    PaperList->setFont(schrift);
    // The combo's positions follow Papiere one to one: schreiben selects m_.Position, and the
    // change handler passes the selected position to PapierWaehlen.
    for (const PapierEintrag& e : Papiere) PaperList->addItem(QString::fromUtf8(e.Name));

    AusrichtRahmen = new QGroupBox(QStringLiteral("Ausrichtung"), this);
    AusrichtRahmen->setObjectName(QStringLiteral("AusrichtRahmen"));
    AusrichtRahmen->setGeometry(ui::twipsToPixels(QRect(120, 840, 1900, 1080)));
    AusrichtRahmen->setFont(schrift);
    OptHoch = new QRadioButton(QStringLiteral("Hochformat"), AusrichtRahmen);
    OptHoch->setObjectName(QStringLiteral("OptHoch"));
    OptHoch->setGeometry(ui::twipsToPixels(QRect(120, 300, 1700, 300)));
    OptHoch->setChecked(true);
    OptQuer = new QRadioButton(QStringLiteral("Querformat"), AusrichtRahmen);
    OptQuer->setObjectName(QStringLiteral("OptQuer"));
    OptQuer->setGeometry(ui::twipsToPixels(QRect(120, 660, 1700, 300)));

    auto box = [&](const char* name, QRect r) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(r);
        e->setAlignment(Qt::AlignRight);
        connect(e, &QLineEdit::textChanged, this, [this] {
            // schreibt_ skips the signals fired while schreiben fills the boxes, and isVisible
            // skips the ones from fuellen before the dialog is shown; otherwise each typed
            // character reads all six boxes back and rechecks.
            if (schreibt_ || !isVisible()) return;
            lesen();
            pruefen();
        });
        return e;
    };
    bez(QStringLiteral("Höhe"), ui::twipsToPixels(QRect(2160, 960, 1200, 255)), this);
    EinHöhe = box("EinHöhe", ui::twipsToPixels(QRect(3360, 900, 1200, 315)));
    bez(QStringLiteral("Breite"), ui::twipsToPixels(QRect(2160, 1440, 1200, 255)), this);
    EinBreite = box("EinBreite", ui::twipsToPixels(QRect(3360, 1380, 1200, 315)));
    // Both size boxes start disabled; schreiben enables them only when m_.GroesseFrei is set.
    EinHöhe->setEnabled(false);
    EinBreite->setEnabled(false);
    // A margin's label and its box on one row; the label takes the width its
    // font needs (the stand-in for "MS Sans Serif" runs wider), and the box
    // gives way to it, keeping its right edge.
    auto rand = [&](const char* text, int links, int top, const char* name, int boxLinks,
                    int boxRechts) {
        QLabel* l =
            bez(QString::fromUtf8(text), ui::twipsToPixels(QRect(links, top + 60, 0, 255)), this);
        const int noetig = l->fontMetrics().horizontalAdvance(l->text()) + 2;
        // The label is either as wide as the twip gap up to its box or as wide as its text needs,
        // whichever is larger. For example, a need of 90 px against a gap of 76 px gives 90.
        l->resize(qMax(ui::twipsToPixelsX(boxLinks - links), noetig), l->height());
        // The box starts at its twip position or 3 px past the label, whichever is further right.
        // Its right edge stays at boxRechts, so a wider label narrows the box.
        const int boxX = qMax(ui::twipsToPixelsX(boxLinks), l->geometry().right() + 3);
        // This geometry supplies only the top and height; the next line sets x and width.
        QLineEdit* e = box(name, ui::twipsToPixels(QRect(0, top, 0, 315)));
        e->setGeometry(boxX, e->y(), ui::twipsToPixelsX(boxRechts) - boxX, e->height());
        return e;
    };
    EinRandLi = rand("linker Rand", 120, 2040, "EinRandLi", 1260, 2160);
    EinRandRe = rand("rechter Rand", 2280, 2040, "EinRandRe", 3360, 4560);
    EinRandOb = rand("oberer Rand", 120, 2460, "EinRandOb", 1260, 2160);
    EinRandU = rand("unterer Rand", 2280, 2460, "EinRandU", 3360, 4560);

    CmdOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setGeometry(ui::twipsToPixels(QRect(120, 2940, 2100, 420)));
    CmdAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    CmdAbbruch->setObjectName(QStringLiteral("CmdAbbruch"));
    CmdAbbruch->setGeometry(ui::twipsToPixels(QRect(2460, 2940, 2100, 420)));
    // Neither button closes the dialog: they only set the flags that SeiteEinrichten's wait polls.
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        Beenden = true;
        Abbruch = false;
    });
    connect(CmdAbbruch, &QPushButton::clicked, this, [this] {
        Abbruch = true;
        Beenden = true;
    });
    ui::escapeActsAs(this, CmdAbbruch);

    connect(PaperList, &QComboBox::currentIndexChanged, this, [this](int position) {
        // A position below 0 means no selection. A disabled list takes no choice.
        if (schreibt_ || !isVisible() || !PaperList->isEnabled() || position < 0) return;
        // Typed entries are read first, because schreiben rewrites every box from the mask after
        // PapierWaehlen.
        lesen();
        PapierWaehlen(m_, position, ui::msgBox);
        schreiben();
        pruefen();
    });
    for (QRadioButton* o : {OptHoch, OptQuer})
        connect(o, &QRadioButton::toggled, this, [this, o](bool an) {
            // toggled fires for both radio buttons; the one switched off is ignored. The quer
            // check skips a state the mask already has, such as schreiben's own setChecked.
            if (!an || schreibt_ || !isVisible()) return;
            const bool quer = o == OptQuer;
            if (quer == m_.Quer) return;
            lesen();
            AusrichtungWechseln(m_, quer);
            schreiben();
            pruefen();
        });

    auto* tasten = new ui::KeyPreview(this);
    // Form_KeyDown sees keys through the KeyPreview and clears the code of each key it handles.
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
}

void SeitenEinstellung::fuellen(const SeitenMaske& m) {
    m_ = m;
    schreiben();
}

void SeitenEinstellung::schreiben() {
    // The guard covers the whole write. Otherwise the first setText would run lesen and pruefen on
    // a half-written set of boxes.
    schreibt_ = true;
    (m_.Quer ? OptQuer : OptHoch)->setChecked(true);
    EinHöhe->setText(m_.Hoehe);
    EinBreite->setText(m_.Breite);
    EinRandLi->setText(m_.RandLi);
    EinRandRe->setText(m_.RandRe);
    EinRandOb->setText(m_.RandOb);
    EinRandU->setText(m_.RandU);
    PaperList->setCurrentIndex(m_.Position);
    EinHöhe->setEnabled(m_.GroesseFrei);
    EinBreite->setEnabled(m_.GroesseFrei);
    schreibt_ = false;
}

void SeitenEinstellung::lesen() {
    m_.Hoehe = EinHöhe->text();
    m_.Breite = EinBreite->text();
    m_.RandLi = EinRandLi->text();
    m_.RandRe = EinRandRe->text();
    m_.RandOb = EinRandOb->text();
    m_.RandU = EinRandU->text();
}

void SeitenEinstellung::pruefen() {
    // Until the first activation no check runs and CmdOK keeps its state. After that,
    // EingabenPruefen on the mask decides.
    if (aktiviert_) CmdOK->setEnabled(EingabenPruefen(m_));
}

void SeitenEinstellung::Activate() {
    if (!aktiviert_) {
        aktiviert_ = true;
        pruefen();
    }
    // Every activation raises the window, not only the first.
    ui::bringToFront(this);
}

void SeitenEinstellung::Form_KeyDown(int& keyCode, int) {
    if (keyCode == ui::vk::F1) {
        keyCode = 0;
        ZelModul::HilfeZeigen(QStringLiteral("Layoutseite_einrichten.html"));
        return;
    }
    // Return and Tab move focus along the entry order. From CmdOK, or from a widget outside the
    // list, the key is left alone.
    if (keyCode != ui::vk::Return && keyCode != ui::vk::Tab) return;
    const QList<QWidget*> folge{EinHöhe,   EinBreite, EinRandLi, EinRandRe,
                                EinRandOb, EinRandU,  CmdOK};
    const int hier = folge.indexOf(focusWidget());
    if (hier < 0 || hier == folge.size() - 1) return;
    keyCode = 0;
    // Disabled boxes are skipped. If CmdOK is disabled and focus is on EinRandU, the key is still
    // consumed and the focus stays where it is.
    for (int i = hier + 1; i < folge.size(); ++i)
        if (folge[i]->isEnabled()) {
            folge[i]->setFocus(Qt::TabFocusReason);
            return;
        }
}

void SeitenEinstellung::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Activate();
}

void SeitenEinstellung::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        Activate();
    } else if (!Beenden && !entladen_) {
        // Kept in front until it has ended; a message box of its own may
        // take the focus meanwhile.
        QTimer::singleShot(0, this, [this] {
            // The check runs after the event loop turns. The window is raised again only if the
            // run is still going, no modal or popup is active, and another window of the program
            // is active, so switching to a different application does not pull it back.
            if (!Beenden && !entladen_ && !QApplication::activeModalWidget() &&
                !QApplication::activePopupWidget() && QApplication::activeWindow())
                ui::bringToFront(this);
        });
    }
}

void SeitenEinstellung::closeEvent(QCloseEvent* event) {
    // entladen_ makes the close handling run once, even if close is called again.
    if (!entladen_) {
        entladen_ = true;
        if (!Beenden) Abbruch = true;  // the close box ends it like "Abbrechen"
        Beenden = true;
        if (AufrufForm) ui::returnToCaller(AufrufForm);
    }
    event->accept();
}

void SeiteEinrichten(QWidget* fenster, Designer& d) {
    // A QPointer is used because the dialog may delete itself during the wait (for example,
    // through the close box).
    QPointer<SeitenEinstellung> dlg = new SeitenEinstellung;
    dlg->AufrufForm = fenster;
    fenster->setEnabled(false);
    // The mask is read from the first entry of Felder().
    dlg->fuellen(SeiteLesen(Felder()[0]));
    ui::showOwned(dlg, fenster);
    // The designer's model `d` is used after the wait: the designer stays.
    ui::waitUntil([&dlg] { return !dlg || dlg->Beenden; }, ui::Wait::Plain, fenster);
    // A dialog that is already gone counts as a cancel and yields an empty mask.
    const bool abbruch = !dlg || dlg->Abbruch;
    const SeitenMaske m = dlg ? dlg->maske() : SeitenMaske();
    // It is closed only after maske() has been copied, since closing deletes it.
    if (dlg) dlg->close();
    SeiteEinrichtenBeenden(d, m, abbruch);
}
