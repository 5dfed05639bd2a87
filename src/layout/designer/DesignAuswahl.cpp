/*
 * Maps between fields and their canvas controls, and keeps the selection's marks and group flags.
 * AuswahlFelder is 1-based with AuswahlAnzahl entries, and every loop over it also stops at the
 * vector's size, so a larger count reads no further. AuswahlZeigen has to run after the list
 * changes, since it derives MehrfachAuswahl and the group flags that BefehlsFelder and
 * MenueStatusSetzen read.
 */
#include "layout/designer/DesignAuswahl.h"

#include <QRectF>

#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "state/ZelModulFarben.h"

// A text field (Typ 0) matches only art 0, and any other Typ matches any nonzero art. The lowest
// field number with that control index wins.
qint16 FeldVonSteuerung(qint16 art, qint16 index) {
    for (qint16 i = 1; i <= ZelModul::FeldAnzahl(); ++i) {
        const LayoutFeld& f = Felder()[size_t(i)];
        if (f.FeldIndex == index && (f.Typ == 0) == (art == 0)) return i;
    }
    return 0;
}

qint16 FeldUnterMaus(const Designer& d, double x, double y) {
    if (d.SeitenansichtAktiv) return 0;
    // Later fields are drawn over earlier ones.
    for (qint16 i = ZelModul::FeldAnzahl(); i >= 1; --i) {
        const FeldSteuerung* s = Steuerung(d, i);
        if (s && s->Visible && QRectF(s->Left, s->Top, s->Width, s->Height).contains(x, y))
            return i;
    }
    return 0;
}

void FeldMarkieren(Designer& d, qint16 feld, bool an) {
    FeldSteuerung* c = Steuerung(d, feld);
    if (!c) return;
    c->markiert = an;
    // Only text controls change their background; a picture control changes only its markiert
    // flag.
    if (Felder()[size_t(feld)].Typ == 0)
        c->BackColor = an ? ZelModul::FarbeMarkiert : ZelModul::FarbeTabelle;
}

qint16 AuswahlStelle(const Designer& d, qint16 feld) {
    // Slot 0 of the list is unused, so the positions start at 1 and 0 can mean absent.
    for (qint16 k = 1; k <= d.AuswahlAnzahl && size_t(k) < d.AuswahlFelder.size(); ++k)
        if (d.AuswahlFelder[size_t(k)] == feld) return k;
    return 0;
}

std::vector<qint16> BefehlsFelder(const Designer& d) {
    std::vector<qint16> z;
    auto nehmen = [&z](qint16 feld) {
        if (feld >= 1 && feld <= ZelModul::FeldAnzahl()) z.push_back(feld);
    };
    if (!d.MehrfachAuswahl)
        nehmen(d.AktFeld);
    else
        for (qint16 k = 1; k <= d.AuswahlAnzahl && size_t(k) < d.AuswahlFelder.size(); ++k)
            nehmen(d.AuswahlFelder[size_t(k)]);
    return z;
}

void AuswahlZeigen(Designer& d) {
    for (qint16 i = 1; i <= ZelModul::FeldAnzahl(); ++i)
        if (FeldSteuerung* c = Steuerung(d, i)) c->markiert = false;
    d.MehrfachAuswahl = false;
    int texte = 0, bilder = 0;
    for (qint16 k = 1; k <= d.AuswahlAnzahl && size_t(k) < d.AuswahlFelder.size(); ++k) {
        const qint16 feld = d.AuswahlFelder[size_t(k)];
        if (feld < 1 || feld > ZelModul::FeldAnzahl()) continue;
        FeldMarkieren(d, feld, true);
        (Felder()[size_t(feld)].Typ == 0 ? texte : bilder)++;
    }
    // MehrfachAuswahl counts every list entry, including ones skipped above. Example: one text and
    // one picture give AuswahlGemischt, while the two "only" flags stay false because each needs
    // at least two fields of its type.
    d.MehrfachAuswahl = d.AuswahlAnzahl > 1;
    d.AuswahlGemischt = texte > 0 && bilder > 0;
    d.AuswahlNurBilder = texte == 0 && bilder > 1;
    d.AuswahlNurTexte = texte > 1 && bilder == 0;
    MenueStatusSetzen(d);
}

void TafelOeffnen(Designer& d, Tafel& ort, bool& sichtbar, double w, double h, double left,
                  double top) {
    // The client area is the scroll length plus one bar thickness, in each direction.
    const double scaleBreite = d.HScroll.Laenge + RollbalkenDicke;
    const double scaleHoehe = d.VScroll.Laenge + RollbalkenDicke;
    ort.Left = gerundet(left);
    ort.Top = gerundet(top);
    // The rounded position is pulled back so that the panel ends one bar thickness before the
    // bottom or right edge.
    if (h + ort.Top > scaleHoehe - RollbalkenDicke) ort.Top = scaleHoehe - RollbalkenDicke - h;
    if (w + ort.Left > scaleBreite - RollbalkenDicke) ort.Left = scaleBreite - RollbalkenDicke - w;
    sichtbar = true;
}
