/*
 * Builds the five binding panels and handles the choice of an entry from them. BindungsTafelFuer
 * picks a panel from the current field's type and the layout kind. BindungsMenueZeigen stores the
 * click point and raises that panel's visible flag through TafelSichtbar. TextBindungWaehlen and
 * KontBindPass_Click lower the flag, store the code from BindungsCodeVon in the current field and
 * place its control again. Panel layouts are built once on first use and shared by reference, and
 * none of these functions touches a field when AktFeld names none.
 */
#include "layout/designer/BindungsMenues.h"

#include "layout/designer/DesignBild.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "platform/print/Picture.h"

namespace {

using M = BindungsMenue;

// Schritt is the distance between the tops of consecutive entries; Hoehe is the height of a
// one-line entry.
constexpr int Schritt = 240, Hoehe = 255;
// The size given to a passport-photo field, kept in the field's FontSize (width) and ForeColor
// (height) and scaled by Zoom for its control.
constexpr qint32 PassBreite = 1867, PassHoehe = 2400;
// The certificate panel's entry whose field gets a fixed chain text instead of its bracketed
// title.
constexpr qint16 KetteEintrag = 13;

// Stacks the entries in the given order from top 0. Each entry takes its title from the code it
// stores, or an empty title when bindungsCode finds none. Example: certificate entry 10 is the
// 13th in its list, so its top is 12 * 240 = 2880; it is 525 high and moves the next entry to 2880
// + 480 = 3360.
TafelAufbau aufbauen(const char* name, const char* eintrag, int breite, int hoehe, M tafel,
                     std::initializer_list<qint16> folge) {
    TafelAufbau a{QString::fromUtf8(name), QString::fromUtf8(eintrag), breite, hoehe, {}};
    int top = 0;
    for (qint16 i : folge) {
        const BindungsCode* c = bindungsCode(BindungsCodeVon(tafel, i));
        // "Namen Mannschafts- schützen" takes two lines.
        const bool zweizeilig = tafel == M::Urkunde && i == 10;
        // The entry keeps its index, which clicks pass back, and not its position in the list, so
        // the two differ wherever the order is shuffled.
        a.eintraege.push_back({i, c ? c->titel : QString(), top, zweizeilig ? 525 : Hoehe});
        top += zweizeilig ? 2 * Schritt : Schritt;
    }
    return a;
}

// The field's text and the caption its label shows, the label sized to it.
void textSetzen(Designer& d, qint16 feld, const QString& text, const QString& caption) {
    LayoutFeld& f = Felder()[size_t(feld)];
    f.Text = text;
    LayoutFeld anzeige = f;
    anzeige.Bindung = 0;
    anzeige.Text = caption;
    if (FeldSteuerung* c = Steuerung(d, feld)) TextFeldFuellen(d, *c, anzeige);
}

// Fields are numbered 1 to FeldAnzahl, and 0 means no current field.
bool aktDa(const Designer& d) { return d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl(); }

}  // namespace

// Photo panel: only entry 1 binds; any other entry stores 0. Shooter and club panels: entry 0
// means no binding, and others are offset, e.g. entry 3 gives 23 or 43. Protocol panel: the offset
// applies even to entry 0, which gives 80.
qint32 BindungsCodeVon(BindungsMenue tafel, qint16 i) {
    switch (tafel) {
        case M::Foto:
            return i == 1 ? BindungPassbild : 0;
        case M::Schuetze:
            return i == 0 ? 0 : 20 + i;
        case M::Verein:
            return i == 0 ? 0 : 40 + i;
        case M::Protokoll:
            return 80 + i;
        default:
            return i;
    }
}

// The function-local statics are built on the first call and live until the program ends, so the
// returned reference stays valid. Any menu not listed, UrkundeReduziert included, gets the
// certificate panel.
const TafelAufbau& BindungsTafelAufbau(BindungsMenue tafel) {
    static const TafelAufbau pass =
        aufbauen("KontextPassbild", "KontBindPass", 1455, 495, M::Foto, {0, 1});
    static const TafelAufbau sdb =
        aufbauen("KontextSDb", "KontBindSdb", 1935, 4815, M::Schuetze,
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 16});
    static const TafelAufbau kol = aufbauen("KontextKOl", "KontBindKol", 1935, 3375, M::Verein,
                                            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    static const TafelAufbau blatt = aufbauen("KontextProtBlatt", "KontBindBlatt", 1935, 1695,
                                              M::Protokoll, {0, 1, 2, 3, 4, 5, 6});
    static const TafelAufbau bindung =
        aufbauen("KontextBindung", "KontBind", 1935, 4335, M::Urkunde,
                 {0, 1, 2, 3, 4, 5, 6, 13, 7, 8, 15, 9, 10, 11, 12, 16, 14});
    switch (tafel) {
        case M::Foto:
            return pass;
        case M::Schuetze:
            return sdb;
        case M::Verein:
            return kol;
        case M::Protokoll:
            return blatt;
        default:
            return bindung;
    }
}

