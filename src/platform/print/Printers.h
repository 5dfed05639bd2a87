#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "platform/print/CupsQueue.h"
#include "platform/print/PrinterSurface.h"

namespace print {

// An installed printer with its own paper settings.
struct PrinterInfo {
    QString name;
    int paperSize = 9;
    int orientation = 1;
};

// The installed printers as the print server lists them.
struct InstalledPrinters {
    // In the server's order; only "PDF-Datei" when the server answered that
    // none is installed; empty when it did not answer.
    QList<PrinterInfo> printers;
    // How the server met the question: not there, silent, wanting a login.
    cups::Reply reply;
    bool serverAnswered() const { return reply.reach == cups::Reach::Answered; }
};
// Asks the print server, waiting at most its deadline.
InstalledPrinters askInstalledPrinters();
// Installs a stand-in list of installed printers (tests), as the answer of
// a server that answered; nullptr returns to the system's.
void setInstalledPrinters(const QList<PrinterInfo>* printers);

// The program's printer: a test's stand-in when one is installed, else the
// system printer (made at first use, on the default printer).
PrinterSurface& Printer();
// Installs a stand-in; nullptr returns to the system printer.
void setPrinter(PrinterSurface* printer);
// Runs `hook` whenever the system printer has become the default printer
// the print server named: the first use of the system printer does not
// wait for the server, and stands in as "PDF-Datei" until then.
void whenPrinterSettled(std::function<void()> hook);
// Before a print is laid out on the program's printer: waits (within the
// print server's deadline, with the wait notice) until the system printer
// is the printer the server named, so that the print measures on the
// printer it prints on. False when the server gave no answer.
bool settlePrinter();
// Forgets the system printer: the next use makes it anew and asks the print
// server again, as a start does.
void forgetSystemPrinter();

}  // namespace print
