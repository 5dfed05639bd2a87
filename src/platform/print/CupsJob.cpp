#include "platform/print/CupsJob.h"

#include <unistd.h>

#include <QRandomGenerator>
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

// The job id an answer names; 0 for none.
int jobIdOf(ipp_t* answer) {
    ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER);
    return a ? ippGetInteger(a, 0) : 0;
}

// Create-Job on the connection itself: libcups's own asks the server for
// the destination first, on a connection without a deadline. The job's id,
// 0 for none; `seen`, the id named in what was read of an answer that did
// not come whole.
int createJob(Link& link, const QByteArray& queue, const JobTicket& t, int& seen) {
    cups_option_t* options = nullptr;
    int n = 0;
    if (!t.media.isEmpty()) n = cupsAddOption("media", t.media.constData(), n, &options);
    // Portrait is said too: a queue whose own default is landscape would
    // turn a portrait job.
    n = cupsAddOption("orientation-requested", t.landscape ? "4" : "3", n, &options);
    n = cupsAddOption("copies", "1", n, &options);
    ipp_t* request = queueRequest(IPP_OP_CREATE_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 t.title.toUtf8().constData());
    cupsEncodeOptions2(request, n, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, n, options, IPP_TAG_JOB);
    cupsFreeOptions(n, options);
    ipp_t* response = link.exchange(request, ("/printers/" + queue).constData());
    const int id = jobIdOf(response);
    ippDelete(response);
    seen = jobIdOf(link.unfinished());
    return id;
}

