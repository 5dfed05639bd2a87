#pragma once
#include <QDate>
#include <QLineEdit>

// The shooter editor's masked date input "__.__.____". A typed character
// goes where the form can hold it; one it cannot hold there (a letter, a
// fifth year digit, a "." in the year or a second one after a part) is not
// dropped silently: it marks the date as refused, until the clerk empties
// the form and types anew. So the keys that fitted never make another date.
class DatumEingabe : public QLineEdit {
    Q_OBJECT
  public:
    explicit DatumEingabe(QWidget* parent);

    // Shows a date with its whole text selected: typing replaces it.
    void öffnen(const QString& text);
    // The date typed, or a null date when the text is none or a key was
    // refused.
    QDate datum() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    // Typed or pasted characters, one at a time as keys.
    void tippen(const QString& text);
    void zeichen(QChar c);

    bool verworfen_ = false;
};
