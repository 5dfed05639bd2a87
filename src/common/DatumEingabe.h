#pragma once
#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <vector>

#include "text/DatumFormular.h"

// A date input. Every way text comes in (keys, the numpad, every paste, the
// middle click, a drop, an input method) passes one check, character by
// character: the date form's (ZelModul::DatumFormular), "," and the
// numpad's separator counting as ".". A character the form cannot take
// there, a dead key too, refuses the date at once, with a beep and a mark,
// and keeps every later character out until the clerk removes characters;
// so the field never shows another date than the one it holds.
//
// Maske: the masked input "__.__.____", whose places are the form's.
// Frei: a free text, taken as long as an empty form takes it whole.
//
// The field knows which of its characters the clerk typed in this edit: a
// year counts as two digits only when both were typed. Undo and redo
// (Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y; the context menu) give back the text with
// what counted as typed in it.
class DatumEingabe : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool verworfen READ verworfen)
  public:
    enum class Art { Maske, Frei };
    explicit DatumEingabe(QWidget* parent, Art art = Art::Maske);

    // Shows a date with its whole text selected: typing replaces it.
    void öffnen(const QString& text);
    // The date shown, or a null date when it is none or a refusal holds.
    QDate datum() const;
    bool verworfen() const { return verworfen_; }
    // Pasted or dropped text at the cursor, over the selection: blanks and
    // line ends around it dropped, the rest taken as typed.
    void einfügen(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

  private:
    // What the field holds: its text, which characters of it were typed,
    // and where its cursor and selection are.
    struct Stand {
        QString text;
        ZelModul::DatumFormular form;  // Maske: its places
        QList<bool> getippt;           // Frei: for each character
        int cursor = 0;
        int auswahl = -1;  // the selection's start; -1: none
        int laenge = 0;
    };

    // `taste`: typed by a key, which joins the keys typed just before it
    // in one step to undo, as the line edit's own typing does.
    void tippen(const QString& text, bool taste = false);
    bool zeichen(QChar c);
    // Shows `text`, changing only the places that differ.
    void zeigen(const QString& text);
    // Follows a change the line edit made itself: what it changed is no
    // longer typed.
    void angleichen();
    void lageMerken();
    // Undo (`wieder` false) or redo one step.
    void zurueckgeben(bool wieder);
    void verwerfen();
    void freigeben();

    const Art art_;
    bool verworfen_ = false;
    // A dead key's press was seen: its release refuses nothing more.
    bool toteTaste_ = false;
    // Set while the field changes its text or cursor itself.
    bool imTippen_ = false;
    Stand stand_;
    // The states before each change since the field was opened, and those
    // undone since the last change.
    std::vector<Stand> zurueck_, vor_;
    // The last step was typed by keys, and the cursor stayed where they left it.
    bool serie_ = false;
    QColor grund_;
};
