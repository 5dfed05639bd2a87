#pragma once
#include <QString>

// Writing the edited disciplines and classes back into their file, without
// a window: the check of the disciplines (asking through the dialog
// service), the rewrite of both tables, the compaction and the reload.
namespace kol::wkak {

enum class Gespeichert {
    Ja,           // both tables written and the file reloaded
    Abgebrochen,  // the user kept a faulty discipline: nothing written
    Fehler,       // the file could not be written; memory keeps the edits
    Verworfen,    // the file the load could not read stays: nothing written
};

struct SpeicherErgebnis {
    Gespeichert wie = Gespeichert::Ja;
    int disziplin = -1;  // the faulty discipline the user kept
};

// True when a discipline cannot be scored: no shots, more than 125, more
// than 12 series or more than 25 shots a series.
bool DisziplinFehlerhaft(int serien, int schüsse);

// The question about a faulty discipline.
QString FehlerFrage(const QString& name, int serien, int schüsse);

// Checks the disciplines in table order: "neu" entries lose their name,
// faulty ones too once the user agrees. On a Cancel every name is given
// back and the index of that discipline returned; else -1.
int DisziplinenPrüfen();

// The whole save of the file `datei`: check, rewrite, compaction, reload
// (which may correct `datei`, as the load does). A file the last load could
// not read is written only after the question whether to replace it, and
// then after it was kept under its "_defekt" name.
SpeicherErgebnis VoreinstellungSchreiben(QString& datei, const QString& datenPfad);

// Drops what a save would drop (placeholders, nameless entries) from the
// tables in memory, for a window that closes without a written save.
void UngespeichertesEntfernen();

// Cuts the tables back to the entries the load found, for a window that
// closes unchanged: the placeholders it appended go.
void AufGeladeneKürzen(int klassen, int disziplinen);

}  // namespace kol::wkak
