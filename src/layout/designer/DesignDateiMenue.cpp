/*
 * Implements the layout file menu: new, open, save, save as, quit and the switch between kinds.
 * Kinds 1 to 3, 8 and 9, and 11 and 12 each share one file. A write stores the current kind in the
 * file LayoutName names, and save as copies the group's other kinds from the old file into the new
 * one. Save routines return Gespeichert. Callers stop on Fehler, so a failed write keeps the
 * layout in memory; how Abbruch is handled differs from caller to caller.
 */
#include "layout/designer/DesignDateiMenue.h"

#include <QFileInfo>

#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/StandardSeite.h"
#include "platform/ui/DialogService.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

const QString LayoutFilter = QStringLiteral("Layout-Dateien (*.lay)|*.lay");

namespace {

bool urkunde(int art) { return art >= 1 && art <= 3; }

// The kinds of a kind's file, ascending; a kind alone for ungrouped kinds.
QList<int> gruppe(int art) {
    // The other kinds of a shared file, used for check marks and for copying kinds on save as.
    if (urkunde(art)) return {1, 2, 3};
    if (art == 8 || art == 9) return {8, 9};
    if (art == 11 || art == 12) return {11, 12};
    return {art};
}

bool ja(const QString& text, const QString& titel) {
    return ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, titel) == ui::Answer::Yes;
}

// The same file, however the names are spelled.
bool dieselbeDatei(const QString& a, const QString& b) {
    // An empty name on either side never counts as the same file, so an unnamed layout always
    // takes the full save-as path.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
    const QFileInfo x(a), y(b);
    // Canonical paths resolve links but exist only for existing files; otherwise the absolute
    // paths are compared.
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}

// The save dialog's name, normalised; empty when cancelled or declined.
QString neuerName(const QString& vorschlag) {
    const QString gewaehlt = ui::dialogs().saveFile(QStringLiteral("Layout speichern"),
                                                    LayoutFilter, ZelModul::LayoutPfad, vorschlag);
    if (gewaehlt.trimmed().isEmpty()) return QString();
    return NameNormalisieren(gewaehlt);
}

bool ueberschreibenErlaubt(const QString& name) {
    if (!ZelModul::Dateisystem.FileExists(name)) return true;
    // The question defaults to No.
    return ui::msgBox(QStringLiteral("Vorhandene Datei überschreiben?"), ui::Buttons::YesNo,
                      ui::Icon::Question, QStringLiteral("Sicherheitsabfrage"),
                      ui::Answer::No) == ui::Answer::Yes;
}

// A named layout into its file; the changed flag goes only with success.
Gespeichert schreiben(Designer& d, int art) {
    // Writes to LayoutName as it stands; on failure the changed flag stays set.
    if (!LayoutSpeichern(d.LayoutName, art, Felder())) return Gespeichert::Fehler;
    d.Geaendert = false;
    return Gespeichert::Ja;
}

void artHaken(Designer& d, int art) {
    for (int k : gruppe(art)) {
        const QString eintrag = ArtEintrag(k);
        // The chosen kind is checked and the other kinds of its group are unchecked.
        if (!eintrag.isEmpty()) setzeChecked(d, eintrag, k == art);
    }
}

void artEinstellung(int art, const QString& pfad) {
    // Only kinds 4 to 6 remember their file path in the settings.
    if (art == 4) ZelModul::LayoutAusweis = pfad;
    if (art == 5) ZelModul::LayoutAdrSchuetze = pfad;
    if (art == 6) ZelModul::LayoutAdrVerein = pfad;
}

}  // namespace

QString NameNormalisieren(const QString& Pfad) {
    // Only a dot after the last slash counts as an extension. Example: "d.v1/name" keeps its dot
    // and gives "d.v1/name.lay", while "x/a.b.c" gives "x/a.b.lay".
    const qsizetype schnitt = Pfad.lastIndexOf(u'/') + 1;
    const qsizetype punkt = Pfad.lastIndexOf(u'.');
    QString ergebnis = Pfad;
    if (punkt >= schnitt) ergebnis.truncate(punkt);
    return ergebnis + QStringLiteral(".lay");
}

