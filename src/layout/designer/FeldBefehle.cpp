/*
 * Creates, deletes, copies, pastes and selects whole fields. New and pasted records go through
 * feldAnhaengen, which appends the record, numbers it within its kind (Typ 0 is text, anything
 * else a picture) and builds its control in d.TextFeld or d.BildFeld. Deleting erases records,
 * cuts both control arrays back to slot 0 and leaves the page to SeiteAusgeben. Copy fills
 * d.Ablage and AblageAnzahl, which paste reads back. Paste makes the pasted fields the selection
 * and sets the selection-kind flags that MenueStatusSetzen tests.
 */
#include "layout/designer/FeldBefehle.h"

#include <algorithm>
#include <functional>

#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/DesignBild.h"
#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "platform/print/Picture.h"

namespace {

// The largest qint16, so field numbers never overflow.
constexpr qint16 HoechsteFeldzahl = 32767;

QString textName(qint16 n) { return QStringLiteral("Text ") + QString::number(n); }

// A new control n of the array for the record, as its template makes it.
FeldSteuerung& steuerungAnlegen(std::vector<FeldSteuerung>& liste, qint16 n) {
    // Grows the array so index n exists; any slots that are skipped hold default controls. The
    // slot is then reset, dropping any control that was there before.
    if (liste.size() <= size_t(n)) liste.resize(size_t(n) + 1);
    FeldSteuerung& c = liste[size_t(n)];
    c = FeldSteuerung();
    c.Visible = true;
    return c;
}

// Appends the record as a new field with its control; returns its number.
qint16 feldAnhaengen(Designer& d, LayoutFeld f) {
    Felder().push_back(f);
    // The new record's number is FeldAnzahl taken after the push.
    const qint16 feld = ZelModul::FeldAnzahl();
    LayoutFeld& neu = Felder()[size_t(feld)];
    // A text field gets the next text index and its control filled from the record. A picture
    // takes its control size from FontSize (width) and ForeColor (height) times Zoom, for example
    // 735 x 615 at Zoom 1 for a new picture.
    if (neu.Typ == 0) {
        neu.FeldIndex = ++ZelModul::TextFeldAnzahl;
        TextFeldFuellen(d, steuerungAnlegen(d.TextFeld, neu.FeldIndex), neu);
    } else {
        neu.FeldIndex = ++ZelModul::BildFeldAnzahl;
        FeldSteuerung& c = steuerungAnlegen(d.BildFeld, neu.FeldIndex);
        c.Width = double(d.Zoom) * neu.FontSize;
        c.Height = double(d.Zoom) * neu.ForeColor;
    }
    return feld;
}

void neuesFeld(Designer& d, LayoutFeld f) {
    // At the cap nothing changes, not even the selection.
    if (ZelModul::FeldAnzahl() >= HoechsteFeldzahl) return;
    // Window coordinates become layout units. For example, MausX 1470 at Zoom 2 gives XPos 735.
    f.XPos = gerundet(d.MausX / double(d.Zoom));
    f.YPos = gerundet(d.MausY / double(d.Zoom));
    f.Anker = 1;
    f.Ausrichtung = 0;
    f.Bindung = 0;
    // A selection kept here would name fields no longer marked.
    AuswahlAufheben(d);
    // The count is taken before feldAnhaengen raises it, so with 3 text fields the new one is
    // named "Text 4".
    if (f.Typ == 0) f.Text = textName(qint16(ZelModul::TextFeldAnzahl + 1));
    d.AktFeld = feldAnhaengen(d, f);
    FeldPlatzieren(d, d.AktFeld);
    MarkierungSetzen(d);
    MenueStatusSetzen(d);
    d.Geaendert = true;
}

void feldEntfernen(qint16 feld) {
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    Felder().erase(Felder().begin() + feld);
}

// The picture of a pasted field: the placeholder for a bound photo, else its
// file (a failure is reported, the field pasted all the same).
void bildZeigen(Designer& d, qint16 feld) {
    const LayoutFeld& f = Felder()[size_t(feld)];
    if (f.Bindung == 0) {
        BildAnzeigen(d, feld);
    } else if (FeldSteuerung* c = Steuerung(d, feld)) {
        c->Picture = print::LoadPicture(PlatzhalterBild());
    }
}

}  // namespace

void MenüNeuText_Click(Designer& d) {
    LayoutFeld f;
    f.Typ = 0;
    f.Font = QStringLiteral("Arial");
    f.FontSize = NeuTextGroesse;
    f.FontBold = f.FontItalic = true;
    f.ForeColor = 0;
    neuesFeld(d, f);
}

void MenüNeuBild_Click(Designer& d) {
    LayoutFeld f;
    f.Typ = 1;
    f.FontSize = NeuBildBreite;
    f.ForeColor = NeuBildHoehe;
    f.FontBold = true;
    neuesFeld(d, f);
}

void FelderLoeschen(Designer& d) {
    if (d.MehrfachAuswahl) {
        // Copies selection slots 1 to AuswahlAnzahl. Sorting them downwards lets each erase leave
        // the lower numbers pointing at the same records: for {2, 5}, 5 goes first and 2 is still
        // the right field.
        std::vector<qint16> weg(d.AuswahlFelder.begin() + 1,
                                d.AuswahlFelder.begin() + 1 + d.AuswahlAnzahl);
        std::sort(weg.begin(), weg.end(), std::greater<>());
        // A field named twice is deleted once.
        weg.erase(std::unique(weg.begin(), weg.end()), weg.end());
        for (qint16 j : weg) {
            // AktFeld ends on the lowest deleted number.
            d.AktFeld = j;
            feldEntfernen(j);
        }
    } else {
        feldEntfernen(d.AktFeld);
    }
    // Field numbers changed: a kept selection would name other fields.
    AuswahlAufheben(d);
    d.StrgGedrueckt = false;
    // Only slot 0 of each control array is kept.
    d.BildFeld.resize(1);
    d.TextFeld.resize(1);
    if (ZelModul::FeldAnzahl() < 1) {
        ZelModul::TextFeldAnzahl = ZelModul::BildFeldAnzahl = 0;
        d.Anker.Visible = false;
        MenueStatusSetzen(d);
    } else {
        SeiteAusgeben(d);
    }
    d.Geaendert = true;
}

