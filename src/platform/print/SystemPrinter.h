#pragma once
#include <QPrinter>
#include <memory>

#include "platform/print/PrinterSurface.h"

class QPainter;

namespace print {

// The name of the printer that writes PDF files when no printer is installed.
inline const QString PdfPrinterName = QStringLiteral("PDF-Datei");
// Its unprintable border on each side, twips: PDFs go on to office printers,
// which lose about this much at every edge.
constexpr double PdfBorder = 240.0;

// The system printer: an installed printer through QPrinter, or the
// "PDF-Datei" printer, which writes each job as a PDF file into the data
// folder's "Ausdrucke" folder and keeps an office printer's border free.
class SystemPrinter : public PrinterSurface {
  public:
    // The named printer; empty: the default printer, or "PDF-Datei" when
    // none is installed.
    explicit SystemPrinter(const QString& deviceName = QString());
    ~SystemPrinter() override;

    QString DeviceName() const override { return name_; }
    // 380 for a name that is no installed printer (nor "PDF-Datei"); 396
    // while a job is open.
    void selectDevice(const QString& name) override;
    bool isPdfPrinter() const { return name_ == PdfPrinterName; }
    // The file the last PDF job was written to.
    QString lastOutputFile() const { return lastOutput_; }

    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;

  protected:
    bool gathersRuns() const override { return isPdfPrinter(); }
    bool applySetup(const PageSetup& setup) override;
    QMarginsF unprintable() const override;
    void beginJob() override;
    void beginPage(bool firstOfJob) override;
    void paint(const DrawOp& op) override;
    void endJob() override;
    void abortJob() override;
    const QPaintDevice* measureDevice() const override { return printer_.get(); }

  private:
    void open(const QString& name);
    void finishJob(bool tellUser);

    QString name_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString partFile_;
    QString outputFile_;
    QString lastOutput_;
    QMarginsF margins_;  // the unprintable border, twips, in the current orientation
    QPointF origin_;     // the printable area's corner on the page, device pixels
};

}  // namespace print
