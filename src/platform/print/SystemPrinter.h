#pragma once
#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <functional>
#include <memory>

#include "platform/print/CupsQueue.h"
#include "platform/print/PrinterSurface.h"

class QPainter;

namespace print {

// The name of the printer that writes PDF files when no printer is installed.
inline const QString PdfPrinterName = QStringLiteral("PDF-Datei");
// Its unprintable border on each side, twips: PDFs go on to office printers,
// which lose about this much at every edge.
constexpr double PdfBorder = 240.0;
// The dots per inch of its PDF files.
constexpr int PdfResolution = 1200;

// The system printer: an installed printer through QPrinter, or the
// "PDF-Datei" printer, which writes each job as a PDF file into the data
// folder's "Ausdrucke" folder and keeps an office printer's border free.
//
// Nothing here waits on the print server without a deadline: Qt is let near
// an installed printer only after the server has answered a question on a
// connection that gives up after cups::AnswerMs, and a job on a server that
// is stopped or does not answer ends in 482 "Der Druckdienst antwortet
// nicht".
class SystemPrinter : public PrinterSurface {
  public:
    // The named printer; empty: the default printer, or "PDF-Datei" when
    // none is installed. The default printer is asked for off the calling
    // thread, so making the printer waits for nothing: until the server has
    // answered, the printer measures and sets up as "PDF-Datei" does, and
    // `settled` runs once it has become the default printer. A job and
    // DeviceName wait for the answer, within the deadline.
    explicit SystemPrinter(const QString& deviceName = QString(),
                           std::function<void()> settled = {});
    ~SystemPrinter() override;

    QString DeviceName() const override;
    // 380 for a name that is no installed printer (nor "PDF-Datei"); 396
    // while a job is open; 482 when the print server does not answer.
    void selectDevice(const QString& name) override;
    bool isPdfPrinter() const { return name_ == PdfPrinterName; }
    // The file the last PDF job was written to.
    QString lastOutputFile() const { return lastOutput_; }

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
    void open(const QString& name);
    void finishJob(bool tellUser);
    // Waits, within the deadline, for the default printer; false when the
    // print server gave no answer, and then it is asked anew.
    bool settle();
    // Becomes the printer the server's answer names; a server that did not
    // answer leaves the printer waiting.
    void settleWith(const cups::Queues& answer);
    void ask();
    int resolution() const;

    QString name_;
    // The question for the default printer while that is not known.
    std::unique_ptr<cups::QueuesQuestion> question_;
    bool pending_ = false;
    std::function<void()> settled_;
    QPrinterInfo info_;  // the installed printer, asked for once
    std::unique_ptr<QPrinter> printer_;
    // Measures while the default printer is not known; never drawn on.
    QBuffer standInBuffer_;
    std::unique_ptr<QPdfWriter> standIn_;
    std::unique_ptr<QPainter> painter_;
    QString partFile_;
    QString outputFile_;
    QString lastOutput_;
    QMarginsF margins_;  // the unprintable border, twips, in the current orientation
    QPointF origin_;     // the printable area's corner on the page, device pixels
};

}  // namespace print
