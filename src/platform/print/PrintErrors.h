#pragma once
#include "platform/vb/VbError.h"

// Printer failures are runtime errors with VB's numbers, so callers handle
// them like every other runtime error.
namespace print::err {
constexpr long InvalidValue = 380;   // a setting the printer or the surface refuses
constexpr long NotInsidePage = 396;  // page settings changed after drawing on the page
constexpr long PrinterError = 482;   // the job could not be started or written

[[noreturn]] void raise(long number, const QString& detail = QString());
// Raises an error raised before once more, as it was.
[[noreturn]] void raiseAgain(const vb::VbError& e);

// The description of the last printer error (482) raised, for runs whose
// steps pass over failures and report them only at the end; empty after
// forgetPrinterError.
QString lastPrinterError();
void forgetPrinterError();
}  // namespace print::err

namespace print {
// How many sheets a run printed before it stopped: "Es wurde kein Blatt
// gedruckt.", "Es wurde 1 Blatt gedruckt.", "Es wurden 3 Blätter gedruckt.".
QString sheetsPrintedText(int sheets);
// The one message every print path ends a failure in: "Beim Drucken ist ein
// Fehler aufgetreten!", for a run that stopped with how many sheets came out
// (`sheetsPrinted` >= 0), then the failure's part (ui::errorSuffix).
QString printFailureText(const QString& errorPart, int sheetsPrinted = -1);
void showPrintFailure(const QString& errorPart, int sheetsPrinted = -1);
// The error part of the last printer error (482), with its reason where
// the printer gave one.
QString printerErrorPart();
}  // namespace print
