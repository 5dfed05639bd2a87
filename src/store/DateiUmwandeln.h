#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "platform/ui/DialogService.h"

namespace kol {

// What a conversion shows while it runs. The main window implements it with
// its wait cursor, its enabled state and the busy notice; the defaults show
// nothing, so the conversion runs without windows too.
class UmwandelnAnzeige {
  public:
    virtual ~UmwandelnAnzeige() = default;
    // Wait cursor on the main window, on at the start and off on every way out.
    virtual void warteZeiger(bool an) { (void)an; }
    // Disables the main window and shows the busy notice (not closable,
    // normal type) with its first line.
    virtual void hinweisBeginnen(const QString& zeile1) { (void)zeile1; }
    // Caption of the notice while it is shown.
    virtual void hinweisTitel(const QString& titel) { (void)titel; }
    // The notice's wait ends on Escape (abbruchVerlangt): its close box
    // and Alt+F4 end it too.
    virtual void hinweisAbbrechbar() {}
    // Sets line 2 or 3 of the notice; it is redrawn at most about 20 times
    // a second.
    virtual void hinweisZeile(int zeile, const QString& text) {
        (void)zeile;
        (void)text;
    }
    // Redraws the lines set since the last redraw: the end of a counting
    // loop, before the work after it.
    virtual void hinweisNachziehen() {}
    // Lets the window system handle pending messages (at most about 20
    // times a second).
    virtual void ereignisseVerarbeiten() {}
    // Closes the notice and enables the main window again.
    virtual void hinweisBeenden() {}
    // True once the user has ended the wait the notice shows (Escape on it)
    // since it was shown; asked where a wait may be ended.
    virtual bool abbruchVerlangt() { return false; }
    // A message or question of the conversion; the answer comes back. The
    // default hands it to the dialog service.
    // Enter presses `vorgabe`, the first button without one.
    virtual ui::Answer meldung(const QString& text, ui::Buttons knöpfe, ui::Icon symbol,
                               const QString& titel,
                               std::optional<ui::Answer> vorgabe = std::nullopt) {
        return ui::msgBox(text, knöpfe, symbol, titel, vorgabe);
    }
};

// How a conversion ended.
enum class Umwandlung {
    Bereit,             // the file is in the current layout
    NichtGefunden,      // there is no file of that name
    KeineVereinsdatei,  // the file is no club database (no database, or no club table)
    Fehlgeschlagen,     // the check or the conversion failed or was declined (message shown)
};

// The layout of a club database file, as far as the conversion cares.
enum class Ebene { Leer = 0, Ebene1 = 1, Ebene2 = 2, Ebene3 = 3, Ebene8 = 8, Aktuell = 99 };

// Name of the file a conversion is built in before it replaces `pfad`.
QString umwandelnKopiePfad(const QString& pfad);

// Tests can make a step fail by throwing from here: called with the name of
// each table or column the detection tests ("Vereinsliste", "VNummer",
// "Schuetzendaten", "M_Bild", "Mgl_Nummer") before it tests it, and with
// "ersetzen" when the converted file is complete and about to replace the old.
extern std::function<void(const QString& schritt)> umwandelnFaultHook;

}  // namespace kol

// Brings the club database at `DateiName` into the current layout if it is
// in an older one (one without clubs is rebuilt empty), replacing the file
// in place while holding its lock alone. The old file stays untouched until
// the converted one is complete and takes its name in one step. Afterwards
// `DateiName` is unchanged, and the file in the current layout, or empty:
// the file cannot be read as a club database, is in use past the wait for
// its lock, or the check or the conversion failed (then a message was
// shown); the result tells which. The caller holds no connection on the
// file (it may hold its lock).
kol::Umwandlung DateiUmwandeln(QString& DateiName, kol::UmwandelnAnzeige* anzeige = nullptr);
