/*
 * Keeps the designer's menu state in d.Menue, a map from an entry name to its enabled, checked and
 * visible flags, starting from MenueEntwurf. MenueStatusSetzen recomputes these flags from the
 * global field counts, the layout kind d.LayoutNummer, the selection, the clipboard and record 0.
 * It applies its rules in order, and a later call for the same name overwrites an earlier one, so
 * block order decides entries that appear twice, such as KontOrd_4. It can also lower AktFeld.
 */
#include "layout/designer/MenueStatus.h"

#include <initializer_list>

namespace {

using Namen = std::initializer_list<const char*>;

// Each helper converts the UTF-8 names one by one and applies one flag to every name.
void enabled(Designer& d, Namen namen, bool on) {
    for (const char* n : namen) setzeEnabled(d, QString::fromUtf8(n), on);
}
void checked(Designer& d, Namen namen, bool on) {
    for (const char* n : namen) setzeChecked(d, QString::fromUtf8(n), on);
}
void visible(Designer& d, Namen namen, bool on) {
    for (const char* n : namen) setzeVisible(d, QString::fromUtf8(n), on);
}

}  // namespace

MenueZustand MenueEntwurf() {
    MenueZustand m;
    // Only these entries differ from the default state.
    for (const char* aus : {"MenüEinstLöschen", "KontUrk_1", "KontUrk_3", "KontFeld_15",
                            "KontFeld_16", "KontFeld_18", "KontFeld_19"})
        m[QString::fromUtf8(aus)].enabled = false;
    m[QStringLiteral("AnzTrans")].visible = false;
    m[QStringLiteral("MenüEinstZoomFaktor_2")].checked = true;
    m[QStringLiteral("MenüUrkundeEinzel")].checked = true;
    m[QStringLiteral("MenüNächste")].visible = false;
    m[QStringLiteral("MenüSchließen")].visible = false;
    return m;
}

Designer::Designer() : Menue(MenueEntwurf()) {}

// Reads with value(), while the setters use operator[], which adds the name when it is missing.
MenueEintrag Eintrag(const Designer& d, const QString& name) { return d.Menue.value(name); }
void setzeEnabled(Designer& d, const QString& name, bool on) { d.Menue[name].enabled = on; }
void setzeChecked(Designer& d, const QString& name, bool on) { d.Menue[name].checked = on; }
void setzeVisible(Designer& d, const QString& name, bool on) { d.Menue[name].visible = on; }

QString HilfeSeite(const Designer& d) {
    return Eintrag(d, QStringLiteral("MenüSeitenansicht")).enabled
               ? QStringLiteral("Layouterstellung.html")
               : QStringLiteral("Seitenansicht.html");
}

