/*
 * Turns mouse presses, moves and releases on field controls and on the empty page into edits of
 * the layout records. A press picks one of four drag modes: FeldZiehen (moving fields),
 * GroesseZiehen (resizing a picture), RahmenZiehen (the rubber band) or RandZiehen (a margin
 * line). Moves then drive that mode, and the release commits it and clears its flag. Field
 * positions are kept in page twips in Felder(); control and canvas coordinates are those twips
 * times d.Zoom, offset by the scroll bars. Each edit writes the record first, then places the
 * control again from the record, so the screen follows the saved values.
 */
#include "layout/designer/DesignMaus.h"

#include <cmath>

#include "layout/designer/DesignBild.h"
#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/MenueStatus.h"
#include "state/ZelModulDateisystem.h"

namespace {

// These are the values of the Button argument.
constexpr int Links = 1, Rechts = 2;
constexpr qint32 Mindestmass = 20;      // a picture side, page twips
// The clamp only limits the top end, and only the top and bottom margins pass through it.
constexpr qint32 SpalteGrenze = 32767;  // top and bottom margins are 16-bit

// In kinds 7 to 9, vertical moves ignore the margins, and a lone text field may also leave the
// side margins.
bool protokoll(const Designer& d) { return d.LayoutNummer >= 7 && d.LayoutNummer <= 9; }

FeldSteuerung* steuerung(Designer& d, FeldArt art, qint16 index) {
    auto& liste = art == FeldArt::Text ? d.TextFeld : d.BildFeld;
    // Index 0 is the placeholder slot, so both 0 and indices past the list end give nullptr.
    if (index < 1 || size_t(index) >= liste.size()) return nullptr;
    return &liste[size_t(index)];
}

void auswahlLeeren(Designer& d) {
    d.AuswahlAnzahl = 0;
    // Slot 0 is kept as a placeholder, so the selected fields sit at indices 1..AuswahlAnzahl.
    d.AuswahlFelder.assign(1, 0);
}

void alleFlaggenAus(Designer& d) {
    d.MehrfachAuswahl = d.StrgGedrueckt = false;
    d.AuswahlGemischt = d.AuswahlNurBilder = d.AuswahlNurTexte = false;
}

// --- field press, click, move, release -------------------------------------

void resizeStarten(Designer& d, const FeldSteuerung& c) {
    d.GroesseZiehen = true;
    // The drag start is the control's top-left corner, not the mouse. rahmenZiehen then measures
    // the new box from that fixed corner.
    d.ZiehStartX = float(c.Left);
    d.ZiehStartY = float(c.Top);
    d.ZiehRahmen.Left = c.Left;
    d.ZiehRahmen.Top = c.Top;
    d.ZiehRahmen.Width = c.Width;
    d.ZiehRahmen.Height = c.Height;
}

void feldDown(Designer& d, FeldArt art, qint16 index, int button, int shift, float X, float Y) {
    // Ctrl comes with the event: a key released elsewhere cannot stick.
    d.StrgGedrueckt = (shift & ShiftStrg) != 0;
    // A Ctrl press does nothing here. The Click that follows it adds the field to the selection or
    // removes it.
    if (d.StrgGedrueckt) return;
    KontextMenuesSchliessen(d);
    const qint16 feld = FeldVonSteuerung(art, index);
    FeldSteuerung* c = steuerung(d, art, index);
    if (feld == 0 || !c) return;
    d.AktFeld = feld;
    if (art == FeldArt::Bild) {
        // A nonzero pointer left by zonenTest means the press landed in a resize zone, so any
        // button starts a resize instead of a move.
        if (d.MousePointer != 0) {
            resizeStarten(d, *c);
            return;
        }
        d.MousePointer = 0;
    }
    // A group is kept only when the pressed field already belongs to it. A press anywhere else
    // makes this field the only current one.
    if (!d.MehrfachAuswahl || AuswahlStelle(d, feld) == 0) {
        MarkierungSetzen(d);
        AnkerZeigen(d, d.AktFeld);
        auswahlLeeren(d);
        if (art == FeldArt::Bild)
            alleFlaggenAus(d);
        else
            d.MehrfachAuswahl = false;
    }
    MenueStatusSetzen(d);
    // The guard keeps the first press point as the drag start if a second press arrives during a
    // drag.
    if (button == Links && !d.FeldZiehen) {
        d.FeldZiehen = true;
        d.ZiehStartX = X;
        d.ZiehStartY = Y;
    }
    if (button == Rechts) {
        // The menu opens at the press point on a picture and at the lower-right corner of a text.
        // Both positions are shifted by the scroll values into window coordinates; for example, a
        // text at Left 2000 with Width 500 and HScroll 300 puts the menu at 2200.
        const double hs = d.HScroll.Value, vs = d.VScroll.Value;
        const double left = art == FeldArt::Bild ? c->Left + X - hs : c->Left + c->Width - hs;
        const double top = art == FeldArt::Bild ? c->Top + Y - vs : c->Top + c->Height - vs;
        TafelOeffnen(d, d.KontextFeldOrt, d.KontextFeld, KontextFeldBreite, KontextFeldHoehe, left,
                     top);
    }
}

void feldClick(Designer& d, FeldArt art, qint16 index) {
    const qint16 feld = FeldVonSteuerung(art, index);
    if (feld == 0) return;
    const qint16 s = AuswahlStelle(d, feld);
    // Ctrl-click on a selected field takes it out of the list. AuswahlStelle gives 0 for a field
    // that is not selected.
    if (s != 0 && d.StrgGedrueckt) {
        d.AuswahlFelder.erase(d.AuswahlFelder.begin() + s);
        --d.AuswahlAnzahl;
        AuswahlZeigen(d);
    } else if (s == 0) {
        ++d.AuswahlAnzahl;
        // Cutting the list to the new count before push_back puts the field at index
        // AuswahlAnzahl. For example, [0] with count 0 becomes [0, feld] with count 1.
        d.AuswahlFelder.resize(size_t(d.AuswahlAnzahl));
        d.AuswahlFelder.push_back(feld);
        // Current before the menu state is set, so it fits the new field.
        d.AktFeld = feld;
        AuswahlZeigen(d);
    }
}

// Moves field k by the canvas distance (mx, my) when its anchor point may
// follow; `seitlich` false keeps it from moving sideways.
void feldVerschieben(Designer& d, qint16 k, double dx, double dy, bool seitlich, bool allein) {
    const LayoutFeld& s = Felder()[0];
    LayoutFeld& f = Felder()[size_t(k)];
    double mx = dx, my = dy;
    if (!seitlich) {
        mx = 0;
    } else {
        // The step is turned into page twips. At zoom 2, dx 100 and XPos 1000 give nx 1050, which
        // is accepted only between the left margin and the page width minus the right margin.
        const double nx = dx / d.Zoom + f.XPos;
        const bool innen = s.ForeColor <= nx && nx <= double(s.XPos) - s.FontSize;
        if (innen || (allein && f.Typ == 0 && protokoll(d)))
            f.XPos = gerundet(nx);
        else
            mx = 0;
    }
    const double ny = dy / d.Zoom + f.YPos;
    // The bottom bound is the page height minus the bottom margin, and the top bound is the top
    // margin.
    if (protokoll(d) || (s.Bindung <= ny && ny <= double(s.YPos) - s.Anker))
        f.YPos = gerundet(ny);
    else
        my = 0;
    // AktFeld is set because FeldPlatzieren, called later on release, aligns only the current
    // field.
    d.AktFeld = k;
    if (FeldSteuerung* c = Steuerung(d, k)) {
        c->Left += mx;
        c->Top += my;
    }
    AnkerZeigen(d, k);
    d.Geaendert = true;
}

void feldZiehen(Designer& d, FeldArt art, qint16 index, float X, float Y) {
    // X is measured inside the control, and the control moves by the same step, so this difference
    // is the movement since the last move rather than since the press.
    const double dx = gerundet(double(X) - d.ZiehStartX);
    const double dy = gerundet(double(Y) - d.ZiehStartY);
    const qint16 g = FeldVonSteuerung(art, index);
    if (d.MehrfachAuswahl) {
        // If the grabbed field is aligned, the whole group moves only up and down. Otherwise each
        // field's own alignment decides.
        const bool gAusgerichtet = g >= 1 && Felder()[size_t(g)].Ausrichtung != 0;
        for (qint16 k = 1; k <= d.AuswahlAnzahl && size_t(k) < d.AuswahlFelder.size(); ++k) {
            const qint16 feld = d.AuswahlFelder[size_t(k)];
            // Entries that no longer name an existing field are skipped.
            if (feld < 1 || feld > ZelModul::FeldAnzahl()) continue;
            const bool seitlich = !gAusgerichtet && Felder()[size_t(feld)].Ausrichtung == 0;
            feldVerschieben(d, feld, dx, dy, seitlich, false);
        }
    } else if (d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl()) {
        feldVerschieben(d, d.AktFeld, dx, dy, Felder()[size_t(d.AktFeld)].Ausrichtung == 0, true);
    }
}

// The zone test: the pointer for a mouse at X, Y inside a picture.
void zonenTest(Designer& d, const FeldSteuerung& c, float X, float Y) {
    // The resize zones are 30 page twips deep at the right and bottom edges. At zoom 1 and Width
    // 600, X from 570 up counts as the right zone.
    const float tiefe = 30 * d.Zoom;
    const bool rechts = X >= float(c.Width) - tiefe, unten = Y >= float(c.Height) - tiefe;
    // The pointer is 9 for the right zone, 7 for the bottom zone, 8 where both meet, and 0
    // elsewhere.
    d.MousePointer = rechts && unten ? 8 : rechts ? 9 : unten ? 7 : 0;
}

void rahmenZiehen(Designer& d, const FeldSteuerung& c, float X, float Y) {
    if (d.AktFeld < 1 || d.AktFeld > ZelModul::FeldAnzahl()) return;
    LayoutFeld& f = Felder()[size_t(d.AktFeld)];
    const double z = d.Zoom, x = c.Left + X, y = c.Top + Y;
    const double sx = d.ZiehStartX, sy = d.ZiehStartY;
    const int p = d.MousePointer;
    double left, top = 0, width, height = 0;
    bool senkrechtGesetzt = false;
    // For a sideways resize the box runs from the fixed left edge to the mouse. If the mouse goes
    // left of that edge, the two are swapped.
    if (p == 9 || p == 8) {
        if (x > sx) {
            left = gerundet(sx);
            width = gerundet(x - left);
        } else {
            left = gerundet(x);
            width = gerundet(sx - left);
        }
        // With FontBold set, a picture keeps its proportions: the height follows the width times
        // ForeColor/FontSize. For example, a 400 by 200 record dragged to a width of 600 gets a
        // height of 300.
        if (f.FontBold) {
            // This keeps the divisor at least 20.
            if (f.FontSize < Mindestmass) f.FontSize = Mindestmass;
            height = gerundet(width / z * f.ForeColor / f.FontSize * z);
            // With an odd anchor the top stays at the start. With an even anchor it is taken from
            // YPos minus the record's height.
            top = f.Anker % 2 == 1 ? gerundet(sy) : gerundet(z * (f.YPos - f.ForeColor));
            // Only pointer 9 keeps the derived height. Pointer 8 goes on and recomputes both sides
            // from the vertical drag.
            senkrechtGesetzt = p == 9;
        }
    } else {
        left = gerundet(c.Left);
        width = gerundet(c.Width);
    }
    if (p == 7 || p == 8) {
        if (y > sy) {
            top = gerundet(sy);
            height = gerundet(y - top);
        } else {
            top = gerundet(y);
            height = gerundet(sy - top);
        }
        if (f.FontBold) {
            // This keeps the divisor at least 20.
            if (f.ForeColor < Mindestmass) f.ForeColor = Mindestmass;
            // q is the new width in page twips, taken from the height and the ratio
            // FontSize/ForeColor. The left edge then stays at the start.
            const qint64 q = gerundet(height / z * f.FontSize);
            width = gerundet(z * double(q / f.ForeColor));
            left = gerundet(sx);
        }
    } else if (!senkrechtGesetzt) {
        top = gerundet(c.Top);
        height = gerundet(c.Height);
    }
    d.ZiehRahmen.Left = left;
    d.ZiehRahmen.Top = top;
    d.ZiehRahmen.Width = width;
    d.ZiehRahmen.Height = height;
    d.ZiehRahmen.Visible = true;
    // The change is only drawn here. groesseAnwenden writes it into the record on release.
    d.Geaendert = true;
}

void groesseAnwenden(Designer& d, FeldSteuerung& c) {
    if (d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl()) {
        LayoutFeld& f = Felder()[size_t(d.AktFeld)];
        // A box below 20 twips would be dropped when the layout is saved.
        f.FontSize = qMax(Mindestmass, gerundet(d.ZiehRahmen.Width / d.Zoom));
        f.ForeColor = qMax(Mindestmass, gerundet(d.ZiehRahmen.Height / d.Zoom));
        // The control is sized again from the rounded record, so screen and record match.
        c.Width = double(d.Zoom) * f.FontSize;
        c.Height = double(d.Zoom) * f.ForeColor;
        d.ZiehRahmen.Visible = false;
        d.GroesseZiehen = false;
        // The picture is redrawn at its new size only when its file exists.
        if (!f.Font.isEmpty() && ZelModul::Dateisystem.FileExists(f.Font))
            Bildausgabe(d, d.AktFeld, f.FeldIndex);
        return;
    }
    d.ZiehRahmen.Visible = false;
    d.GroesseZiehen = false;
}

void feldUp(Designer& d, FeldArt art, qint16 index) {
    // The flag is read before it is cleared, because the end of this function still needs it.
    const bool zog = d.FeldZiehen;
    if (zog) {
        d.FeldZiehen = false;
        if (d.MehrfachAuswahl) {
            for (qint16 k = 1; k <= d.AuswahlAnzahl && size_t(k) < d.AuswahlFelder.size(); ++k) {
                d.AktFeld = d.AuswahlFelder[size_t(k)];
                // Each field is made current before it is placed, because placing aligns the
                // current field.
                FeldPlatzieren(d, d.AktFeld);
            }
        } else {
            FeldPlatzieren(d, d.AktFeld);
        }
    }
    if (art == FeldArt::Bild && d.GroesseZiehen)
        if (FeldSteuerung* c = steuerung(d, art, index)) groesseAnwenden(d, *c);
    // A text released without a drag changes nothing. A picture release always marks the layout
    // changed.
    if (art == FeldArt::Text && !zog) return;
    d.Geaendert = true;
    MenueStatusSetzen(d);
}

void feldMove(Designer& d, FeldArt art, qint16 index, float X, float Y) {
    FeldSteuerung* c = steuerung(d, art, index);
    if (art == FeldArt::Bild) {
        if (d.GroesseZiehen) {
            if (c) rahmenZiehen(d, *c, X, Y);
            return;
        }
        // The zone test only runs while no drag is going on, so the pointer stays fixed during a
        // move.
        if (!d.FeldZiehen && c) zonenTest(d, *c, X, Y);
    } else {
        // Over a text the pointer is reset, so a later press on a picture does not find a stale
        // resize pointer.
        d.MousePointer = 0;
    }
    if (d.FeldZiehen) feldZiehen(d, art, index, X, Y);
}

// --- the page ----------------------------------------------------------------

void linienTest(Designer& d, float X, float Y) {
    // A line counts as hit within 20 page twips of the mouse.
    const float toleranz = 20 * d.Zoom;
    auto nah = [toleranz](float a, double linie) { return std::fabs(a - float(linie)) < toleranz; };
    const bool li = nah(X, d.RandLi.X1), re = nah(X, d.RandRe.X1);
    const bool o = nah(Y, d.RandO.Y1), u = nah(Y, d.RandU.Y1);
    if (li || re) {
        d.MousePointer = 9;
        // RandLinie codes are 0 top, 1 left, 2 bottom, 3 right and 5 none. Vertical lines are
        // checked first.
        d.RandLinie = li ? 1 : 3;
    } else if (o || u) {
        d.MousePointer = 7;
        d.RandLinie = o ? 0 : 2;
    } else {
        d.MousePointer = 0;
        d.RandLinie = 5;
    }
}

void linieZiehen(Designer& d, float X, float Y) {
    // The line stays on the page, so the margin it gives fits the page.
    const double x = qBound(0.0, double(X), d.UrkundeWidth);
    const double y = qBound(0.0, double(Y), d.UrkundeHeight);
    switch (d.RandLinie) {
        case 0:
            d.RandO.Y1 = d.RandO.Y2 = y;
            break;
        case 1:
            d.RandLi.X1 = d.RandLi.X2 = x;
            break;
        case 2:
            d.RandU.Y1 = d.RandU.Y2 = y;
            break;
        case 3:
            d.RandRe.X1 = d.RandRe.X2 = x;
            break;
        default:
            break;
    }
    d.Geaendert = true;
}

void bandSpannen(Designer& d, float X, float Y) {
    // The box is normalised so that Width and Height stay positive whichever way the mouse goes.
    const double sx = d.ZiehStartX, sy = d.ZiehStartY;
    FeldSteuerung& r = d.ZiehRahmen;
    if (X > sx) {
        r.Left = gerundet(sx);
        r.Width = gerundet(X - r.Left);
    } else {
        r.Left = gerundet(X);
        r.Width = gerundet(sx - r.Left);
    }
    if (Y > sy) {
        r.Top = gerundet(sy);
        r.Height = gerundet(Y - r.Top);
    } else {
        r.Top = gerundet(Y);
        r.Height = gerundet(sy - r.Top);
    }
    r.Visible = true;
}

void bandAuswerten(Designer& d) {
    const FeldSteuerung& r = d.ZiehRahmen;
    d.ZiehRahmen.Visible = false;
    const double z = d.Zoom;
    // The box is turned back into page twips. A field counts as inside when its anchor point XPos,
    // YPos lies in the box.
    const qint32 x1 = gerundet(r.Left / z), x2 = gerundet(r.Width / z + r.Left / z);
    const qint32 y1 = gerundet(r.Top / z), y2 = gerundet(r.Height / z + r.Top / z);
    auswahlLeeren(d);
    int texte = 0, bilder = 0;
    for (qint16 k = 1; k <= ZelModul::FeldAnzahl(); ++k) {
        const LayoutFeld& f = Felder()[size_t(k)];
        const bool innen = x1 <= f.XPos && f.XPos <= x2 && y1 <= f.YPos && f.YPos <= y2;
        if (innen) {
            ++d.AuswahlAnzahl;
            d.AuswahlFelder.push_back(k);
            (f.Typ == 0 ? texte : bilder)++;
        }
        FeldMarkieren(d, k, innen);
    }
    if (d.AuswahlAnzahl == 0) {
        alleFlaggenAus(d);
        MarkierungSetzen(d);
    } else {
        d.MehrfachAuswahl = true;
        d.AuswahlGemischt = texte > 0 && bilder > 0;
        // The "only" flags need at least two fields of that type. One text and one picture set
        // only AuswahlGemischt, and a single text leaves all three false while MehrfachAuswahl is
        // still true.
        d.AuswahlNurBilder = texte == 0 && bilder > 1;
        d.AuswahlNurTexte = texte > 1 && bilder == 0;
        // The marker goes to the first selected field.
        AnkerZeigen(d, d.AuswahlFelder[1]);
    }
    d.RahmenZiehen = false;
    MenueStatusSetzen(d);
}

void randSpeichern(Designer& d) {
    LayoutFeld& s = Felder()[0];
    const double z = d.Zoom;
    // Only the top and bottom margins are clamped, because the bottom margin is stored in 16 bits.
    const auto spalte = [](qint32 v) { return qMin(v, SpalteGrenze); };
    switch (d.RandLinie) {
        case 0:
            s.Bindung = spalte(gerundet(d.RandO.Y1 / z));
            break;
        case 1:
            s.ForeColor = gerundet(d.RandLi.X1 / z);
            break;
        case 2:
            // The bottom and right margins are measured from the far edge of the page. At zoom 2,
            // a height of 33680 and a line at 32000 give 840.
            s.Anker = qint16(spalte(gerundet((d.UrkundeHeight - d.RandU.Y1) / z)));
            break;
        case 3:
            s.FontSize = gerundet((d.UrkundeWidth - d.RandRe.X1) / z);
            break;
        default:
            break;
    }
    d.RandZiehen = false;
    d.RandLinie = 5;
    // Fields are pulled back inside the new margins and placed again.
    FelderEinpassen(d);
}

}  // namespace