std::optional<BindungsMenue> BindungsTafelFuer(bool bild, int art) {
    // Picture fields get the photo panel whatever the kind, even an unknown one.
    if (bild) return M::Foto;
    const LayoutArt* a = layoutArt(art);
    if (!a) return std::nullopt;
    // The reduced certificate menu shares the certificate panel; its difference is only the
    // greying done in BindungsMenueZeigen.
    return a->menue == M::UrkundeReduziert ? M::Urkunde : a->menue;
}

// Returned by reference so that showing and choosing can set and clear the same flag.
bool& TafelSichtbar(Designer& d, BindungsMenue tafel) {
    switch (tafel) {
        case M::Foto:
            return d.KontextPassbild;
        case M::Schuetze:
            return d.KontextSDb;
        case M::Verein:
            return d.KontextKOl;
        case M::Protokoll:
            return d.KontextProtBlatt;
        default:
            return d.KontextBindung;
    }
}

void BindungsMenueZeigen(Designer& d, qint32 X, qint32 Y) {
    if (!aktDa(d)) return;
    // Any nonzero Typ counts as a picture field.
    const bool bild = Felder()[size_t(d.AktFeld)].Typ != 0;
    const std::optional<BindungsMenue> tafel = BindungsTafelFuer(bild, d.LayoutNummer);
    if (!tafel) return;
    if (!bild) {
        // Never null here: for a text field BindungsTafelFuer already returned empty when the kind
        // was unknown. The greying uses the kind's own menu, so a reduced certificate kind greys
        // entries of the shared panel.
        const LayoutArt* art = layoutArt(d.LayoutNummer);
        for (qint16 i = 0; i <= 16; ++i)
            setzeEnabled(d, QStringLiteral("KontBind_%1").arg(i),
                         !bindungAusgegraut(art->menue, i));
    }
    // The click point is kept for placing the panel when it opens.
    d.BindungsOrt = {double(X), double(Y)};
    TafelSichtbar(d, *tafel) = true;
}

void MenüFeldBindung_Click(Designer& d) {
    // A group selection gets no menu; a single field gets it at the fixed point 2700, 0.
    if (!d.MehrfachAuswahl) BindungsMenueZeigen(d, 2700, 0);
}

void TextBindungWaehlen(Designer& d, BindungsMenue tafel, qint16 i) {
    // The panel closes even when there is no current field.
    TafelSichtbar(d, tafel) = false;
    if (!aktDa(d)) return;
    const qint16 feld = d.AktFeld;
    LayoutFeld& f = Felder()[size_t(feld)];
    f.Bindung = BindungsCodeVon(tafel, i);
    // For the chain entry the field stores the short text while its label shows the longer
    // caption.
    if (tafel == M::Urkunde && i == KetteEintrag) {
        textSetzen(d, feld, QStringLiteral("Kette 1. Pl."),
                   QStringLiteral("[X. Platz/Kette 1. Pl.]"));
    } else {
        QString titel;
        // The title is looked up by entry index, and the last match wins. An index no entry has
        // yields "[]".
        for (const TafelEintrag& e : BindungsTafelAufbau(tafel).eintraege)
            if (e.index == i) titel = e.text;
        const QString text = u'[' + titel + u']';
        textSetzen(d, feld, text, text);
    }
    // Placed after textSetzen, so the control is positioned with its new size.
    TextFeldPlatzieren(d, feld, f.FeldIndex);
    d.Geaendert = true;
}

void KontBindPass_Click(Designer& d, qint16 i) {
    d.KontextPassbild = false;
    if (!aktDa(d)) return;
    const qint16 feld = d.AktFeld;
    LayoutFeld& f = Felder()[size_t(feld)];
    FeldSteuerung* c = Steuerung(d, feld);
    // Entry 1 sets the placeholder picture at the fixed passport size; any other index removes the
    // binding, the path and the shown picture.
    if (i == 1) {
        f.Bindung = BindungPassbild;
        f.Font = PlatzhalterBild();
        f.FontSize = PassBreite;
        f.ForeColor = PassHoehe;
        if (c) {
            c->Width = double(d.Zoom) * PassBreite;
            c->Height = double(d.Zoom) * PassHoehe;
            // A missing placeholder leaves an empty box; the binding stays.
            c->Picture = print::LoadPicture(f.Font);
        }
    } else {
        f.Bindung = 0;
        f.Font.clear();
        if (c) c->Picture = QImage();
    }
    // The control is placed again in both branches, with the zoom already applied to its size.
    BildFeldPlatzieren(d, feld, f.FeldIndex);
    d.Geaendert = true;
}
