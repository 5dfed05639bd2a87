#pragma once
#include <QList>
#include <QString>

#include "platform/print/PrinterSurface.h"

namespace print {

// An installed printer with its own paper settings.
struct PrinterInfo {
    QString name;
    int paperSize = 9;
    int orientation = 1;
};

// The installed printers in the system's order; only "PDF-Datei" when none
// is installed.
QList<PrinterInfo> installedPrinters();
// Installs a stand-in list of installed printers (tests); nullptr returns to
// the system's.
void setInstalledPrinters(const QList<PrinterInfo>* printers);

// The program's printer: a test's stand-in when one is installed, else the
// system printer (made at first use, on the default printer).
PrinterSurface& Printer();
// Installs a stand-in; nullptr returns to the system printer.
void setPrinter(PrinterSurface* printer);

}  // namespace print
