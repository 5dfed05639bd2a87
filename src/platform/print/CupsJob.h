#pragma once
#include <QByteArray>
#include <QString>

#include "platform/print/CupsQueue.h"
#include "platform/print/PrinterSurface.h"

// The program's own hand-over of a finished job to the print server: the
// job's PDF is sent over a connection of its own, with a deadline on every
// exchange (create the job, send the document piece by piece, finish it),
// off the calling thread; the calling thread waits in a local event loop.
// The server's job id is the proof that the job was taken.
namespace print::cups {

struct JobTicket {
    QString printer;   // as listed, "name" or "name/instance"
    QByteArray media;  // the paper's PWG name
    bool landscape = false;
    QString title;
};

struct Delivery {
    JobOutcome outcome = JobOutcome::Refused;
    int jobId = 0;                  // the server's id of a job it took
    QString reason;                 // why it was not printed, or that nobody knows
    Reach reach = Reach::Answered;  // NotRunning: nothing was sent, no server runs
};

// "Der Druckdienst hat nicht geantwortet; ...": the job went out whole, its
// answer did not come, and the server said nothing of it when asked again.
QString unknownOutcome();

// Sends the PDF read from `fd` (from its start; the descriptor is closed
// when the hand-over is over) as a job on the printer, under a name of its
// own (the ticket's title and a tag). `wait` false: the hand-over runs on
// the calling thread, for a program that is ending.
//
// A hand-over that ends without a clear answer asks the server again, on a
// new connection, each question within the deadline of one exchange: after
// the whole document, what became of the job (it prints when it has its
// document, the job without one is cancelled); after a Create-Job without
// an answer that proves or refuses it (none, a success without the job's
// id, an HTTP status alone), whether the job was made all the same, which
// is then cancelled. The document's answer is clear only as an IPP message:
// a refusal in it cancels the job, an HTTP status alone is followed by the
// question, and a job that does not print is cancelled. A job created and
// not sent whole is cancelled. The cancelling is done after the hand-over
// has ended, without the caller waiting.
Delivery deliver(int fd, const JobTicket& ticket, bool wait = true);

}  // namespace print::cups
