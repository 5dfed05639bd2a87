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
        [this](const cups::Queues& answer) { answerCame(answer); }, cups::Asked::Default);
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
        old && !old->answered() && (newPrint || question_->answerAge() > FreshAnswerMs))
        ask();
    ++waiting_;
    const std::optional<cups::Queues> answer = question_->wait();
    --waiting_;
    if (!answer) {
        unsettled_ = {cups::Reach::Silent, cups::silentServer(), QString()};
        return false;
    }
    if (!settleWith(*answer)) return false;
    if (settled_) settled_();
    return true;
}

bool SystemPrinter::settleWith(const cups::Queues& answer) {
    if (!pending_) return false;
    // Down or silent is not "no printer": the next print asks again.
    if (!answer.answered()) {
        unsettled_ = answer.reply;
        return false;
    }
    const QString name = answer.defaultName.isEmpty() ? answer.names.value(0) : answer.defaultName;
    open(name.isEmpty() ? PdfPrinterName : name, &answer);
    noQueue_ = name.isEmpty();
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
        tellFile_ = true;
        noQueue_ = false;
        return;
    }
    cups::Queues asked;
    if (!answer) {
        ++waiting_;
        asked = cups::queue(name);
        --waiting_;
        if (!asked.answered()) err::raise(err::PrinterError, asked.reply.reason);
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
    media_ = cups::mediaName(width, length);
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
    toFile_ = false;
    if (pending_) {
        const PageSetup job = pageSetup();
        if (settle(false)) {
            // The job's paper, on the printer the stand-in has become.
            if (!(pageSetup() == job)) resetDevice(job);
        } else if (waiting_ > 0 || unsettled_.reach != cups::Reach::NotRunning) {
            err::raise(err::PrinterError, waiting_ > 0 ? cups::silentServer() : unsettled_.reason);
        } else {
            toFile_ = true;
        }
    }
    if (!isPdfPrinter() && !toFile_) {
        // A queue that takes no job is named before the job is drawn.
        ++waiting_;
        const cups::Reply refused = cups::refusal(name_);
        --waiting_;
        if (refused.reach == cups::Reach::NotRunning)
            toFile_ = true;
        else if (!refused.reason.isEmpty())
            err::raise(err::PrinterError, refused.reason);
    }
    if (isPdfPrinter() || toFile_) {
        if (!QDir().mkpath(outputFolder())) err::raise(err::PrinterError, outputFolder());
        outputFile_ = newOutputFile();
        partNote_ = std::make_unique<db::TempFiles>(QStringLiteral("Druck"));
        partFile_ = partNote_->add(outputFile_ + QStringLiteral(".part"));
        // Made through the note, so that a kill's clean-up knows the file;
        // a print file is the user's, of the umask's mode.
        const int fd = partNote_->create(partFile_, 0666);
        jobFile_ = std::make_unique<QFile>();
        if (fd < 0 || !jobFile_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0) ::close(fd);
            jobFile_.reset();
            err::raise(err::PrinterError, outputFile_);
        }
    } else {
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
        err::raise(err::PrinterError, jobFd_ < 0 ? outputFile_ : name_);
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
    partNote_.reset();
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
    if (jobFd_ >= 0) {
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
        // Kept for the print server that has gone meanwhile.
        const int kept = ::dup(fd);
        ++waiting_;
        const cups::Delivery d = cups::deliver(fd, ticket, wait);
        --waiting_;
        lastJobId_ = d.jobId;
        if (d.outcome != JobOutcome::Printed && d.reach == cups::Reach::NotRunning && kept >= 0) {
            toFile_ = true;
            keepAsFile(kept);
            if (tellUser) tellFile();
            return;
        }
        if (kept >= 0) ::close(kept);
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
        partNote_.reset();
        err::raise(err::PrinterError, outputFile_);
    }
    partNote_->done(part);
    partNote_.reset();
    lastOutput_ = outputFile_;
    if (tellUser) tellFile();
}

void SystemPrinter::keepAsFile(int fd) {
    const QString file = newOutputFile();
    db::TempFiles note(QStringLiteral("Druck"));
    const QString part = note.add(file + QStringLiteral(".part"));
    QFile out;
    const int partFd = QDir().mkpath(outputFolder()) ? note.create(part, 0666) : -1;
    bool written =
        partFd >= 0 && out.open(partFd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (partFd >= 0 && !written) ::close(partFd);
    static constexpr qint64 Piece = 64 * 1024;
    std::unique_ptr<char[]> buffer(new char[Piece]);
    for (off_t at = 0; written;) {
        const ssize_t got = ::pread(fd, buffer.get(), Piece, at);
        if (got <= 0) {
            written = got == 0;
            break;
        }
        written = out.write(buffer.get(), got) == got;
        at += got;
    }
    ::close(fd);
    written = written && out.flush();
    out.close();
    if (!written || !QFile::rename(part, file)) {
        QFile::remove(part);
        err::raise(err::PrinterError, file);
    }
    note.done(part);
    lastOutput_ = file;
}

void SystemPrinter::tellFile() {
    // Without a print server, at every job: the next one may go to paper.
    // On "PDF-Datei", once it has become the printer.
    QString lead;
    if (toFile_)
        lead = cups::noServer() + QStringLiteral(". ");
    else if (!std::exchange(tellFile_, false))
        return;
    else if (noQueue_)
        lead = QStringLiteral("Es ist kein Drucker eingerichtet. ");
    ui::msgBox(lead + QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.")
                          .arg(QDir::toNativeSeparators(lastOutput_)),
               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
}

}  // namespace print
