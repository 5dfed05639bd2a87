#include "platform/print/CupsLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace print::cups {

namespace {

using Clock = std::chrono::steady_clock;

// How long libcups waits before it asks whether to go on; the watch looks
// at a cancelled hand-over as often.
constexpr double PollSeconds = 0.05;
constexpr auto Poll = std::chrono::milliseconds(50);

// How long data sent in pieces waits for the server's "100 Continue", as
// libcups and curl wait: a server that ignores the Expect gets it then.
constexpr int ContinueMs = 1000;

// More than any real answer: the printer list of 500 queues, as the
// program asks for it, is well below a megabyte.
constexpr size_t MaxAnswerBytes = size_t(8) << 20;

// An answer's body is read in blocks of this size: the socket is asked
// once for each, not once for every field of the message.
constexpr size_t BlockBytes = 64 * 1024;

std::atomic<int> linksOpen{0};
std::atomic<int> lastReads{0};
std::atomic<size_t> lastBytes{0};

// libcups's own answer reads a password on the program's terminal, and the
// asking thread waits there. The program has no login to give.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

std::atomic<NameLookup> lookupHook{nullptr};

// The server's addresses as libcups finds them. libcups keeps why it found
// none only in words, as this thread's last error: the resolver's own.
http_addrlist_t* lookUp(const char* host, const char* service, int& error) {
    if (const NameLookup hook = lookupHook) return hook(host, service, error);
    http_addrlist_t* found = httpAddrGetList(host, AF_UNSPEC, service);
    if (!found) {
        const char* said = cupsLastErrorString();
        error = said && std::strcmp(said, gai_strerror(EAI_AGAIN)) == 0 ? EAI_AGAIN : EAI_NONAME;
    }
    return found;
}

// Why every address of `list` refused a connection at once, which libcups
// tells only as "host down": each is tried once more, within `ms`. Nothing
// listens (NotRunning) where one of them refuses, or is a local socket that
// is missing; no route leads to the server (Unreachable) where one of them
// has none and none refuses.
Reach refusedBecause(const http_addrlist_t* list, int ms) {
    bool noRoute = false;
    for (const http_addrlist_t* a = list; a; a = a->next) {
        const int fd = ::socket(httpAddrFamily(const_cast<http_addr_t*>(&a->addr)),
                                SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        int error =
            ::connect(fd, &a->addr.addr, socklen_t(httpAddrLength(&a->addr))) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t length = sizeof(error);
            if (::poll(&p, 1, ms) != 1 ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = ETIMEDOUT;
        }
        ::close(fd);
        if (error == ECONNREFUSED || error == ENOENT) return Reach::NotRunning;
        noRoute = noRoute || error == ENETUNREACH || error == EHOSTUNREACH;
    }
    return noRoute ? Reach::Unreachable : Reach::NotRunning;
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
        case HTTP_STATUS_REQUEST_TOO_LARGE:
            return IPP_STATUS_ERROR_REQUEST_VALUE;
        case HTTP_STATUS_NOT_IMPLEMENTED:
            return IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED;
        case HTTP_STATUS_SERVICE_UNAVAILABLE:
            return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        default:
            // Any other status says nothing of the printer: it is told as
            // it came.
            return IPP_STATUS_ERROR_INTERNAL;
    }
}
}  // namespace

ipp_t* queueRequest(ipp_op_t op, const QByteArray& queue) {
    ipp_t* request = ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

void setNameLookup(NameLookup lookup) { lookupHook = lookup; }

QString statusWords(http_status_t status) {
    const char* words = httpStatus(status);
    // What libcups says of every status it does not know.
    if (std::strcmp(words, httpStatus(http_status_t(599))) != 0) return QString::fromUtf8(words);
    static const std::pair<int, const char*> standard[] = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Content"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {511, "Network Authentication Required"},
    };
    for (const auto& [code, phrase] : standard)
        if (code == int(status)) return QString::fromLatin1(phrase);
    return QString::fromUtf8(words);
}

