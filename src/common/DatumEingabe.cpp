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
#include <functional>
#include <utility>

#include "platform/ui/VbColor.h"
#include "state/ZelModulFarben.h"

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

// -1 for undo, 1 for redo, 0 for any other key: the platform's keys, and
// Ctrl+Shift+Z and Ctrl+Y for redo on every platform.
int zurueckTaste(const QKeyEvent& e) {
    if (e.matches(QKeySequence::Undo)) return -1;
    const auto mod = e.modifiers() & ~Qt::KeypadModifier;
    if (e.matches(QKeySequence::Redo) ||
        (mod == (Qt::ControlModifier | Qt::ShiftModifier) && e.key() == Qt::Key_Z) ||
        (mod == Qt::ControlModifier && e.key() == Qt::Key_Y))
        return 1;
    return 0;
}

// Whether `alt` becomes `neu` by losing characters at `von`.
bool entferntBei(const QString& alt, const QString& neu, qsizetype von) {
    const qsizetype k = alt.size() - neu.size();
    return k > 0 && von >= 0 && von + k <= alt.size() &&
           QStringView(alt).left(von) == QStringView(neu).left(von) &&
           QStringView(alt).mid(von + k) == QStringView(neu).mid(von);
}

}  // namespace

DatumEingabe::DatumEingabe(QWidget* parent, Art art) : QLineEdit(parent), art_(art) {
    if (art_ == Art::Maske) setInputMask(QStringLiteral("99.99.9999;_"));
    angleichen();
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Characters removed by any other means (Backspace, Delete, cut) are
    // a step to undo and lift a refusal: what the field then shows counts.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (imTippen_) return;
        zurueck_.push_back(stand_);
        vor_.clear();
        serie_ = false;
        angleichen();
        stand_.form.cursorBewegt();
        freigeben();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (imTippen_) return;
        stand_.form.cursorBewegt();
        lageMerken();
        serie_ = false;
    });
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (imTippen_) return;
        lageMerken();
        serie_ = false;
    });
}

void DatumEingabe::öffnen(const QString& text) {
    imTippen_ = true;
    setText(text);
    selectAll();
    imTippen_ = false;
    // What it opens on is kept, not typed; its edit begins here.
    stand_ = Stand();
    angleichen();
    lageMerken();
    zurueck_.clear();
    vor_.clear();
    serie_ = false;
    freigeben();
}

