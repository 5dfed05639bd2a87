/*
 * Measures how the program reads the printer list from a print server with 500 queues. `Standin`
 * serves this list on localhost: the constructor binds a free port and starts a thread that
 * accepts one connection at a time. That thread answers every request in the connection with the
 * full list, until the destructor stops and joins it. `druckerliste` starts a server for each of
 * two answer modes and points the CUPS client at it. It times the queue listing, checks the count,
 * and prints the time, the answer size and the reads it took.
 */
#include "Druckerliste.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "../tests/drucker/VieleQueues.h"
#include "Messen.h"
#include "platform/print/CupsLink.h"
#include "platform/print/CupsQueue.h"

namespace {

constexpr int Queues = 500;

// A print server of 500 queues on a free port of localhost, one connection
// at a time: every request is answered with the list.
class Standin {
  public:
    explicit Standin(bool alles) : alles_(alles) {
        // The zeroed address has port 0, so bind takes a free port, and getsockname reads back
        // which one.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0 || ::listen(fd_, 8) != 0)
            qFatal("no port on localhost");
        adresse_ = "127.0.0.1:" + QByteArray::number(ntohs(a.sin_port));
        // The thread starts last, once `fd_` and `adresse_` are set.
        t_ = std::thread([this] { laufen(); });
    }
    ~Standin() {
        // The accept loop sees the flag within one 50 ms poll, or after the connection it is
        // serving ends.
        ende_ = true;
        t_.join();
        ::close(fd_);
    }
    QByteArray adresse() const { return adresse_; }

  private:
    void laufen() {
        while (!ende_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            bedienen(c);
            ::close(c);
        }
    }
    // Answers the requests of one connection until it ends.
    void bedienen(int c) {
        QByteArray gelesen;
        char puffer[65536];
        for (;;) {
            // Without a blank line, indexOf gives -1 and `kopf` is 3, so `kopf >= 4` means the
            // whole header has arrived.
            const qsizetype kopf = gelesen.indexOf("\r\n\r\n") + 4;
            const qsizetype at = gelesen.toLower().indexOf("content-length:");
            if (kopf >= 4 && at >= 0) {
                // Skips the 15 characters of "content-length:" and reads the number up to the line
                // end.
                const qsizetype laenge = gelesen.mid(at + 15, gelesen.indexOf("\r\n", at) - at - 15)
                                             .trimmed()
                                             .toLongLong();
                // Once the whole body has arrived, the request is answered and removed; bytes of a
                // following request stay in `gelesen`.
                if (gelesen.size() >= kopf + laenge) {
                    const QByteArray antwort = liste(gelesen.mid(kopf, laenge));
                    gelesen.remove(0, kopf + laenge);
                    // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE. A
                    // short or failed send ends the connection.
                    if (::send(c, antwort.constData(), size_t(antwort.size()), MSG_NOSIGNAL) !=
                        antwort.size())
                        return;
                    continue;
                }
            }
            const ssize_t n = ::read(c, puffer, sizeof puffer);
            // End of stream or a read error ends the connection.
            if (n <= 0) return;
            gelesen.append(puffer, n);
        }
    }
    QByteArray liste(const QByteArray& nachricht) const {
        ipp_t* anfrage = ippAus(nachricht);
        const QByteArray antwort = ippAntwort(anfrage, IPP_STATUS_OK, 0, [&](ipp_t* r) {
            for (int i = 1; i <= Queues; ++i)
                queueAngaben(r, anfrage, "Q-" + QByteArray::number(i).rightJustified(3, '0'),
                             i == 1, alles_);
        });
        ippDelete(anfrage);
        return antwort;
    }
    const bool alles_;
    int fd_ = -1;
    QByteArray adresse_;
    std::atomic<bool> ende_{false};
    std::thread t_;
};

}  // namespace

int druckerliste(int runs) {
    std::printf(
        "\n| printer list, %d queues (stand-in on localhost) | median (ms) | answer (KiB) | "
        "reads | system calls per KiB |\n|---|---:|---:|---:|---:|\n",
        Queues);
    for (const bool alles : {false, true}) {
        // A new server per mode, destroyed at the end of its iteration.
        const Standin server(alles);
        cupsSetServer(server.adresse().constData());
        std::vector<double> zeiten;
        print::cups::AnswerReads gelesen;
        int queues = 0;
        for (int i = 0; i < runs; ++i) {
            zeiten.push_back(zeit([&] { queues = int(print::cups::queues().names.size()); }));
            // Read counts come from the last run only.
            gelesen = print::cups::lastAnswerReads();
        }
        if (queues != Queues) qFatal("the list has %d queues", queues);
        const double kib = double(gelesen.bytes) / 1024;
        // Each read is one wait for data (poll) and one receive.
        std::printf("| %s | %.1f | %.0f | %d | %.3f |\n",
                    alles ? "server sends every queue's papers" : "as asked (names, default paper)",
                    median(zeiten), kib, gelesen.reads, 2 * gelesen.reads / kib);
    }
    // Returns the CUPS client to its default server.
    cupsSetServer(nullptr);
    return 0;
}