// A job the server created, whose document did not go out whole, never
// prints: it would wait in the queue for its document until the server
// drops it.
void cancelJob(const Address& address, const QByteArray& queue, int id) {
    Link link(address);
    if (!link.connected()) return;
    ipp_t* request = queueRequest(IPP_OP_CANCEL_JOB, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippDelete(link.exchange(request, "/jobs/"));
}

// What the server says of a job after a hand-over that ended without a
// clear answer.
enum class JobFate { Unknown, Printed, Empty, Ended };

// The request's answer read as a job's fate: a job that has its document,
// or is past waiting for one, prints; a job still waiting for its document
// never does.
JobFate fateOf(ipp_t* job) {
    ipp_attribute_t* state = ippFindAttribute(job, "job-state", IPP_TAG_ENUM);
    if (!state) return JobFate::Unknown;
    ipp_attribute_t* docs = ippFindAttribute(job, "number-of-documents", IPP_TAG_INTEGER);
    switch (ipp_jstate_t(ippGetInteger(state, 0))) {
        case IPP_JSTATE_PROCESSING:
        case IPP_JSTATE_STOPPED:
        case IPP_JSTATE_COMPLETED:
            return JobFate::Printed;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            return JobFate::Ended;
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD:
            // A server that does not count documents: a held job still
            // waits for its document, a pending one has it.
            if (!docs)
                return ippGetInteger(state, 0) == IPP_JSTATE_HELD ? JobFate::Empty
                                                                  : JobFate::Printed;
            return ippGetInteger(docs, 0) > 0 ? JobFate::Printed : JobFate::Empty;
    }
    return JobFate::Unknown;
}

// A question about jobs on the queue, for what tells a job's fate.
ipp_t* jobRequest(ipp_op_t op, const QByteArray& queue) {
    ipp_t* request = queueRequest(op, queue);
    static const char* const wanted[] = {"job-id", "job-name", "job-state", "number-of-documents"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    return request;
}

// Asks the server, on a connection of its own, what became of job `id`;
// `broken` is set when that connection broke off, `tooLarge` when its
// answer was refused for its size.
JobFate askFate(const Address& address, const QByteArray& queue, int id, bool& broken,
                bool& tooLarge) {
    Link link(address);
    if (!link.connected()) return JobFate::Unknown;
    ipp_t* request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ipp_t* response = link.exchange(request, ("/printers/" + queue).constData());
    const JobFate fate = link.answered() && link.status() < IPP_STATUS_REDIRECTION_OTHER_SITE
                             ? fateOf(response)
                             : JobFate::Unknown;
    ippDelete(response);
    broken = link.broken();
    tooLarge = link.reach() == Reach::TooLarge;
    return fate;
}

// Create-Job went out and its answer did not come: the server may have made
// the job all the same. It is found among this user's unfinished jobs by its
// name, which no other job has, and cancelled while it has no document.
// False when the server did not list them.
bool cancelByName(const Address& address, const QByteArray& queue, const QByteArray& name) {
    QList<int> empty;
    bool listed = false;
    {
        Link link(address);
        if (!link.connected()) return false;
        ipp_t* request = jobRequest(IPP_OP_GET_JOBS, queue);
        ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                     "not-completed");
        ipp_t* response = link.exchange(request, ("/printers/" + queue).constData());
        // One job's attributes after another, each group ended by a nameless one.
        int id = 0;
        bool ours = false;
        ipp_t* job = nullptr;
        auto done = [&] {
            if (job && ours && id > 0 && fateOf(job) == JobFate::Empty) empty << id;
            ippDelete(job);
            job = nullptr;
            id = 0;
            ours = false;
        };
        listed = response && link.answered() && link.status() < IPP_STATUS_REDIRECTION_OTHER_SITE;
        if (listed)
            for (ipp_attribute_t* a = ippFirstAttribute(response); a;
                 a = ippNextAttribute(response)) {
                const char* n = ippGetName(a);
                if (!n) {
                    done();
                    continue;
                }
                if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
                if (!job) job = ippNew();
                ippCopyAttribute(job, a, 0);
                if (!strcmp(n, "job-id")) id = ippGetInteger(a, 0);
                if (!strcmp(n, "job-name")) ours = name == ippGetString(a, 0, nullptr);
            }
        done();
        ippDelete(response);
    }
    for (int id : empty) cancelJob(address, queue, id);
    return listed;
}

// What is left to do for a hand-over once the user has its outcome.
struct Leftover {
    int cancel = 0;     // the id of a job made and not sent whole
    bool find = false;  // Create-Job had no answer: the job is looked for
    int seen = 0;       // the id that answer named as far as it was read
};

// Why the job does not print: the connection broke off (`broken`), or the
// server fell silent.
QString notPrinted(bool broken) { return broken ? brokenServer() : silentServer(); }

// Nobody knows whether the job prints: the connection broke off, the
// answer was too large to be read, or the server fell silent.
QString unknown(bool broken, bool tooLarge = false) {
    const QString nichtBekannt = QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt.");
    if (tooLarge) return tooLargeOff() + QStringLiteral("; ") + nichtBekannt;
    return broken ? brokenOff() + nichtBekannt : unknownOutcome();
}

// Hands the job over; what is left to do after it goes into `left`.
Delivery send(const Address& address, int fd, const JobTicket& t, Shared& s, Leftover& left) {
    const QByteArray queue = queueName(t.printer).toUtf8();
    const QByteArray title = t.title.toUtf8();
    Link link(address, &s.cancelled);
    if (!link.connected()) return {JobOutcome::Refused, 0, link.reason(t.printer), link.reach()};
    // Each exchange has a deadline of its own (Create-Job's counts from the
    // connection's set-up); none begins once the waiting thread has given up.
    auto step = [&] {
        link.restart();
        s.stepStarted = Clock::now().time_since_epoch().count();
        return !s.cancelled;
    };
    // A request that failed without an answer of the server: the
    // connection broke off, or its deadline ran out.
    auto failed = [&](http_status_t status) {
        if (link.gaveUp() || s.cancelled) return silentServer();
        if (status == HTTP_STATUS_ERROR || link.broken()) return notPrinted(true);
        return link.reason(t.printer);
    };

    if (s.cancelled) return {JobOutcome::Refused, 0, silentServer(), Reach::Silent};
    const int id = createJob(link, queue, t, left.seen);
    if (id <= 0) {
        // Only a refusal in the server's own words is sure to have made no
        // job. Any other end may have made one without telling, which has
        // no document and never prints: it is looked for once the user
        // knows. A success without the job's id is no proof of anything.
        const Reach r = link.reach();
        const bool said = r == Reach::Answered && link.ippAnswer();
        if (said && link.status() >= IPP_STATUS_REDIRECTION_OTHER_SITE)
            return {JobOutcome::Refused, 0, link.reason(t.printer), r};
        left.find = true;
        return {JobOutcome::Refused, 0, said ? silentServer() : link.reason(t.printer), r};
    }

    auto notSent = [&](const QString& why) {
        left.cancel = id;
        return Delivery{JobOutcome::Refused, 0, why, link.reach()};
    };
    if (!step()) return notSent(silentServer());
    if (const http_status_t h = link.startDocument(queue, id, title); h != HTTP_STATUS_CONTINUE)
        return notSent(failed(h));
    static constexpr size_t Piece = 64 * 1024;
    std::unique_ptr<char[]> buffer(new char[Piece]);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.get(), Piece, at);
        if (got < 0) return notSent(QStringLiteral("Der Druckauftrag konnte nicht gelesen werden"));
        if (got == 0) break;
        if (!step()) return notSent(silentServer());
        if (const http_status_t h = link.writeDocument(buffer.get(), size_t(got));
            h != HTTP_STATUS_CONTINUE)
            return notSent(failed(h));
        at += got;
    }
    {
        std::lock_guard<std::mutex> lock(s.m);
        if (s.cancelled) return notSent(silentServer());
        s.whole = true;
    }
    step();
    ipp_t* response = link.endDocument(("/printers/" + queue).constData());
    const bool taken = response && link.answered();
    ippDelete(response);
    if (taken) {
        if (link.status() < IPP_STATUS_REDIRECTION_OTHER_SITE)
            return {JobOutcome::Printed, id, QString()};
        // The document refused in the server's own words: the job never
        // gets one.
        left.cancel = id;
        return {JobOutcome::Refused, 0, link.reason(t.printer), link.reach()};
    }
    // The whole document went out and no IPP answer came: the server is
    // asked on a new connection what became of the job. An HTTP status
    // alone (a login wanted, say) may yet come with the job taken; the job
    // that does not print is then cancelled, whatever the lookup says.
    const Reach r = link.reach();
    const bool said = r == Reach::Answered || r == Reach::Login;
    const bool tooLarge = r == Reach::TooLarge;
    const bool broken = !said && !tooLarge && !link.gaveUp() && !s.cancelled;
    const QString why = said || tooLarge ? link.reason(t.printer) : notPrinted(broken);
    if (!step()) return {JobOutcome::Unknown, id, unknown(broken, tooLarge)};
    bool lookupBroken = false, lookupTooLarge = false;
    switch (askFate(address, queue, id, lookupBroken, lookupTooLarge)) {
        case JobFate::Printed:
            return {JobOutcome::Printed, id, QString()};
        case JobFate::Empty:
            left.cancel = id;
            [[fallthrough]];
        case JobFate::Ended:
            return {JobOutcome::Refused, 0, why, r};
        case JobFate::Unknown:
            break;
    }
    if (said) {
        left.cancel = id;
        return {JobOutcome::Refused, 0, why, r};
    }
    return {JobOutcome::Unknown, id, unknown(broken || lookupBroken, tooLarge || lookupTooLarge)};
}

