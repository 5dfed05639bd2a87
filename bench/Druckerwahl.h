#pragma once

// "kolbench druckerwahl [n]": "Einstellungen → Drucker wechseln" opened in
// the main window and cancelled n times (40 unless given), as the clerk
// does; prints the resident memory and the heap in use before, after the
// first opening and after the last. The print server is the one CUPS_SERVER
// names (run it under tests/drucker/mit-cups.sh for a private one with
// queues). A memory line, not a timing.
int druckerwahlSpeicher(int mal);