QDate DatumEingabe::datum() const {
    if (verworfen_) return {};
    if (art_ == Art::Maske) return stand_.form.datum();
    // The free text runs through an empty form, each character as it came.
    ZelModul::DatumFormular form;
    int cursor = 0;
    for (qsizetype i = 0; i < stand_.text.size(); ++i)
        if (!form.zeichen(stand_.text[i], cursor, stand_.getippt.value(i))) return {};
    return form.datum();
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
    // Not the line edit's own undo, which knows nothing of what was typed.
    if (const int richtung = zurueckTaste(*e)) {
        zurueckgeben(richtung > 0);
        e->accept();
        return;
    }
    if (const QString t = getippt(*e); !t.isEmpty()) {
        tippen(t, true);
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
    // The line edit's own entries, known by their captions in the line
    // edit's translation.
    const QString einfuegen = QLineEdit::tr("&Paste"), rueck = QLineEdit::tr("&Undo"),
                  wieder = QLineEdit::tr("&Redo");
    for (QAction* a : menu->actions()) {
        const QString text = a->text().section(u'\t', 0, 0);
        std::function<void()> tun;
        if (text == einfuegen) {
            tun = [this] { einfügen(QGuiApplication::clipboard()->text()); };
        } else if (text == rueck || text == wieder) {
            const bool vor = text == wieder;
            a->setEnabled(!isReadOnly() && !(vor ? vor_ : zurueck_).empty());
            tun = [this, vor] { zurueckgeben(vor); };
        } else {
            continue;
        }
        disconnect(a, &QAction::triggered, this, nullptr);
        connect(a, &QAction::triggered, this, tun);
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

void DatumEingabe::tippen(const QString& text, bool taste) {
    if (isReadOnly() || text.isEmpty()) return;
    lageMerken();
    const Stand vorher = stand_;
    imTippen_ = true;
    // Typing over a selection removes it first, and with it a refusal.
    if (hasSelectedText()) {
        del();
        angleichen();
        freigeben();
    }
    for (QChar c : text) {
        if (!zeichen(c)) {
            verwerfen();
            break;
        }
    }
    imTippen_ = false;
    lageMerken();
    if (stand_.text == vorher.text && stand_.getippt == vorher.getippt &&
        stand_.form.gleich(vorher.form))
        return;
    if (!(taste && serie_)) zurueck_.push_back(vorher);
    vor_.clear();
    serie_ = taste;
}

bool DatumEingabe::zeichen(QChar c) {
    if (verworfen_) return false;
    if (art_ == Art::Frei) {
        // Shown as the form shows it: "," as ".".
        const QChar z = c == u',' ? QChar(u'.') : c;
        const int cursor = cursorPosition();
        QString danach = displayText();
        danach.insert(cursor, z);
        if (!ZelModul::DatumFormular::nimmt(danach)) return false;
        insert(QString(z));
        stand_.getippt.insert(cursor, true);
        stand_.text = displayText();
        return true;
    }
    int cursor = cursorPosition();
    if (!stand_.form.zeichen(c, cursor)) return false;
    zeigen(stand_.form.text());
    // Should the line edit show a place otherwise, that place is not typed.
    angleichen();
    setCursorPosition(cursor);
    return true;
}

void DatumEingabe::zeigen(const QString& text) {
    if (art_ == Art::Frei) {
        if (displayText() != text) setText(text);
        return;
    }
    // The places that differ: emptied, then filled where the text has a digit.
    const QString vorher = displayText();
    const auto platz = [](const QString& t, int i) { return i < t.size() ? t[i] : QChar(u'_'); };
    int von = 0, bis = ZelModul::DatumFormular::Laenge;
    while (von < bis && platz(vorher, von) == platz(text, von)) ++von;
    while (bis > von && platz(vorher, bis - 1) == platz(text, bis - 1)) --bis;
    if (von == bis) return;
    setSelection(von, bis - von);
    del();
    for (int i = von; i < bis; ++i) {
        const QChar c = platz(text, i);
        if (c < u'0' || c > u'9') continue;
        setCursorPosition(i);
        insert(QString(c));
    }
}

void DatumEingabe::angleichen() {
    const QString neu = displayText();
    if (art_ == Art::Maske) {
        stand_.form.angleichen(neu);
    } else if (neu != stand_.text) {
        // The line edit removes the selection, or characters beside the
        // cursor; whatever else changed counts as typed nowhere.
        const QString& alt = stand_.text;
        const qsizetype k = alt.size() - neu.size();
        qsizetype von = -1;
        for (const qsizetype v :
             {qsizetype(stand_.auswahl), stand_.cursor - k, qsizetype(stand_.cursor)})
            if (von < 0 && entferntBei(alt, neu, v)) von = v;
        if (von >= 0 && stand_.getippt.size() == alt.size())
            stand_.getippt.remove(von, k);
        else
            stand_.getippt = QList<bool>(neu.size(), false);
    }
    stand_.text = neu;
}

void DatumEingabe::lageMerken() {
    stand_.cursor = cursorPosition();
    stand_.auswahl = hasSelectedText() ? selectionStart() : -1;
    stand_.laenge = hasSelectedText() ? selectionLength() : 0;
}

void DatumEingabe::zurueckgeben(bool wieder) {
    if (isReadOnly()) return;
    // Like Backspace, the key lifts a refusal even with nothing to give back.
    freigeben();
    serie_ = false;
    std::vector<Stand>& von = wieder ? vor_ : zurueck_;
    if (von.empty()) return;
    lageMerken();
    (wieder ? zurueck_ : vor_).push_back(stand_);
    const Stand s = von.back();
    von.pop_back();
    imTippen_ = true;
    zeigen(s.text);
    if (s.auswahl < 0)
        setCursorPosition(s.cursor);
    else if (s.cursor == s.auswahl)
        setSelection(s.auswahl + s.laenge, -s.laenge);
    else
        setSelection(s.auswahl, s.laenge);
    imTippen_ = false;
    stand_ = s;
    stand_.form.cursorBewegt();
    // Should the line edit show a place otherwise, that place is not typed.
    angleichen();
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
