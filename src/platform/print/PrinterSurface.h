#pragma once
#include <QMarginsF>
#include <QSizeF>
#include <optional>

#include "platform/print/Surface.h"
#include "platform/vb/VbError.h"

namespace print {

// How the last job ended.
enum class JobOutcome {
    None,     // no job has ended yet
    Printed,  // the printer took it (on "PDF-Datei": its file is written)
    Refused,  // it did not: nothing of it prints
    Unknown,  // it went out whole and no answer came: it may print or not
};

// The paper a printer is set to.
struct PageSetup {
    int paperSize = 9;    // Windows paper number; 256 user-defined
    int orientation = 1;  // 1 portrait, 2 landscape
    QSizeF userSize;      // twips, as in portrait; for paper 256

    // The paper in twips as in portrait, and in the orientation.
    QSizeF portraitTwips() const;
    QSizeF sizeTwips() const;
    bool operator==(const PageSetup&) const = default;
};

// A printer: a surface whose drawing area is the printable part of the
// paper, with page settings, pages and print jobs. A job begins with the
// first drawing and ends with EndDoc; a job without drawing prints nothing.
// Page settings may change until the current page has been drawn on.
//
// A job that cannot start ends there: every further drawing of it raises
// the same error without trying again, until the job (or the run) ends.
class PrinterSurface : public Surface {
  public:
    int PaperSize() const { return setup_.paperSize; }
    // 380 for an unknown number or one the printer refuses; 396 once the
    // current page has been drawn on.
    void setPaperSize(int paper);
    int Orientation() const { return setup_.orientation; }
    void setOrientation(int orientation);

    // Paper extents in the current orientation.
    double Width() const override;
    double Height() const override;
    // Setting them makes the paper user-defined (256) with that width or
    // height as in portrait, as VB's printer did.
    void setWidth(double twips) override;
    void setHeight(double twips) override;
    // The printable area in the current orientation.
    double ScaleWidth() const override;
    double ScaleHeight() const override;

    void NewPage();
    // Ends the job and hands it over; 482 when the printer did not take it
    // or nobody knows whether it did (lastOutcome tells which).
    void EndDoc();
    // Abandons the open job: nothing of it is printed.
    void KillDoc();
    // How the last job handed over (or given up because it could not
    // start) ended.
    JobOutcome lastOutcome() const { return outcome_; }

    // A print run of many sheets, each ended by EndDoc: the printer takes
    // each EndDoc of the run as the end of a page and delivers the whole run
    // as one job at endRun (on "PDF-Datei" one file), so a queue's job limit
    // or a job lost between sheets cannot cut a run.
    void beginRun() { inRun_ = true; }
    void endRun();
    // Ends the run without delivering it: nothing of its job is printed.
    void abandonRun();
    bool inRun() const { return inRun_; }

    // Accepted and kept; drawing is always at 100 %, solid and with
    // transparent text background.
    int Zoom() const { return zoom_; }
    void setZoom(int percent) { zoom_ = percent; }
    int DrawStyle() const { return drawStyle_; }
    void setDrawStyle(int style) { drawStyle_ = style; }
    bool FontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool on) { fontTransparent_ = on; }

    virtual QString DeviceName() const = 0;
    // Makes this the named installed printer, with its own paper settings.
    virtual void selectDevice(const QString& name) = 0;

    const PageSetup& pageSetup() const { return setup_; }
    // True while a job has been drawn on and not yet ended.
    bool jobOpen() const { return jobOpen_; }

  protected:
    // The device takes the settings, or refuses them (false).
    virtual bool applySetup(const PageSetup& setup) = 0;
    // The unprintable border of the paper for the applied settings, twips,
    // in the current orientation.
    virtual QMarginsF unprintable() const = 0;
    virtual void beginJob() = 0;
    virtual void beginPage(bool firstOfJob) = 0;
    virtual void paint(const DrawOp& op) = 0;
    // Hands the job over; 482 when it was not taken. A device that cannot
    // tell whether it was calls outcomeUnknown() before it raises.
    virtual void endJob() = 0;
    virtual void abortJob() = 0;
    void outcomeUnknown() { outcome_ = JobOutcome::Unknown; }

    void draw(const DrawOp& op) final;
    // A new device: its settings without asking, and no job.
    void resetDevice(const PageSetup& setup);

  private:
    void change(const PageSetup& setup);
    void setUserSide(double twips, bool width);
    // Forgets the job and its pages; true when a job was open.
    bool closeJob();
    // Ends the job: hands it over, or raises why it could not start.
    void deliver();

    PageSetup setup_;
    int zoom_ = 100;
    int drawStyle_ = 0;
    bool fontTransparent_ = true;
    bool jobOpen_ = false;
    bool inRun_ = false;
    // Why the job could not start; drawing raises it until the job ends.
    std::optional<vb::VbError> failed_;
    JobOutcome outcome_ = JobOutcome::None;
    int page_ = 1;        // the page drawing goes to
    int pagesBegun_ = 0;  // pages the device has begun in this job
};

// Begins a print run on the printer and ends it when it goes out of scope.
class PrintRun {
  public:
    explicit PrintRun(PrinterSurface& printer) : printer_(printer) { printer_.beginRun(); }
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;
    // Ends the run now; false when the printer could not deliver the job
    // (its lastOutcome says whether it was refused or nobody knows).
    bool finish();
    // Ends the run now without delivering its job (on "PDF-Datei" no file
    // is left).
    void abandon();
    // How the run's job ended (after finish).
    JobOutcome outcome() const { return printer_.lastOutcome(); }

  private:
    PrinterSurface& printer_;
    bool finished_ = false;
};

}  // namespace print
