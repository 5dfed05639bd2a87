/*
 * Keeps print jobs in memory instead of printing them. Each begun page stores the setup it was
 * begun with and its drawing steps, and each job that ends is added to the list of jobs. Refused
 * papers and orientations, a refusal text for starting and a chosen ending let each failure path
 * of PrinterSurface be taken on purpose.
 */
#include "platform/print/RecordingPrinter.h"

#include "platform/print/PrintErrors.h"

namespace print {

// Starts on the default setup (paper 9, portrait) with no job.
RecordingPrinter::RecordingPrinter(const QString& name) : name_(name) { resetDevice(PageSetup()); }

QStringList RecordingPrinter::texts(int job) const {
    QStringList list;
    // A job index out of range gives an empty list.
    for (const Page& page : jobs_.value(job))
        for (const DrawOp& op : page.ops)
            if (op.kind == DrawOp::Kind::Text) list << op.text;
    return list;
}

bool RecordingPrinter::applySetup(const PageSetup& setup) {
    return !refusedPapers_.contains(setup.paperSize) &&
           !refusedOrientations_.contains(setup.orientation);
}

QMarginsF RecordingPrinter::unprintable() const {
    // In landscape the margins turn with the paper: the top border becomes the left one, and so
    // on.
    if (Orientation() == 2)
        return QMarginsF(border_.top(), border_.left(), border_.bottom(), border_.right());
    return border_;
}

void RecordingPrinter::beginJob() {
    ++starts_;
    // Counts every attempt to start, refused ones too.
    if (!refusal_.isEmpty()) err::raise(err::PrinterError, refusal_);
    open_.clear();
}

void RecordingPrinter::beginPage(bool) { open_.append(Page{pageSetup(), {}}); }

void RecordingPrinter::paint(const DrawOp& op) { open_.last().ops.append(op); }

void RecordingPrinter::endJob() {
    // The open job is taken out first, so a job that is refused or unknown is not added to the
    // list.
    const Job job = std::exchange(open_, Job());
    // This must come before the raise, because deliver has already set Refused before calling
    // endJob.
    if (ending_ == JobOutcome::Unknown) outcomeUnknown();
    if (ending_ == JobOutcome::Refused || ending_ == JobOutcome::Unknown)
        err::raise(err::PrinterError, endReason_);
    jobs_.append(job);
}

void RecordingPrinter::abortJob() {
    open_.clear();
    ++killed_;
}

}  // namespace print
