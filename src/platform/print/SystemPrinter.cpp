#include "platform/print/SystemPrinter.h"

#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>

#include "platform/print/CupsJob.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintErrors.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Twips.h"

namespace print {

namespace {

using ui::TwipsPerInch;
constexpr double TwipsPerHundredthMm = TwipsPerInch / 2540.0;
// An answer younger than this that said nothing belongs to the print that
// waited for it: the job of that print is not made to wait again.
constexpr qint64 FreshAnswerMs = 1000;

QPageSize pageSizeFor(const PageSetup& setup) {
    if (setup.paperSize == PaperUser)
        return QPageSize(setup.userSize * (25.4 / TwipsPerInch), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return pageSizeOf(setup.paperSize);
}

// The paper of a queue's own default, as a page setup.
PageSetup setupOf(const cups::QueueInfo& q) {
    PageSetup setup;
    setup.orientation = q.landscape ? 2 : 1;
    if (q.defaultMedia.width <= 0 || q.defaultMedia.length <= 0) return setup;
    const QSizeF mm(q.defaultMedia.width / 100.0, q.defaultMedia.length / 100.0);
    setup.paperSize = paperNumberOf(QPageSize(mm, QPageSize::Millimeter));
    if (setup.paperSize == PaperUser) setup.userSize = mm * (TwipsPerInch / 25.4);
    return setup;
}

// A file without a name, gone with its last descriptor: a job killed with
// the program leaves nothing behind.
int unnamedFile() {
    QByteArray name =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/Zelvon-Auftrag-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) ::unlink(name.constData());
    return fd;
}

}  // namespace

SystemPrinter::SystemPrinter(const QString& deviceName, std::function<void()> settled)
    : settled_(std::move(settled)), measure_(&measureBuffer_) {
    measure_.setResolution(PdfResolution);
    if (!deviceName.isEmpty()) {
        open(deviceName);
        return;
    }
    // Until the server has named the default printer, the printer measures
    // as "PDF-Datei" does.
    resetDevice(PageSetup());
    ask();
}

SystemPrinter::~SystemPrinter() {
    // A job left open at the end of the run is still delivered, as the
    // system did for the old program.
    try {
        finishJob(false);
    } catch (const vb::VbError&) {
    }
}

void SystemPrinter::ask() {
    pending_ = true;
    question_ = std::make_unique<cups::QueuesQuestion>(
        [this](const cups::Queues& answer) { answerCame(answer); });
}

void SystemPrinter::answerCame(const cups::Queues& answer) {
    // A print under way waits for the answer itself; the printer does not
    // change under it.
    if (!pending_ || waiting_ > 0 || jobOpen()) return;
    if (settleWith(answer) && settled_) settled_();
}

bool SystemPrinter::settle(bool newPrint) {
    if (!pending_) return true;
    // Asked from within a wait for the server (its event loop runs): the
    // question under way is not replaced under it.
    if (waiting_ > 0) return false;
    // An answer that said nothing is asked for anew: by every new print,
    // and by what comes later in a print unless it has just come.
    if (const std::optional<cups::Queues> old = question_->done();
        old && !old->answered && (newPrint || question_->answerAge() > FreshAnswerMs))
        ask();
    ++waiting_;
    const std::optional<cups::Queues> answer = question_->wait();
    --waiting_;
    if (!answer || !settleWith(*answer)) return false;
    if (settled_) settled_();
    return true;
}

bool SystemPrinter::settleWith(const cups::Queues& answer) {
    if (!pending_) return false;
    // Down or silent is not "no printer": the next print asks again.
    if (!answer.answered) return false;
    const QString name = answer.defaultName.isEmpty() ? answer.names.value(0) : answer.defaultName;
    open(name.isEmpty() ? PdfPrinterName : name, &answer);
    pending_ = false;
    question_.reset();
    return true;
}

QString SystemPrinter::DeviceName() const {
    // The printer in use, as the server names it now.
    const_cast<SystemPrinter*>(this)->settle(true);
    return name_;
}

void SystemPrinter::open(const QString& name, const cups::Queues* answer) {
    if (name == PdfPrinterName) {
        queue_.reset();
        name_ = name;
        resetDevice(PageSetup());
        return;
    }
    cups::Queues asked;
    if (!answer) {
        ++waiting_;
        asked = cups::queues();
        --waiting_;
        if (!asked.answered) err::raise(err::PrinterError, cups::silentServer());
        answer = &asked;
    }
    if (!answer->names.contains(name)) err::raise(err::InvalidValue, name);
    // A queue the server told nothing more of takes any paper, without border.
    const cups::QueueInfo* info = answer->of(name);
    queue_ = info ? *info : cups::QueueInfo();
    name_ = name;
    resetDevice(setupOf(*queue_));
}

void SystemPrinter::selectDevice(const QString& name) {
    if (jobOpen()) err::raise(err::NotInsidePage);
    open(name);
    // Chosen: what the server names as its default no longer matters.
    pending_ = false;
    question_.reset();
}

double SystemPrinter::TwipsPerPixelX() const { return TwipsPerInch / PdfResolution; }
double SystemPrinter::TwipsPerPixelY() const { return TwipsPerInch / PdfResolution; }

const QPaintDevice* SystemPrinter::measureDevice() const { return &measure_; }

bool SystemPrinter::applySetup(const PageSetup& setup) {
    const QPageSize size = pageSizeFor(setup);
    if (!size.isValid()) return false;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    int width = qRound(mm.width() * 100), length = qRound(mm.height() * 100);
    QMarginsF border(PdfBorder, PdfBorder, PdfBorder, PdfBorder);
    if (queue_) {
        std::optional<cups::Media> m = queue_->media.isEmpty() && !queue_->customMin
                                           ? cups::Media{width, length, 0, 0, 0, 0}
                                           : queue_->find(width, length);
        if (!m) return false;
        border = QMarginsF(m->left, m->top, m->right, m->bottom) * TwipsPerHundredthMm;
        width = m->width;
        length = m->length;
        // Landscape turns the page a quarter to the left: the sheet's
        // bottom edge becomes the page's left one.
        if (setup.orientation == 2)
            border = QMarginsF(border.bottom(), border.left(), border.top(), border.right());
    }
    pwg_media_t* pwg = pwgMediaForSize(width, length);
    media_ = pwg && pwg->pwg ? QByteArray(pwg->pwg) : QByteArray();
    margins_ = border;
    return true;
}

QMarginsF SystemPrinter::unprintable() const { return margins_; }

void SystemPrinter::applyPageLayout() {
    const PageSetup& s = pageSetup();
    // The whole sheet is the page; drawing is moved inside the border here.
    writer_->setPageLayout(QPageLayout(
        pageSizeFor(s), s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF()));
}

void SystemPrinter::beginJob() {
    if (pending_) {
        const PageSetup job = pageSetup();
        if (!settle(false)) err::raise(err::PrinterError, cups::silentServer());
        // The job's paper, on the printer the stand-in has become.
        if (!(pageSetup() == job)) resetDevice(job);
    }
    if (isPdfPrinter()) {
        if (!QDir().mkpath(outputFolder())) err::raise(err::PrinterError, outputFolder());
        outputFile_ = newOutputFile();
        partFile_ = outputFile_ + QStringLiteral(".part");
        jobFile_ = std::make_unique<QFile>(partFile_);
        if (!jobFile_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            jobFile_.reset();
            err::raise(err::PrinterError, outputFile_);
        }
    } else {
        // A queue that takes no job is named before the job is drawn.
        ++waiting_;
        const QString refused = cups::refusal(name_);
        --waiting_;
        if (!refused.isEmpty()) err::raise(err::PrinterError, refused);
        jobFd_ = unnamedFile();
        jobFile_ = std::make_unique<QFile>();
        if (jobFd_ < 0 ||
            !jobFile_->open(jobFd_, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
            closeJobFile();
            err::raise(err::PrinterError, name_);
        }
    }
    writer_ = std::make_unique<QPdfWriter>(jobFile_.get());
    writer_->setResolution(PdfResolution);
    writer_->setCreator(QStringLiteral("Zelvon"));
    writer_->setTitle(QStringLiteral("Zelvon"));
    applyPageLayout();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer_.get())) {
        closeJobFile();
        err::raise(err::PrinterError, isPdfPrinter() ? outputFile_ : name_);
    }
    painter_ = std::move(painter);
}