void TextFeld_MouseDown(Designer& d, qint16 Index, int Button, int Shift, float X, float Y) {
    feldDown(d, FeldArt::Text, Index, Button, Shift, X, Y);
}
void BildFeld_MouseDown(Designer& d, qint16 Index, int Button, int Shift, float X, float Y) {
    feldDown(d, FeldArt::Bild, Index, Button, Shift, X, Y);
}
void TextFeld_Click(Designer& d, qint16 Index) { feldClick(d, FeldArt::Text, Index); }
void BildFeld_Click(Designer& d, qint16 Index) { feldClick(d, FeldArt::Bild, Index); }
void TextFeld_MouseMove(Designer& d, qint16 Index, int, int, float X, float Y) {
    feldMove(d, FeldArt::Text, Index, X, Y);
}
void BildFeld_MouseMove(Designer& d, qint16 Index, int, int, float X, float Y) {
    feldMove(d, FeldArt::Bild, Index, X, Y);
}
void TextFeld_MouseUp(Designer& d, qint16 Index, int, int, float, float) {
    feldUp(d, FeldArt::Text, Index);
}
void BildFeld_MouseUp(Designer& d, qint16 Index, int, int, float, float) {
    feldUp(d, FeldArt::Bild, Index);
}

void BildFeld_DblClick(Designer& d, qint16 Index) {
    alleFlaggenAus(d);
    auswahlLeeren(d);
    const qint16 feld = FeldVonSteuerung(FeldArt::Bild, Index);
    // Only a picture with no binding opens the file dialog.
    if (feld == 0 || Felder()[size_t(feld)].Bindung != 0) return;
    d.AktFeld = feld;
    MarkierungSetzen(d);
    BildLaden(d, feld, Index);
    d.Geaendert = true;
}

