#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/Value.h"
#include "text/TextHelfer.h"

// The shooter editor's rules that need no window.
namespace kol::schuetze {

// A typed date passes as ZelModul::DatumPruefen says: the date input's
// prompt "_" counts as no digit.
using ZelModul::DatumPruefen;

// Class number, " - " and name of the class a birth date and sex give.
QString klasseText(const QDate& gebDat, bool weiblich);

// The shown Hochmeldung of a stored class number: " 0 - keine" for "0",
// else the number, " - " and the class's name ("?" when unknown).
QString hochmeldungText(const QString& hochmeld);

// The class number a Hochmeldung text stands for: the trimmed text before
// its first " -", "0" when it holds none.
QString hochmeldungNummer(const QString& text);

// The Hochmeldung choices for the shown class text (number " - " name):
// " 0 - keine", the classes from the own one towards rank 0 (never past a
// class of the other sign), then every class ranked above 100.
QStringList hochmeldungListe(const QString& klassenText, bool weiblich);

// The entry to select: the last whose leading number equals the shown
// text's, else the first.
int hochmeldungAuswahl(const QStringList& liste, const QString& gezeigt);

// The picture that stands for "no photo": NoPassBild.bmp in the program folder.
QString platzhalterBild();

// The date as the editor shows it; empty for no date.
QString datumText(const QDate& d);

// The found-names list's query for what is typed as surname and first name
// (prefixes; either may be empty, not both): the key of every matching
// shooter in name order.
struct FundAbfrage {
    QString sql;
    db::Params werte;
};
FundAbfrage fundNamenAbfrage(const QString& name, const QString& vorname);

}  // namespace kol::schuetze
