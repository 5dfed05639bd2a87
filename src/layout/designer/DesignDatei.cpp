/*
 * Starts a new layout or reads one into the designer, and resets the designer state that referred
 * to the old fields. ArtEintrag gives the menu entry of a kind for check marks. NeuOhneSpeichern
 * and DateiLesen both end with AuswahlAufheben, because selection numbers would otherwise name
 * fields of the previous layout.
 */
#include "layout/designer/DesignDatei.h"

#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/StandardSeite.h"

QString ArtEintrag(int art) {
    switch (art) {
        case 1:
            return QStringLiteral("MenüUrkundeEinzel");
        case 2:
            return QStringLiteral("MenüUrkundeMannschaft");
        case 3:
            return QStringLiteral("MenüUrkundeVerein");
        case 8:
            return QStringLiteral("MenüProtSeiteHoch");
        case 9:
            return QStringLiteral("MenüProtSeiteQuer");
        case 11:
            return QStringLiteral("MenüScheibeProbe");
        case 12:
            return QStringLiteral("MenüScheibeWertung");
        default:
            return QString();
    }
}

void AuswahlAufheben(Designer& d) {
    d.AuswahlAnzahl = 0;
    // Slot 0 is kept so the list stays 1-based.
    d.AuswahlFelder.assign(1, 0);
    d.MehrfachAuswahl = false;
    d.AuswahlGemischt = d.AuswahlNurBilder = d.AuswahlNurTexte = false;
}

void NeuOhneSpeichern(Designer& d) {
    NeuesLayout(Felder());
    const LayoutFeld& seite = Felder()[0];
    // Field 0 holds the page size, which sizes the canvas at the current zoom.
    d.UrkundeWidth = double(d.Zoom) * seite.XPos;
    d.UrkundeHeight = double(d.Zoom) * seite.YPos;
    d.Hintergrund = QImage();
    // The control arrays keep only their unused slot 0, matching the zero control counts.
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    ZelModul::TextFeldAnzahl = ZelModul::BildFeldAnzahl = 0;
    d.Anker.Visible = false;
    // Certificate kinds become the single certificate and get its check mark; other kinds keep
    // their number.
    if (d.LayoutNummer >= 1 && d.LayoutNummer <= 3) {
        d.LayoutNummer = 1;
        setzeChecked(d, ArtEintrag(1), true);
    }
    d.AktFeld = 0;
    AuswahlAufheben(d);
    d.StrgGedrueckt = false;
    d.FeldZiehen = d.RahmenZiehen = d.GroesseZiehen = d.RandZiehen = false;
    d.RandLinie = 5;
    d.LayoutName.clear();
    // The title is written with the now empty name.
    KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
    RollbalkenEinrichten(d);
    RandLinienSetzen(d);
    MenueStatusSetzen(d);
    // Cleared last: the fresh layout counts as unchanged.
    d.Geaendert = false;
}

bool DateiLesen(Designer& d, QString& DateiName, int Layout, bool Übernahme) {
    LeseFolgen folgen;
    // The engine's reader, which fills Felder() and reports its side effects in folgen.
    const bool gelesen = ::DateiLesen(DateiName, Layout, Übernahme, Felder(), &folgen);
    if (folgen.tabelleGeoeffnet) {
        const QString eintrag = ArtEintrag(Layout);
        if (!eintrag.isEmpty()) setzeChecked(d, eintrag, true);
    }
    // When the engine started a new layout the designer is reset to match, and the result is false
    // even if something was read.
    if (folgen.neuesLayout) {
        NeuOhneSpeichern(d);
        return false;
    }
    // The changed flag is touched only when the read reports a value for it.
    if (folgen.geaendertGesetzt) d.Geaendert = folgen.geaendert;
    if (gelesen) d.LayoutName = DateiName;
    // The fields read are new: no control and no selection names them yet.
    AuswahlAufheben(d);
    return gelesen;
}
