#include "platform/print/CupsLink.h"

#include <sys/socket.h>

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

Reach Link::reach() const {
    if (!http_) return notRunning_ ? Reach::NotRunning : Reach::Silent;
    const http_status_t h = httpGetStatus(http_);
    const ipp_status_t s = cupsLastError();
    if (h == HTTP_STATUS_UNAUTHORIZED || h == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED ||
        s == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
        s == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED)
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
    return refusalReason(printer, cupsLastError());
}

QString refusalReason(const QString& printer, ipp_status_t status) {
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
                              .arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

int exchangesRunning() { return linksOpen; }

}  // namespace print::cups