// Does what a hand-over left to do: it cancels the job that never prints.
void tidy(const Address& address, const QByteArray& queue, const QByteArray& name,
          const Leftover& left) {
    if (left.cancel > 0) cancelJob(address, queue, left.cancel);
    // Where the jobs could not be listed, the job the answer named is
    // cancelled by its id: it never had its document.
    if (left.find && !cancelByName(address, queue, name) && left.seen > 0)
        cancelJob(address, queue, left.seen);
}

}  // namespace

QString unknownOutcome() {
    return QStringLiteral(
        "Der Druckdienst hat nicht geantwortet; ob der Auftrag gedruckt wird, ist nicht bekannt.");
}

Delivery deliver(int fd, const JobTicket& given, bool wait) {
    auto shared = std::make_shared<Shared>();
    // A name no other job has: a job made without telling is found by it.
    JobTicket ticket = given;
    ticket.title += QStringLiteral(" %1").arg(QRandomGenerator::system()->generate64() >> 16, 12,
                                              16, QLatin1Char('0'));
    const QByteArray queue = queueName(ticket.printer).toUtf8(), name = ticket.title.toUtf8();
    if (!wait) {
        Leftover left;
        const Delivery d = send(Address::here(), fd, ticket, *shared, left);
        ::close(fd);
        tidy(Address::here(), queue, name, left);
        return d;
    }
    std::thread([shared, fd, ticket, queue, name, address = Address::here()] {
        Leftover left;
        const Delivery d = send(address, fd, ticket, *shared, left);
        ::close(fd);
        {
            std::lock_guard<std::mutex> lock(shared->m);
            shared->result = d;
        }
        // The user is not kept waiting for it.
        tidy(address, queue, name, left);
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
