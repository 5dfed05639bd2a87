#include "platform/print/CupsLink.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace print::cups {

namespace {
// How long libcups waits before it asks whether to go on: the most a wait
// overruns its deadline.
constexpr double PollSeconds = 0.05;

std::atomic<int> linksOpen{0};

// libcups's own answer reads a password on the program's terminal, and the
// asking thread waits there. The program has no login to give.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Reads `length` bytes of an answer's body. libcups's own reads wait for
// each piece asking the connection's callback; its IPP reader waits once,
// one poll interval, and takes a body that comes later for a broken one.
ssize_t readBody(void* http, ipp_uchar_t* buffer, size_t length) {
    auto* h = static_cast<http_t*>(http);
    size_t got = 0;
    while (got < length && httpGetState(h) != HTTP_STATE_WAITING) {
        const ssize_t n = httpRead2(h, reinterpret_cast<char*>(buffer) + got, length - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    return got > 0 ? ssize_t(got) : -1;
}

// What an HTTP status without an IPP answer means, as libcups tells it.
ipp_status_t statusOf(http_status_t h) {
    switch (h) {
        case HTTP_STATUS_NOT_FOUND:
            return IPP_STATUS_ERROR_NOT_FOUND;
        case HTTP_STATUS_UNAUTHORIZED:
            return IPP_STATUS_ERROR_NOT_AUTHENTICATED;
        case HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED:
            return IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
        case HTTP_STATUS_FORBIDDEN:
            return IPP_STATUS_ERROR_FORBIDDEN;
        case HTTP_STATUS_BAD_REQUEST:
            return IPP_STATUS_ERROR_BAD_REQUEST;
        case HTTP_STATUS_NOT_IMPLEMENTED:
            return IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED;
        case HTTP_STATUS_ERROR:
            return IPP_STATUS_ERROR_INTERNAL;
        default:
            return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
}
}  // namespace

Address Address::here() { return {QByteArray(cupsServer()), ippPort(), cupsEncryption()}; }

QString Address::name() const {
    const QString h = QString::fromUtf8(host);
    if (h.startsWith(u'/')) return h;
    return QStringLiteral("%1:%2").arg(h.contains(u':') ? u'[' + h + u']' : h).arg(port);
}

Link::Link(const Address& a, const std::atomic<bool>* cancelled)
    : address_(a), cancelled_(cancelled) {
    ++linksOpen;
    // libcups keeps the answer per thread.
    cupsSetPasswordCB2(&noPassword, nullptr);
    http_ =
        httpConnect2(a.host.constData(), a.port, nullptr, AF_UNSPEC, a.encryption, 1, 0, nullptr);
    if (!http_) return;
    if (httpReconnect2(http_, AnswerMs, nullptr) != 0) {
        // libcups says "host down" when every address refused the
        // connection (a local socket that does not exist too); a connection
        // that timed out may have a server behind it.
        const int e = httpError(http_);
        notRunning_ = e == EHOSTDOWN || e == ECONNREFUSED || e == ENOENT;
        httpClose(http_);
        http_ = nullptr;
        return;
    }
    httpSetTimeout(http_, PollSeconds, &Link::goOn, this);
}

Link::~Link() {
    if (http_) httpClose(http_);
    --linksOpen;
}

int Link::goOn(http_t* http, void* self) {
    auto* link = static_cast<Link*>(self);
    const bool cancelled = link->cancelled_ && link->cancelled_->load();
    if (!link->gaveUp_ && !cancelled &&
        std::chrono::steady_clock::now() - link->started_ < std::chrono::milliseconds(AnswerMs))
        return 1;
    // libcups tries again after a failed request (another request, a new
    // connection): every further read and write ends at once.
    link->gaveUp_ = true;
    ::shutdown(httpGetFd(http), SHUT_RDWR);
    return 0;
}

int Link::msLeft() const {
    using namespace std::chrono;
    const auto left = started_ + milliseconds(AnswerMs) - steady_clock::now();
    return int(std::max<milliseconds::rep>(1, duration_cast<milliseconds>(left).count()));
}

http_status_t Link::note(http_status_t h) {
    if (h != HTTP_STATUS_CONTINUE) {
        status_ = statusOf(h);
        message_ = QString::fromUtf8(httpStatus(h));
    }
    return h;
}

ipp_t* Link::exchange(ipp_t* request, const char* resource) {
    ipp_t* response = nullptr;
    // Sent again only after a login libcups gave on its own (the local
    // server's proof of this user), at most once.
    for (int round = 0; http_ && !response && round < 2; ++round) {
        const http_status_t h = cupsSendRequest(http_, request, resource, ippLength(request));
        if (h != HTTP_STATUS_CONTINUE && h != HTTP_STATUS_OK) {
            note(h);
            break;
        }
        bool again = false;
        response = receive(resource, again);
        if (!again) break;
    }
    ippDelete(request);
    return response;
}

http_status_t Link::startDocument(const QByteArray& queue, int id, const QByteArray& title) {
    if (!http_) return HTTP_STATUS_ERROR;
    return note(cupsStartDocument(http_, queue.constData(), id, title.constData(),
                                  CUPS_FORMAT_PDF, 1));
}

http_status_t Link::writeDocument(const char* data, size_t length) {
    return note(cupsWriteRequestData(http_, data, length));
}

ipp_t* Link::endDocument(const char* resource) {
    // The piece of length 0 that ends it.
    if (httpWrite2(http_, "", 0) < 0) {
        note(HTTP_STATUS_ERROR);
        return nullptr;
    }
    bool again = false;
    return receive(resource, again);
}

ipp_t* Link::receive(const char* resource, bool& again) {
    again = false;
    http_status_t h = HTTP_STATUS_CONTINUE;
    while (h == HTTP_STATUS_CONTINUE) {
        const http_state_t state = httpGetState(http_);
        if (state != HTTP_STATE_POST_RECV && state != HTTP_STATE_POST_SEND) {
            h = HTTP_STATUS_ERROR;
            break;
        }
        h = httpUpdate(http_);
    }
    if (h == HTTP_STATUS_OK) {
        ipp_t* response = ippNew();
        ipp_state_t state;
        while ((state = ippReadIO(http_, &readBody, 1, nullptr, response)) != IPP_STATE_DATA)
            if (state == IPP_STATE_ERROR) break;
        if (state == IPP_STATE_DATA) {
            status_ = ippGetStatusCode(response);
            ipp_attribute_t* m = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
            message_ = QString::fromUtf8(m ? ippGetString(m, 0, nullptr) : ippErrorString(status_));
            return response;
        }
        ippDelete(response);
        cutOff_ = true;
        note(HTTP_STATUS_ERROR);
        // Nothing more is read on it.
        ::shutdown(httpGetFd(http_), SHUT_RDWR);
        return nullptr;
    }
    note(h);
    if (h == HTTP_STATUS_ERROR) return nullptr;
    // The rest of a refusal, before the connection is used again.
    httpFlush(http_);
    if (h == HTTP_STATUS_UNAUTHORIZED) {
        // libcups gives the local server's proof of the user on its own;
        // a password is never asked for (noPassword).
        if (cupsDoAuthentication(http_, "POST", resource) == 0 &&
            httpReconnect2(http_, msLeft(), nullptr) == 0)
            again = true;
        else
            note(HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED);
    }
    return nullptr;
}

Reach Link::reach() const {
    if (!http_) return notRunning_ ? Reach::NotRunning : Reach::Silent;
    const http_status_t h = httpGetStatus(http_);
    if (h == HTTP_STATUS_UNAUTHORIZED || h == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED ||
        status_ == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
        status_ == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED)
        return Reach::Login;
    return answered() ? Reach::Answered : Reach::Silent;
}

QString Link::reason(const QString& printer) const {
    switch (reach()) {
        case Reach::NotRunning:
            return noServer();
        case Reach::Silent:
            return silentServer();
        case Reach::Login:
            return loginWanted(address_.name(), printer);
        case Reach::Answered:
            break;
    }
    return refusalReason(printer, status_, message_);
}

QString refusalReason(const QString& printer, ipp_status_t status, const QString& message) {
    const QString name = QStringLiteral("Der Drucker „%1“").arg(printer);
    switch (status) {
        case IPP_STATUS_ERROR_NOT_FOUND:
            return name + QStringLiteral(" ist nicht mehr vorhanden");
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return name + QStringLiteral(" nimmt keine Druckaufträge an");
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
            return name + QStringLiteral(" nimmt von diesem Benutzer keine Druckaufträge an");
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_BUSY:
            return name + QStringLiteral(" ist nicht erreichbar");
        default:
            return name + QStringLiteral(" hat den Druckauftrag abgelehnt (%1)")
                              .arg(message.isEmpty() ? QString::fromUtf8(ippErrorString(status))
                                                     : message);
    }
}

int exchangesRunning() { return linksOpen; }

}  // namespace print::cups
