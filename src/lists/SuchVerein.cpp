/*
 * Shows a small window that searches the club list in one chosen column. The column and the typed
 * text go to the opener's `suchen` callback as a LIKE condition with the text wrapped in %; when
 * nothing is found the user may try again or `aufheben` lifts the filter. EndeErlaubt keeps the
 * window from closing or losing the front until a search or cancel ends it.
 */
#include "lists/SuchVerein.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/ZelModulHilfe.h"
#include "lists/ListenHilfen.h"
#include "lists/SuchFensterHilfen.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulZustand.h"

namespace {

// The searchable columns, in the order of the list's entries.
const char* const suchSpalten[] = {"Ort", "Vereinsname", "VereinsAbk", "VNummer"};

}  // namespace

// A tool window.
SuchVerein::SuchVerein(QWidget* aufruf, VereinSucheAufruf rückruf)
    : QWidget(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AufrufKOl(aufruf),
      BezSuchIn(new QLabel(QStringLiteral("Suchen in Spalte"), this)),
      BezSuchNach(new QLabel(QStringLiteral("Suchen nach"), this)),
      SuchListe(new QComboBox(this)),
      SuchText(new QLineEdit(this)),
      CmdSuchen(new QPushButton(QStringLiteral("Suchen"), this)),
      CmdAbbruch(new QPushButton(QStringLiteral("Abbruch"), this)) {
    rückruf_ = std::move(rückruf);
    setObjectName("SuchVerein");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Suchen"));
    if (aufruf) setFont(aufruf->font());
    BezSuchIn->setObjectName("BezSuchIn");
    BezSuchNach->setObjectName("BezSuchNach");
    SuchListe->setObjectName("SuchListe");
    SuchText->setObjectName("SuchText");
    CmdSuchen->setObjectName("CmdSuchen");
    CmdAbbruch->setObjectName("CmdAbbruch");
    SuchListe->addItems({QStringLiteral("Ort"), QStringLiteral("Vereinsname"),
                         QStringLiteral("Vereinsabkürzung"), QStringLiteral("Vereinsnummer")});
    SuchListe->setToolTip(QStringLiteral("Spalte auswählen, in der gesucht werden soll"));
    SuchText->setToolTip(QStringLiteral("Suchbegriff oder Teil des Suchbegriffes eingeben"));
    CmdSuchen->setToolTip(QStringLiteral("Suche starten"));
    CmdAbbruch->setToolTip(QStringLiteral("nicht suchen"));
    // Without auto default, Enter in the text field is handled by its own filter and does not
    // click a button.
    for (QPushButton* b : {CmdSuchen, CmdAbbruch}) b->setAutoDefault(false);

    const auto platz = [](QWidget* w, int links, int oben, int breite, int hoehe) {
        w->setGeometry(ui::twipsToPixels(QRect(links, oben, breite, hoehe)));
    };
    platz(BezSuchIn, 120, 60, 2535, 255);
    platz(BezSuchNach, 2880, 60, 3705, 255);
    platz(SuchListe, 120, 330, 2535, 345);
    platz(SuchText, 2880, 330, 3705, 345);
    platz(CmdSuchen, 120, 900, 1575, 435);
    platz(CmdAbbruch, 5010, 900, 1575, 435);
    setFixedSize(ui::twipsToPixels(QSize(6705, 1485)));

    connect(CmdSuchen, &QPushButton::clicked, this, &SuchVerein::CmdSuchen_Click);
    connect(CmdAbbruch, &QPushButton::clicked, this, &SuchVerein::CmdAbbruch_Click);
    connect(SuchListe, &QComboBox::activated, this, &SuchVerein::SuchListe_Click);
    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    // The key is swallowed only when SuchText_KeyDown zeroed it, which happens for Enter and
    // Escape alone.
    new kol::listen::EreignisFilter(SuchText, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* taste = static_cast<QKeyEvent*>(e);
        int code = ui::vbKeyCode(*taste);
        SuchText_KeyDown(code, ui::vbShift(taste->modifiers()));
        return code == 0;
    });
    Form_Load();
}

