/*
 * Reads a shooter's memberships and start rights to give the heading texts of a shooter sheet, and
 * fills the line list printed after them. Each function runs its queries with the ids bound as
 * parameters and only reads. StartrechtText and StartrechtTabelle first reset the list to a single
 * empty line. A list size above one therefore means at least one row was read, and that size
 * chooses the heading.
 */
#include "printing/StartrechtTexte.h"

#include "platform/db/Connection.h"

namespace druck {

namespace {

// Values are trimmed, so padded text fields print without surrounding spaces.
QString getrimmt(const db::Query& q, int spalte) { return q.value(spalte).toString().trimmed(); }

// One empty line stays in front of the lines read; callers test size() > 1 to see whether any row
// was found.
void leeren(StartrechtListe& zeilen) { zeilen.assign(1, StartrechtZeile{}); }

// One line per row, the number from the first column.
void nummernLesen(db::Query& q, StartrechtListe& zeilen) {
    while (q.next()) zeilen.push_back({getrimmt(q, 0), QString(), QString()});
}

}  // namespace

// Returns no text on the home membership. Otherwise the text comes from the last membership marked
// as home, in Mgl_ID order. Memberships whose club row is gone are not counted, and fewer than two
// give "", even when a home club is marked.
QString StammvereinText(db::Connection& c, qint32 schützeId, bool stamm) {
    if (stamm) return QString();
    db::Query q(c,
                QStringLiteral("SELECT Mgl_Stamm, VereinsAbk FROM Mitgliedschaft INNER JOIN "
                               "Vereinsliste ON Mgl_Verein_ID = VereinsID "
                               "WHERE Mgl_Schütze_ID = ? ORDER BY Mgl_ID"),
                {schützeId});
    int anzahl = 0;
    QString text;
    while (q.next()) {
        ++anzahl;
        if (q.value(0).toBool()) text = QStringLiteral("Stammverein:  ") + getrimmt(q, 1);
    }
    return anzahl < 2 ? QString() : text;
}

QString StartrechtText(db::Connection& c, qint32 schützeId, qint32 mglId, bool stamm,
                       StartrechtListe& zeilen) {
    leeren(zeilen);
    // On the home membership, every start right of the shooter across all his memberships, in
    // StB_ID order.
    if (stamm) {
        db::Query q(c,
                    QStringLiteral("SELECT StB_SpO_Nr FROM Mitgliedschaft INNER JOIN StartBerecht "
                                   "ON Mgl_ID = StB_Mgl_ID WHERE Mgl_Schütze_ID = ? "
                                   "ORDER BY StB_ID"),
                    {schützeId});
        nummernLesen(q, zeilen);
        return zeilen.size() > 1 ? QStringLiteral("keine Startber. für: ") : QString();
    }
    // Memberships are counted here without joining the club list; another membership's sheet needs
    // at least two of them and one marked as home.
    int anzahl = 0;
    bool hatStamm = false;
    {
        db::Query q(c,
                    QStringLiteral("SELECT Mgl_Stamm FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ?"),
                    {schützeId});
        while (q.next()) {
            ++anzahl;
            hatStamm = hatStamm || q.value(0).toBool();
        }
    }
    if (anzahl < 2 || !hatStamm) return QString();
    // Only the start rights of this membership, mglId.
    db::Query q(c,
                QStringLiteral("SELECT StB_SpO_Nr FROM StartBerecht WHERE StB_Mgl_ID = ? "
                               "ORDER BY StB_ID"),
                {mglId});
    nummernLesen(q, zeilen);
    return zeilen.size() > 1 ? QStringLiteral("Startber. für: ")
                             : QStringLiteral("keine Startberechtigung");
}

QString StartrechtTabelle(db::Connection& c, qint32 schützeId, StartrechtListe& zeilen) {
    leeren(zeilen);
    // The club is joined, not required: a club that is gone leaves its
    // abbreviation empty.
    db::Query q(c,
                QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez, VereinsAbk FROM (Mitgliedschaft "
                               "INNER JOIN StartBerecht ON Mgl_ID = StB_Mgl_ID) LEFT JOIN "
                               "Vereinsliste ON Mgl_Verein_ID = VereinsID "
                               "WHERE Mgl_Schütze_ID = ? "
                               "ORDER BY StB_SpO_Nr COLLATE JET, Mgl_Verein_ID, StB_ID"),
                {schützeId});
    while (q.next()) zeilen.push_back({getrimmt(q, 0), getrimmt(q, 1), getrimmt(q, 2)});
    return zeilen.size() > 1 ? QStringLiteral("Startberechtigungen: ") : QString();
}

}  // namespace druck
