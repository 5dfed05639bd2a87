#pragma once
#include <QList>
#include <QSet>
#include <QStringList>

#include "platform/print/PrinterSurface.h"

namespace print {

// A printer for tests: it keeps every job as vector pages, measures text
// like the other surfaces, and can be told which settings to refuse and how
// large its unprintable border is.
class RecordingPrinter : public PrinterSurface {
  public:
    struct Page {
        PageSetup setup;
        QList<DrawOp> ops;
    };
    using Job = QList<Page>;

    explicit RecordingPrinter(const QString& name = QStringLiteral("Testdrucker"));

    const QList<Job>& jobs() const { return jobs_; }
    // Jobs abandoned with KillDoc.
    int killedJobs() const { return killed_; }
    // The pages of the job not yet ended.
    const Job& openPages() const { return open_; }
    // The texts of one job, page by page, in drawing order.
    QStringList texts(int job) const;

    // Border as in portrait (left, top, right, bottom), twips.
    void setUnprintable(const QMarginsF& portraitTwips) { border_ = portraitTwips; }
    void refusePaper(int paper) { refusedPapers_.insert(paper); }
    void refuseOrientation(int orientation) { refusedOrientations_.insert(orientation); }
    void setTwipsPerPixel(double twips) { twipsPerPixel_ = twips; }
    // Jobs from now on cannot start: 482 with `reason`; empty: they can.
    void refuseJobs(const QString& reason) { refusal_ = reason; }
    // Jobs from now on end so: Refused and Unknown raise 482 with `reason`
    // (nothing is kept), Printed keeps them.
    void endJobsAs(JobOutcome outcome, const QString& reason = QString()) {
        ending_ = outcome;
        endReason_ = reason;
    }
    // How often a job was begun, whether it could start or not.
    int jobStarts() const { return starts_; }

    QString DeviceName() const override { return name_; }
    void selectDevice(const QString& name) override { name_ = name; }
    double TwipsPerPixelX() const override { return twipsPerPixel_; }
    double TwipsPerPixelY() const override { return twipsPerPixel_; }

  protected:
    bool applySetup(const PageSetup& setup) override;
    QMarginsF unprintable() const override;
    void beginJob() override;
    void beginPage(bool firstOfJob) override;
    void paint(const DrawOp& op) override;
    void endJob() override;
    void abortJob() override;

  private:
    QString name_;
    QMarginsF border_;
    QSet<int> refusedPapers_;
    QSet<int> refusedOrientations_;
    double twipsPerPixel_ = 2.4;  // a 600 dpi printer
    QList<Job> jobs_;
    Job open_;
    int killed_ = 0;
    int starts_ = 0;
    QString refusal_;
    JobOutcome ending_ = JobOutcome::Printed;
    QString endReason_;
};

}  // namespace print
