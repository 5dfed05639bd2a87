#include "platform/print/PrinterSurface.h"

#include "platform/print/PaperSizes.h"
#include "platform/print/PrintErrors.h"

namespace print {

namespace {

// Twips per unit a page size is defined in, so sizes stay exact.
double twipsPer(QPageSize::Unit unit) {
    switch (unit) {
        case QPageSize::Millimeter:
            return 1440.0 / 25.4;
        case QPageSize::Point:
            return 20.0;
        case QPageSize::Inch:
            return 1440.0;
        case QPageSize::Pica:
            return 240.0;
        case QPageSize::Didot:
            return 20.0 * 1.07;
        case QPageSize::Cicero:
            return 20.0 * 12.84;
    }
    return 20.0;
}

}  // namespace

QSizeF PageSetup::portraitTwips() const {
    if (paperSize == PaperUser) return userSize;
    const QPageSize size = pageSizeOf(paperSize);
    return size.definitionSize() * twipsPer(size.definitionUnits());
}

QSizeF PageSetup::sizeTwips() const {
    const QSizeF p = portraitTwips();
    return orientation == 2 ? p.transposed() : p;
}

void PrinterSurface::change(const PageSetup& setup) {
    if (pagesBegun_ >= page_) err::raise(err::NotInsidePage);
    if (setup == setup_) return;
    if (!applySetup(setup)) {
        applySetup(setup_);
        err::raise(err::InvalidValue);
    }
    setup_ = setup;
}

void PrinterSurface::setPaperSize(int paper) {
    if (!isPaperNumber(paper)) err::raise(err::InvalidValue);
    PageSetup s = setup_;
    if (paper == PaperUser && s.paperSize != PaperUser) s.userSize = s.portraitTwips();
    s.paperSize = paper;
    change(s);
}

void PrinterSurface::setOrientation(int orientation) {
    if (orientation != 1 && orientation != 2) err::raise(err::InvalidValue);
    PageSetup s = setup_;
    s.orientation = orientation;
    change(s);
}

void PrinterSurface::setWidth(double twips) { setUserSide(twips, true); }
void PrinterSurface::setHeight(double twips) { setUserSide(twips, false); }

// A width or height of its own turns the paper into a user size that keeps
// the other side.
void PrinterSurface::setUserSide(double twips, bool width) {
    if (!(twips > 0)) err::raise(err::InvalidValue);
    PageSetup s = setup_;
    s.userSize = s.portraitTwips();
    s.paperSize = PaperUser;
    if (width)
        s.userSize.setWidth(twips);
    else
        s.userSize.setHeight(twips);
    change(s);
}

double PrinterSurface::Width() const { return setup_.sizeTwips().width(); }
double PrinterSurface::Height() const { return setup_.sizeTwips().height(); }

double PrinterSurface::ScaleWidth() const {
    const QMarginsF m = unprintable();
    return Width() - m.left() - m.right();
}

double PrinterSurface::ScaleHeight() const {
    const QMarginsF m = unprintable();
    return Height() - m.top() - m.bottom();
}

void PrinterSurface::draw(const DrawOp& op) {
    // A job that could not start is not started again for each drawing:
    // each start asks the print server and waits for it.
    if (failed_) err::raiseAgain(*failed_);
    if (!jobOpen_) {
        try {
            beginJob();
        } catch (const vb::VbError& e) {
            if (e.number() == err::PrinterError) failed_ = e;
            throw;
        }
        jobOpen_ = true;
    }
    // Pages left empty between drawn ones are printed blank.
    while (pagesBegun_ < page_) {
        beginPage(pagesBegun_ == 0);
        ++pagesBegun_;
    }
    paint(op);
}

void PrinterSurface::NewPage() {
    ++page_;
    setCurrentX(0);
    setCurrentY(0);
}

void PrinterSurface::EndDoc() {
    if (inRun_) {
        // The sheet's page is done; the next sheet begins a new one.
        if (jobOpen_ && pagesBegun_ >= page_) ++page_;
        setCurrentX(0);
        setCurrentY(0);
        return;
    }
    deliver();
}

void PrinterSurface::deliver() {
    const std::optional<vb::VbError> failed = failed_;
    const bool wasOpen = closeJob();
    if (failed) {
        outcome_ = JobOutcome::Refused;
        err::raiseAgain(*failed);
    }
    if (!wasOpen) return;
    // Refused unless the job is taken, or Unknown as the device says.
    outcome_ = JobOutcome::Refused;
    endJob();
    outcome_ = JobOutcome::Printed;
}

void PrinterSurface::KillDoc() {
    if (closeJob()) abortJob();
}

bool PrinterSurface::closeJob() {
    const bool wasOpen = jobOpen_;
    failed_.reset();
    jobOpen_ = false;
    page_ = 1;
    pagesBegun_ = 0;
    setCurrentX(0);
    setCurrentY(0);
    return wasOpen;
}

void PrinterSurface::endRun() {
    inRun_ = false;
    EndDoc();
}

void PrinterSurface::abandonRun() {
    inRun_ = false;
    KillDoc();
}

PrintRun::~PrintRun() {
    try {
        finish();
    } catch (...) {
    }
}

void PrintRun::abandon() {
    if (finished_) return;
    finished_ = true;
    printer_.abandonRun();
}

bool PrintRun::finish() {
    if (finished_) return true;
    finished_ = true;
    try {
        printer_.endRun();
        return true;
    } catch (const vb::VbError&) {
        return false;
    }
}

void PrinterSurface::resetDevice(const PageSetup& setup) {
    setup_ = setup;
    jobOpen_ = false;
    failed_.reset();
    page_ = 1;
    pagesBegun_ = 0;
    applySetup(setup_);
}

}  // namespace print
