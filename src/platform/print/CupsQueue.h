#pragma once
#include <QString>

// What the print system says of an installed printer's queue. The reasons
// are German sentences that name the printer, for the print error message.
namespace print::cups {

// Empty when the queue is there and takes jobs; else why a job would be lost.
QString refusal(const QString& printer);
// Why the print system refused the last request of this thread (the job Qt
// has just handed over); empty when it took it.
QString lastRefusal(const QString& printer);

}  // namespace print::cups
