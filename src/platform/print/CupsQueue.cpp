#include "platform/print/CupsQueue.h"

#include <cups/cups.h>

#include <cstring>

namespace print::cups {

namespace {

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

QString refusal(const QString& printer) {
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, cupsQueueName(printer).constData(), nullptr);
    if (!dest) {
        const ipp_status_t status = cupsLastError();
        // Nothing but the missing queue makes the look-up fail quietly.
        return refusalReason(printer, status < IPP_STATUS_REDIRECTION_OTHER_SITE
                                          ? IPP_STATUS_ERROR_NOT_FOUND
                                          : status);
    }
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && std::strcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    return refuses ? refusalReason(printer, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) : QString();
}

QString lastRefusal(const QString& printer) {
    const ipp_status_t status = cupsLastError();
    if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) return QString();
    return refusalReason(printer, status);
}

}  // namespace print::cups
