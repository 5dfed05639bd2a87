#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

// The queries of the main window's two lists and of the shooter search, and
// the text comparison of the type-ahead search. No widgets here.
namespace kol {

// The sort columns the lists offer, by head-row cell 0..2; empty for any
// other cell. Only these names ever reach an ORDER BY.
QString vereinSortSpalte(int zelle);
QString schuetzenSortSpalte(int zelle);

// The club list: every club that passes the condition (empty: all), in the
// order of `sortNach` (one of vereinSortSpalte's columns).
std::unique_ptr<db::Recordset> vereinListeÖffnen(db::Connection& c, const QString& bedingung,
                                                 const db::Params& werte, const QString& sortNach);

// The memberships of one club joined with their shooters, under the
// condition (empty: all), in the order of `sortNach` (then by first name when
// sorted by name). The shooter editor reopens the list through this too.
std::unique_ptr<db::Recordset> schuetzenListeÖffnen(db::Connection& c, qint32 vereinsID,
                                                    const QString& bedingung,
                                                    const db::Params& werte,
                                                    const QString& sortNach);

// "Suche nach Schützen": every membership of the shooters whose name and
// first name contain the typed texts (an empty text asks nothing of its
// column), with the club's abbreviation and ID and the membership's ID.
// Typed % and _ keep their pattern meaning; the texts are bound values.
std::unique_ptr<db::Recordset> schuetzenSucheÖffnen(db::Connection& c, const QString& name,
                                                    const QString& vorname);

// A list condition on the columns named, each containing its value as it
// stands (a stored value never acts as a pattern); empty values ask nothing.
// The hand-over of a search result narrows the lists with it.
struct Enthält {
    QString bedingung;
    db::Params werte;
};
Enthält enthältBedingung(const std::vector<std::pair<QString, QString>>& spaltenWerte);

// A list filter: an SQL condition with ? placeholders and the values bound
// to them. What a user typed only ever travels in `werte`.
struct ListenFilter {
    QString bedingung;
    db::Params werte;
    bool leer() const { return bedingung.isEmpty(); }
    void leeren() {
        bedingung.clear();
        werte.clear();
    }
};

// The column the type-ahead search compares for a sort column; empty when
// that list has no type-ahead for it.
QString tippSpalte(const QString& sortNach);

// Type-ahead: does a stored value begin with the typed chain, and has the
// walk through the sorted list passed every value that could? Compared as
// the list is sorted (case and umlauts folded as the JET collation does).
enum class TippTreffer { Weiter, Gefunden, Vorbei };
TippTreffer tippVergleich(const QVariant& wert, const QString& kette);

// The text as the JET collation compares it at first: lower case, accented
// Latin letters as their base letter, "ß" as "ss".
QString jetFaltung(const QString& text);

}  // namespace kol
