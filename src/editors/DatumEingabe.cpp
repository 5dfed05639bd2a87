#include "editors/DatumEingabe.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "text/TextHelfer.h"

namespace {

constexpr int Laenge = 10;

// The positions of the two dots in "__.__.____".
constexpr int Punkt1 = 2, Punkt2 = 5;

bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

DatumEingabe::DatumEingabe(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99.99.9999;_"));
    // Every character comes as a key; a drop would pass the form's check.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

void DatumEingabe::öffnen(const QString& text) {
    setText(text);
    selectAll();
    verworfen_ = false;
}

QDate DatumEingabe::datum() const {
    return verworfen_ ? QDate() : ZelModul::GetipptesDatum(displayText());
}

void DatumEingabe::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        tippen(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    // What a line edit would insert: a character, not a shortcut.
    const QString t = e->text();
    const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (!isReadOnly() && !t.isEmpty() && t.front().category() != QChar::Other_Control &&
        mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier)) {
        tippen(t);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DatumEingabe::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The line edit's own entry, known by its caption in the line edit's
    // translation.
    const QString einfügen = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) != einfügen) continue;
        disconnect(a, &QAction::triggered, this, nullptr);
        connect(a, &QAction::triggered, this,
                [this] { tippen(QGuiApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void DatumEingabe::tippen(const QString& text) {
    for (QChar c : text) zeichen(c);
}

void DatumEingabe::zeichen(QChar c) {
    if (hasSelectedText()) del();
    // An emptied form starts a new date.
    const QString gezeigt = displayText();
    if (std::none_of(gezeigt.cbegin(), gezeigt.cend(), istZiffer)) verworfen_ = false;
    const int pos = cursorPosition();
    if (istZiffer(c)) {
        // The mask puts it into the next digit place, past a dot.
        if (pos < Laenge)
            insert(QString(c));
        else
            verworfen_ = true;
        return;
    }
    if (c != u'.') {
        verworfen_ = true;
        return;
    }
    // A "." right after a dot ends the part the mask has just ended, when
    // that part is whole; after a part that "." already ended it is one
    // too many.
    if (pos == Punkt1 + 1 || pos == Punkt2 + 1) {
        if (!istZiffer(gezeigt[pos - 3]) || !istZiffer(gezeigt[pos - 2])) verworfen_ = true;
        return;
    }
    // Inside the day or the month it ends the part: what stands behind it
    // there is no longer part of the date.
    const int punkt = pos <= Punkt1 ? Punkt1 : pos <= Punkt2 ? Punkt2 : -1;
    if (punkt < 0) {
        verworfen_ = true;
        return;
    }
    if (pos < punkt) {
        setSelection(pos, punkt - pos);
        del();
    }
    setCursorPosition(punkt + 1);
}
