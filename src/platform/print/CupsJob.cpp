#include "platform/print/CupsJob.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/print/CupsLink.h"
#include "platform/print/CupsQueue.h"
#include "platform/print/ServerWait.h"

namespace print::cups {

namespace {

using Clock = std::chrono::steady_clock;

// What the hand-over and the waiting thread share.
struct Shared {
    std::mutex m;
    std::atomic<bool> cancelled{false};  // the waiting thread has given up
    bool whole = false;                  // the document went out to its end
    std::optional<Delivery> result;
    std::atomic<Clock::rep> stepStarted{Clock::now().time_since_epoch().count()};
};

// The waiting thread gives the hand-over up when one exchange has run this
// long: it gives up itself a little after AnswerMs.
constexpr int StalledMs = AnswerMs + 1000;

// Create-Job on the connection itself: libcups's own asks the server for
// the destination first, on a connection without a deadline.
int createJob(http_t* http, const QByteArray& queue, const JobTicket& t) {
    cups_option_t* options = nullptr;
    int n = 0;
    if (!t.media.isEmpty()) n = cupsAddOption("media", t.media.constData(), n, &options);
    // Portrait is said too: a queue whose own default is landscape would
    // turn a portrait job.
    n = cupsAddOption("orientation-requested", t.landscape ? "4" : "3", n, &options);
    n = cupsAddOption("copies", "1", n, &options);
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 t.title.toUtf8().constData());
    cupsEncodeOptions2(request, n, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, n, options, IPP_TAG_JOB);
    cupsFreeOptions(n, options);
    ipp_t* response = cupsDoRequest(http, request, ("/printers/" + queue).constData());
    int id = 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
        id = ippGetInteger(a, 0);
    ippDelete(response);
    return id;
}

// A job the server created, whose document did not go out whole, never
// prints: it would wait in the queue for its document until the server
// drops it.
void cancelJob(const Address& address, const QByteArray& queue, int id) {
    Link link(address);
    if (!link.http()) return;
    link.restart();
    cupsCancelJob2(link.http(), queue.constData(), id, 0);
}

// Hands the job over; `dropped` is set to the id of a job created and not
// sent whole.
Delivery send(const Address& address, int fd, const JobTicket& t, Shared& s, int& dropped) {
    const QByteArray queue = queueName(t.printer).toUtf8();
    const QByteArray title = t.title.toUtf8();
    Link link(address, &s.cancelled);
    if (!link.http()) return {JobOutcome::Refused, 0, link.reason(t.printer), link.reach()};
    // Each exchange has a deadline of its own; none begins once the
    // waiting thread has given up.
    auto step = [&] {
        link.restart();
        s.stepStarted = Clock::now().time_since_epoch().count();
        return !s.cancelled;
    };

    if (!step()) return {JobOutcome::Refused, 0, silentServer(), Reach::Silent};
    const int id = createJob(link.http(), queue, t);
    // A job created without an answer has no document and never prints.
    if (id <= 0) return {JobOutcome::Refused, 0, link.reason(t.printer), link.reach()};

    auto notSent = [&](const QString& why) {
        dropped = id;
        return Delivery{JobOutcome::Refused, 0, why, link.reach()};
    };
    if (!step()) return notSent(silentServer());
    if (cupsStartDocument(link.http(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE)
        return notSent(link.reason(t.printer));
    static constexpr size_t Piece = 64 * 1024;
    std::unique_ptr<char[]> buffer(new char[Piece]);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.get(), Piece, at);
        if (got < 0) return notSent(QStringLiteral("Der Druckauftrag konnte nicht gelesen werden"));
        if (got == 0) break;
        if (!step()) return notSent(silentServer());
        if (cupsWriteRequestData(link.http(), buffer.get(), size_t(got)) != HTTP_STATUS_CONTINUE)
            return notSent(link.reason(t.printer));
        at += got;
    }
    {
        std::lock_guard<std::mutex> lock(s.m);
        if (s.cancelled) return notSent(silentServer());
        s.whole = true;
    }
    step();
    const ipp_status_t status = cupsFinishDocument(link.http(), queue.constData());
    if (!link.answered()) return {JobOutcome::Unknown, id, unknownOutcome()};
    if (status >= IPP_STATUS_REDIRECTION_OTHER_SITE)
        return {JobOutcome::Refused, 0, refusalReason(t.printer, status)};
    return {JobOutcome::Printed, id, QString()};
}

}  // namespace

QString unknownOutcome() {
    return QStringLiteral(
        "Der Druckdienst hat nicht geantwortet; ob der Auftrag gedruckt wird, ist nicht bekannt.");
}

Delivery deliver(int fd, const JobTicket& ticket, bool wait) {
    auto shared = std::make_shared<Shared>();
    const QByteArray queue = queueName(ticket.printer).toUtf8();
    if (!wait) {
        int dropped = 0;
        const Delivery d = send(Address::here(), fd, ticket, *shared, dropped);
        ::close(fd);
        if (dropped > 0) cancelJob(Address::here(), queue, dropped);
        return d;
    }
    std::thread([shared, fd, ticket, queue, address = Address::here()] {
        int dropped = 0;
        const Delivery d = send(address, fd, ticket, *shared, dropped);
        ::close(fd);
        {
            std::lock_guard<std::mutex> lock(shared->m);
            shared->result = d;
        }
        // The user is not kept waiting for it.
        if (dropped > 0) cancelJob(address, queue, dropped);
    }).detach();
    auto stalled = [&] {
        const Clock::time_point started{Clock::duration(shared->stepStarted.load())};
        return Clock::now() - started > std::chrono::milliseconds(StalledMs);
    };
    // No wait is longer than one exchange's deadline: the hand-over moves on
    // or is given up.
    waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(shared->m);
            return shared->result.has_value() || stalled();
        },
        std::numeric_limits<int>::max());
    std::lock_guard<std::mutex> lock(shared->m);
    if (shared->result) return *shared->result;
    shared->cancelled = true;
    if (shared->whole) return {JobOutcome::Unknown, 0, unknownOutcome()};
    return {JobOutcome::Refused, 0, silentServer(), Reach::Silent};
}

}  // namespace print::cups
