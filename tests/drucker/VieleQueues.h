#pragma once
// What a stand-in print server answers, shared by the print tests and the
// benchmark: IPP answers, and the queues of a server with many.
#include <cups/cups.h>

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

// The IPP message at the start of `daten` (the caller deletes it).
inline ipp_t* ippAus(const QByteArray& daten) {
    struct Quelle {
        QByteArray daten;
        qsizetype bei = 0;
    } q{daten};
    ipp_t* anfrage = ippNew();
    ippReadIO(
        &q,
        [](void* z, ipp_uchar_t* b, size_t n) -> ssize_t {
            auto* q = static_cast<Quelle*>(z);
            const qsizetype m = std::min<qsizetype>(qsizetype(n), q->daten.size() - q->bei);
            memcpy(b, q->daten.constData() + q->bei, size_t(m));
            q->bei += m;
            return m;
        },
        1, nullptr, anfrage);
    return anfrage;
}

// The HTTP answer to an IPP request: `status`, with the job id `auftrag`
// when it is not 0, and what `mehr` adds. Without the request (a document's
// head) it answers none in particular.
inline QByteArray ippAntwort(ipp_t* anfrage, ipp_status_t status, int auftrag = 0,
                             const std::function<void(ipp_t*)>& mehr = {}) {
    ipp_t* r = anfrage ? ippNewResponse(anfrage) : ippNew();
    ippSetStatusCode(r, status);
    if (auftrag > 0) ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", auftrag);
    if (mehr) mehr(r);
    QByteArray koerper;
    ippWriteIO(
        &koerper,
        [](void* z, ipp_uchar_t* b, size_t n) -> ssize_t {
            static_cast<QByteArray*>(z)->append(reinterpret_cast<const char*>(b), qsizetype(n));
            return ssize_t(n);
        },
        1, nullptr, r);
    ippDelete(r);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
           QByteArray::number(koerper.size()) + "\r\n\r\n" + koerper;
}

// A queue as a print server with many tells of itself: twenty papers, each
// with an office laser's border, A4 its default. It tells what the request
// asks for (all of it with `alles`, as a server that ignores the question).
inline void queueAngaben(ipp_t* r, ipp_t* anfrage, const QByteArray& name, bool standard,
                         bool alles) {
    ipp_attribute_t* gefragt = ippFindAttribute(anfrage, "requested-attributes", IPP_TAG_KEYWORD);
    const auto will = [&](const char* was) {
        return alles || !gefragt || ippContainsString(gefragt, "all") ||
               ippContainsString(gefragt, was);
    };
    static const char* const papiere[] = {
        "iso_a3_297x420mm",         "iso_a4_210x297mm",       "iso_a5_148x210mm",
        "iso_a6_105x148mm",         "iso_b4_250x353mm",       "iso_b5_176x250mm",
        "iso_c4_229x324mm",         "iso_c5_162x229mm",       "iso_c6_114x162mm",
        "iso_dl_110x220mm",         "na_letter_8.5x11in",     "na_legal_8.5x14in",
        "na_ledger_11x17in",        "jis_b4_257x364mm",       "jis_b5_182x257mm",
        "na_invoice_5.5x8.5in",     "om_folio_210x330mm",     "na_executive_7.25x10.5in",
        "na_number-10_4.125x9.5in", "na_monarch_3.875x7.5in",
    };
    const auto papier = [](const char* pwg) {
        const pwg_media_t* p = pwgMediaForPWG(pwg);
        ipp_t* groesse = ippNew();
        ippAddInteger(groesse, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", p->width);
        ippAddInteger(groesse, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", p->length);
        ipp_t* c = ippNew();
        ippAddCollection(c, IPP_TAG_ZERO, "media-size", groesse);
        ippDelete(groesse);
        for (const char* rand : {"media-left-margin", "media-right-margin"})
            ippAddInteger(c, IPP_TAG_ZERO, IPP_TAG_INTEGER, rand, 635);
        for (const char* rand : {"media-top-margin", "media-bottom-margin"})
            ippAddInteger(c, IPP_TAG_ZERO, IPP_TAG_INTEGER, rand, 1270);
        ippAddString(c, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-source", nullptr, "main");
        ippAddString(c, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-type", nullptr, "stationery");
        return c;
    };
    ippAddSeparator(r);
    if (will("printer-name"))
        ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, name.constData());
    if (will("printer-type"))
        ippAddInteger(r, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type",
                      CUPS_PRINTER_LOCAL | (standard ? CUPS_PRINTER_DEFAULT : 0));
    if (will("printer-is-accepting-jobs"))
        ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    if (will("media-default"))
        ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, papiere[1]);
    if (will("media-col-default")) {
        ipp_t* c = papier(papiere[1]);
        ippAddCollection(r, IPP_TAG_PRINTER, "media-col-default", c);
        ippDelete(c);
    }
    if (will("media-col-database")) {
        std::vector<const ipp_t*> db;
        for (const char* p : papiere) db.push_back(papier(p));
        ippAddCollections(r, IPP_TAG_PRINTER, "media-col-database", int(db.size()), db.data());
        for (const ipp_t* c : db) ippDelete(const_cast<ipp_t*>(c));
    }
    if (will("media-supported"))
        ippAddStrings(r, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-supported",
                      int(std::size(papiere)), nullptr, papiere);
}

// The queue a request names by its printer-uri.
inline QByteArray queueDerAnfrage(ipp_t* a) {
    ipp_attribute_t* u = ippFindAttribute(a, "printer-uri", IPP_TAG_URI);
    return u ? QByteArray(ippGetString(u, 0, nullptr)).split('/').last() : QByteArray();
}
