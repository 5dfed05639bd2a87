#include "platform/print/SystemPrinter.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>

#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintErrors.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Twips.h"

namespace print {

namespace {

using ui::TwipsPerInch;
constexpr double TwipsPerPoint = 20.0;

QString defaultDevice() {
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        name = names.isEmpty() ? PdfPrinterName : names.first();
    }
    return name;
}

QPageSize pageSizeFor(const PageSetup& setup) {
    if (setup.paperSize == PaperUser)
        return QPageSize(setup.userSize * (25.4 / TwipsPerInch), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return pageSizeOf(setup.paperSize);
}

bool deviceSupports(const QPrinterInfo& info, const PageSetup& setup, const QPageSize& size) {
    if (setup.paperSize == PaperUser) return info.supportsCustomPageSizes();
    const QList<QPageSize> sizes = info.supportedPageSizes();
    if (sizes.isEmpty()) return true;
    for (const QPageSize& s : sizes)
        if (s.isEquivalentTo(size)) return true;
    return false;
}

}  // namespace

SystemPrinter::SystemPrinter(const QString& deviceName) {
    open(deviceName.isEmpty() ? defaultDevice() : deviceName);
}

SystemPrinter::~SystemPrinter() {
    // A job left open at the end of the run is still delivered, as the
    // system did for the old program.
    try {
        finishJob(false);
    } catch (const vb::VbError&) {
    }
}

void SystemPrinter::open(const QString& name) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PageSetup setup;
    if (name == PdfPrinterName) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull()) err::raise(err::InvalidValue, name);
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        const QPageSize size = info.defaultPageSize();
        setup.paperSize = paperNumberOf(size);
        if (setup.paperSize == PaperUser)
            setup.userSize = size.size(QPageSize::Millimeter) * (TwipsPerInch / 25.4);
        setup.orientation = printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }
    printer->setCreator(QStringLiteral("Zelvon"));
    printer->setDocName(QStringLiteral("Zelvon"));
    printer_ = std::move(printer);
    name_ = name;
    resetDevice(setup);
}

void SystemPrinter::selectDevice(const QString& name) {
    if (jobOpen()) err::raise(err::NotInsidePage);
    open(name);
}

double SystemPrinter::TwipsPerPixelX() const { return TwipsPerInch / printer_->resolution(); }
double SystemPrinter::TwipsPerPixelY() const { return TwipsPerInch / printer_->resolution(); }

bool SystemPrinter::applySetup(const PageSetup& setup) {
    const QPageSize size = pageSizeFor(setup);
    if (!size.isValid()) return false;
    if (!isPdfPrinter() && !deviceSupports(QPrinterInfo::printerInfo(name_), setup, size))
        return false;
    const double pdfMargin = isPdfPrinter() ? PdfBorder / TwipsPerPoint : 0.0;
    QPageLayout layout(size,
                       setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(pdfMargin, pdfMargin, pdfMargin, pdfMargin), QPageLayout::Point);
    if (!printer_->setPageLayout(layout)) return false;
    if (!isPdfPrinter()) {
        // The drawing area is what the printer can print on.
        layout = printer_->pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer_->setPageLayout(layout);
    }
    return true;
}

QMarginsF SystemPrinter::unprintable() const {
    return printer_->pageLayout().margins(QPageLayout::Point) * TwipsPerPoint;
}

void SystemPrinter::beginJob() {
    if (isPdfPrinter()) {
        if (!QDir().mkpath(outputFolder())) err::raise(err::PrinterError, outputFolder());
        outputFile_ = newOutputFile();
        partFile_ = outputFile_ + QStringLiteral(".part");
        printer_->setOutputFileName(partFile_);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        if (isPdfPrinter()) QFile::remove(partFile_);
        err::raise(err::PrinterError, name_);
    }
    painter_ = std::move(painter);
}

void SystemPrinter::beginPage(bool firstOfJob) {
    if (!firstOfJob) printer_->newPage();
}

void SystemPrinter::paint(const DrawOp& op) {
    const double pixelsPerTwip = printer_->resolution() / TwipsPerInch;
    paintOp(*painter_, op, pixelsPerTwip, pixelsPerTwip);
}

void SystemPrinter::endJob() { finishJob(true); }

void SystemPrinter::abortJob() {
    if (!painter_) return;
    printer_->abort();
    painter_->end();
    painter_.reset();
    if (isPdfPrinter()) QFile::remove(partFile_);
}

void SystemPrinter::finishJob(bool tellUser) {
    if (!painter_) return;
    const bool ended = painter_->end();
    painter_.reset();
    if (!isPdfPrinter()) {
        if (!ended) err::raise(err::PrinterError, name_);
        return;
    }
    // Written under a side name and renamed, so no half file is left.
    if (!ended || !QFile::rename(partFile_, outputFile_)) {
        QFile::remove(partFile_);
        err::raise(err::PrinterError, outputFile_);
    }
    lastOutput_ = outputFile_;
    if (tellUser && takeFirstOutputNotice())
        ui::msgBox(QStringLiteral("Es ist kein Drucker eingerichtet. Die Ausdrucke werden als "
                                  "PDF-Dateien im Ordner\r\n%1\r\ngespeichert.")
                       .arg(QDir::toNativeSeparators(outputFolder())),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
}

}  // namespace print
