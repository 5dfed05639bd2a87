#include "platform/print/Printers.h"

#include <QCoreApplication>
#include <memory>

#include "platform/print/CupsQueue.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/SystemPrinter.h"

namespace print {

namespace {

PrinterSurface* standIn = nullptr;
// Not owned here; the caller must keep the list alive while it is installed.
const QList<PrinterInfo>* installedStandIn = nullptr;
std::unique_ptr<SystemPrinter> systemPrinter;
std::function<void()> settledHook;

SystemPrinter& theSystemPrinter() {
    if (!systemPrinter) {
        // The callback reads settledHook each time it runs, so a hook set before or after the
        // printer is made is still called.
        systemPrinter = std::make_unique<SystemPrinter>(QString(), [] {
            if (settledHook) settledHook();
        });
        // Gone with the application, while Qt's printing is still there.
        qAddPostRoutine([] { systemPrinter.reset(); });
    }
    return *systemPrinter;
}

}  // namespace

InstalledPrinters askInstalledPrinters() {
    if (installedStandIn) return {*installedStandIn, {cups::Reach::Answered, {}, {}}};
    InstalledPrinters list;
    const cups::Queues q = cups::queues();
    list.reply = q.reply;
    // Without an answer the list stays empty, and only the reply tells why.
    if (!q.answered()) return list;
    for (const QString& name : q.names) {
        PrinterInfo p;
        p.name = name;
        if (const cups::QueueInfo* info = q.of(name)) {
            const cups::Media& m = info->defaultMedia;
            // Media sizes are in hundredths of a millimetre (21000 is 210 mm). A queue with no
            // positive size keeps paper 9.
            if (m.width > 0 && m.length > 0)
                p.paperSize = paperNumberOf(
                    QPageSize(QSizeF(m.width / 100.0, m.length / 100.0), QPageSize::Millimeter));
            p.orientation = info->landscape ? 2 : 1;
        }
        list.printers << p;
    }
    // A server that answered with no queues still offers the PDF printer, on A4 in portrait.
    if (list.printers.isEmpty()) list.printers << PrinterInfo{PdfPrinterName, PaperA4, 1};
    return list;
}

PrinterSurface& Printer() {
    if (standIn) return *standIn;
    return theSystemPrinter();
}

void setPrinter(PrinterSurface* printer) { standIn = printer; }

void whenPrinterSettled(std::function<void()> hook) { settledHook = std::move(hook); }

bool settlePrinter() {
    if (standIn) return true;
    return theSystemPrinter().settle();
}

void forgetSystemPrinter() { systemPrinter.reset(); }

void setInstalledPrinters(const QList<PrinterInfo>* printers) { installedStandIn = printers; }

}  // namespace print