void TextFeld_DblClick(Designer& d, qint16 Index) {
    alleFlaggenAus(d);
    auswahlLeeren(d);
    const qint16 feld = FeldVonSteuerung(FeldArt::Text, Index);
    const FeldSteuerung* c = steuerung(d, FeldArt::Text, Index);
    if (feld == 0 || !c) return;
    d.AktFeld = feld;
    MarkierungSetzen(d);
    const LayoutFeld& f = Felder()[size_t(feld)];
    // Only fixed texts and binding 13 can be edited in place.
    if (f.Bindung != 0 && f.Bindung != 13) return;
    FeldSteuerung& e = d.Eingabe;
    e.Left = c->Left;
    e.Top = c->Top;
    // The editor is 20 % wider than the label, leaving room to type.
    e.Width = c->Width + 0.2 * c->Width;
    e.Height = c->Height;
    // Binding 13 edits the raw Text, without the brackets the label shows.
    e.Caption = f.Bindung == 13 ? f.Text : c->Caption;
    e.BackColor = c->BackColor;
    e.FontName = c->FontName;
    e.FontBold = c->FontBold;
    e.FontItalic = c->FontItalic;
    e.FontSize = c->FontSize;
    e.Visible = true;
    d.EingabeFeld = true;
}

void Urkunde_MouseDown(Designer& d, int Button, int, float X, float Y) {
    KontextMenuesSchliessen(d);
    // In page view the page takes no presses.
    if (d.SeitenansichtAktiv) return;
    alleFlaggenAus(d);
    if (Button == Links) {
        // A RandLinie of 4 or more means no margin line is under the mouse, so the press starts
        // the rubber band.
        if (d.RandLinie >= 4) {
            d.RahmenZiehen = true;
            d.ZiehStartX = X;
            d.ZiehStartY = Y;
            d.ZiehRahmen.Left = X;
            d.ZiehRahmen.Top = Y;
            d.ZiehRahmen.Width = d.ZiehRahmen.Height = 1;
        } else {
            d.RandZiehen = true;
        }
    } else if (Button == Rechts) {
        TafelOeffnen(d, d.KontextUrkundeOrt, d.KontextUrkunde, KontextUrkundeBreite,
                     KontextUrkundeHoehe, X - d.HScroll.Value, Y - d.VScroll.Value);
    }
}

void Urkunde_MouseMove(Designer& d, int, int, float X, float Y) {
    if (d.SeitenansichtAktiv) return;
    // With no drag running, the move only tests for margin lines. A margin drag moves its line,
    // and every other mode, the resize included, stretches the band.
    if (!d.RahmenZiehen && !d.GroesseZiehen && !d.RandZiehen)
        linienTest(d, X, Y);
    else if (d.RandZiehen && !d.RahmenZiehen && !d.GroesseZiehen)
        linieZiehen(d, X, Y);
    else
        bandSpannen(d, X, Y);
    d.MausX = gerundet(X);
    d.MausY = gerundet(Y);
}

void Urkunde_MouseUp(Designer& d, int, int, float, float) {
    if (d.SeitenansichtAktiv) return;
    // Only the band and margin drags end here. Field drags end in the field's own release.
    if (d.RahmenZiehen)
        bandAuswerten(d);
    else if (d.RandZiehen)
        randSpeichern(d);
}
