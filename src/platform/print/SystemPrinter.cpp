#include "platform/print/SystemPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinterInfo>

#include "platform/print/CupsQueue.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintErrors.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Twips.h"

namespace print {

namespace {

using ui::TwipsPerInch;
constexpr double TwipsPerPoint = 20.0;

QPageSize pageSizeFor(const PageSetup& setup) {
    if (setup.paperSize == PaperUser)
        return QPageSize(setup.userSize * (25.4 / TwipsPerInch), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return pageSizeOf(setup.paperSize);
}

// The printer's unprintable border in twips for the paper it was just set to
// (the device's border as in portrait), turned with the sheet.
QMarginsF deviceMargins(const QPrinter& printer, QPageLayout::Orientation orientation) {
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins() * TwipsPerPoint;
    if (orientation == QPageLayout::Portrait) return m;
    // Landscape turns the page a quarter to the left: the sheet's bottom edge
    // becomes the page's left one.
    return QMarginsF(m.bottom(), m.left(), m.top(), m.right());
}

// The options Qt's print engine hands to the print system with a job (its
// private key; the engine takes them as name, value, name, value, ...).
const auto CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

bool deviceSupports(const QPrinterInfo& info, const PageSetup& setup, const QPageSize& size) {
    if (setup.paperSize == PaperUser) return info.supportsCustomPageSizes();
    const QList<QPageSize> sizes = info.supportedPageSizes();
    if (sizes.isEmpty()) return true;
    for (const QPageSize& s : sizes)
        if (s.isEquivalentTo(size)) return true;
    return false;
}

}  // namespace

SystemPrinter::SystemPrinter(const QString& deviceName, std::function<void()> settled)
    : settled_(std::move(settled)) {
    if (!deviceName.isEmpty()) {
        open(deviceName);
        return;
    }
    // Until the server has named the default printer a PDF writer stands in,
    // measuring as "PDF-Datei" does: a QPrinter, even one for PDF, asks the
    // server for its default printer when it is made.
    standIn_ = std::make_unique<QPdfWriter>(&standInBuffer_);
    standIn_->setResolution(PdfResolution);
    resetDevice(PageSetup());
    ask();
}

void SystemPrinter::ask() {
    pending_ = true;
    question_ = std::make_unique<cups::QueuesQuestion>(
        [this](const cups::Queues& answer) { settleWith(answer); });
}

bool SystemPrinter::settle() {
    if (!pending_) return true;
    // An answer that came long ago and said nothing is asked for anew.
    if (const std::optional<cups::Queues> alt = question_->done();
        alt && alt->serverThere && !alt->answered)
        ask();
    if (const std::optional<cups::Queues> answer = question_->wait()) settleWith(*answer);
    return !pending_;
}

void SystemPrinter::settleWith(const cups::Queues& answer) {
    if (!pending_ || jobOpen()) return;
    if (answer.serverThere && !answer.answered) return;  // the next job asks again
    const QString name = answer.defaultName.isEmpty() ? answer.names.value(0) : answer.defaultName;
    try {
        open(name.isEmpty() ? PdfPrinterName : name);
    } catch (const vb::VbError& e) {
        // A server that stopped answering meanwhile is asked again later;
        // a queue Qt does not offer leaves "PDF-Datei".
        if (e.number() == err::PrinterError) return;
        open(PdfPrinterName);
    }
    pending_ = false;
    // Told later, never in the middle of what asked.
    if (settled_) QMetaObject::invokeMethod(qApp, settled_, Qt::QueuedConnection);
}

QString SystemPrinter::DeviceName() const {
    const_cast<SystemPrinter*>(this)->settle();
    return name_;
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
    std::unique_ptr<QPrinter> printer;
    QPrinterInfo info;
    PageSetup setup;
    if (name == PdfPrinterName) {
        // Without a printer of its own: QPrinter's default constructor
        // asks the print server for the default printer.
        printer = std::make_unique<QPrinter>(QPrinterInfo(), QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        // Qt asks the server without a deadline: it is asked first with one.
        if (!cups::queues().answered) err::raise(err::PrinterError, cups::silentServer());
        info = QPrinterInfo::printerInfo(name);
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
    standIn_.reset();
    info_ = info;
    name_ = name;
    resetDevice(setup);
}

void SystemPrinter::selectDevice(const QString& name) {
    if (jobOpen()) err::raise(err::NotInsidePage);
    open(name);
    // Chosen: what the server names as its default no longer matters.
    pending_ = false;
    question_.reset();
}

int SystemPrinter::resolution() const {
    return printer_ ? printer_->resolution() : standIn_->resolution();
}

double SystemPrinter::TwipsPerPixelX() const { return TwipsPerInch / resolution(); }
double SystemPrinter::TwipsPerPixelY() const { return TwipsPerInch / resolution(); }

const QPaintDevice* SystemPrinter::measureDevice() const {
    if (printer_) return printer_.get();
    return standIn_.get();
}

bool SystemPrinter::applySetup(const PageSetup& setup) {
    const QPageSize size = pageSizeFor(setup);
    if (!size.isValid()) return false;
    if (!printer_) {
        margins_ = QMarginsF(PdfBorder, PdfBorder, PdfBorder, PdfBorder);
        return true;
    }
    if (!isPdfPrinter() && !deviceSupports(info_, setup, size)) return false;
    // Qt checks margins against the printer's unrotated ones and so refuses a
    // landscape page with the printer's own border. The page is set up as a
    // whole sheet instead, and drawing is moved inside the border here.
    printer_->setFullPage(true);
    if (!printer_->setPageSize(size)) return false;
    const auto orientation =
        setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins = isPdfPrinter() ? QMarginsF(PdfBorder, PdfBorder, PdfBorder, PdfBorder)
                                             : deviceMargins(*printer_, orientation);
    if (!printer_->setPageOrientation(orientation)) return false;
    margins_ = margins;
    return true;
}

QMarginsF SystemPrinter::unprintable() const { return margins_; }

void SystemPrinter::beginJob() {
    if (pending_) {
        const PageSetup job = pageSetup();
        if (!settle()) err::raise(err::PrinterError, cups::silentServer());
        // The job's paper, on the printer the stand-in has become.
        if (!(pageSetup() == job)) resetDevice(job);
    }
    if (isPdfPrinter()) {
        if (!QDir().mkpath(outputFolder())) err::raise(err::PrinterError, outputFolder());
        outputFile_ = newOutputFile();
        partFile_ = outputFile_ + QStringLiteral(".part");
        printer_->setOutputFileName(partFile_);
    } else if (const QString refused = cups::refusal(name_); !refused.isEmpty()) {
        // Qt would hand the job over and lose it without a word.
        err::raise(err::PrinterError, refused);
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
    // The drawing origin is the printable area's corner.
    const double pixelsPerTwip = resolution() / TwipsPerInch;
    origin_ = QPointF(margins_.left() * pixelsPerTwip, margins_.top() * pixelsPerTwip);
}

void SystemPrinter::paint(const DrawOp& op) {
    const double pixelsPerTwip = resolution() / TwipsPerInch;
    paintOp(*painter_, op, pixelsPerTwip, pixelsPerTwip, origin_);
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
    if (!isPdfPrinter()) {
        // Portrait is said too: Qt names only landscape, and a queue whose
        // own default is landscape would turn a portrait job.
        printer_->printEngine()->setProperty(
            CupsOptions,
            QStringList{QStringLiteral("orientation-requested"),
                        pageSetup().orientation == 2 ? QStringLiteral("4") : QStringLiteral("3")});
        // Looking at the queue first leaves the print system's last answer to
        // the handover alone, which Qt makes and does not report.
        QString refused = cups::refusal(name_);
        const bool ended = painter_->end();
        painter_.reset();
        if (refused.isEmpty()) refused = cups::lastRefusal(name_);
        if (!refused.isEmpty()) err::raise(err::PrinterError, refused);
        if (!ended) err::raise(err::PrinterError, name_);
        return;
    }
    const bool ended = painter_->end();
    painter_.reset();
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
