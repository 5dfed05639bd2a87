/*
 * Fills, blanks and copies the three texts of club rows and shooter rows from the current record
 * of a recordset. Each fill runs inside `still`, so an exception thrown while reading any field
 * blanks the row instead of reaching the caller.
 */
#include "lists/ListenHilfen.h"

#include <QDate>

namespace kol::listen {

QString feldText(db::Recordset& rs, const char* feld) {
    // A Null field gives an empty text; any other is trimmed, so a field of blanks alone also ends
    // up empty.
    const QVariant& wert = rs.value(QString::fromLatin1(feld));
    return wert.isNull() ? QString() : vb::Trim(wert.toString());
}

void leeren(Vl_Zeile* z) {
    z->setVL_Nummer(QStringLiteral(" "));
    z->setVl_Ort(QStringLiteral(" "));
    z->setVl_Verein(QStringLiteral(" "));
}

void leeren(Sl_Zeile* z) {
    z->setSl_MglNr(QStringLiteral(" "));
    z->setSl_Name(QStringLiteral(" "));
    z->setSl_Gebu(QStringLiteral(" "));
}

void vereinFuellen(Vl_Zeile* z, db::Recordset& rs, bool kurz) {
    if (!still([&] {
            const QString ort = feldText(rs, "Ort");
            z->setVL_Nummer(feldText(rs, "VNummer"));
            // With `kurz`, a place of 30 characters keeps its first 23; a shorter one stays whole.
            z->setVl_Ort(kurz ? ort.left(23) : ort);
            z->setVl_Verein(feldText(rs, "VereinsAbk"));
        }))
        leeren(z);
}

void schuetzeFuellen(Sl_Zeile* z, db::Recordset& rs) {
    if (!still([&] {
            const QVariant& geb = rs.value(QStringLiteral("M_GebDat"));
            // A Null birth date gives an empty text; otherwise 3 March 1980 reads 03.03.1980.
            const QString datum =
                geb.isNull() ? QString() : geb.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            z->setSl_MglNr(feldText(rs, "Mgl_MglNr"));
            z->setSl_Name(feldText(rs, "M_Name") + QStringLiteral(", ") +
                          feldText(rs, "M_Vorname"));
            z->setSl_Gebu(datum);
        }))
        leeren(z);
}

void texteKopieren(Vl_Zeile* von, Vl_Zeile* nach) {
    nach->setVL_Nummer(von->VL_Nummer());
    nach->setVl_Ort(von->Vl_Ort());
    nach->setVl_Verein(von->Vl_Verein());
}

void texteKopieren(Sl_Zeile* von, Sl_Zeile* nach) {
    nach->setSl_MglNr(von->Sl_MglNr());
    nach->setSl_Name(von->Sl_Name());
    nach->setSl_Gebu(von->Sl_Gebu());
}

}  // namespace kol::listen
