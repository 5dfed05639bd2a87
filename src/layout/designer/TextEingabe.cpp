/*
 * Carries out the text commands on the designer model: the in-place editor's opening, typing and
 * closing, and the colour and font dialogs. A field counts as text only when its number lies
 * within the field count and its Typ is 0. The format commands change every text field that
 * BefehlsFelder returns, and every command that changes something sets Geaendert.
 */
#include "layout/designer/TextEingabe.h"

#include <vector>

#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/DesignMaus.h"
#include "layout/designer/DesignSeite.h"
#include "platform/ui/DialogService.h"

namespace {

bool textFeld(qint16 feld) {
    return feld >= 1 && feld <= ZelModul::FeldAnzahl() && Felder()[size_t(feld)].Typ == 0;
}

// The text fields a format command changes: the group's, else the current.
std::vector<qint16> textZiele(const Designer& d) {
    // Pictures among the command fields are dropped, so a mixed group changes only its text
    // fields; when none is left, the loops below change nothing.
    std::vector<qint16> z = BefehlsFelder(d);
    std::erase_if(z, [](qint16 feld) { return !textFeld(feld); });
    return z;
}

// The alignment is applied first; then the current text field is placed by its control index
// (FeldIndex), not by its field number.
void eingabePlatzieren(Designer& d) {
    AusrichtungAnwenden(d);
    if (textFeld(d.AktFeld))
        TextFeldPlatzieren(d, d.AktFeld, Felder()[size_t(d.AktFeld)].FeldIndex);
}

}  // namespace

void MenüTextEin_Click(Designer& d) {
    // A group or a current field that is not text does nothing; otherwise this takes the same path
    // as a double click on the field's control.
    if (d.MehrfachAuswahl || !textFeld(d.AktFeld)) return;
    TextFeld_DblClick(d, Felder()[size_t(d.AktFeld)].FeldIndex);
}

void EingabeFeld_Change(Designer& d, const QString& text) {
    if (!textFeld(d.AktFeld)) return;
    LayoutFeld& f = Felder()[size_t(d.AktFeld)];
    f.Text = text;
    d.Eingabe.Caption = text;
    if (FeldSteuerung* c = Steuerung(d, d.AktFeld)) {
        TextFeldFuellen(d, *c, f);
        // Example: a label 1500 twips wide at zoom 1.5 gives a box of 1500 + 300 = 1800 twips.
        d.Eingabe.Width = c->Width + 200 * double(d.Zoom);
    }
    d.Geaendert = true;
}

void EingabeFeld_Ende(Designer& d) {
    d.EingabeFeld = false;
    d.Eingabe.Visible = false;
    eingabePlatzieren(d);
}

void MenüTextFarbe_Click(Designer& d) {
    const bool akt = d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl();
    // The preset is the current field's colour even when that field is a picture; with no current
    // field the dialog starts at 0.
    long farbe = akt ? Felder()[size_t(d.AktFeld)].ForeColor : 0;
    if (!ui::dialogs().color(QStringLiteral("Farbe auswählen"), farbe)) return;
    for (qint16 feld : textZiele(d)) {
        Felder()[size_t(feld)].ForeColor = qint32(farbe);
        if (FeldSteuerung* c = Steuerung(d, feld)) c->ForeColor = qint32(farbe);
    }
    d.Geaendert = true;
}

void MenüTextSchriftart_Click(Designer& d) {
    // With several fields selected, the first one (index 1) becomes current, so the dialog is
    // preset from it.
    if (d.AuswahlAnzahl > 1) d.AktFeld = d.AuswahlFelder[1];
    if (d.AktFeld < 1 || d.AktFeld > ZelModul::FeldAnzahl()) return;
    const LayoutFeld& akt = Felder()[size_t(d.AktFeld)];
    ui::FontChoice wahl;
    wahl.name = akt.Font;
    wahl.size = akt.FontSize;
    wahl.italic = akt.FontItalic;
    wahl.bold = akt.FontBold;
    wahl.color = akt.ForeColor;
    if (!ui::dialogs().font(QStringLiteral("Schrift auswählen"), wahl)) return;
    for (qint16 feld : textZiele(d)) {
        LayoutFeld& f = Felder()[size_t(feld)];
        f.Font = wahl.name;
        f.FontSize = gerundet(wahl.size);
        f.FontItalic = wahl.italic;
        f.FontBold = wahl.bold;
        f.ForeColor = qint32(wahl.color);
        if (FeldSteuerung* c = Steuerung(d, feld)) TextFeldFuellen(d, *c, f);
        // In a group each changed field becomes current in turn before it is placed, so the last
        // one stays current after the loop.
        if (d.MehrfachAuswahl) d.AktFeld = feld;
        TextFeldPlatzieren(d, feld, f.FeldIndex);
    }
    d.Geaendert = true;
}