void SystemPrinter::closeJobFile() {
    painter_.reset();
    writer_.reset();
    jobFile_.reset();
    if (jobFd_ >= 0) ::close(jobFd_);
    jobFd_ = -1;
    if (!partFile_.isEmpty()) QFile::remove(partFile_);
    partFile_.clear();
}

void SystemPrinter::beginPage(bool firstOfJob) {
    if (!firstOfJob) {
        applyPageLayout();
        writer_->newPage();
    }
    // The drawing origin is the printable area's corner.
    const double pixelsPerTwip = PdfResolution / TwipsPerInch;
    origin_ = QPointF(margins_.left() * pixelsPerTwip, margins_.top() * pixelsPerTwip);
}

void SystemPrinter::paint(const DrawOp& op) {
    const double pixelsPerTwip = PdfResolution / TwipsPerInch;
    paintOp(*painter_, op, pixelsPerTwip, pixelsPerTwip, origin_);
}

void SystemPrinter::endJob() { finishJob(true); }

void SystemPrinter::abortJob() {
    // Nothing of it goes anywhere.
    if (painter_) painter_->end();
    closeJobFile();
}

void SystemPrinter::finishJob(bool tellUser) {
    if (!painter_) return;
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    if (!isPdfPrinter()) {
        jobFile_.reset();
        const int fd = std::exchange(jobFd_, -1);
        if (!ended) {
            ::close(fd);
            err::raise(err::PrinterError, name_);
        }
        const cups::JobTicket ticket{name_, media_, pageSetup().orientation == 2,
                                     QStringLiteral("Zelvon")};
        // A program that is ending hands its last job over without an
        // event loop.
        const bool wait = QCoreApplication::instance() && tellUser;
        ++waiting_;
        const cups::Delivery d = cups::deliver(fd, ticket, wait);
        --waiting_;
        lastJobId_ = d.jobId;
        if (d.outcome == JobOutcome::Printed) return;
        if (d.outcome == JobOutcome::Unknown) outcomeUnknown();
        err::raise(err::PrinterError, d.reason);
    }
    const bool closed = jobFile_->flush();
    jobFile_.reset();
    const QString part = std::exchange(partFile_, QString());
    // Written under a side name and renamed, so no half file is left.
    if (!ended || !closed || !QFile::rename(part, outputFile_)) {
        QFile::remove(part);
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