bool MenüUrkundeNeu_Click(Designer& d) {
    if (d.Geaendert) {
        Gespeichert g = Gespeichert::Ja;
        // Only an unnamed layout with fields asks first, and the answer No discards the changes.
        // An unnamed layout without fields still goes to the save dialog.
        if (d.LayoutName.isEmpty() && ZelModul::FeldAnzahl() > 0) {
            if (ja(QStringLiteral("Layout speichern?"), QStringLiteral("Urkundenlayout beenden")))
                g = MenüUrkundeSpeichern_Click(d);
        } else {
            g = MenüUrkundeSpeichern_Click(d);
        }
        // A failed write keeps the layout: the work is not thrown away.
        if (g == Gespeichert::Fehler) return false;
        d.Geaendert = false;
    }
    NeuOhneSpeichern(d);
    d.SeitenansichtAktiv = false;
    return true;
}

void MenüUrkundeLaden_Click(Designer& d) {
    if (d.Geaendert) {
        // An unnamed layout goes to save as. A cancelled dialog there still lets the open go
        // ahead.
        const Gespeichert g = d.LayoutName.isEmpty() ? MenüUrkundeSpeichernUnter_Click(d)
                                                     : schreiben(d, d.LayoutNummer);
        if (g == Gespeichert::Fehler) return;
    }
    const QString start = urkunde(d.LayoutNummer) ? ZelModul::UrkundenPfad : ZelModul::LayoutPfad;
    const QString name = ui::dialogs().openFile(QStringLiteral("Layout öffnen"), LayoutFilter,
                                                start, QStringLiteral("*.lay"));
    // The open dialog comes first, so cancelling it still empties the layout. If the save above
    // was cancelled, Geaendert is still set and MenüUrkundeNeu_Click asks again.
    if (!MenüUrkundeNeu_Click(d)) return;
    if (!name.trimmed().isEmpty()) {
        const int art = d.LayoutNummer;
        if (urkunde(art)) {
            ZelModul::UrkundenPfad = ZelModul::DateiPfad(name);
            QString kopie = name;
            // The certificate file is converted through a copy of the name, so the name read below
            // is the chosen one.
            LayoutKonvertieren(kopie, art, Felder());
        } else {
            ZelModul::LayoutPfad = ZelModul::DateiPfad(name);
        }
        d.LayoutName = name;
        // The kind's path is remembered only when the read succeeded.
        if (DateiLesen(d, d.LayoutName, art, true)) artEinstellung(art, d.LayoutName);
        KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
        SeiteAusgeben(d);
    }
    MenueStatusSetzen(d);
    // Cleared whatever the read gave.
    d.Geaendert = false;
}

Gespeichert MenüUrkundeSpeichern_Click(Designer& d) {
    if (!d.LayoutName.trimmed().isEmpty()) return schreiben(d, d.LayoutNummer);
    const QString name = neuerName(ZelModul::LayoutPfad + QStringLiteral("*.lay"));
    if (name.isEmpty() || !ueberschreibenErlaubt(name)) return Gespeichert::Abbruch;
    // Written under a temporary name and renamed over an existing file.
    if (!LayoutNeuSpeichern(name, d.LayoutNummer, Felder())) return Gespeichert::Fehler;
    d.LayoutName = name;
    // Save as becomes available once the layout has a name.
    setzeEnabled(d, QStringLiteral("MenüUrkundeSpeichernUnter"), true);
    KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
    d.Geaendert = false;
    return Gespeichert::Ja;
}

