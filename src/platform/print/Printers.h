#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "platform/print/PrinterSurface.h"

namespace print {

// An installed printer with its own paper settings.
struct PrinterInfo {
    QString name;
    int paperSize = 9;
    int orientation = 1;
};

// The installed printers in the system's order; only "PDF-Datei" when none
// is installed, or when the print server is stopped or does not answer.
QList<PrinterInfo> installedPrinters();
// Installs a stand-in list of installed printers (tests); nullptr returns to
// the system's.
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
// Forgets the system printer: the next use makes it anew and asks the print
// server again, as a start does.
void forgetSystemPrinter();

}  // namespace print
