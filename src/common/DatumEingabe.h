#pragma once
#include <QColor>
#include <QDate>
#include <QLineEdit>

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
    void tippen(const QString& text);
    bool zeichen(QChar c);
    void verwerfen();
    void freigeben();

    const Art art_;
    bool verworfen_ = false;
    // A dead key's press was seen: its release refuses nothing more.
    bool toteTaste_ = false;
    // Set while tippen changes the text or the cursor itself.
    bool imTippen_ = false;
    // The masked input's places, with which of them were typed.
    ZelModul::DatumFormular form_;
    QColor grund_;
};
