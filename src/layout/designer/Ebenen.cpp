/*
 * Changes the stacking order of the page by reordering the field records. Record 0 never moves,
 * and fields 1 to n form the stack with field 1 at the back. A single current field is swapped
 * with a neighbour or moved to one end; a multiple selection is shifted one step or split off into
 * a block at one end. After each move the selection slots in AuswahlFelder and AktFeld are
 * rewritten to follow the moved records, and EbenenAnwenden is called. AuswahlStelle supplies a
 * field's slot in the selection, or 0 when the field is not selected.
 */
#include "layout/designer/Ebenen.h"

#include <algorithm>
#include <utility>

#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignSeite.h"

namespace {

bool gewaehlt(const Designer& d, qint16 feld) { return AuswahlStelle(d, feld) != 0; }

// Splits the fields into the selected ones and the rest, each keeping its
// order, the selected ones put at the back or the front; the selection and
// the current field follow them.
void teilen(Designer& d, bool nachVorn) {
    const qint16 n = ZelModul::FeldAnzahl();
    LayoutFeldListe gruppe, rest;
    // Only fields 1 to n are split; record 0 is put back at the front on the next line.
    for (qint16 i = 1; i <= n; ++i) (gewaehlt(d, i) ? gruppe : rest).push_back(Felder()[size_t(i)]);
    LayoutFeldListe neu(1, Felder()[0]);
    const LayoutFeldListe& erst = nachVorn ? rest : gruppe;
    const LayoutFeldListe& dann = nachVorn ? gruppe : rest;
    neu.insert(neu.end(), erst.begin(), erst.end());
    neu.insert(neu.end(), dann.begin(), dann.end());
    Felder() = std::move(neu);
    const qint16 k = qint16(gruppe.size());
    // Example: with n = 5 and k = 2 moved to the front, start is 3 and the new selection is fields
    // 4 and 5; moved to the back, start is 0 and it is fields 1 and 2.
    const qint16 start = nachVorn ? qint16(n - k) : 0;
    // Slot 0 of AuswahlFelder is a placeholder, so selection slots count from 1.
    d.AuswahlFelder.assign(1, 0);
    for (qint16 j = 1; j <= k; ++j) d.AuswahlFelder.push_back(qint16(start + j));
    d.AuswahlAnzahl = k;
    EbenenAnwenden(d);
    // With an empty group AktFeld keeps its old number.
    d.AktFeld = k >= 1 ? d.AuswahlFelder[1] : d.AktFeld;
}

// One record taken out at `von` and put in at `nach`.
void verschieben(qint16 von, qint16 nach) {
    // The record is taken out before the erase, so `nach` counts positions after the removal. With
    // n records, nach = n is then the end of the list.
    LayoutFeld f = std::move(Felder()[size_t(von)]);
    Felder().erase(Felder().begin() + von);
    Felder().insert(Felder().begin() + nach, std::move(f));
}

}  // namespace

void FelderTauschen(qint16 A, qint16 B) { std::swap(Felder()[size_t(A)], Felder()[size_t(B)]); }

void EbenenAnwenden(Designer&) {
    // The page is drawn in field order; the records carry their controls.
}

void MenüFeldEbene1hinter_Click(Designer& d) {
    const qint16 n = ZelModul::FeldAnzahl();
    if (!d.MehrfachAuswahl) {
        // Field 1 is already at the back, so AktFeld 1 does nothing.
        if (d.AktFeld < 2 || d.AktFeld > n) return;
        FelderTauschen(d.AktFeld, qint16(d.AktFeld - 1));
        EbenenAnwenden(d);
        --d.AktFeld;
        MarkierungSetzen(d);
        d.Geaendert = true;
        return;
    }
    // Going upwards, each selected field whose lower neighbour is unselected moves down one place.
    // Because its slot is rewritten first, the field left at i no longer counts as selected when i
    // + 1 is tested. A selected block that touches field 1 stays where it is.
    for (qint16 i = 2; i <= n; ++i) {
        const qint16 k = AuswahlStelle(d, i);
        if (k == 0 || gewaehlt(d, qint16(i - 1))) continue;
        d.AuswahlFelder[size_t(k)] = qint16(i - 1);
        FelderTauschen(i, qint16(i - 1));
        d.Geaendert = true;
    }
    EbenenAnwenden(d);
}

void MenüFeldEbene1vor_Click(Designer& d) {
    const qint16 n = ZelModul::FeldAnzahl();
    if (!d.MehrfachAuswahl) {
        if (d.AktFeld < 1 || d.AktFeld >= n) return;
        FelderTauschen(d.AktFeld, qint16(d.AktFeld + 1));
        EbenenAnwenden(d);
        ++d.AktFeld;
        MarkierungSetzen(d);
        d.Geaendert = true;
        return;
    }
    // The mirror of the loop above, going downwards so a selected block moves up by one as a
    // whole.
    for (qint16 i = qint16(n - 1); i >= 1; --i) {
        const qint16 k = AuswahlStelle(d, i);
        if (k == 0 || gewaehlt(d, qint16(i + 1))) continue;
        d.AuswahlFelder[size_t(k)] = qint16(i + 1);
        FelderTauschen(i, qint16(i + 1));
        d.Geaendert = true;
    }
    EbenenAnwenden(d);
}

void MenüFeldEbeneHintergrund_Click(Designer& d) {
    if (d.MehrfachAuswahl) {
        teilen(d, false);
    } else if (d.AktFeld >= 2 && d.AktFeld <= ZelModul::FeldAnzahl()) {
        // The fields from 1 to AktFeld - 1 each move up by one place.
        verschieben(d.AktFeld, 1);
        EbenenAnwenden(d);
        d.AktFeld = 1;
    }
    // Geaendert is set even when nothing moved, for example when AktFeld is already 1.
    d.Geaendert = true;
}

void MenüFeldEbeneVordergrund_Click(Designer& d) {
    const qint16 n = ZelModul::FeldAnzahl();
    if (d.MehrfachAuswahl) {
        teilen(d, true);
    } else if (d.AktFeld >= 1 && d.AktFeld < n) {
        verschieben(d.AktFeld, n);
        EbenenAnwenden(d);
        d.AktFeld = n;
    }
    d.Geaendert = true;
}

void MenüFeldEbeneBilderHinter_Click(Designer& d) {
    // Without at least one picture and one text field nothing changes, and no flag or selection is
    // touched.
    if (ZelModul::BildFeldAnzahl < 1 || ZelModul::TextFeldAnzahl < 1) return;
    // Fields with any non-zero Typ (pictures) go to the back of the stack. Each kind keeps its own
    // order, and record 0 is left out of the range.
    std::stable_partition(Felder().begin() + 1, Felder().end(),
                          [](const LayoutFeld& f) { return f.Typ != 0; });
    EbenenAnwenden(d);
    d.AktFeld = ZelModul::FeldAnzahl();
    AuswahlAufheben(d);
    d.StrgGedrueckt = false;
    MarkierungSetzen(d);
    AnkerZeigen(d, d.AktFeld);
    d.Geaendert = true;
}