void SuchVerein::Form_Load() {
    using namespace kol::suche;
    farbenSetzen(this, Farbteil::Hintergrund);
    for (QWidget* w : {static_cast<QWidget*>(BezSuchIn), static_cast<QWidget*>(BezSuchNach)})
        farbenSetzen(w, Farbteil::Hintergrund);
    for (QWidget* w : {static_cast<QWidget*>(SuchListe), static_cast<QWidget*>(SuchText)})
        farbenSetzen(w, Farbteil::Tabelle);
    for (QWidget* w : {static_cast<QWidget*>(CmdSuchen), static_cast<QWidget*>(CmdAbbruch)})
        farbenSetzen(w, Farbteil::Knopf);
    // Until a search or cancel ends it, closeEvent refuses to close the window.
    EndeErlaubt = false;
    // Preselected while disabled, so the choice moves no focus.
    SuchListe->setEnabled(false);
    SuchListe->setCurrentIndex(0);
    SuchListe->setEnabled(true);
}

void SuchVerein::Form_Activate() { SuchText->setFocus(); }

void SuchVerein::SuchListe_Click() {
    // Skipped while the list is disabled, as during the preselection in Form_Load.
    if (SuchListe->isEnabled()) SuchText->setFocus();
}

void SuchVerein::SuchText_KeyDown(int& KeyCode, int) {
    if (KeyCode == ui::vk::Return) {
        KeyCode = 0;
        CmdSuchen_Click();
    } else if (KeyCode == ui::vk::Escape) {
        KeyCode = 0;
        CmdAbbruch_Click();
    }
}

void SuchVerein::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    ZelModul::HilfeZeigen(QStringLiteral("Suche_Verein_Schuetze.html"));
}

void SuchVerein::CmdSuchen_Click() {
    const QString text = SuchText->text();
    // An empty text or a missing opener searches nothing; the window simply ends.
    if (AufrufKOl && !text.isEmpty()) {
        // Typed % and _ keep their pattern meaning; the text is a bound value.
        const int spalte = std::clamp(SuchListe->currentIndex(), 0, 3);
        const qint32 gefunden =
            rückruf_.suchen({QString::fromLatin1(suchSpalten[spalte]) + QStringLiteral(" LIKE ?"),
                             {QStringLiteral("%") + text + QStringLiteral("%")}});
        if (gefunden == 0) {
            const auto antwort = ui::msgBox(
                QStringLiteral("Keine Eintragungen gefunden!\r\nNach anderen Einträgen suchen?"),
                ui::Buttons::YesNo, ui::Icon::None, QStringLiteral("Suche erfolglos"));
            // Yes keeps the window open with the whole text selected for retyping.
            if (antwort == ui::Answer::Yes) {
                SuchText->setFocus();
                SuchText->setSelection(0, int(SuchText->text().size()));
                return;
            }
            rückruf_.aufheben(false);
        }
    }
    beenden();
}

void SuchVerein::CmdAbbruch_Click() {
    // Set before the callback runs, so a close it triggers is not refused.
    EndeErlaubt = true;
    if (AufrufKOl) rückruf_.aufheben(true);
    beenden();
}

void SuchVerein::beenden() {
    EndeErlaubt = true;
    // The opener is brought to the front before this window closes.
    ui::bringToFront(AufrufKOl);
    close();
}

void SuchVerein::Form_Deactivate() {
    // Once ending is allowed, losing the front closes the window.
    if (EndeErlaubt) {
        close();
        return;
    }
    // Otherwise it takes the front back and returns the focus to the text.
    ui::bringToFront(this);
    SuchText->setFocus();
}

void SuchVerein::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        Form_Activate();
        return;
    }
    // Only another window of the program takes the front from it; the help
    // viewer and the message boxes are no such window.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isActiveWindow() && kol::suche::programmFensterAktiv())
            Form_Deactivate();
    });
}

void SuchVerein::closeEvent(QCloseEvent* event) {
    // While the program is ending, the close is let through even without EndeErlaubt.
    if (!EndeErlaubt && !ui::programEnding()) {
        event->ignore();
        ui::bringToFront(this);
        SuchText->setFocus();
        return;
    }
    // The opener is enabled again on every accepted close.
    if (AufrufKOl) AufrufKOl->setEnabled(true);
    event->accept();
}
