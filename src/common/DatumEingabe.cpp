#include "common/DatumEingabe.h"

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

// A key with Ctrl, Alt or Meta is a shortcut or an editing command,
// whatever text it carries.
bool istBefehl(const QKeyEvent& e) {
    return e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A dead key that would type: one that is no command.
bool istTotTaste(const QKeyEvent& e) {
    return e.key() >= Qt::Key_Dead_Grave && e.key() <= Qt::Key_Dead_Longsolidusoverlay &&
           !istBefehl(e);
}

// What a key types, or nothing when it is no character.
QString getippt(const QKeyEvent& e) {
    if (istBefehl(e)) return {};
    // The numpad's separator types "," or "." by the keyboard layout.
    if ((e.modifiers() & Qt::KeypadModifier) &&
        (e.key() == Qt::Key_Comma || e.key() == Qt::Key_Period))
        return QStringLiteral(".");
    const QString t = e.text();
    if (t.isEmpty() || t.front().category() == QChar::Other_Control) return {};
    return t;
}

}  // namespace

DatumEingabe::DatumEingabe(QWidget* parent, Art art) : QLineEdit(parent), art_(art) {
    if (art_ == Art::Maske) setInputMask(QStringLiteral("99.99.9999;_"));
    form_.angleichen(displayText());
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Characters removed or brought back by any other means (Backspace,
    // Delete, cut, undo) lift a refusal: what the field then shows counts.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (imTippen_) return;
        form_.angleichen(displayText());
        form_.cursorBewegt();
        freigeben();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!imTippen_) form_.cursorBewegt();
    });
}

void DatumEingabe::öffnen(const QString& text) {
    setText(text);
    selectAll();
    // What it opens on is kept, not typed.
    form_ = ZelModul::DatumFormular(displayText());
    freigeben();
}

QDate DatumEingabe::datum() const {
    if (verworfen_) return {};
    return art_ == Art::Maske ? form_.datum() : ZelModul::GetipptesDatum(displayText());
}

void DatumEingabe::einfügen(const QString& text) { tippen(text.trimmed()); }

void DatumEingabe::keyPressEvent(QKeyEvent* e) {
    // A dead key puts an accent on what follows, which the form cannot
    // take: it is refused as the character it stands for.
    if (istTotTaste(*e)) {
        toteTaste_ = true;
        tippen(QString(QChar::ReplacementCharacter));
        e->accept();
        return;
    }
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

void DatumEingabe::keyReleaseEvent(QKeyEvent* e) {
    // On X11 the compose input method keeps the press of a dead key to
    // itself and passes the next key on when they make no character
    // together: the release is all the field sees of it.
    if (istTotTaste(*e) && !std::exchange(toteTaste_, false))
        tippen(QString(QChar::ReplacementCharacter));
    QLineEdit::keyReleaseEvent(e);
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
    // A compose sequence begun (a dead key waiting for its letter) is
    // refused as the dead key itself.
    tippen(e->preeditString().isEmpty() ? e->commitString() : e->preeditString());
    e->accept();
}

void DatumEingabe::tippen(const QString& text) {
    if (isReadOnly() || text.isEmpty()) return;
    imTippen_ = true;
    // Typing over a selection removes it first, and with it a refusal.
    if (hasSelectedText()) {
        del();
        form_.angleichen(displayText());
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
    if (art_ == Art::Frei) {
        // Shown as the form shows it: "," as ".".
        const QChar z = c == u',' ? QChar(u'.') : c;
        QString danach = displayText();
        danach.insert(cursorPosition(), z);
        if (!ZelModul::DatumFormular::nimmt(danach)) return false;
        insert(QString(z));
        return true;
    }
    const QString vorher = form_.text();
    int cursor = cursorPosition();
    if (!form_.zeichen(c, cursor)) return false;
    // The places the form changed: emptied, then filled where it put a digit.
    const QString& neu = form_.text();
    int von = 0, bis = ZelModul::DatumFormular::Laenge;
    while (von < bis && vorher[von] == neu[von]) ++von;
    while (bis > von && vorher[bis - 1] == neu[bis - 1]) --bis;
    if (von < bis) {
        setSelection(von, bis - von);
        del();
        for (int i = von; i < bis; ++i) {
            if (neu[i] == u'_' || neu[i] == u'.') continue;
            setCursorPosition(i);
            insert(QString(neu[i]));
        }
    }
    // Should the line edit show a place otherwise, that place is not typed.
    form_.angleichen(displayText());
    setCursorPosition(cursor);
    return true;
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
