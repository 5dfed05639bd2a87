#pragma once
#include <cups/cups.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

// A request on the queue, by this user.
ipp_t* queueRequest(ipp_op_t op, const QByteArray& queue);

// Test hook: the lookup of the server's name (libcups's when nullptr); on
// failure it sets `error` to the resolver's code (EAI_NONAME, EAI_AGAIN, …).
using NameLookup = http_addrlist_t* (*)(const char* host, const char* service, int& error);
void setNameLookup(NameLookup lookup);

// The words for an HTTP status: libcups's, and where it has none, the
// standard reason phrase ("502 Bad Gateway").
QString statusWords(http_status_t status);

// A connection whose every exchange ends once it is AnswerMs old (or when
// `cancelled` is set), however the server paces its bytes: a watch of its
// own shuts the socket down then, and from then on each further exchange
// on it fails at once. The first exchange counts from the connection's
// set-up. Each request goes out on a clean connection: one an answer left
// unread bytes on, or that the server closed, is replaced before it. An
// answer larger than any real one is refused: unread where its head says
// its length, else once that much is read. A server that asks
// for a login is told at once that there is none: nothing is ever asked on
// a terminal.
class Link {
  public:
    explicit Link(const Address& a, const std::atomic<bool>* cancelled = nullptr);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool connected() const { return http_ != nullptr; }
    // A new exchange begins: it has AnswerMs of its own.
    void restart();
    // Sends the request (which it frees) and reads the answer; nullptr when
    // no answer came whole.
    ipp_t* exchange(ipp_t* request, const char* resource);
    // What was read of the last answer that did not come whole (cut off,
    // refused for its size, late); nullptr for none. Kept until the next
    // request.
    ipp_t* unfinished() const { return unfinished_; }
    // The PDF document of job `id` on the queue, sent in pieces: each step
    // gives HTTP_STATUS_CONTINUE while all goes well; the end reads the
    // answer to it, nullptr when none came whole. No byte of it goes out
    // before the server has had its word on the request (or kept silent a
    // moment): an answer or a hang-up then means it was not sent.
    http_status_t startDocument(const QByteArray& queue, int id, const QByteArray& title);
    http_status_t writeDocument(const char* data, size_t length);
    ipp_t* endDocument(const char* resource);
    // The status of the last answer; for none, what its failure means.
    ipp_status_t status() const { return status_; }
    // The last answer came as an IPP message.
    bool ippAnswer() const { return ippAnswer_; }
    // Connected, and no wait ran out nor broke the connection, and the
    // answer was not refused for its size.
    bool answered() const {
        return http_ && !gaveUp_ && !cutOff_ && !tooLarge_ && httpError(http_) == 0;
    }
    // A wait ran out, or was given up.
    bool gaveUp() const { return gaveUp_; }
    // The connection broke off (the server reset or closed it, or an answer
    // ended before its end) while no wait had run out.
    bool broken() const {
        return !gaveUp_ && !tooLarge_ && (cutOff_ || (http_ && httpError(http_) != 0));
    }
    // How the server met the last exchange.
    Reach reach() const;
    // Why the last exchange on the printer failed, by how the server met
    // it; for an answer, the server's own status.
    QString reason(const QString& printer) const;

  private:
    static int goOn(http_t* http, void* self);
    // The IPP reader asks for a few bytes at a time: it is served from the
    // connection's own block, which is filled by one read of the socket.
    static ssize_t readBody(void* self, ipp_uchar_t* buffer, size_t length);
    // The next block of the answer's body; false at its end, or when no
    // more came, or when it would pass the largest answer taken.
    bool fill();
    // A connection of its own, made within what is left of the exchange;
    // the login libcups gave on the last one is kept.
    bool open();
    void drop();
    // The connection, made anew unless it is clean.
    bool ready();
    // Sends the request's head and message; `length` 0: its data follows
    // in pieces, once the server agrees (firstWord).
    bool post(ipp_t* request, const char* resource, size_t length);
    // The server's first word on a request whose data is still to come:
    // HTTP_STATUS_CONTINUE to send it; else the data is not to be sent.
    http_status_t firstWord();
    // The answer, or nullptr; `again`: a login was given, the request is
    // to be sent once more.
    ipp_t* receive(const char* resource, bool& again);
    // The IPP message of an answer whose head said 200, or nullptr.
    ipp_t* message();
    // A step that gave `h`; other than HTTP_STATUS_CONTINUE, the request
    // failed without an answer.
    http_status_t note(http_status_t h);
    int msLeft() const;
    void arm(bool on);
    void watch();

    Address address_;
    const std::atomic<bool>* cancelled_;
    http_t* http_ = nullptr;
    std::atomic<bool> gaveUp_{false};
    // Why the first connection was not made: no address for the name, no
    // answer of the name service, nothing listening, no route; Silent when
    // it did not come in time.
    Reach unreached_ = Reach::Silent;
    bool cutOff_ = false;  // an answer ended before its end, or no new connection came
    bool ippAnswer_ = false;
    bool tooLarge_ = false;   // the last answer was refused for its size
    size_t answerBytes_ = 0;  // of the answer being read
    int reads_ = 0;           // reads of the socket for it
    std::vector<char> block_;
    size_t blockAt_ = 0, blockEnd_ = 0;  // what of the block is still to be served
    ipp_t* unfinished_ = nullptr;
    QString early_;  // the server's answer to a document's head, before it
    ipp_status_t status_ = IPP_STATUS_OK;
    QString message_;  // the server's word on status_

    // The watch: it shuts the socket down through a descriptor of its own,
    // which no other file can come to have while it is held.
    mutable std::mutex m_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    bool armed_ = false;  // an exchange runs
    bool ending_ = false;
    int watched_ = -1;
    std::thread watcher_;
};

// Test hook: how many reads of the socket the last answer read (whole or
// not) took, and its bytes; each read is one wait for data and one receive.
struct AnswerReads {
    int reads = 0;
    size_t bytes = 0;
};
AnswerReads lastAnswerReads();

// Why the server refused a request on the printer, as a German sentence;
// `message` the server's own word on it.
QString refusalReason(const QString& printer, ipp_status_t status,
                      const QString& message = QString());
// The sentence of a refusal whose status says what keeps the printer from
// the job (gone, not taking jobs, not from this user, not reachable);
// nothing for any other status.
std::optional<QString> refusalSentence(const QString& printer, ipp_status_t status);

}  // namespace print::cups
