#pragma once
#include <cups/cups.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

#include "platform/print/CupsQueue.h"

// The program's own connection to the print server, shared by the
// questions about queues and the hand-over of jobs. libcups keeps the
// server's address per thread: it is taken on the asking thread and the
// work is done on another.
namespace print::cups {

struct Address {
    QByteArray host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;

    // Where the calling thread's server is.
    static Address here();
    // As the user names it: "host:port", or the local socket's path.
    QString name() const;
};

// A connection whose every wait gives up once the current exchange is
// AnswerMs old (or when `cancelled` is set); from then on each further
// exchange on it fails at once. A server that asks for a login is told at
// once that there is none: nothing is ever asked on a terminal.
class Link {
  public:
    explicit Link(const Address& a, const std::atomic<bool>* cancelled = nullptr);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    http_t* http() const { return http_; }
    // A new exchange begins: it has AnswerMs of its own.
    void restart() { started_ = std::chrono::steady_clock::now(); }
    // Connected, and no wait ran out nor broke the connection.
    bool answered() const { return http_ && !gaveUp_ && httpError(http_) == 0; }
    // A wait ran out, or was given up.
    bool gaveUp() const { return gaveUp_; }
    // The connection broke off (the server reset or closed it) while no
    // wait had run out.
    bool broken() const { return http_ && !gaveUp_ && httpError(http_) != 0; }
    // How the server met the last exchange.
    Reach reach() const;
    // Why the last exchange on the printer failed, by how the server met
    // it; for an answer, the server's own status.
    QString reason(const QString& printer) const;

  private:
    static int goOn(http_t* http, void* self);

    Address address_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    const std::atomic<bool>* cancelled_;
    http_t* http_ = nullptr;
    bool gaveUp_ = false;
    bool notRunning_ = false;  // nothing listened at the address
};

// Why the server refused a request on the printer, as a German sentence.
QString refusalReason(const QString& printer, ipp_status_t status);

}  // namespace print::cups