Gespeichert MenüUrkundeSpeichernUnter_Click(Designer& d) {
    const QString name = neuerName(QStringLiteral("*.lay"));
    if (name.isEmpty()) return Gespeichert::Abbruch;
    // The open file again: its other kinds stay, the current one is written.
    if (dieselbeDatei(name, d.LayoutName)) return schreiben(d, d.LayoutNummer);
    if (!ueberschreibenErlaubt(name)) return Gespeichert::Abbruch;

    const QString alt = d.LayoutName;
    const int art = d.LayoutNummer;
    // The other kinds of the group come from the old file; all go into the
    // new file before it takes the name.
    std::vector<WeitereArt> weitere;
    if (!alt.trimmed().isEmpty()) {
        for (int k : gruppe(art)) {
            if (k == art) continue;
            // Slot 0 holds the page, as in Felder(). The read's result is not checked, so a kind
            // missing from the old file goes in with whatever was read.
            LayoutFeldListe andere(1);
            QString quelle = alt;
            DateiLesen(quelle, k, false, andere);
            weitere.push_back({k, std::move(andere)});
        }
    }
    if (!LayoutNeuSpeichern(name, art, Felder(), weitere)) return Gespeichert::Fehler;
    d.LayoutName = name;
    // The fields are emptied and read back from the new file, so memory matches what was written.
    LayoutLeeren(Felder());
    DateiLesen(d, d.LayoutName, art, false);
    KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
    SeiteAusgeben(d);
    d.Geaendert = false;
    return Gespeichert::Ja;
}

bool BeendenSchritte(Designer& d) {
    // During a print run, with no fields, or when the answer is No, changes are dropped without a
    // save.
    if (d.Geaendert && ZelModul::FeldAnzahl() > 0 && !d.DruckLauf &&
        ja(QStringLiteral("Änderungen speichern?"), QStringLiteral("Frage"))) {
        const Gespeichert g =
            d.LayoutName.isEmpty() ? MenüUrkundeSpeichern_Click(d) : schreiben(d, d.LayoutNummer);
        if (g == Gespeichert::Fehler) return false;
    }
    DesignerEntladen(d);
    return true;
}

void ArtWechseln(Designer& d, int neueArt) {
    const QString eintrag = ArtEintrag(neueArt);
    // Unknown kinds and the kind already checked do nothing.
    if (eintrag.isEmpty() || Eintrag(d, eintrag).checked) return;
    const bool fragt = urkunde(neueArt);
    // Kinds 2 and 3 get their check mark only after the save step, so a stop there keeps the old
    // mark. Every other kind is checked before it, and that mark stays even if the switch stops.
    const bool hakenZuerst = !(neueArt == 2 || neueArt == 3);
    const bool leeren = neueArt == 8 || neueArt == 9 || neueArt == 11;
    if (hakenZuerst) artHaken(d, neueArt);
    // Switching to a certificate kind asks first; other kinds save changes without asking.
    if (d.Geaendert &&
        (!fragt || ja(QStringLiteral("Änderungen speichern?"), QStringLiteral("Frage")))) {
        Gespeichert g;
        // A named layout is written in place; an unnamed one goes to save for kind 2 and to save
        // as otherwise.
        if (!d.LayoutName.isEmpty())
            g = schreiben(d, d.LayoutNummer);
        else if (neueArt == 2)
            g = MenüUrkundeSpeichern_Click(d);
        else
            g = MenüUrkundeSpeichernUnter_Click(d);
        // A failed write stops the switch like a cancelled save.
        if (g == Gespeichert::Fehler || d.LayoutName.isEmpty()) return;
    }
    if (!hakenZuerst) artHaken(d, neueArt);
    // Kinds 8, 9 and 11 start from empty fields before the read.
    if (leeren) LayoutLeeren(Felder());
    d.Anker.Visible = false;
    d.LayoutNummer = qint16(neueArt);
    KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
    // The new kind is read from the same file as the old one.
    DateiLesen(d, d.LayoutName, neueArt, true);
    SeiteAusgeben(d);
    MenueStatusSetzen(d);
}
