#pragma once
#include "platform/vb/VbError.h"

// Printer failures are runtime errors with VB's numbers, so callers handle
// them like every other runtime error.
namespace print::err {
constexpr long InvalidValue = 380;   // a setting the printer or the surface refuses
constexpr long NotInsidePage = 396;  // page settings changed after drawing on the page
constexpr long PrinterError = 482;   // the job could not be started or written

[[noreturn]] void raise(long number, const QString& detail = QString());

// The description of the last printer error (482) raised, for runs whose
// steps pass over failures and report them only at the end; empty after
// forgetPrinterError.
QString lastPrinterError();
void forgetPrinterError();
}  // namespace print::err