void MenüBearbKopie_Click(Designer& d) {
    d.Ablage.assign(1, LayoutFeld());
    // Fewer than two selected fields take the single-field path.
    if (d.AuswahlAnzahl < 2) d.MehrfachAuswahl = false;
    if (d.MehrfachAuswahl) {
        // A group fills Ablage from slot 0 with whole records, keeping their binding and position.
        // FeldIndex is zeroed because feldAnhaengen assigns a new one.
        d.Ablage.clear();
        for (qint16 i = 1; i <= d.AuswahlAnzahl; ++i) {
            LayoutFeld f = Felder()[size_t(d.AuswahlFelder[size_t(i)])];
            f.FeldIndex = 0;
            d.Ablage.push_back(f);
        }
        d.AblageAnzahl = d.AuswahlAnzahl;
    } else if (d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl()) {
        LayoutFeld f = Felder()[size_t(d.AktFeld)];
        f.FeldIndex = 0;
        f.Bindung = 0;
        f.XPos = f.YPos = 0;
        d.Ablage[0] = f;
        d.AblageAnzahl = 1;
    } else {
        d.AblageAnzahl = 0;  // nothing to copy: the emptied clipboard stays empty
    }
    MenueStatusSetzen(d);
}

void MenüBearbEinfüg_Click(Designer& d) {
    if (d.AblageAnzahl < 1) return;
    // Example: with 32760 fields there is room for 7, so a clipboard of 10 is refused outright.
    const qint32 limit = HoechsteFeldzahl - ZelModul::FeldAnzahl();
    if (d.AblageAnzahl > limit) return;
    d.AuswahlAnzahl = 0;
    d.AuswahlFelder.assign(1, 0);
    // AktFeld is set to the number the first pasted field will get.
    d.AktFeld = qint16(ZelModul::FeldAnzahl() + 1);
    MarkierungSetzen(d);
    const LayoutFeld seite = Felder()[0];
    int texte = 0, bilder = 0;
    for (qint16 j = 0; j < d.AblageAnzahl && size_t(j) < d.Ablage.size(); ++j) {
        LayoutFeld f = d.Ablage[size_t(j)];
        // Typ is cut to 0 or 1 so the Typ == 1 tests elsewhere see every pasted picture.
        f.Typ = f.Typ != 0 ? 1 : 0;
        if (d.AblageAnzahl == 1) {
            f.XPos = gerundet(d.MausX / double(d.Zoom));
            f.YPos = gerundet(d.MausY / double(d.Zoom));
            f.Bindung = 0;
            if (f.Typ == 0) f.Text = textName(qint16(ZelModul::TextFeldAnzahl + 1));
        } else {
            // A position at or beyond the page's width or height (record 0's XPos and YPos) is
            // reset to 300.
            if (f.XPos >= seite.XPos) f.XPos = 300;
            if (f.YPos >= seite.YPos) f.YPos = 300;
        }
        if (f.Typ != 0) f.Text.clear();
        const qint16 feld = feldAnhaengen(d, f);
        d.AuswahlFelder.push_back(feld);
        ++d.AuswahlAnzahl;
        d.AktFeld = feld;
        if (f.Typ != 0) {
            bildZeigen(d, feld);
            ++bilder;
        } else {
            ++texte;
        }
        FeldPlatzieren(d, feld);
        FeldMarkieren(d, feld, true);
    }
    const bool mehrere = d.AuswahlAnzahl > 1;
    d.MehrfachAuswahl = mehrere;
    d.StrgGedrueckt = false;
    // Example: 2 texts and 1 picture give only AuswahlGemischt. A single pasted field sets none of
    // the three flags, because mehrere is false.
    d.AuswahlGemischt = mehrere && texte > 0 && bilder > 0;
    d.AuswahlNurBilder = mehrere && texte == 0 && bilder > 1;
    d.AuswahlNurTexte = mehrere && texte > 1 && bilder == 0;
    d.Geaendert = true;
    MenueStatusSetzen(d);
}

void MenüBearbAlles_Click(Designer& d) {
    if (ZelModul::FeldAnzahl() == 0) return;
    d.AuswahlFelder.assign(1, 0);
    d.AuswahlAnzahl = 0;
    for (qint16 i = 1; i <= ZelModul::FeldAnzahl(); ++i) {
        ++d.AuswahlAnzahl;
        d.AuswahlFelder.push_back(i);
        FeldMarkieren(d, i, true);
    }
    // Takes the kind counts from the globals instead of counting the fields. AuswahlNurBilder and
    // AuswahlNurTexte need more than one field of that kind.
    const qint16 texte = ZelModul::TextFeldAnzahl, bilder = ZelModul::BildFeldAnzahl;
    d.MehrfachAuswahl = d.AuswahlAnzahl > 1;
    d.AuswahlGemischt = texte > 0 && bilder > 0;
    d.AuswahlNurBilder = texte == 0 && bilder > 1;
    d.AuswahlNurTexte = texte > 1 && bilder == 0;
    MenueStatusSetzen(d);
}
