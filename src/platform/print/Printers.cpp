#include "platform/print/Printers.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "platform/print/CupsQueue.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/SystemPrinter.h"

namespace print {

namespace {

PrinterSurface* standIn = nullptr;
const QList<PrinterInfo>* installedStandIn = nullptr;
std::unique_ptr<SystemPrinter> systemPrinter;
std::function<void()> settledHook;

}  // namespace

QList<PrinterInfo> installedPrinters() {
    if (installedStandIn) return *installedStandIn;
    QList<PrinterInfo> list;
    // Qt asks the server without a deadline: only one that answers is asked.
    const QList<QPrinterInfo> infos =
        cups::queues().answered ? QPrinterInfo::availablePrinters() : QList<QPrinterInfo>();
    for (const QPrinterInfo& info : infos) {
        PrinterInfo p;
        p.name = info.printerName();
        p.paperSize = paperNumberOf(info.defaultPageSize());
        const QPrinter printer(info);
        p.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        list << p;
    }
    if (list.isEmpty()) list << PrinterInfo{PdfPrinterName, PaperA4, 1};
    return list;
}

PrinterSurface& Printer() {
    if (standIn) return *standIn;
    if (!systemPrinter) {
        systemPrinter = std::make_unique<SystemPrinter>(QString(), [] {
            if (settledHook) settledHook();
        });
        // Gone with the application, while Qt's printing is still there.
        qAddPostRoutine([] { systemPrinter.reset(); });
    }
    return *systemPrinter;
}

void setPrinter(PrinterSurface* printer) { standIn = printer; }

void whenPrinterSettled(std::function<void()> hook) { settledHook = std::move(hook); }

void forgetSystemPrinter() { systemPrinter.reset(); }

void setInstalledPrinters(const QList<PrinterInfo>* printers) { installedStandIn = printers; }

}  // namespace print
