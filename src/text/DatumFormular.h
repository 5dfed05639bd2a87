#pragma once
#include <QDate>
#include <QString>
#include <array>

namespace ZelModul {

// The form "__.__.____" of a typed date, filled one character at a time;
// "_" is an empty place. It holds the rule for every date the clerk types:
// the masked date field runs it on its places, a free text runs through an
// empty form.
//
// A digit goes where the form can hold it (right before a dot into the next
// part) and first empties the rest of its part, so that a part holds only
// what was typed into it. A "." or "," ends the day or month typed so far,
// or follows a part the last digit has just filled. Every other character,
// and one the form has no place for, is refused.
//
// The form remembers which places were typed: a year of two digits counts
// only when both were typed into it; a year kept, emptied in part or
// showing a digit after an empty place is none.
class DatumFormular {
  public:
    static constexpr int Laenge = 10;

    // An empty form.
    DatumFormular();
    // A form on a shown text ("dd.mm.yyyy" or with empty places): kept,
    // no place typed.
    explicit DatumFormular(const QString& gezeigt);

    const QString& text() const { return text_; }
    // The same places, typed alike (where a "." may follow is no part of it).
    bool gleich(const DatumFormular& andere) const {
        return text_ == andere.text_ && getippt_ == andere.getippt_;
    }

    // Takes one character at `cursor` and moves the cursor past it; false
    // when the form cannot take it there (the form is then unchanged). A
    // digit not `getippt` is one kept from before, put back in its place.
    bool zeichen(QChar c, int& cursor, bool getippt = true);
    // The form as shown after a change made by other means (deleting, undo):
    // a place that changed holds no typed digit.
    void angleichen(const QString& gezeigt);
    // The cursor was moved by other means: a "." no longer follows a part.
    void cursorBewegt() { punktNach_ = -1; }

    // The date the form holds, or a null date when it is none: a day and a
    // month of one or two digits ("_" counts as nothing there), a year of
    // four digits or of two typed ones (00–29: 2000–2029, 30–99:
    // 1930–1999), making a date of the calendar.
    QDate datum() const;

    // Whether an empty form takes every character of `text`, in order.
    static bool nimmt(const QString& text);

  private:
    void leeren(int von, int bis);

    QString text_;
    std::array<bool, Laenge> getippt_{};
    // Where a "." ends the part whose last digit has just been typed; -1
    // once the cursor has moved otherwise.
    int punktNach_ = -1;
};

}  // namespace ZelModul
