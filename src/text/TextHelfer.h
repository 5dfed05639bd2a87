#pragma once
#include <QDate>
#include <QString>

// Text and date helpers of the shared module: they turn typed texts and
// texts from older files into the forms the club database stores.
namespace ZelModul {

// "dd.mm.yyyy" to a date. A missing part is 1, an unreadable number gives
// day 1, month 1 or year 1990, and parts out of range carry over; a date
// that cannot be formed is the zero date 30.12.1899. Never fails.
QDate DatumAusText(const QString& text);

// The date a typed or pasted text stands for, or a null date when it is
// none: blanks and line ends around it dropped, the rest typed character by
// character into an empty date form (DatumFormular), which takes or
// refuses it as the date fields do. Every date the clerk types passes here
// or through that form.
QDate GetipptesDatum(const QString& text);
inline bool DatumPruefen(const QString& text) { return GetipptesDatum(text).isValid(); }

// A text as the club database stores it: trimmed plus one blank, so that
// an empty text is a single blank.
inline QString Gespeichert(const QString& text) { return text.trimmed() + u' '; }

// The stored form of a cleaned text when it fits a column of `länge`
// characters, else `alt`, the value as it was: cleaning never makes a value
// too long to be written back.
inline QString GespeichertWennPasst(const QString& bereinigt, const QString& alt, int länge) {
    QString s = Gespeichert(bereinigt);
    return s.size() <= länge ? s : alt;
}

// Apostrophes become "_" (any one character in LIKE), the result trimmed.
QString HochkommaErsetzen(const QString& text);

// Digits only, with one blank where the first separator after a digit
// stood ("0123 / 45 67-8" -> "0123 45678"). Not trimmed.
QString TelefonFormatieren(const QString& text);

// At most one blank removed on each side of every hyphen, then blank runs
// cut to one blank. Not trimmed.
QString BindestrichBereinigen(const QString& text);

// Every run of blanks cut to one blank. Not trimmed.
QString LeerzeichenBereinigen(const QString& text);

// Which of the clean-ups above a stored text column gets; Wert: none.
enum class Regel { Wert, Bindestrich, Leerzeichen, Telefon };
QString Bereinigt(const QString& text, Regel regel);

// A text as the club database stores it: its blanks trimmed (vb::Trim, not
// tabs or line breaks) plus one blank, so that none is empty.
QString gespeichert(const QString& text);
// The same for a column of `länge` characters: a value whose stored form
// would not fit keeps its text as it was (`alt`).
inline QString gespeichert(const QString& bereinigt, const QString& alt, int länge) {
    QString s = gespeichert(bereinigt);
    return s.size() <= länge ? s : alt;
}

}  // namespace ZelModul
