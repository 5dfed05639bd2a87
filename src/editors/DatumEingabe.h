#pragma once
#include <QColor>
#include <QDate>
#include <QLineEdit>

// The shooter editor's masked date input "__.__.____". Every way text comes
// in (keys, the numpad, every paste, the middle click, a drop) passes one
// check, character by character. A character goes where the form can hold
// it, "," counting as "."; a digit clears the rest of its part (day, month,
// year) first, so that a part holds only what was typed into it. A
// character the form cannot hold there refuses the date at once, with a
// beep and a mark, and keeps every later character out until the clerk
// removes characters; so the field never shows another date than the one
// it holds.
class DatumEingabe : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool verworfen READ verworfen)
  public:
    explicit DatumEingabe(QWidget* parent);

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
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

  private:
    void tippen(const QString& text);
    bool zeichen(QChar c);
    // Empties the places from..bis-1.
    void leeren(int von, int bis);
    void verwerfen();
    void freigeben();

    bool verworfen_ = false;
    // Set while tippen changes the text or the cursor itself.
    bool imTippen_ = false;
    // Where a "." ends the part the mask has just ended by its last digit;
    // -1 once the cursor has moved otherwise.
    int punktNach_ = -1;
    QColor grund_;
};
