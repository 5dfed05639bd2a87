#include "platform/print/CupsLink.h"

#include <sys/socket.h>

#include "platform/print/CupsQueue.h"

namespace print::cups {

namespace {
// How long libcups waits before it asks whether to go on: the most a wait
// overruns its deadline.
constexpr double PollSeconds = 0.05;
}  // namespace

Address Address::here() { return {QByteArray(cupsServer()), ippPort(), cupsEncryption()}; }

Link::Link(const Address& a, const std::atomic<bool>* cancelled)
    : cancelled_(cancelled),
      http_(httpConnect2(a.host.constData(), a.port, nullptr, AF_UNSPEC, a.encryption, 1, AnswerMs,
                         nullptr)) {
    if (http_) httpSetTimeout(http_, PollSeconds, &Link::goOn, this);
}

Link::~Link() {
    if (http_) httpClose(http_);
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

}  // namespace print::cups
