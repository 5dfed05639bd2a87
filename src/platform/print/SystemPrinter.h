#pragma once
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/TempFiles.h"
#include "platform/print/CupsQueue.h"
#include "platform/print/PrinterSurface.h"

class QPainter;

namespace print {

// The name of the printer that writes PDF files when no printer is installed.
inline const QString PdfPrinterName = QStringLiteral("PDF-Datei");
// Its unprintable border on each side, twips: PDFs go on to office printers,
// which lose about this much at every edge.
constexpr double PdfBorder = 240.0;
// The dots per inch of its PDF files, and of every job's.
constexpr int PdfResolution = 1200;

// The system printer: a queue of the print server, or the "PDF-Datei"
// printer, which writes each job as a PDF file into the data folder's
// "Ausdrucke" folder and keeps an office printer's border free. Where
// nothing listens at the print server's address, no print server runs: a
// job of a queue (or of the printer still waiting for the server) becomes
// such a file too, and the user is told at every such job; the next job
// asks the server again.
//
// Every job is drawn into a PDF; a queue's job is then handed to the print
// server by the program itself (cups::deliver), with a deadline on every
// exchange, and counts as printed only when the server gave it a job id.
// A queue's paper and border come from the server's answer about its
// queues. "PDF-Datei" never talks to the print server.
class SystemPrinter : public PrinterSurface {
  public:
    // The named printer; empty: the default printer, or "PDF-Datei" when
    // the server answers that none is installed. The default printer is
    // asked for off the calling thread, so making the printer waits for
    // nothing: until the server has answered, the printer measures and sets
    // up as "PDF-Datei" does, its DeviceName is empty, and `settled` runs
    // once it has become the default printer. A server that is down or does
    // not answer is asked again at the next print (settle).
    explicit SystemPrinter(const QString& deviceName = QString(),
                           std::function<void()> settled = {});
    ~SystemPrinter() override;

    // Waits for the default printer as settle does (asking a server that
    // did not answer before again); empty while it is not known.
    QString DeviceName() const override;
    // 380 for a name that is no queue of the server (nor "PDF-Datei"); 396
    // while a job is open; 482 when the print server does not answer.
    // "PDF-Datei" is taken without asking the server.
    void selectDevice(const QString& name) override;
    bool isPdfPrinter() const { return name_ == PdfPrinterName; }
    // The file the last PDF job was written to.
    QString lastOutputFile() const { return lastOutput_; }
    // The print server's id of the last job it took; 0 for none.
    int lastJobId() const { return lastJobId_; }
    // How the print server met the last question for the default printer
    // while that is not known.
    const cups::Reply& unsettled() const { return unsettled_; }

    // Waits (within the deadline) until the print server has named the
    // default printer, and makes it the printer (running `settled`). True at
    // once when that is done or a printer was chosen; false when the server
    // gave no answer. `newPrint`: a print is about to be laid out, and a
    // server that did not answer before is asked again.
    bool settle(bool newPrint = true);

    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;

  protected:
    bool applySetup(const PageSetup& setup) override;
    QMarginsF unprintable() const override;
    void beginJob() override;
    void beginPage(bool firstOfJob) override;
    void paint(const DrawOp& op) override;
    void endJob() override;
    void abortJob() override;
    const QPaintDevice* measureDevice() const override;

  private:
    // Becomes the named printer; a queue with what `answer` says of it.
    void open(const QString& name, const cups::Queues* answer = nullptr);
    void finishJob(bool tellUser);
    // Becomes the printer the server's answer names; one that did not
    // come leaves the printer waiting. True when it did.
    bool settleWith(const cups::Queues& answer);
    void answerCame(const cups::Queues& answer);
    void ask();
    void closeJobFile();
    void applyPageLayout();
    // The job file `fd` of a queue, kept as a PDF file: nothing was sent.
    void keepAsFile(int fd);
    // Tells the user where the job's file went.
    void tellFile();

    QString name_;
    // What the server said of the queue; none for "PDF-Datei" and while the
    // default printer is not known.
    std::optional<cups::QueueInfo> queue_;
    QByteArray media_;  // the applied paper's PWG name
    // The question for the default printer while that is not known.
    std::unique_ptr<cups::QueuesQuestion> question_;
    bool pending_ = false;
    cups::Reply unsettled_;
    int waiting_ = 0;  // waits for the server under way: an answer then waits for them
    std::function<void()> settled_;
    // Measures in every state; never drawn on.
    QBuffer measureBuffer_;
    QPdfWriter measure_;
    // The job: its PDF, drawn by the painter.
    std::unique_ptr<QFile> jobFile_;
    int jobFd_ = -1;  // a queue's job: an unnamed file
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    QString partFile_;
    // Lists partFile_ while it is written: a run killed meanwhile leaves it
    // to the next start's clean-up.
    std::unique_ptr<db::TempFiles> partNote_;
    QString outputFile_;
    QString lastOutput_;
    int lastJobId_ = 0;
    bool toFile_ = false;    // the job goes into a file: no print server runs
    bool tellFile_ = false;  // "PDF-Datei" has just become the printer: its next file is named
    bool noQueue_ = false;   // "PDF-Datei" because the server has no queue
    QMarginsF margins_;      // the unprintable border, twips, in the current orientation
    QPointF origin_;         // the printable area's corner on the page, device pixels
};

}  // namespace print
