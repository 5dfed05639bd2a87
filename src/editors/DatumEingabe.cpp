#include "editors/DatumEingabe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <utility>

#include "platform/ui/VbColor.h"
#include "state/ZelModulFarben.h"
#include "text/TextHelfer.h"

namespace {

constexpr int Laenge = 10;

// The positions of the two dots in "__.__.____".
constexpr int Punkt1 = 2, Punkt2 = 5;

bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

// The end (exclusive) of the part holding the place.
int teilEnde(int platz) { return platz < Punkt1 ? Punkt1 : platz < Punkt2 ? Punkt2 : Laenge; }

// What a key types, or nothing when it is no character: a key with Ctrl,
// Alt or Meta is a shortcut or an editing command, whatever text it carries.
QString getippt(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    // The numpad's separator types "," or "." by the keyboard layout.
    if ((e.modifiers() & Qt::KeypadModifier) &&
        (e.key() == Qt::Key_Comma || e.key() == Qt::Key_Period))
        return QStringLiteral(".");
    const QString t = e.text();
    if (t.isEmpty() || t.front().category() == QChar::Other_Control) return {};
    return t;
}

}  // namespace

DatumEingabe::DatumEingabe(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99.99.9999;_"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Characters removed or brought back by any other means (Backspace,
    // Delete, cut, undo) lift a refusal: what the field then shows counts.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (imTippen_) return;
        punktNach_ = -1;
        freigeben();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!imTippen_) punktNach_ = -1;
    });
}

void DatumEingabe::öffnen(const QString& text) {
    setText(text);
    selectAll();
    punktNach_ = -1;
    freigeben();
}

QDate DatumEingabe::datum() const {
    return verworfen_ ? QDate() : ZelModul::GetipptesDatum(displayText());
}

void DatumEingabe::einfügen(const QString& text) { tippen(text.trimmed()); }

void DatumEingabe::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        einfügen(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    if (const QString t = getippt(*e); !t.isEmpty()) {
        tippen(t);
        e->accept();
        return;
    }
    // The line edit moves, selects, deletes, copies and undoes; the text
    // a shortcut carries never reaches it, so that it does not type it and
    // leaves the key to the window.
    QKeyEvent ohneText(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                       e->nativeVirtualKey(), e->nativeModifiers(), QString(), e->isAutoRepeat(),
                       e->count());
    ohneText.setAccepted(true);
    QLineEdit::keyPressEvent(&ohneText);
    e->setAccepted(ohneText.isAccepted());
    // Backspace and Delete lift a refusal even where nothing is left to
    // remove, as in an emptied field.
    if (!isReadOnly() && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) freigeben();
}

void DatumEingabe::mouseReleaseEvent(QMouseEvent* e) {
    // The X primary selection, pasted where the middle button was pressed.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        einfügen(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void DatumEingabe::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The line edit's own entry, known by its caption in the line edit's
    // translation.
    const QString einfuegen = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) != einfuegen) continue;
        disconnect(a, &QAction::triggered, this, nullptr);
        connect(a, &QAction::triggered, this,
                [this] { einfügen(QGuiApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void DatumEingabe::dropEvent(QDropEvent* e) {
    if (isReadOnly() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    einfügen(e->mimeData()->text());
    // A copy: what the field refused stays where it came from.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void DatumEingabe::inputMethodEvent(QInputMethodEvent* e) {
    tippen(e->commitString());
    e->accept();
}

void DatumEingabe::tippen(const QString& text) {
    if (isReadOnly() || text.isEmpty()) return;
    imTippen_ = true;
    // Typing over a selection removes it first, and with it a refusal.
    if (hasSelectedText()) {
        del();
        freigeben();
    }
    for (QChar c : text) {
        if (!zeichen(c)) {
            verwerfen();
            break;
        }
    }
    imTippen_ = false;
}

bool DatumEingabe::zeichen(QChar c) {
    if (verworfen_) return false;
    const int pos = cursorPosition();
    const int punktNach = std::exchange(punktNach_, -1);
    if (istZiffer(c)) {
        // Right before a dot the digit goes into the next part.
        const int platz = pos == Punkt1 || pos == Punkt2 ? pos + 1 : pos;
        if (platz >= Laenge) return false;
        leeren(platz, teilEnde(platz));
        setCursorPosition(platz);
        insert(QString(c));
        // The part is whole and the mask has gone on past its dot.
        if (platz == Punkt1 - 1 || platz == Punkt2 - 1) punktNach_ = platz + 2;
        return true;
    }
    if (c != u'.' && c != u',') return false;
    // The "." that follows a part the mask has just ended.
    if (pos == punktNach) return true;
    if (pos > Punkt2) return false;
    // Inside the day or the month it ends the part after what stands
    // before it there; a part it would leave empty is none.
    const int ende = pos <= Punkt1 ? Punkt1 : Punkt2;
    const QString gezeigt = displayText();
    bool ziffer = false;
    for (int i = ende - 2; i < pos; ++i) ziffer = ziffer || istZiffer(gezeigt[i]);
    if (!ziffer) return false;
    leeren(pos, ende);
    setCursorPosition(ende + 1);
    return true;
}

void DatumEingabe::leeren(int von, int bis) {
    if (bis <= von) return;
    setSelection(von, bis - von);
    del();
}

void DatumEingabe::verwerfen() {
    QApplication::beep();
    if (verworfen_) return;
    verworfen_ = true;
    // The mark stays while the refusal holds.
    QPalette p = palette();
    grund_ = p.color(QPalette::Base);
    p.setColor(QPalette::Base, ui::vbColor(ZelModul::FarbeProblem));
    setPalette(p);
}

void DatumEingabe::freigeben() {
    if (!verworfen_) return;
    verworfen_ = false;
    QPalette p = palette();
    p.setColor(QPalette::Base, grund_);
    setPalette(p);
}