Address Address::here() { return {QByteArray(cupsServer()), ippPort(), cupsEncryption()}; }

QString Address::name() const {
    const QString h = QString::fromUtf8(host);
    if (h.startsWith(u'/')) return h;
    // An IPv6 address goes in brackets, unless it came in them.
    const bool klammern = h.contains(u':') && !h.startsWith(u'[');
    return QStringLiteral("%1:%2").arg(klammern ? u'[' + h + u']' : h).arg(port);
}

Link::Link(const Address& a, const std::atomic<bool>* cancelled)
    : address_(a), cancelled_(cancelled) {
    ++linksOpen;
    // libcups keeps the answer per thread.
    cupsSetPasswordCB2(&noPassword, nullptr);
    if (!open()) return;
    watcher_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_);
        while (!ending_) {
            const Clock::time_point now = Clock::now(),
                                    due = started_ + std::chrono::milliseconds(AnswerMs);
            const bool cancelled = cancelled_ && cancelled_->load();
            if (armed_ && !gaveUp_ && (now >= due || cancelled)) {
                // Marked first: the read that fails now is taken for no answer.
                gaveUp_ = true;
                if (watched_ >= 0) ::shutdown(watched_, SHUT_RDWR);
            }
            if (!armed_ || gaveUp_)
                wake_.wait(lock);
            else
                wake_.wait_until(lock, cancelled_ ? std::min(due, now + Poll) : due);
        }
    });
}

Link::~Link() {
    {
        std::lock_guard<std::mutex> lock(m_);
        ending_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    drop();
    ippDelete(unfinished_);
    --linksOpen;
}

void Link::restart() {
    {
        std::lock_guard<std::mutex> lock(m_);
        started_ = Clock::now();
    }
    wake_.notify_all();
}

void Link::arm(bool on) {
    {
        std::lock_guard<std::mutex> lock(m_);
        armed_ = on;
    }
    wake_.notify_all();
}

void Link::watch() {
    std::lock_guard<std::mutex> lock(m_);
    if (watched_ >= 0) ::close(watched_);
    watched_ = ::fcntl(httpGetFd(http_), F_DUPFD_CLOEXEC, 0);
    // A connection made as the deadline passed is not used.
    if (gaveUp_ && watched_ >= 0) ::shutdown(watched_, SHUT_RDWR);
}

int Link::goOn(http_t* http, void* self) {
    auto* link = static_cast<Link*>(self);
    const bool cancelled = link->cancelled_ && link->cancelled_->load();
    bool late = false;
    {
        std::lock_guard<std::mutex> lock(link->m_);
        late = Clock::now() - link->started_ >= std::chrono::milliseconds(AnswerMs);
    }
    if (!link->gaveUp_ && !cancelled && !late) return 1;
    link->gaveUp_ = true;
    ::shutdown(httpGetFd(http), SHUT_RDWR);
    return 0;
}

int Link::msLeft() const {
    using namespace std::chrono;
    std::lock_guard<std::mutex> lock(m_);
    const auto left = started_ + milliseconds(AnswerMs) - Clock::now();
    return int(std::max<milliseconds::rep>(1, duration_cast<milliseconds>(left).count()));
}

bool Link::open() {
    const bool first = !http_;
    QByteArray login;
    if (http_ && httpGetAuthString(http_)) login = httpGetAuthString(http_);
    drop();
    // The name is looked up here, so that a name nobody knows is told as
    // such; the connection uses what was found.
    const QByteArray service = QByteArray::number(address_.port);
    int lookupError = 0;
    http_addrlist_t* found = lookUp(address_.host.constData(), service.constData(), lookupError);
    if (!found) {
        // The name service not answering (the network down) says nothing
        // of the name.
        if (first)
            unreached_ = lookupError == EAI_AGAIN ? Reach::NoNameService : Reach::UnknownName;
        cutOff_ = !first;
        return false;
    }
    http_ = httpConnect2(address_.host.constData(), address_.port, found, AF_UNSPEC,
                         address_.encryption, 1, 0, nullptr);
    if (http_ && httpReconnect2(http_, msLeft(), nullptr) != 0) {
        // libcups says "host down" when every address refused the
        // connection, whatever refused it (nothing listening, a local socket
        // that does not exist, no route); a connection that timed out may
        // have a server behind it.
        const int e = httpError(http_);
        if (first && e == EHOSTDOWN) unreached_ = refusedBecause(found, msLeft());
        if (first && (e == ECONNREFUSED || e == ENOENT)) unreached_ = Reach::NotRunning;
        httpClose(http_);
        http_ = nullptr;
    }
    httpAddrFreeList(found);
    if (!http_) {
        // A server that was there a moment ago: the connection broke off.
        cutOff_ = !first;
        return false;
    }
    httpSetTimeout(http_, PollSeconds, &Link::goOn, this);
    if (!login.isEmpty()) httpSetAuthString(http_, login.constData(), nullptr);
    watch();
    return true;
}

void Link::drop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        if (watched_ >= 0) ::close(watched_);
        watched_ = -1;
    }
    if (http_) httpClose(http_);
    http_ = nullptr;
}

