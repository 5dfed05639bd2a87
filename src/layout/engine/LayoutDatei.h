#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "layout/engine/LayoutFeld.h"
#include "platform/db/Schema.h"

// The layout file (".lay"): one table per kind of the file's group, twelve
// columns each; the page record is the first row, the fields follow in
// stacking order. Every routine shows its own messages and lets no error
// reach its caller.

// The columns of a layout table, in order.
db::TableDef LayoutTabelle(const QString& name);

// Creates a new file with the (empty) tables of the kind's group; the file
// must not exist. False after "Fehler beim Anlegen der Datei:".
bool LayoutDateiAnlegen(const QString& Pfad, int Art);

// Replaces the kind's table in an existing file by the layout, then
// compacts the file. Every value is checked against its column first; the
// rows are replaced in one transaction and the file only by a checked
// compacted copy, so a failure leaves the file as it was. Sets
// ZelModul::LayoutPfad and, for kinds 4 to 6, the kind's layout setting.
// False after "Fehler beim Schreiben der Datei:": the layout is not saved.
// The folder's "Kompdatei.lay" serves every program saving there, so a save
// holds its lock throughout; a second save waits for it, at most
// KompdateiWartezeitMs, and then fails with its message.
bool LayoutSpeichern(const QString& Pfad, int Art, const LayoutFeldListe& felder);

inline int KompdateiWartezeitMs = 30000;

// Called while a save waits for the folder's "Kompdatei.lay": with true
// again and again (every few milliseconds), with false once the wait ends.
// The designer shows its busy notice through it.
void KompdateiWartenSetzen(std::function<void(bool wartet)> warten);

// Removes what saves and conversions killed before their end left in the
// layout folder `ordner`: "Kompdatei.lay" with its side files and the
// temporary copies of its layout files, only while no program holds the
// folder's "Kompdatei.lay" (every such file is written under its lock);
// and the lock file of a layout file no program has open.
void LayoutOrdnerAufraeumen(const QString& ordner);

// Another kind of the group for a new file.
struct WeitereArt {
    int art;
    LayoutFeldListe felder;
};

// Writes the layout, and the other kinds given, into a new file that
// replaces `Pfad` (existing or not) only when it is complete: created and
// written under a temporary name in the same folder, then renamed.
// Messages as the two routines above.
bool LayoutNeuSpeichern(const QString& Pfad, int Art, const LayoutFeldListe& felder,
                        const std::vector<WeitereArt>& weitere = {});

// What reading did besides filling the array, for the designer window.
struct LeseFolgen {
    bool tabelleGeoeffnet = false;  // the kind's table was read (its menu entry gets the check)
    bool neuesLayout = false;       // a new empty unnamed layout was started
    bool geaendertGesetzt = false;  // `geaendert` is the layout's new changed flag
    bool geaendert = false;
};

// Converts an old-format file (no column "Typ") of kinds 1 to 3, 11 and 12
// in place: the new file is built under a temporary name, the old one is
// kept as the conversion backup (the name ending in "alt") and the new one
// renamed in. `Pfad` then names the new file. On failure ("Fehler im
// Layout!") the source is untouched and a new empty layout is started.
// False on failure.
bool LayoutKonvertieren(QString& Pfad, int Art, LayoutFeldListe& felder,
                        LeseFolgen* folgen = nullptr);

// Reads the kind's table into the array. A blank name reads nothing. A file
// of another kind, or one that cannot be read, empties `DateiName`, starts a
// new empty layout and gives false; so does a failed conversion. True when
// the kind's layout is in memory. Sets ZelModul::SeiteWeiter to False.
bool DateiLesen(QString& DateiName, int Layout, bool Übernahme, LayoutFeldListe& felder,
                LeseFolgen* folgen = nullptr);
