#include "platform/print/CupsQueue.h"

#include <cups/cups.h>

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace print::cups {

namespace {

// Where the server is, as the asking thread sees it (libcups keeps it per
// thread).
struct Address {
    QByteArray host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;

    static Address here() { return {QByteArray(cupsServer()), ippPort(), cupsEncryption()}; }
};

// A connection to the server that gives up waiting AnswerMs after it was
// opened, whatever it was waiting for.
class Link {
  public:
    explicit Link(const Address& a)
        : http_(httpConnect2(a.host.constData(), a.port, nullptr, AF_UNSPEC, a.encryption, 1,
                             AnswerMs, nullptr)) {
        // Every wait ends after a quarter second and asks whether to go on.
        if (http_) httpSetTimeout(http_, 0.25, &Link::giveUp, this);
    }
    ~Link() {
        if (http_) httpClose(http_);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    http_t* http() const { return http_; }
    // Connected, and no wait ran out nor broke the connection.
    bool answered() const { return http_ && !gaveUp_ && httpError(http_) == 0; }

  private:
    static int giveUp(http_t*, void* self) {
        auto* link = static_cast<Link*>(self);
        if (std::chrono::steady_clock::now() - link->opened_ < std::chrono::milliseconds(AnswerMs))
            return 1;
        link->gaveUp_ = true;
        return 0;
    }
    std::chrono::steady_clock::time_point opened_ = std::chrono::steady_clock::now();
    http_t* http_;
    bool gaveUp_ = false;
};

Queues ask(const Address& a) {
    Queues q;
    Link link(a);
    if (!link.http()) return q;
    q.serverThere = true;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(link.http(), &dests);
    q.answered = link.answered();
    for (int i = 0; i < n; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance) name += u'/' + QString::fromUtf8(dests[i].instance);
        q.names << name;
        if (dests[i].is_default) q.defaultName = name;
    }
    cupsFreeDests(n, dests);
    return q;
}

QString refusalReason(const QString& printer, ipp_status_t status) {
    const QString name = QStringLiteral("Der Drucker „%1“").arg(printer);
    switch (status) {
        case IPP_STATUS_ERROR_NOT_FOUND:
            return name + QStringLiteral(" ist nicht mehr vorhanden");
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return name + QStringLiteral(" nimmt keine Druckaufträge an");
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
            return name + QStringLiteral(" nimmt von diesem Benutzer keine Druckaufträge an");
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_BUSY:
            return name + QStringLiteral(" ist nicht erreichbar");
        default:
            return name + QStringLiteral(" hat den Druckauftrag abgelehnt (%1)")
                              .arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

// The queue's name without a saved instance ("name/instance").
QByteArray cupsQueueName(const QString& printer) { return printer.section(u'/', 0, 0).toUtf8(); }

}  // namespace

Queues queues() { return ask(Address::here()); }

struct QueuesQuestion::State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Queues answer;
    QObject* receiver = nullptr;  // gone with the question
    std::chrono::steady_clock::time_point asked = std::chrono::steady_clock::now();
};

QueuesQuestion::QueuesQuestion(std::function<void(const Queues&)> answer)
    : state_(std::make_shared<State>()), receiver_(std::make_unique<QObject>()) {
    state_->receiver = receiver_.get();
    QObject* receiver = receiver_.get();
    // Delivered through the receiver's event loop; a question that is gone
    // takes its pending delivery with it.
    auto deliver = [receiver, answer = std::move(answer)](const Queues& q) {
        QMetaObject::invokeMethod(
            receiver, [answer, q] { answer(q); }, Qt::QueuedConnection);
    };
    std::thread([state = state_, address = Address::here(), deliver = std::move(deliver)] {
        const Queues q = ask(address);
        std::lock_guard<std::mutex> lock(state->m);
        state->answer = q;
        state->done = true;
        state->cv.notify_all();
        if (state->receiver) deliver(q);
    }).detach();
}

QueuesQuestion::~QueuesQuestion() {
    {
        std::lock_guard<std::mutex> lock(state_->m);
        state_->receiver = nullptr;
    }
    receiver_.reset();
}

std::optional<Queues> QueuesQuestion::wait() {
    // The thread gives up after AnswerMs; a little more for it to say so.
    const auto deadline = state_->asked + std::chrono::milliseconds(AnswerMs + 500);
    std::unique_lock<std::mutex> lock(state_->m);
    if (!state_->cv.wait_until(lock, deadline, [this] { return state_->done; }))
        return std::nullopt;
    return state_->answer;
}

std::optional<Queues> QueuesQuestion::done() const {
    std::lock_guard<std::mutex> lock(state_->m);
    if (!state_->done) return std::nullopt;
    return state_->answer;
}

QString silentServer() { return QStringLiteral("Der Druckdienst antwortet nicht"); }

QString refusal(const QString& printer) {
    Link link(Address::here());
    if (!link.http()) return silentServer();
    // The printer's attributes, asked directly: the look-up by name would
    // search further on the shared connection when the queue is missing.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                     "/printers/%s", cupsQueueName(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
    ipp_t* response = cupsDoRequest(link.http(), request, "/");
    if (!link.answered()) {
        ippDelete(response);
        return silentServer();
    }
    const ipp_status_t status = cupsLastError();
    bool accepting = true;
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        accepting = ippGetBoolean(a, 0);
    ippDelete(response);
    if (status >= IPP_STATUS_REDIRECTION_OTHER_SITE) return refusalReason(printer, status);
    return accepting ? QString() : refusalReason(printer, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
}

QString lastRefusal(const QString& printer) {
    const ipp_status_t status = cupsLastError();
    if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) return QString();
    return refusalReason(printer, status);
}

}  // namespace print::cups