bool Link::ready() {
    if (!http_) return false;
    // Whatever is still to be read on it belongs to no request of ours;
    // libcups would send again on a connection it found broken, past the
    // deadline.
    const http_status_t last = httpGetStatus(http_);
    const char* connection = httpGetField(http_, HTTP_FIELD_CONNECTION);
    const bool clean = httpGetFd(http_) >= 0 && httpGetState(http_) == HTTP_STATE_WAITING &&
                       last != HTTP_STATUS_ERROR && last < HTTP_STATUS_BAD_REQUEST &&
                       !(connection && !strcasecmp(connection, "close")) && !httpWait(http_, 0);
    return clean || open();
}

http_status_t Link::note(http_status_t h) {
    if (h != HTTP_STATUS_CONTINUE) {
        status_ = statusOf(h);
        message_ = statusWords(h);
    }
    return h;
}

bool Link::post(ipp_t* request, const char* resource, size_t length) {
    ippAnswer_ = false;
    tooLarge_ = false;
    answerBytes_ = 0;
    reads_ = 0;
    blockAt_ = blockEnd_ = 0;
    ippDelete(std::exchange(unfinished_, nullptr));
    early_.clear();
    bool sent = !gaveUp_ && ready();
    if (sent) {
        // As libcups's own request. Only data that follows in pieces waits
        // for "100 Continue": a message sent whole is read by then.
        httpClearFields(http_);
        httpSetExpect(http_, length ? http_status_t(0) : HTTP_STATUS_CONTINUE);
        httpSetField(http_, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        httpSetLength(http_, length);
        if (const char* login = httpGetAuthString(http_); login && *login)
            httpSetField(http_, HTTP_FIELD_AUTHORIZATION, login);
        sent = httpPost(http_, resource) == 0;
        ippSetState(request, IPP_STATE_IDLE);
        for (ipp_state_t s = IPP_STATE_IDLE; sent && s != IPP_STATE_DATA;) {
            s = ippWrite(http_, request);
            sent = s != IPP_STATE_ERROR;
        }
    }
    if (!sent) {
        if (!gaveUp_) cutOff_ = true;
        note(HTTP_STATUS_ERROR);
    }
    return sent;
}

ipp_t* Link::exchange(ipp_t* request, const char* resource) {
    ipp_t* response = nullptr;
    arm(true);
    // Sent again only after a login libcups gave on its own (the local
    // server's proof of this user), at most once.
    for (int round = 0; http_ && !response && round < 2; ++round) {
        if (!post(request, resource, ippLength(request))) break;
        bool again = false;
        response = receive(resource, again);
        if (!again) break;
    }
    arm(false);
    ippDelete(request);
    return response;
}

http_status_t Link::startDocument(const QByteArray& queue, int id, const QByteArray& title) {
    if (!http_) return HTTP_STATUS_ERROR;
    ipp_t* request = queueRequest(IPP_OP_SEND_DOCUMENT, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                 title.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_PDF);
    ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    // The exchange lasts until the answer to the document's end is read.
    arm(true);
    const bool sent = post(request, ("/printers/" + queue).constData(), 0);
    ippDelete(request);
    return sent ? firstWord() : HTTP_STATUS_ERROR;
}

http_status_t Link::firstWord() {
    // The request's message goes out now. Should that fail, the server may
    // have answered and hung up: its answer is read all the same.
    httpFlushWrite(http_);
    if (!httpWait(http_, std::min(ContinueMs, msLeft())))
        // Silence: the data goes out, unless the deadline passed meanwhile.
        return goOn(http_, this) ? HTTP_STATUS_CONTINUE : note(HTTP_STATUS_ERROR);
    const http_status_t h = httpUpdate(http_);
    if (h == HTTP_STATUS_CONTINUE) return h;
    // An answer before the data: none of it is sent, whatever the answer.
    if (h == HTTP_STATUS_OK) {
        ipp_t* answer = message();
        if (answer) early_ = message_;
        ippDelete(answer);
        return h;
    }
    note(h);
    if (h != HTTP_STATUS_ERROR) early_ = QStringLiteral("%1 %2").arg(int(h)).arg(message_);
    if (h == HTTP_STATUS_ERROR && !gaveUp_ && httpError(http_) == 0) cutOff_ = true;
    return h;
}

http_status_t Link::writeDocument(const char* data, size_t length) {
    return note(cupsWriteRequestData(http_, data, length));
}

ipp_t* Link::endDocument(const char* resource) {
    ipp_t* response = nullptr;
    // The piece of length 0 that ends it.
    if (httpWrite2(http_, "", 0) < 0) {
        if (!gaveUp_) cutOff_ = true;
        note(HTTP_STATUS_ERROR);
    } else {
        bool again = false;
        response = receive(resource, again);
    }
    arm(false);
    return response;
}

bool Link::fill() {
    blockAt_ = blockEnd_ = 0;
    if (httpGetState(http_) == HTTP_STATE_WAITING) return false;
    // An answer larger than any real one is refused, not read on.
    if (answerBytes_ >= MaxAnswerBytes) {
        tooLarge_ = true;
        return false;
    }
    if (block_.empty()) block_.resize(BlockBytes);
    // libcups's own reads wait for each piece asking the connection's
    // callback; its IPP reader waits once, one poll interval, and takes a
    // body that comes later for a broken one. A read gives what has come,
    // up to the block's size.
    const ssize_t n =
        httpRead2(http_, block_.data(), std::min(block_.size(), MaxAnswerBytes - answerBytes_));
    ++reads_;
    if (n <= 0) return false;
    answerBytes_ += size_t(n);
    blockEnd_ = size_t(n);
    return true;
}

ssize_t Link::readBody(void* self, ipp_uchar_t* buffer, size_t length) {
    auto* link = static_cast<Link*>(self);
    size_t got = 0;
    while (got < length) {
        if (link->blockAt_ == link->blockEnd_ && !link->fill()) break;
        const size_t n = std::min(length - got, link->blockEnd_ - link->blockAt_);
        std::memcpy(buffer + got, link->block_.data() + link->blockAt_, n);
        link->blockAt_ += n;
        got += n;
    }
    return got > 0 ? ssize_t(got) : -1;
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
    if (h == HTTP_STATUS_OK) return message();
    note(h);
    if (h == HTTP_STATUS_ERROR) {
        if (!gaveUp_ && httpError(http_) == 0) cutOff_ = true;
        return nullptr;
    }
    // The rest of a refusal is left unread: the next request goes out on a
    // new connection.
    if (h == HTTP_STATUS_UNAUTHORIZED) {
        // libcups gives the local server's proof of the user on its own;
        // a password is never asked for (noPassword).
        if (cupsDoAuthentication(http_, "POST", resource) == 0 && open())
            again = true;
        else
            note(HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED);
    }
    return nullptr;
}

ipp_t* Link::message() {
    // One that says it is larger than any real one is refused unread.
    const QByteArray length = QByteArray(httpGetField(http_, HTTP_FIELD_CONTENT_LENGTH)).trimmed();
    bool known = false;
    if (const qulonglong bytes = length.toULongLong(&known); known && bytes > MaxAnswerBytes)
        tooLarge_ = true;
    ipp_t* response = tooLarge_ ? nullptr : ippNew();
    ipp_state_t state = IPP_STATE_ERROR;
    while (response && (state = ippReadIO(this, &readBody, 1, nullptr, response)) != IPP_STATE_DATA)
        if (state == IPP_STATE_ERROR) break;
    lastReads = reads_;
    lastBytes = answerBytes_;
    if (state == IPP_STATE_DATA) {
        ippAnswer_ = true;
        status_ = ippGetStatusCode(response);
        ipp_attribute_t* m = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
        message_ = QString::fromUtf8(m ? ippGetString(m, 0, nullptr) : ippErrorString(status_));
        return response;
    }
    ippDelete(unfinished_);
    unfinished_ = response;
    if (!gaveUp_ && !tooLarge_) cutOff_ = true;
    note(HTTP_STATUS_ERROR);
    // Nothing more is read on it.
    ::shutdown(httpGetFd(http_), SHUT_RDWR);
    return nullptr;
}

Reach Link::reach() const {
    if (unreached_ == Reach::UnknownName || unreached_ == Reach::NoNameService) return unreached_;
    if (!http_ && !cutOff_) return unreached_;
    const http_status_t h = http_ ? httpGetStatus(http_) : HTTP_STATUS_ERROR;
    if (h == HTTP_STATUS_UNAUTHORIZED || h == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED ||
        status_ == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
        status_ == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED)
        return Reach::Login;
    if (tooLarge_) return Reach::TooLarge;
    if (gaveUp_) return Reach::Silent;
    return broken() ? Reach::Broken : Reach::Answered;
}

QString Link::reason(const QString& printer) const {
    switch (reach()) {
        case Reach::NotRunning:
            return noServer();
        case Reach::UnknownName:
            return unknownServer(address_.name());
        case Reach::NoNameService:
            return noNameService(address_.name());
        case Reach::Unreachable:
            return unreachableServer(address_.name());
        case Reach::Silent:
            return silentServer();
        case Reach::Broken:
            return brokenServer();
        case Reach::Login:
            return loginWanted(address_.name(), printer);
        case Reach::TooLarge:
            return tooLargeAnswer();
        case Reach::Answered:
            break;
    }
    // An answer before the document that refuses the job in no words of
    // its own (a success, an HTTP status that says nothing of the printer)
    // ended the hand-over; the job was not refused.
    if (!early_.isEmpty() && !(ippAnswer_ && status_ >= IPP_STATUS_REDIRECTION_OTHER_SITE) &&
        !refusalSentence(printer, status_))
        return endedBeforeDocument(early_);
    return refusalReason(printer, status_, message_);
}

std::optional<QString> refusalSentence(const QString& printer, ipp_status_t status) {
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
            return std::nullopt;
    }
}

QString refusalReason(const QString& printer, ipp_status_t status, const QString& message) {
    if (std::optional<QString> s = refusalSentence(printer, status)) return *s;
    return QStringLiteral("Der Drucker „%1“ hat den Druckauftrag abgelehnt (%2)")
        .arg(printer, message.isEmpty() ? QString::fromUtf8(ippErrorString(status)) : message);
}

int exchangesRunning() { return linksOpen; }

AnswerReads lastAnswerReads() { return {lastReads, lastBytes}; }

}  // namespace print::cups
