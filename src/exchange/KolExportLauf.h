#pragma once
#include <QString>
#include <functional>

#include "exchange/Meldedatei.h"

namespace db {
class Connection;
}

// The three parts of a member report run, without a window: each writes its
// log lines, creates and fills its own report file and gives back its two
// counts.
namespace kol::meldung {

struct Zaehler {
    int saetze = 0;    // lines written
    int probleme = 0;  // records with at least one problem
};

// What one run hands to every part.
struct Lauf {
    db::Connection* verbindung = nullptr;
    QString ordner;  // the export folder, ending in "/"
    Einstellung einstellung;
    QString datum;  // the run's date, "yyyy.mm.dd"
    Protokoll* protokoll = nullptr;
    Laufdateien* dateien = nullptr;
    // Read before every record (person).
    std::function<bool()> abgebrochen = [] { return false; };
    // Called whenever a count changes.
    std::function<void(const Zaehler&)> anzeigen = [](const Zaehler&) {};
    // Called after every record (person): lets pending events through.
    std::function<void()> nachDatensatz = [] {};
};

Zaehler VereineExportieren(Lauf& lauf);
Zaehler MitgliederExportieren(Lauf& lauf);
Zaehler StartrechteExportieren(Lauf& lauf);

// One run into lauf.ordner without a window: the log with its start line,
// the three parts in their order (clubs, members, start rights; part i runs
// when no abort is asked and `gewaehlt(i)` says so when its turn comes;
// `fertig(i, counts)` hears its end), the end line; then the files take
// their names. Gives the problems of all parts. A failure reaches the
// caller after the run's report files are removed. When the program ends
// (platform::RunStopped, asked at every record) its log goes too.
int ExportLaufen(Lauf& lauf, const std::function<bool(int teil)>& gewaehlt,
                 const std::function<void(int teil, const Zaehler&)>& fertig);

}  // namespace kol::meldung
