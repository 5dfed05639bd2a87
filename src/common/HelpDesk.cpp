/*
 * Keeps the help window, which holds one text box in the colour scheme's table colour, font colour
 * and font. `laden` creates the window only when none is loaded, and `geladen` returns the loaded
 * one or null. `HilfeFehltSchreiben` appends a fixed notice to the box, line by line in bold or
 * normal weight. Each activation makes the box read-only, raises the window and focuses the box.
 * Closing and destruction both clear `ZelModul::HilfeGeladen`.
 */
#include "common/HelpDesk.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/DesignScaler.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulZustand.h"

namespace {

// The QPointer turns null once the window is deleted, which `WA_DeleteOnClose` does on close, so
// `laden` then builds a new one.
QPointer<HelpDesk> geladenesFenster;

// One line of the notice, and whether it is bold.
struct TextZeile {
    const char* text;
    bool fett;
};

const TextZeile hilfeFehlt[] = {
    {"Die Hilfedatei wurde leider nicht gefunden", true},
    {"Bitte stellen Sie unter 'Optionen - Verzeichnisse'", true},
    {"den Hilfepfad korrekt ein.", true},
    {"Bitte durchsuchen Sie dazu das Programmverzeichnis ", true},
    {"nach der Datei <\\Zelvon.chm>.", true},
    {"", false},
    {"Weitere Informationen erteilt:", false},
    {"", false},
    {"Kolvadinwerk Anwenderbetreuung", false},
    {"Am Schießstand 7", false},
    {"34567 Schützenberg", false},
    {"", false},
    {"Telefon: 05678 / 123 45", false},
    {"", false},
    {"E-Mail: hilfe@kolvadinwerk.example", false},
};

}  // namespace

HelpDesk* HelpDesk::geladen() { return geladenesFenster; }

HelpDesk* HelpDesk::laden() {
    // The loaded window is reused.
    if (!geladenesFenster) geladenesFenster = new HelpDesk;
    return geladenesFenster;
}

HelpDesk::HelpDesk()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      HelpBox(new QTextEdit(this)) {
    setObjectName("HelpDesk");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zelvon - Hilfe"));
    // Twips are converted to pixels for the starting size.
    resize(ui::twipsToPixels(QSize(6330, 4800)));
    ui::escapeCloses(this);
    HelpBox->setObjectName("HelpBox");
    auto* rahmen = new QVBoxLayout(this);
    rahmen->setContentsMargins(0, 0, 0, 0);
    rahmen->addWidget(HelpBox);

    QPalette farben = HelpBox->palette();
    farben.setColor(QPalette::Base, ui::vbColor(ZelModul::FarbeTabelle));
    farben.setColor(QPalette::Text, ui::vbColor(ZelModul::FarbeSchrift));
    HelpBox->setPalette(farben);
    HelpBox->setFont(QFont(ZelModul::SchriftName));
}

// Cleared here too, so the flag drops even when the window is destroyed without a close event.
HelpDesk::~HelpDesk() { ZelModul::HilfeGeladen = false; }

void HelpDesk::HilfeFehltSchreiben() {
    QTextCursor cursor(HelpBox->document());
    // Writes after any text already there, so a second call writes the notice twice.
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontFamilies({ZelModul::SchriftName});
    format.setFontPointSize(12);
    format.setForeground(ui::vbColor(ZelModul::FarbeSchrift));
    for (const TextZeile& zeile : hilfeFehlt) {
        // One format serves every line; only the weight changes, and each line ends in a new
        // block.
        format.setFontWeight(zeile.fett ? QFont::Bold : QFont::Normal);
        cursor.insertText(QString::fromUtf8(zeile.text), format);
        cursor.insertBlock();
    }
}

void HelpDesk::Form_Activate() {
    HelpBox->setReadOnly(true);
    ui::bringToFront(this);
    HelpBox->setFocus();
}

void HelpDesk::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Stops re-entry should `keepMinimumSize` resize the window again.
    if (imResize_) return;
    imResize_ = true;
    ui::keepMinimumSize(this, 6500, 5000);
    imResize_ = false;
}

void HelpDesk::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Runs only when the window gains activation, not when it loses it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void HelpDesk::closeEvent(QCloseEvent* event) {
    ZelModul::HilfeGeladen = false;
    event->accept();
}