void MenueStatusSetzen(Designer& d) {
    const qint16 felder = ZelModul::FeldAnzahl();
    const qint16 texte = ZelModul::TextFeldAnzahl;
    const qint16 bilder = ZelModul::BildFeldAnzahl;
    const int art = d.LayoutNummer;
    const bool mehrfach = d.MehrfachAuswahl;
    // Kinds 2 and 3 can be saved even with no fields.
    const bool urkunde23 = art == 2 || art == 3;

    enabled(d, {"MenüUrkundeNeu", "MenüUrkundeLaden"}, true);
    // "Speichern" also needs a layout name; "Speichern unter" does not.
    enabled(d, {"MenüUrkundeSpeichern"}, !d.LayoutName.isEmpty() && (felder > 0 || urkunde23));
    enabled(d, {"MenüUrkundeSpeichernUnter"}, felder > 0 || urkunde23);
    // The separator shows for exactly the kinds that have a group of kind entries below it: 1 to
    // 3, 8 and 9, 11 and 12.
    visible(d, {"MenüUrkundeTrenn1"},
            (art >= 1 && art <= 3) || art == 8 || art == 9 || art == 11 || art == 12);
    const bool urkunde = art >= 1 && art <= 3;
    visible(d, {"MenüUrkundeEinzel", "MenüUrkundeMannschaft", "MenüUrkundeVerein"}, urkunde);
    checked(d, {"MenüUrkundeEinzel"}, art == 1);
    checked(d, {"MenüUrkundeMannschaft"}, art == 2);
    checked(d, {"MenüUrkundeVerein"}, art == 3);
    visible(d, {"MenüProtSeiteHoch", "MenüProtSeiteQuer"}, art == 8 || art == 9);
    checked(d, {"MenüProtSeiteHoch"}, art == 8);
    checked(d, {"MenüProtSeiteQuer"}, art == 9);
    visible(d, {"MenüScheibeProbe", "MenüScheibeWertung"}, art == 11 || art == 12);
    checked(d, {"MenüScheibeProbe"}, art == 11);
    checked(d, {"MenüScheibeWertung"}, art == 12);
    // Tests whether record 0's Font is non-empty.
    enabled(d, {"MenüEinstLöschen", "KontUrk_3"}, !Felder()[0].Font.isEmpty());
    enabled(d, {"MenüBearbKopie", "KontFeld_0"}, felder > 0);
    enabled(d, {"MenüBearbEinfüg", "KontUrk_1"}, d.AblageAnzahl > 0);
    enabled(d, {"MenüBearbLösch", "KontFeld_1", "MenüBearbAlles"}, felder > 0);

    // Clamps AktFeld to the last field; with no fields it becomes 0 and akt is null.
    if (d.AktFeld > felder) d.AktFeld = felder;
    const LayoutFeld* akt = d.AktFeld >= 1 ? &Felder()[size_t(d.AktFeld)] : nullptr;
    const bool aktText = akt && akt->Typ == 0;
    const bool aktBild = akt && akt->Typ == 1;

    const Namen textEintraege{"MenüTextEin", "MenüTextSchriftart", "MenüTextFarbe", "KontFeld_13",
                              "KontFeld_14"};
    if (texte < 1) {
        // Only these three are disabled here; the other text entries keep their earlier state.
        enabled(d, {"MenüText", "KontFeld_13", "KontFeld_14"}, false);
    } else {
        enabled(d, {"MenüText"}, true);
        if (mehrfach) {
            enabled(d, {"MenüTextEin"}, false);
            enabled(d, {"MenüTextSchriftart", "MenüTextFarbe", "KontFeld_13", "KontFeld_14"}, true);
        } else if (aktText) {
            enabled(d, textEintraege, true);
            // KontBind_16 is only touched for a single current text field, where it is enabled for
            // kinds above 10.
            enabled(d, {"KontBind_16"}, art > 10);
        } else {
            enabled(d, textEintraege, false);
        }
    }

    if (bilder < 1) {
        enabled(
            d,
            {"MenüBild", "KontFeld_16", "KontFeld_18", "KontFeld_19", "KontFeld_20", "KontOrd_4"},
            false);
        visible(d, {"AnzProp", "AnzTrans"}, false);
    } else {
        enabled(d, {"MenüBild", "KontOrd_4"}, true);
        if (mehrfach) {
            enabled(d, {"MenüBildLaden", "KontFeld_16", "MenüBildEinst", "KontFeld_20"}, false);
            // In a group the picture switches are enabled only for a group of pictures alone.
            // Their check marks are cleared because the fields may differ.
            enabled(d, {"MenüBildProp", "MenüBildTransp", "KontFeld_18", "KontFeld_19"},
                    d.AuswahlNurBilder);
            checked(d, {"MenüBildProp", "MenüBildTransp"}, false);
            visible(d, {"AnzProp", "AnzTrans"}, false);
        } else if (aktBild) {
            enabled(d, {"MenüBildLaden"}, akt->Bindung == 0);
            enabled(d,
                    {"MenüBildProp", "MenüBildTransp", "KontFeld_16", "KontFeld_18", "KontFeld_19",
                     "MenüBildEinst", "KontFeld_20"},
                    true);
            // For a picture, FontBold holds the proportional switch and FontItalic the transparent
            // one.
            checked(d, {"MenüBildProp"}, akt->FontBold);
            checked(d, {"MenüBildTransp"}, akt->FontItalic);
            visible(d, {"AnzProp"}, akt->FontBold);
            visible(d, {"AnzTrans"}, akt->FontItalic);
        } else {
            enabled(d,
                    {"MenüBildLaden", "MenüBildProp", "MenüBildTransp", "KontFeld_16",
                     "KontFeld_18", "KontFeld_19", "KontFeld_20", "MenüBildEinst"},
                    false);
            checked(d, {"MenüBildProp", "MenüBildTransp"}, false);
            visible(d, {"AnzProp", "AnzTrans"}, false);
        }
    }

    // Binding needs fields and a single selection. A current picture allows it only in kind 4,
    // while a text field or no current field allows it in every kind. Example: a picture in kind 1
    // gives false.
    const bool bindung = !(felder < 1 || mehrfach) && (aktBild ? art == 4 : true);
    enabled(d, {"MenüFeldBindung", "KontFeld_15"}, bindung);
    enabled(d, {"MenüAnker", "MenüPosition"}, felder > 0);
    enabled(d, {"MenüFeldEbene", "KontFeld_17"}, felder > 1);
    // Overwrites KontOrd_4 from the picture block, because this command also needs at least one
    // text field.
    enabled(d, {"MenüFeldEbeneBilderHinter", "KontOrd_4"}, bilder > 0 && texte > 0);
    enabled(d, {"MenüSeitenansicht"}, felder > 0 && !d.SeitenansichtAktiv);
    enabled(d, {"MenüDrucken"}, DruckenMoeglich(d));
}

bool DruckenMoeglich(const Designer& d) { return ZelModul::FeldAnzahl() > 0 && !d.DruckAktiv; }
