/*
 * Builds the SQL for the club list, the shooter list of one club and the shooter search, and the
 * text comparison behind the type-ahead search. User input only ever goes into bound values: text
 * is inserted for conditions only as the LIKE clauses built here and the caller's condition. ORDER
 * BY is added only for the three sort columns per list, with JET collation on text. For
 * type-ahead, tippSpalte picks the column, and tippVergleich compares folded prefixes so that, on
 * a list sorted ascending, the walk can stop at the first larger first letter.
 */
#include "lists/ListenAbfragen.h"

#include <QStringList>

#include "platform/db/TextCompare.h"

namespace kol {

namespace {

// Text columns sort with the collation the office expects; dates as stored.
QString ordnung(const QString& spalte) {
    // The birth date sorts by its stored value with no collation; sorting by name also sorts by
    // first name within equal names.
    if (spalte == QLatin1String("M_GebDat")) return spalte;
    if (spalte == QLatin1String("M_Name"))
        return QStringLiteral("M_Name COLLATE JET, M_Vorname COLLATE JET");
    return spalte + QStringLiteral(" COLLATE JET");
}

QString wo(const QString& bedingung) {
    // An empty condition adds nothing, so the query selects every row; any other condition is put
    // in brackets after WHERE.
    return bedingung.isEmpty() ? QString() : QStringLiteral(" WHERE (") + bedingung + u')';
}

}  // namespace

std::unique_ptr<db::Recordset> schuetzenSucheÖffnen(db::Connection& c, const QString& name,
                                                    const QString& vorname) {
    QStringList teile;
    db::Params werte;
    if (!name.isEmpty()) {
        teile << QStringLiteral("Schuetzendaten.M_Name LIKE ?");
        // Each text is wrapped in % to give a contains match; it is not escaped, so typed % and _
        // still work as wildcards.
        werte.push_back(u'%' + name + u'%');
    }
    if (!vorname.isEmpty()) {
        teile << QStringLiteral("Schuetzendaten.M_Vorname LIKE ?");
        werte.push_back(u'%' + vorname + u'%');
    }
    return std::make_unique<db::Recordset>(
        c,
        QStringLiteral("SELECT Schuetzendaten.M_Name, Schuetzendaten.M_Vorname, "
                       "Vereinsliste.VereinsAbk, "
                       "Vereinsliste.VereinsID, Mitgliedschaft.Mgl_ID FROM (Schuetzendaten "
                       "INNER JOIN Mitgliedschaft ON Schuetzendaten.M_ID = "
                       "Mitgliedschaft.Mgl_Schütze_ID) "
                       "INNER JOIN Vereinsliste ON Vereinsliste.VereinsID = "
                       "Mitgliedschaft.Mgl_Verein_ID "
                       "WHERE ") +
            teile.join(QStringLiteral(" AND ")),
        werte);
}

Enthält enthältBedingung(const std::vector<std::pair<QString, QString>>& spaltenWerte) {
    Enthält e;
    QStringList teile;
    for (const auto& [spalte, wert] : spaltenWerte) {
        if (wert.isEmpty()) continue;
        // Each value is escaped with likeEscape before being wrapped in %, so its own % and _
        // match only themselves; an empty value adds no clause, and all empty values give an empty
        // condition.
        teile << spalte + QStringLiteral(" LIKE ? ESCAPE '\\'");
        e.werte.push_back(u'%' + db::likeEscape(wert) + u'%');
    }
    e.bedingung = teile.join(QStringLiteral(" AND "));
    return e;
}

QString vereinSortSpalte(int zelle) {
    switch (zelle) {
        case 0:
            return QStringLiteral("VNummer");
        case 1:
            return QStringLiteral("Ort");
        case 2:
            return QStringLiteral("VereinsAbk");
        default:
            return {};
    }
}

QString schuetzenSortSpalte(int zelle) {
    switch (zelle) {
        case 0:
            return QStringLiteral("Mgl_MglNr");
        case 1:
            return QStringLiteral("M_Name");
        case 2:
            return QStringLiteral("M_GebDat");
        default:
            return {};
    }
}

std::unique_ptr<db::Recordset> vereinListeÖffnen(db::Connection& c, const QString& bedingung,
                                                 const db::Params& werte, const QString& sortNach) {
    QString sql = QStringLiteral("SELECT * FROM Vereinsliste") + wo(bedingung);
    // The ORDER BY is added only when sortNach equals one of the three column names; an empty or
    // unknown name leaves the list unsorted, and the names differ, so it is added at most once.
    for (int i = 0; i < 3; ++i)
        if (vereinSortSpalte(i) == sortNach)
            sql += QStringLiteral(" ORDER BY ") + ordnung(sortNach);
    return std::make_unique<db::Recordset>(c, sql, werte);
}

std::unique_ptr<db::Recordset> schuetzenListeÖffnen(db::Connection& c, qint32 vereinsID,
                                                    const QString& bedingung,
                                                    const db::Params& werte,
                                                    const QString& sortNach) {
    QString sql = QStringLiteral(
        "SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft "
        "ON Schuetzendaten.M_ID = Mitgliedschaft.Mgl_Schütze_ID "
        "WHERE Mitgliedschaft.Mgl_Verein_ID = ?");
    // The club ID is bound first because its placeholder comes first; the filter's values follow
    // in their own order, and are left out when the condition is empty.
    db::Params alle{vereinsID};
    if (!bedingung.isEmpty()) {
        sql += QStringLiteral(" AND (") + bedingung + u')';
        alle.insert(alle.end(), werte.begin(), werte.end());
    }
    for (int i = 0; i < 3; ++i)
        if (schuetzenSortSpalte(i) == sortNach)
            sql += QStringLiteral(" ORDER BY ") + ordnung(sortNach);
    return std::make_unique<db::Recordset>(c, sql, alle);
}

QString tippSpalte(const QString& sortNach) {
    // The six sort columns of both lists are returned unchanged, the number columns included; the
    // birth date and any other name give an empty result, which means no type-ahead.
    if (sortNach == QLatin1String("M_GebDat")) return {};
    for (int i = 0; i < 3; ++i)
        if (vereinSortSpalte(i) == sortNach || schuetzenSortSpalte(i) == sortNach) return sortNach;
    return {};
}

QString jetFaltung(const QString& text) {
    // The same folding as the collation's sort (see TextCompare.cpp).
    static const char basis[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
    QString aus;
    aus.reserve(text.size());
    for (QChar c : text) {
        // Each character is lowercased first, so upper-case accented letters also land in the 0xE0
        // to 0xFF range; æ, þ and ß become two letters, ÷ and anything outside the range stay as
        // they are.
        const char16_t u = c.toLower().unicode();
        // The table is indexed by u - 0xE0, so its 32 entries cover 0xE0 to 0xFF.
        if (u == 0xE6)
            aus += QLatin1String("ae");
        else if (u == 0xFE)
            aus += QLatin1String("th");
        else if (u == 0xDF)
            aus += QLatin1String("ss");
        else if (u >= 0xE0 && u <= 0xFF && u != 0xF7)
            aus += QLatin1Char(basis[u - 0xE0]);
        else
            aus += QChar(u);
    }
    return aus;
}

TippTreffer tippVergleich(const QVariant& wert, const QString& kette) {
    // A null value or an empty chain never matches and never stops the walk.
    if (wert.isNull() || kette.isEmpty()) return TippTreffer::Weiter;
    QString text = wert.toString();
    qsizetype leer = 0;
    while (leer < text.size() && text.at(leer) == u' ') ++leer;
    // Leading spaces are removed so a stored value with leading spaces still matches its first
    // letter; a value of only spaces becomes empty and gives Weiter.
    text.remove(0, leer);
    const QString gefaltet = jetFaltung(text), gesucht = jetFaltung(kette);
    if (gefaltet.startsWith(gesucht)) return TippTreffer::Gefunden;
    // Only the first letters decide: the walk goes on through the chain's
    // first letter and stops at the first later one.
    if (gefaltet.left(1) > gesucht.left(1)) return TippTreffer::Vorbei;
    return TippTreffer::Weiter;
}

}  // namespace kol
