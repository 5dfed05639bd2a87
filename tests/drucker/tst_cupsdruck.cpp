// The program's print paths on real queues of a private CUPS daemon (see
// mit-cups.sh): "Randlos" without and "Buerolaser" with an office laser's
// unprintable border (A4: 18 pt left and right, 36 pt top and bottom; no A3).
// Each job is followed to the PDF its queue writes, which is measured and
// rendered: pages, paper, orientation, and ink inside the printable area.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "../layout/LayoutFixture.h"
#include "../lists/ListenFixture.h"
#include "VieleQueues.h"
#include "app/Kolvadin.h"
#include "layout/designer/fenster/ZelDrucker.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/print/CupsJob.h"
#include "platform/print/CupsLink.h"
#include "platform/print/CupsQueue.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Printers.h"
#include "platform/print/SystemPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/widgets/PreviewPage.h"
#include "printing/DruckOpt.h"
#include "printing/ZelModulDruckOpt.h"
#include "printing/ZelVorschau.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

using namespace ZelModul;

namespace {

const QString Randlos = QStringLiteral("Randlos");
const QString Laser = QStringLiteral("Buerolaser");
// Why a print ends on a server that takes the connection and never
// answers, with the way to print without it.
const QString Stumm = QStringLiteral(
    "Der Druckdienst antwortet nicht. Um ohne ihn zu drucken, unter Einstellungen → „Drucker "
    "wechseln“ den Drucker „PDF-Datei“ wählen.");

// The printable box of a queue on an A4 sheet in points, from the top-left
// corner, in the page's orientation.
QRectF druckbereich(const QString& queue, bool quer) {
    const QRectF hoch =
        queue == Laser ? QRectF(QPointF(18, 36), QPointF(577, 806)) : QRectF(0, 0, 595.28, 841.89);
    if (!quer) return hoch;
    // Turned a quarter: symmetric borders change sides.
    return QRectF(hoch.top(), hoch.left(), hoch.height(), hoch.width());
}

QString ausgabe(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfs(const QString& queue) {
    return QDir(qEnvironmentVariable("KOL_CUPS_DIR") + u'/' + queue)
        .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The queue has no job left to do.
bool leer(const QString& queue) {
    return ausgabe(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed().isEmpty();
}

// The PDF of the queue's next job after `vorher` files, once the job is done;
// empty when none comes within the time.
QString naechstesPdf(const QString& queue, int vorher, int sekunden = 60) {
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < sekunden * 1000) {
        const QStringList da = pdfs(queue);
        if (da.size() > vorher && leer(queue))
            return qEnvironmentVariable("KOL_CUPS_DIR") + u'/' + queue + u'/' + da.last();
        QTest::qWait(50);
    }
    return QString();
}

struct Blatt {
    QSizeF groesse;  // points, as shown
    QRectF tinte;    // the box of everything printed, points; empty: a blank page
    // Within that box, the share of pixel rows and of pixel columns without
    // ink: lines of text leave rows free between them, so the larger share
    // tells which way the lines run on the sheet.
    double leereZeilen = 0, leereSpalten = 0;
    bool quergedreht() const { return leereSpalten > leereZeilen; }
};

// Renders the PDF's pages and measures each; the pictures are kept in
// KOL_BILDER when it is set.
QList<Blatt> blaetter(const QString& pdf, const QString& name) {
    QTemporaryDir dir;
    const QString praefix = dir.filePath(QStringLiteral("s"));
    constexpr int dpi = 100;
    ausgabe(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
             QStringLiteral("-png"), pdf, praefix});
    QList<Blatt> liste;
    const QStringList bilder =
        QDir(dir.path()).entryList({QStringLiteral("s-*.png")}, QDir::Files, QDir::Name);
    const QString ordner = qEnvironmentVariable("KOL_BILDER");
    for (int i = 0; i < bilder.size(); ++i) {
        const QImage bild =
            QImage(dir.filePath(bilder[i])).convertToFormat(QImage::Format_Grayscale8);
        if (!ordner.isEmpty())
            bild.save(QStringLiteral("%1/%2-%3.png").arg(ordner, name).arg(i + 1));
        int l = bild.width(), o = bild.height(), r = -1, u = -1;
        for (int y = 0; y < bild.height(); ++y) {
            const uchar* zeile = bild.constScanLine(y);
            for (int x = 0; x < bild.width(); ++x)
                if (zeile[x] < 160) {
                    l = std::min(l, x), r = std::max(r, x);
                    o = std::min(o, y), u = std::max(u, y);
                }
        }
        const double f = 72.0 / dpi;
        Blatt b;
        b.groesse = QSizeF(bild.width() * f, bild.height() * f);
        if (r >= 0) {
            b.tinte = QRectF(QPointF(l * f, o * f), QPointF((r + 1) * f, (u + 1) * f));
            std::vector<bool> zeileTinte(size_t(u - o + 1)), spalteTinte(size_t(r - l + 1));
            for (int y = o; y <= u; ++y)
                for (int x = l; x <= r; ++x)
                    if (bild.constScanLine(y)[x] < 160)
                        zeileTinte[size_t(y - o)] = spalteTinte[size_t(x - l)] = true;
            auto leer = [](const std::vector<bool>& v) {
                return double(std::count(v.begin(), v.end(), false)) / double(v.size());
            };
            b.leereZeilen = leer(zeileTinte);
            b.leereSpalten = leer(spalteTinte);
        }
        liste << b;
    }
    return liste;
}

// Checks the sheets of one job: A4 sheets (a landscape page comes out
// turned on them, as from a printer), ink on the first page, the lines of
// the first page running along the sheet's long side in landscape, all of
// it inside the queue's printable area of the sheet.
void pruefen(const QList<Blatt>& b, const QString& queue, bool quer, int seiten) {
    QCOMPARE(b.size(), seiten);
    const QSizeF a4(595, 842);
    const QRectF bereich = druckbereich(queue, false).adjusted(-1, -1, 1, 1);
    QVERIFY2(b[0].quergedreht() == quer,
             qPrintable(QStringLiteral("freie Zeilen %1, freie Spalten %2")
                            .arg(b[0].leereZeilen)
                            .arg(b[0].leereSpalten)));
    for (int i = 0; i < b.size(); ++i) {
        QVERIFY2(qAbs(b[i].groesse.width() - a4.width()) < 2 &&
                     qAbs(b[i].groesse.height() - a4.height()) < 2,
                 qPrintable(QStringLiteral("Seite %1: %2 x %3")
                                .arg(i + 1)
                                .arg(b[i].groesse.width())
                                .arg(b[i].groesse.height())));
        QVERIFY2(!b[i].tinte.isEmpty() || i > 0, "die erste Seite ist leer");
        if (b[i].tinte.isEmpty()) continue;
        const QRectF t = b[i].tinte;
        QVERIFY2(bereich.contains(t),
                 qPrintable(QStringLiteral("Seite %1: Tinte %2,%3-%4,%5 außerhalb %6,%7-%8,%9")
                                .arg(i + 1)
                                .arg(t.left())
                                .arg(t.top())
                                .arg(t.right())
                                .arg(t.bottom())
                                .arg(bereich.left())
                                .arg(bereich.top())
                                .arg(bereich.right())
                                .arg(bereich.bottom())));
    }
}

// How long a test waits for a window, or for a command to come back.
constexpr int FristMs = 30000;

// Runs `schritte` once the window of type W is shown; gives up after the
// deadline (the test then fails on what did not happen).
template <class W>
void sobald(std::function<void(W*)> schritte) {
    auto* t = new QTimer;
    t->setInterval(20);
    auto uhr = std::make_shared<QElapsedTimer>();
    uhr->start();
    QObject::connect(t, &QTimer::timeout, [t, schritte, uhr] {
        W* w = nullptr;
        for (QWidget* x : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<W*>(x); k && k->isVisible()) w = k;
        if (!w && uhr->elapsed() < FristMs) return;
        t->stop();
        t->deleteLater();
        if (w) schritte(w);
    });
    t->start();
}

// "D&rucken" as the user gives it: a click into the window first, whose
// activation enables the entry (offscreen, activation is not delivered
// reliably).
void drucken(ZelUrkunde* w) {
    QAction* a = w->eintrag(QStringLiteral("MenüDrucken"));
    if (!a->isEnabled()) w->Activate();
    QVERIFY(a->isEnabled());
    a->trigger();
}

// The two ways a queue loses a job: it takes none (cupsreject), or it is
// deleted (lpadmin -x; the queue `geloescht`). Rows: queue, command, reason.
void verweigerteQueues(const QString& geloescht) {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("befehl");
    QTest::addColumn<QString>("grund");
    QTest::newRow("abgewiesen") << Laser << QStringList{"cupsreject", Laser}
                                << QStringLiteral("nimmt keine Druckaufträge an");
    QTest::newRow("gelöscht") << geloescht << QStringList{"lpadmin", "-x", geloescht}
                              << QStringLiteral("ist nicht mehr vorhanden");
}

// Runs `schritte` once the page view shows a sheet.
void sobaldBlatt(std::function<void(ZelUrkunde*)> schritte) {
    sobald<ZelUrkunde>([schritte](ZelUrkunde* w) {
        if (w->Urkunde->ops().isEmpty())
            sobaldBlatt(schritte);
        else
            schritte(w);
    });
}

// A queue of its own on the device of "Randlos" (its PDFs land there).
void queueAnlegen(const QString& name, const QStringList& optionen = {}) {
    const QString v = ausgabe(QStringLiteral("lpstat"), {QStringLiteral("-v"), Randlos});
    const QString geraet = v.section(QStringLiteral(": "), 1).trimmed();
    QVERIFY2(!geraet.isEmpty(), qPrintable(v));
    QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"),
                               QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), geraet, QStringLiteral("-P"),
                                           QStringLiteral("/usr/share/ppd/cups-pdf/"
                                                          "CUPS-PDF_noopt.ppd")} +
                                   optionen),
             0);
}

// A socket listening on a free port of localhost; `port` is set to it.
int lauschen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0 || ::listen(fd, 64) != 0)
        qFatal("kein Port");
    port = ntohs(a.sin_port);
    return fd;
}

// A stand-in print server: a socket on a free port of localhost, served by
// a thread of its own when one is started. A holder whose thread uses its
// own members ends the thread (halt) before they go.
class Lauscher {
  public:
    QByteArray adresse() const { return "127.0.0.1:" + QByteArray::number(port_); }

  protected:
    Lauscher() : fd_(lauschen(port_)) {}
    ~Lauscher() {
        halt();
        if (fd_ >= 0) ::close(fd_);
    }
    void starten(std::function<void()> laufen) { t_ = std::thread(std::move(laufen)); }
    void halt() {
        ende_ = true;
        if (t_.joinable()) t_.join();
    }
    int port_ = 0;
    int fd_;
    std::atomic<bool> ende_{false};

  private:
    std::thread t_;
};

// A print server on a port of localhost that takes connections and never
// answers; or, not listening, one that has been stopped.
class StummerDienst : public Lauscher {
  public:
    explicit StummerDienst(bool lauscht) {
        if (!lauscht) {
            ::close(fd_);
            fd_ = -1;
        }
    }
};

// The notice of a print that became the PDF file `datei` of the output
// folder, after `grund`, what made it a file.
QString gespeichert(const QString& grund, const QString& datei) {
    return grund + QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.")
                       .arg(QDir::toNativeSeparators(QDir(print::outputFolder()).filePath(datei)));
}

// The PDF files of the output folder.
QStringList ausdrucke() {
    return QDir(print::outputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The entries of the chooser's list.
QStringList eintraege(const ZelDrucker* w) {
    QStringList namen;
    for (int i = 0; i < w->DruckerListe->count(); ++i) namen << w->DruckerListe->itemText(i);
    return namen;
}

// Points the program at another print server while it lives.
class AndererDienst {
  public:
    explicit AndererDienst(const QByteArray& adresse) : alt_(qgetenv("CUPS_SERVER")) {
        setzen(adresse);
    }
    ~AndererDienst() { setzen(alt_); }

  private:
    static void setzen(const QByteArray& a) {
        qputenv("CUPS_SERVER", a);
        cupsSetServer(a.constData());
    }
    QByteArray alt_;
};

// One job's line of the table: queue, orientation, pages, printable box.
void protokoll(const QString& was, const QString& queue, bool quer, const QList<Blatt>& b) {
    QString tinte;
    for (const Blatt& x : b)
        tinte += QStringLiteral(" [%1,%2-%3,%4]")
                     .arg(x.tinte.left())
                     .arg(x.tinte.top())
                     .arg(x.tinte.right())
                     .arg(x.tinte.bottom());
    const QRectF r = druckbereich(queue, quer);
    qInfo("JOB | %s | %s | %s | %lld | %gx%g | %s | %g,%g-%g,%g |%s", qPrintable(was),
          qPrintable(queue), quer ? "quer" : "hoch", qint64(b.size()), b.value(0).groesse.width(),
          b.value(0).groesse.height(), b.value(0).quergedreht() ? "gedreht" : "aufrecht", r.left(),
          r.top(), r.right(), r.bottom(), qPrintable(tinte));
}

// The test's print server frozen (SIGSTOP, KOL_CUPS_PID): it takes
// connections and answers none. It goes on (SIGCONT) after `nachMs`, or when
// weiter() is called, and at the latest when this is gone.
class Eingefroren {
  public:
    explicit Eingefroren(int nachMs = -1) : pid_(qEnvironmentVariableIntValue("KOL_CUPS_PID")) {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGSTOP);
        if (nachMs >= 0)
            zeit_ = std::thread([this, nachMs] {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait_for(lock, std::chrono::milliseconds(nachMs), [this] { return ende_; });
                ::kill(pid_, SIGCONT);
            });
    }
    ~Eingefroren() { weiter(); }
    void weiter() {
        {
            std::lock_guard<std::mutex> lock(m_);
            ende_ = true;
        }
        cv_.notify_all();
        if (zeit_.joinable()) zeit_.join();
        if (pid_ > 0) ::kill(pid_, SIGCONT);
    }
    bool da() const { return pid_ > 0; }
    // Waits until the timer has let the server go on.
    void abwarten() {
        if (zeit_.joinable()) zeit_.join();
    }

  private:
    int pid_;
    std::mutex m_;
    std::condition_variable cv_;
    bool ende_ = false;
    std::thread zeit_;
};

// A go-between for the program and the print server that passes all both
// ways, except that once a document has gone through to its end, the
// server's answers on that connection go nowhere: the job is taken, and the
// program never hears of it. With `teilenMs` it withholds nothing; instead
// each answer's head passes at once and its body (as long as the head says)
// that much later. It counts the connections it is given, and the answers
// it sent apart; where nothing listens at `zielPort`, it hangs up on each.
class Schweiger : public Lauscher {
  public:
    explicit Schweiger(int zielPort, int teilenMs = -1) : ziel_(zielPort), teilenMs_(teilenMs) {
        starten([this] { laufen(); });
    }
    ~Schweiger() { halt(); }
    int verbindungen() const { return verbindungen_; }
    int geteilt() const { return geteilt_; }

  private:
    using Uhr = std::chrono::steady_clock;
    struct Paar {
        int programm = -1, dienst = -1;
        bool stumm = false;
        QByteArray gesehen;  // what the program sent, enough to find a document's end
        QByteArray ausstehend;  // the server's, not yet passed on
        qsizetype koerper = 0;  // body still to pass on, from `ab`
        Uhr::time_point ab;
    };
    // Passes on what of the server's answers may go now; false: the
    // program's side is gone.
    bool weiterreichen(Paar& x) {
        for (;;) {
            qsizetype n = 0;
            if (x.koerper > 0) {
                if (Uhr::now() < x.ab || x.ausstehend.isEmpty()) return true;
                n = std::min(x.koerper, x.ausstehend.size());
                x.koerper -= n;
            } else {
                n = x.ausstehend.indexOf("\r\n\r\n") + 4;
                if (n < 4) return true;
                const QByteArray kopf = x.ausstehend.left(n).toLower();
                const qsizetype at = kopf.indexOf("content-length:");
                if (at >= 0) {
                    x.koerper = kopf.mid(at + 15, kopf.indexOf("\r\n", at) - at - 15)
                                    .trimmed()
                                    .toLongLong();
                    x.ab = Uhr::now() + std::chrono::milliseconds(teilenMs_);
                    if (x.koerper > 0) ++geteilt_;
                }
            }
            if (::send(x.programm, x.ausstehend.constData(), size_t(n), MSG_NOSIGNAL) != n)
                return false;
            x.ausstehend.remove(0, n);
        }
    }
    void laufen() {
        std::vector<Paar> paare;
        char puffer[65536];
        while (!ende_) {
            std::vector<pollfd> p{{fd_, POLLIN, 0}};
            int warten = 50;
            for (const Paar& x : paare) {
                p.push_back({x.programm, POLLIN, 0});
                p.push_back({x.dienst, POLLIN, 0});
                if (x.koerper > 0 && !x.ausstehend.isEmpty())
                    warten = std::clamp(int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                x.ab - Uhr::now())
                                                .count()),
                                        0, warten);
            }
            const int bereit = ::poll(p.data(), p.size(), warten);
            for (Paar& x : paare)
                if (!x.ausstehend.isEmpty()) weiterreichen(x);
            if (bereit <= 0) continue;
            std::vector<Paar> weiter;
            for (size_t i = 0; i < paare.size(); ++i) {
                Paar& x = paare[i];
                bool zu = false;
                if (p[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(x.programm, puffer, sizeof puffer);
                    if (n <= 0 || ::send(x.dienst, puffer, size_t(n), MSG_NOSIGNAL) != n) zu = true;
                    if (n > 0) {
                        x.gesehen = (x.gesehen + QByteArray(puffer, int(n))).right(4096);
                        // The last piece of a document sent in pieces.
                        if (x.gesehen.contains("\r\n0\r\n\r\n")) x.stumm = teilenMs_ < 0;
                    }
                }
                if (p[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(x.dienst, puffer, sizeof puffer);
                    if (n <= 0) zu = true;
                    if (n > 0 && teilenMs_ >= 0) {
                        x.ausstehend.append(puffer, n);
                        if (!weiterreichen(x)) zu = true;
                    } else if (n > 0 && !x.stumm &&
                               ::send(x.programm, puffer, size_t(n), MSG_NOSIGNAL) != n) {
                        zu = true;
                    }
                }
                if (zu) {
                    ::close(x.programm);
                    ::close(x.dienst);
                } else {
                    weiter.push_back(x);
                }
            }
            paare = std::move(weiter);
            // After the pairs this round polled: a new one has no entry in `p`.
            if (p[0].revents & POLLIN) {
                const int c = ::accept(fd_, nullptr, nullptr);
                ++verbindungen_;
                const int d = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(quint16(ziel_));
                if (::connect(d, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    Paar x;
                    x.programm = c;
                    x.dienst = d;
                    paare.push_back(x);
                } else {
                    ::close(c), ::close(d);
                }
            }
        }
        for (const Paar& x : paare) ::close(x.programm), ::close(x.dienst);
    }
    int ziel_;
    const int teilenMs_;
    std::atomic<int> verbindungen_{0}, geteilt_{0};
};

// Replies of a stand-in's answer that mean more than their bytes.
// To a document's head: read the document to its end, then ask again with
// its IPP message.
const QByteArray GanzLesen = QByteArrayLiteral("<ganz lesen>");
// The same, by a server that ignores the request's Expect: it never says
// "100 Continue".
const QByteArray GanzLesenTaub = QByteArrayLiteral("<ganz lesen, taub>");
// Nothing is answered, and the connection stays open.
const QByteArray Schweigen = QByteArrayLiteral("<schweigen>");
// The connection is reset (the peer's TCP reset, not its orderly close).
const QByteArray Zuruecksetzen = QByteArrayLiteral("<zurücksetzen>");
// Put before an answer: it goes out one byte every TropfenMs.
const QByteArray Tropfen = QByteArrayLiteral("<tropfen>");
constexpr int TropfenMs = 25;

// Answers to these operations come apart: the status line and head at
// once, the body `ms` later.
struct Teilung {
    QList<ipp_op_t> ops;
    int ms = 0;
};

// A print server of a few lines on a port of localhost. Each request is
// handed to `antwort` with its head and its IPP message (nullptr for a
// document sent in pieces, of which only the head is read unless the answer
// asks for the rest: GanzLesen, with "100 Continue" where the head expects
// it); what it returns goes back, and an empty reply hangs up. It counts
// the requests, and the answers it sent apart as `teilung` asks; it notes
// when the connection of each operation's first request ended, and whether
// an answer could not go out whole.
class Kleindienst : public Lauscher {
  public:
    using Antwort = std::function<QByteArray(const QByteArray& kopf, ipp_t* anfrage)>;
    explicit Kleindienst(Antwort antwort, Teilung teilung = {})
        : antwort_(std::move(antwort)), teilung_(std::move(teilung)) {
        starten([this] { laufen(); });
    }
    ~Kleindienst() { halt(); }
    int anfragen() const { return anfragen_; }
    int geteilt() const { return geteilt_; }
    bool abgebrochen() const { return abgebrochen_; }
    using Uhr = std::chrono::steady_clock;
    // When the connection that carried the first request `op` ended.
    std::optional<Uhr::time_point> ende(ipp_op_t op) const {
        std::lock_guard<std::mutex> lock(m_);
        const auto it = enden_.find(op);
        return it == enden_.end() ? std::nullopt : std::optional(it->second);
    }

  private:
    struct Verbindung {
        int fd;
        QByteArray gelesen;
        bool weiter = false;  // "100 Continue" sent for the request under way
        bool ganz = false;    // the document under way is read to its end
        QList<ipp_op_t> ops;  // the requests it carried
    };
    // The rest of an answer sent apart, due then; trickled one byte at a
    // time when `tropfen`.
    struct Rest {
        int fd;
        QByteArray daten;
        Uhr::time_point wann;
        bool tropfen = false;
    };
    void laufen() {
        std::vector<Verbindung> offen;
        char puffer[65536];
        while (!ende_) {
            std::vector<pollfd> p{{fd_, POLLIN, 0}};
            for (const Verbindung& v : offen) p.push_back({v.fd, POLLIN, 0});
            int warten = 50;
            for (const Rest& r : reste_)
                warten = std::clamp(int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            r.wann - Uhr::now())
                                            .count()),
                                    0, warten);
            const int bereit = ::poll(p.data(), p.size(), warten);
            std::erase_if(reste_, [](Rest& r) {
                while (r.wann <= Uhr::now()) {
                    const qsizetype n = r.tropfen ? 1 : r.daten.size();
                    if (::send(r.fd, r.daten.constData(), size_t(n), MSG_NOSIGNAL) != n)
                        return true;
                    r.daten.remove(0, n);
                    if (r.daten.isEmpty()) return true;
                    r.wann += std::chrono::milliseconds(TropfenMs);
                }
                return false;
            });
            if (bereit <= 0) continue;
            std::vector<Verbindung> bleiben;
            for (size_t i = 0; i < offen.size(); ++i) {
                Verbindung& v = offen[i];
                bool auf = true;
                if (p[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(v.fd, puffer, sizeof puffer);
                    auf = n > 0 && (v.gelesen.append(puffer, n), bedienen(v));
                }
                if (auf) {
                    bleiben.push_back(v);
                } else {
                    std::erase_if(reste_, [&](const Rest& r) { return r.fd == v.fd; });
                    ::close(v.fd);
                    std::lock_guard<std::mutex> lock(m_);
                    for (ipp_op_t op : v.ops) enden_.try_emplace(op, Uhr::now());
                }
            }
            offen = std::move(bleiben);
            if (p[0].revents & POLLIN) {
                Verbindung v{};
                v.fd = ::accept(fd_, nullptr, nullptr);
                offen.push_back(v);
            }
        }
        for (const Verbindung& v : offen) ::close(v.fd);
    }
    // The body sent in pieces after `ab`, once its last piece is read; `bis`
    // is set to its end.
    static std::optional<QByteArray> stuecke(const QByteArray& d, qsizetype ab, qsizetype& bis) {
        QByteArray koerper;
        for (qsizetype at = ab;;) {
            const qsizetype zeile = d.indexOf("\r\n", at);
            if (zeile < 0) return std::nullopt;
            const qsizetype n = d.mid(at, zeile - at).trimmed().toLongLong(nullptr, 16);
            if (d.size() < zeile + 2 + n + 2) return std::nullopt;
            if (n == 0) {
                bis = zeile + 4;
                return koerper;
            }
            koerper += d.mid(zeile + 2, n);
            at = zeile + 2 + n + 2;
        }
    }
    // Answers the requests read whole; false: hang up.
    bool bedienen(Verbindung& v) {
        for (;;) {
            const qsizetype kopfEnde = v.gelesen.indexOf("\r\n\r\n") + 4;
            if (kopfEnde < 4) return true;
            const QByteArray kopf = v.gelesen.left(kopfEnde), klein = kopf.toLower();
            if (klein.contains("transfer-encoding: chunked")) {
                if (!v.ganz) {
                    ++anfragen_;
                    const QByteArray antwort = antwort_(kopf, nullptr);
                    if (antwort != GanzLesen && antwort != GanzLesenTaub) {
                        senden(v, antwort);
                        return false;  // the document itself is not read
                    }
                    v.ganz = true;
                    if (antwort == GanzLesen && klein.contains("expect: 100-continue"))
                        senden(v, "HTTP/1.1 100 Continue\r\n\r\n");
                }
                qsizetype bis = 0;
                const std::optional<QByteArray> koerper = stuecke(v.gelesen, kopfEnde, bis);
                if (!koerper) return true;
                v.gelesen.remove(0, bis);
                v.ganz = false;
                ipp_t* anfrage = ippAus(*koerper);
                const QByteArray antwort = antwort_(kopf, anfrage);
                const ipp_op_t op = ippGetOperation(anfrage);
                v.ops << op;
                ippDelete(anfrage);
                if (antwort != Schweigen && !senden(v, antwort, op)) return false;
                continue;
            }
            const qsizetype at = klein.indexOf("content-length:");
            const qsizetype laenge = at < 0
                                         ? 0
                                         : klein.mid(at + 15, klein.indexOf("\r\n", at) - at - 15)
                                               .trimmed()
                                               .toLongLong();
            if (v.gelesen.size() < kopfEnde + laenge) {
                if (klein.contains("expect: 100-continue") && !v.weiter)
                    v.weiter = senden(v, "HTTP/1.1 100 Continue\r\n\r\n");
                return true;
            }
            ipp_t* anfrage = ippAus(v.gelesen.mid(kopfEnde, laenge));
            v.gelesen.remove(0, kopfEnde + laenge);
            v.weiter = false;
            ++anfragen_;
            const QByteArray antwort = antwort_(kopf, anfrage);
            const ipp_op_t op = ippGetOperation(anfrage);
            v.ops << op;
            ippDelete(anfrage);
            if (antwort != Schweigen && !senden(v, antwort, op)) return false;
        }
    }
    // Sends the answer to `op`, apart where the Teilung asks, or after the
    // rest of one still due on the connection; false: hang up.
    bool senden(const Verbindung& v, const QByteArray& was, ipp_op_t op = IPP_OP_CUPS_INVALID) {
        if (was == Zuruecksetzen) {
            const linger sofort{1, 0};
            ::setsockopt(v.fd, SOL_SOCKET, SO_LINGER, &sofort, sizeof sofort);
            return false;
        }
        if (was.isEmpty()) return false;
        for (Rest& r : reste_)
            if (r.fd == v.fd) {
                r.daten += was;
                return true;
            }
        if (was.startsWith(Tropfen)) {
            reste_.push_back({v.fd, was.mid(Tropfen.size()), Uhr::now(), true});
            return true;
        }
        qsizetype jetzt = was.size();
        if (teilung_.ops.contains(op) && was.indexOf("\r\n\r\n") >= 0) {
            jetzt = was.indexOf("\r\n\r\n") + 4;
            reste_.push_back({v.fd, was.mid(jetzt), Uhr::now() + std::chrono::milliseconds(teilung_.ms)});
            ++geteilt_;
        }
        if (::send(v.fd, was.constData(), size_t(jetzt), MSG_NOSIGNAL) == jetzt) return true;
        abgebrochen_ = true;
        return false;
    }
    Antwort antwort_;
    const Teilung teilung_;
    std::vector<Rest> reste_;  // of the serving thread
    std::atomic<int> anfragen_{0}, geteilt_{0};
    std::atomic<bool> abgebrochen_{false};
    mutable std::mutex m_;
    std::map<ipp_op_t, Uhr::time_point> enden_;
};

// The answer to Cancel-Job, the job's id noted under `m`.
QByteArray abbruchNotieren(ipp_t* a, std::mutex& m, QList<int>& abbrueche) {
    if (ipp_attribute_t* j = ippFindAttribute(a, "job-id", IPP_TAG_INTEGER)) {
        std::lock_guard<std::mutex> lock(m);
        abbrueche << ippGetInteger(j, 0);
    }
    return ippAntwort(a, IPP_STATUS_OK);
}

// A job as Get-Job-Attributes and Get-Jobs tell of it.
void auftragAngaben(ipp_t* r, int id, const QByteArray& name, int zustand, int dokumente) {
    ippAddSeparator(r);
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(r, IPP_TAG_JOB, IPP_TAG_NAME, "job-name", nullptr, name.constData());
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", zustand);
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_INTEGER, "number-of-documents", dokumente);
}

// The job name a request carries.
QByteArray auftragsName(ipp_t* a) {
    ipp_attribute_t* n = ippFindAttribute(a, "job-name", IPP_TAG_NAME);
    return n ? QByteArray(ippGetString(n, 0, nullptr)) : QByteArray();
}

// Gives the test a terminal of its own, as a program started from a shell
// has: a password question of libcups would wait there for an answer. True
// when it has one.
bool eigenesTerminal() {
    static const bool da = [] {
        const int haupt = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (haupt < 0 || ::grantpt(haupt) != 0 || ::unlockpt(haupt) != 0 || ::setsid() < 0)
            return false;
        // The first terminal a new session opens is its own.
        return ::open(::ptsname(haupt), O_RDWR) >= 0;
    }();
    return da;
}

// A print server that wants a login for every request.
QByteArray anmelden(const QByteArray&, ipp_t*) {
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\n"
           "Content-Length: 0\r\n\r\n";
}

// A job's PDF as the hand-over reads it: an open file without a name.
int auftragsDatei() {
    QTemporaryFile f;
    if (!f.open()) return -1;
    f.write("%PDF-1.4\n" + QByteArray(100000, ' ') + "\n%%EOF\n");
    f.flush();
    return ::dup(int(f.handle()));
}

// The jobs the queue has had, done or not.
int auftraege(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// The paper the server holds for job `id`, by its name.
QByteArray auftragsPapier(int id) {
    ipp_t* r = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", id);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media");
    ipp_t* a = cupsDoRequest(CUPS_HTTP_DEFAULT, r, "/");
    ipp_attribute_t* m = ippFindAttribute(a, "media", IPP_TAG_ZERO);
    const QByteArray name = m ? QByteArray(ippGetString(m, 0, nullptr)) : QByteArray();
    ippDelete(a);
    return name;
}

// Runs `beim` when a message with this text is asked, before it is answered.
std::function<void(const QString&)> beiMeldung;
class Dialoge : public ui::ScriptedDialogs {
  public:
    ui::Answer message(const QString& text, ui::Buttons buttons, ui::Icon icon,
                       const QString& title, ui::Answer defaultButton) override {
        if (beiMeldung) beiMeldung(text);
        return ScriptedDialogs::message(text, buttons, icon, title, defaultButton);
    }
};

}  // namespace

class TestCupsDruck : public QObject {
    Q_OBJECT
    QTemporaryDir ordner;
    std::unique_ptr<ui::ScriptedDialogs> dialoge;
    std::unique_ptr<ListenDatei> d;
    std::unique_ptr<Kolvadin> k;

    // Chooses the entry; a window its command leaves open past the deadline
    // is closed, so that the command comes back and the test fails.
    void waehlen(QAction* a) {
        k->MenuesAktualisieren();
        QVERIFY(a && a->isEnabled());
        bool abgelaufen = false;
        QTimer frist;
        frist.setSingleShot(true);
        connect(&frist, &QTimer::timeout, [&] {
            abgelaufen = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != k.get() && w->isVisible()) w->close();
            frist.start(500);
        });
        frist.start(FristMs);
        a->trigger();
        QVERIFY2(!abgelaufen, qPrintable(a->objectName() + QStringLiteral(" kam nicht zurück")));
    }
    // The program started anew, asking the print server as a start does.
    void neuStarten() {
        k.reset();
        modulLeeren();
        print::forgetSystemPrinter();
        k = fensterAuf(*d, true);
    }
    QAction* eintrag(const char* name) { return k->findChild<QAction*>(QString::fromUtf8(name)); }
    void drucker(const QString& queue) {
        print::Printer().selectDevice(queue);
        DruckerLesen();
    }
    // The chooser as "Drucker wechseln" opens it, cancelled at once, or
    // with the printer `nehmen` chosen and set: its entries; `gewaehlt`, the
    // one it preselected.
    QStringList druckerwahl(QString* gewaehlt = nullptr, const QString& nehmen = QString()) {
        struct Gesehen {
            QStringList namen;
            QString gewaehlt;
        };
        auto gesehen = std::make_shared<Gesehen>();
        sobald<ZelDrucker>([gesehen, nehmen](ZelDrucker* w) {
            gesehen->namen = eintraege(w);
            gesehen->gewaehlt = w->DruckerListe->currentText();
            if (nehmen.isEmpty()) {
                w->CmdAbbruch->click();
                return;
            }
            const int i = w->DruckerListe->findText(nehmen);
            w->DruckerListe->setCurrentIndex(i);
            emit w->DruckerListe->activated(i);
            w->CmdOK->click();
        });
        waehlen(eintrag("MenüEinstellDrucker"));
        [] { QTRY_VERIFY(!ZelDrucker::geladen()); }();
        if (gewaehlt) *gewaehlt = gesehen->gewaehlt;
        return gesehen->namen;
    }
    // A layout of kind `art` with `felder` text fields down the page, the
    // first bound to the name (shooters) or the club number (clubs); with
    // `fehlendeSchrift` the second asks for a font that is not installed.
    QString formular(const QString& name, int art, int felder, bool fehlendeSchrift = false) {
        LayoutFeldListe l{LayoutFixture::seite()};
        for (int i = 0; i < felder; ++i) {
            LayoutFeld f =
                LayoutFixture::text(QStringLiteral("Feld %1").arg(i), 1000, 1000 + i * 600);
            if (i == 0) {
                f.Text = QStringLiteral("[x]");
                f.Bindung = art == 6 ? 43 : 22;
            }
            if (i == 1 && fehlendeSchrift) f.Font = QStringLiteral("Fehlt hier");
            l.push_back(f);
        }
        const QString pfad = ordner.filePath(name);
        [&] { QVERIFY(LayoutNeuSpeichern(pfad, art, l)); }();
        return pfad;
    }

  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("KOL_CUPS_DIR"))
            QSKIP("kein privater CUPS-Dienst: nur über tests/drucker/mit-cups.sh");
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        QVERIFY(ordner.isValid());
    }
    void init() {
        dialoge = std::make_unique<Dialoge>();
        d = std::make_unique<ListenDatei>(ordner.filePath(QStringLiteral("region.kol")));
        // Enough clubs for two pages in either orientation; names that
        // differ, so no gap between letters runs down a whole page.
        const QStringList orte{"Aachen",     "Bremerhaven", "Celle",  "Dessau-Roßlau",
                               "Erfurt",     "Fulda",       "Gotha",  "Hildesheim",
                               "Ingolstadt", "Jena",        "Kempten"};
        // One commit for all: a commit each would cost a sync each.
        d->c->begin();
        for (int i = 1; i <= 70; ++i) {
            const QString ort = orte[i % orte.size()] + u'-' + orte[(i * 7) % orte.size()];
            d->verein(ort, QStringLiteral("SV %1").arg(i), QString::number(100 + i * 37),
                      QStringLiteral("Schützengilde %1 von %2 e.V.").arg(ort).arg(1850 + i));
        }
        d->c->commit();
        k = fensterAuf(*d, true);
        QVERIFY(k);
    }
    void cleanup() {
        if (ZelUrkunde* w = ZelUrkunde::geladen()) w->close();
        if (ZelDrucker* w = ZelDrucker::geladen()) w->close();
        if (ZelVorschau* v = ZelVorschau::geladen()) v->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        k.reset();
        modulLeeren();
        d.reset();
        beiMeldung = nullptr;
        if (dialoge) QCOMPARE(dialoge->pending(), 0);
        dialoge.reset();
    }

    // The club list with wide columns, as the user prints it: preview, then
    // the printer; the queue's PDF has the preview's pages on A4 in the
    // chosen orientation, all of it inside the queue's printable area.
    void vereinsliste_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("quer");
        for (const QString& q : {Randlos, Laser}) {
            QTest::newRow(qPrintable(q + QStringLiteral(" hoch"))) << q << false;
            QTest::newRow(qPrintable(q + QStringLiteral(" quer"))) << q << true;
        }
    }
    void vereinsliste() {
        QFETCH(QString, queue);
        QFETCH(bool, quer);
        drucker(queue);
        std::fill(std::begin(VDruckSpalten), std::end(VDruckSpalten), qint16(0));
        // Ort, V-Nr., Vereinsname, Vereinsabk.
        VDruckSpalten[1] = 1, VDruckSpalten[2] = 2, VDruckSpalten[3] = 3, VDruckSpalten[4] = 4;
        VDruckGroesse = 0;
        const int vorher = int(pdfs(queue).size());
        int vorschauSeiten = 0;
        QPointF ursprung(-1, -1);
        sobald<DruckOpt>([&](DruckOpt* w) {
            w->Hochformat[quer ? 1 : 0]->click();
            w->CmdVorschau->click();
            if (ZelVorschau* v = ZelVorschau::geladen()) {
                vorschauSeiten = v->SeitenAnzahl;
                if (v->SeitenAnzahl > 0) ursprung = v->Seite(1).origin();
                v->Schliessen();
            }
            QCoreApplication::processEvents();
            w->CmdDruck->click();
            w->CmdAbbruch->click();
        });
        waehlen(k->MnuDruckVListe);
        QCOMPARE(dialoge->messages(), QStringList());
        QVERIFY(vorschauSeiten >= 2);
        // The preview shows the page as the printer prints it: inside its border.
        const QRectF bereich = druckbereich(queue, quer);
        QCOMPARE(qRound(ursprung.x() / 20), qRound(bereich.left()));
        QCOMPARE(qRound(ursprung.y() / 20), qRound(bereich.top()));
        const QString pdf = naechstesPdf(queue, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b =
            blaetter(pdf, QStringLiteral("vereinsliste-%1-%2").arg(queue, quer ? "quer" : "hoch"));
        protokoll(QStringLiteral("Vereinsliste"), queue, quer, b);
        pruefen(b, queue, quer, vorschauSeiten);
    }

    // A club address label laid out in landscape prints in landscape, on
    // the bordered printer too, inside its printable area.
    void adressenQuer_data() {
        QTest::addColumn<QString>("queue");
        QTest::newRow("Randlos") << Randlos;
        QTest::newRow("Buerolaser") << Laser;
    }
    void adressenQuer() {
        QFETCH(QString, queue);
        drucker(queue);
        LayoutFeld seite = LayoutFixture::seite();
        std::swap(seite.XPos, seite.YPos);
        seite.Ausrichtung = 1;
        // Short lines one under the other down the page, the first in the
        // page's top-left corner.
        LayoutFeldListe felder{seite};
        for (int i = 0; i < 6; ++i) {
            LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 600, 600 + i * 1900);
            f.Bindung = 43;  // V-Nr.
            felder.push_back(f);
        }
        LayoutAdrVerein = ordner.filePath(QStringLiteral("adresse-quer.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6, felder));
        const int vorher = int(pdfs(queue).size());
        dialoge->answerMessage(ui::Answer::No);  // only the current club
        dialoge->answerMessage(ui::Answer::No);  // straight on the printer
        waehlen(k->MnuDruckAdrVerein);
        const QString pdf = naechstesPdf(queue, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("adresse-quer-%1").arg(queue));
        protokoll(QStringLiteral("Adresse Verein"), queue, true, b);
        pruefen(b, queue, true, 1);
    }

    // A label run on a queue that takes no jobs ends in the print error
    // message, with the printer, the reason and that nothing was printed.
    void adresseAbgewiesen() {
        drucker(Laser);
        LayoutAdrVerein = ordner.filePath(QStringLiteral("adresse.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6,
                                   {LayoutFixture::seite(), LayoutFixture::text("Adresse")}));
        QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"), {Laser}), 0);
        dialoge->answerMessage(ui::Answer::No);  // only the current club
        dialoge->answerMessage(ui::Answer::No);  // straight on the printer
        dialoge->answerMessage(ui::Answer::Ok);
        waehlen(k->MnuDruckAdrVerein);
        QProcess::execute(QStringLiteral("cupsaccept"), {Laser});
        QCOMPARE(dialoge->messages().last(),
                 QStringLiteral("Beim Drucken ist ein Fehler aufgetreten! Es wurde kein Blatt "
                                "gedruckt.\r\n482 - Druckerfehler: Der Drucker „Buerolaser“ "
                                "nimmt keine Druckaufträge an"));
        drucker(Randlos);
    }

    // The designer's "D&rucken" on a queue that takes no jobs and on one
    // deleted meanwhile: the test page, and the sheet of a run with single
    // confirmation, end in the print error message; the run stops there.
    void designerDrucken_data() { verweigerteQueues(QStringLiteral("Fort")); }
    void designerDrucken() {
        QFETCH(QString, queue);
        QFETCH(QStringList, befehl);
        QFETCH(QString, grund);
        if (queue == QStringLiteral("Fort")) queueAnlegen(queue);
        drucker(queue);
        LayoutAdrVerein = ordner.filePath(QStringLiteral("adresse.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6,
                                   {LayoutFixture::seite(), LayoutFixture::text("Adresse")}));
        QCOMPARE(QProcess::execute(befehl[0], befehl.mid(1)), 0);
        // The test page of the designer.
        dialoge->answerMessage(ui::Answer::Ok);
        sobald<ZelUrkunde>([](ZelUrkunde* w) {
            drucken(w);
            w->close();
        });
        waehlen(eintrag("MnuEinForm_3"));
        // A run with single confirmation.
        dialoge->answerMessage(ui::Answer::No);   // only the current club
        dialoge->answerMessage(ui::Answer::Yes);  // single confirmation
        dialoge->answerMessage(ui::Answer::Ok);
        sobaldBlatt([](ZelUrkunde* w) { drucken(w); });
        waehlen(k->MnuDruckAdrVerein);
        if (befehl[0] == "cupsreject") QProcess::execute(QStringLiteral("cupsaccept"), {queue});
        const QString meldung = QStringLiteral(
                                    "Beim Drucken ist ein Fehler aufgetreten!%1\r\n482 - "
                                    "Druckerfehler: Der Drucker „%2“ %3")
                                    .arg(QStringLiteral("%1"), queue, grund);
        QCOMPARE(dialoge->messages(),
                 (QStringList{meldung.arg(QString()), "Sollen alle Adressen gedruckt werden?",
                              "Drucken mit Einzelbestätigung?",
                              meldung.arg(" Es wurde kein Blatt gedruckt.")}));
        QCOMPARE(dialoge->asked()[3].title, QStringLiteral("Zelvon - Fehler"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ZelUrkunde::geladen());
        QVERIFY(k->isEnabled());
        drucker(Randlos);
    }

    // A print server that takes the connection and never answers: the
    // check before the job gives up within its deadline and says so, naming
    // the way out; a start on such a server does not wait for it.
    void stummerDienst_data() {
        QTest::addColumn<bool>("start");  // the program starts on that server
        QTest::newRow("antwortet nicht") << false;
        QTest::newRow("antwortet nicht beim Start") << true;
    }
    void stummerDienst() {
        QFETCH(bool, start);
        drucker(Randlos);
        {
            StummerDienst dienst(true);
            AndererDienst anderer(dienst.adresse());
            QElapsedTimer uhr;
            if (start) {
                k.reset();
                modulLeeren();
                print::forgetSystemPrinter();
                uhr.start();
                k = fensterAuf(*d, true);
                QVERIFY(k);
                const qint64 bisFenster = uhr.elapsed();
                qInfo("START | %s | %lld ms", QTest::currentDataTag(), bisFenster);
                QVERIFY2(bisFenster < 1500, qPrintable(QString::number(bisFenster)));
            }
            dialoge->answerMessage(ui::Answer::Ok);
            uhr.start();
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            const qint64 dauer = uhr.elapsed();
            qInfo("DRUCK | %s | %lld ms", QTest::currentDataTag(), dauer);
            QVERIFY2(dauer < print::cups::AnswerMs + 2000, qPrintable(QString::number(dauer)));
            QCOMPARE(
                dialoge->messages(),
                QStringList{"Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: " +
                            Stumm});
            QVERIFY(k->isEnabled());
        }
        drucker(Randlos);
    }

    // A queue whose own default is landscape prints the portrait statistics
    // upright: every job says its orientation. Upright, the first page's
    // columns run down the sheet (turned a quarter it would lie across it)
    // and the short last page is filled from the top (turned half, from the
    // bottom).
    void querStandard() {
        const QString queue = QStringLiteral("Quer");
        queueAnlegen(queue, {"-o", "orientation-requested-default=4"});
        drucker(queue);
        const int vorher = int(pdfs(Randlos).size());
        waehlen(k->MnuDruckStatZielPrinter);
        waehlen(eintrag("MnuDruckStatAlle"));
        QCOMPARE(dialoge->messages(), QStringList());
        // Its PDF lands with those of "Randlos" once the queue is done.
        QTRY_VERIFY_WITH_TIMEOUT(leer(queue), 60000);
        const QString pdf = naechstesPdf(Randlos, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("statistik-querstandard"));
        protokoll(QStringLiteral("Statistik"), queue, false, b);
        QCOMPARE(b.size(), 2);
        const QRectF erste = b[0].tinte, letzte = b[1].tinte;
        QVERIFY2(erste.height() > erste.width() && letzte.top() < 60 && letzte.bottom() < 421,
                 qPrintable(QStringLiteral("Tinte %1,%2-%3,%4 und %5,%6-%7,%8")
                                .arg(erste.left())
                                .arg(erste.top())
                                .arg(erste.right())
                                .arg(erste.bottom())
                                .arg(letzte.left())
                                .arg(letzte.top())
                                .arg(letzte.right())
                                .arg(letzte.bottom())));
        drucker(Randlos);
    }

    // Address labels straight on the printer are one job: one PDF with a
    // page per club.
    void adressenEinAuftrag() {
        drucker(Randlos);
        LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 1000, 1000);
        f.Bindung = 43;  // V-Nr.
        LayoutAdrVerein = ordner.filePath(QStringLiteral("nummer.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6, {LayoutFixture::seite(), f}));
        k->SuchKette.bedingung = QStringLiteral("Ort LIKE ? ESCAPE '\\'");
        k->SuchKette.werte = {QStringLiteral("Aachen%")};
        k->DateiÖffnen();
        const int n = VereinAnzahl;
        QVERIFY(n >= 3);
        const int vorher = int(pdfs(Randlos).size());
        dialoge->answerMessage(ui::Answer::Yes);  // all clubs of the list
        dialoge->answerMessage(ui::Answer::No);   // straight on the printer
        waehlen(k->MnuDruckAdrVerein);
        const QString pdf = naechstesPdf(Randlos, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        QCOMPARE(int(pdfs(Randlos).size()), vorher + 1);
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("adressen-ein-auftrag"));
        protokoll(QStringLiteral("Adressen Verein"), Randlos, false, b);
        QCOMPARE(int(b.size()), n);
        for (const Blatt& blatt : b) QVERIFY(!blatt.tinte.isEmpty());
    }

    // The chooser takes "Querformat" on both queues and keeps A3 from the
    // printer without it.
    void auswahl_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("papier");  // option: 0 A3, 1 A4
        QTest::addColumn<bool>("verweigert");
        QTest::newRow("Randlos A4") << Randlos << 1 << false;
        QTest::newRow("Buerolaser A4") << Laser << 1 << false;
        QTest::newRow("Randlos A3") << Randlos << 0 << false;
        QTest::newRow("Buerolaser A3") << Laser << 0 << true;
    }
    void auswahl() {
        QFETCH(QString, queue);
        QFETCH(int, papier);
        QFETCH(bool, verweigert);
        drucker(Randlos);
        if (verweigert) dialoge->answerMessage(ui::Answer::Ok);
        sobald<ZelDrucker>([&](ZelDrucker* w) {
            const int i = w->DruckerListe->findText(queue);
            QVERIFY(i >= 0);
            w->DruckerListe->setCurrentIndex(i);
            emit w->DruckerListe->activated(i);
            w->OptGröße[papier]->click();
            w->OptAusrichtung[1]->click();
            w->CmdOK->click();
        });
        waehlen(eintrag("MenüEinstellDrucker"));
        QTRY_VERIFY(!ZelDrucker::geladen());
        QCOMPARE(print::Printer().DeviceName(), queue);
        QCOMPARE(print::Printer().Orientation(), 2);
        QCOMPARE(Ausrichtung, 2);
        if (verweigert) {
            QCOMPARE(dialoge->messages(),
                     QStringList{"Die gewünschte Einstellung wird vom derzeitig gewählten "
                                 "Drucker nicht unterstützt!"});
            QCOMPARE(print::Printer().PaperSize(), 9);
        } else {
            QCOMPARE(dialoge->messages(), QStringList());
            QCOMPARE(print::Printer().PaperSize(), papier == 0 ? 8 : 9);
        }
        // The printable area turned with the sheet.
        const QRectF r = druckbereich(queue, true);
        if (papier == 1) {
            QCOMPARE(qRound(print::Printer().ScaleWidth() / 20), qRound(r.width()));
            QCOMPARE(qRound(print::Printer().ScaleHeight() / 20), qRound(r.height()));
        }
        print::Printer().setOrientation(1);
        print::Printer().setPaperSize(9);
        DruckerLesen();
    }

    // The chooser on a frozen print server: it comes up within the deadline,
    // says so, offers the printer in use and "PDF-Datei", and "Einstellen"
    // keeps that printer at once.
    void auswahlStummerDienst() {
        drucker(Laser);
        dialoge->answerMessage(ui::Answer::Ok);
        QStringList namen;
        QString gewaehlt;
        qint64 bisFenster = 0, bisEingestellt = 0;
        {
            Eingefroren frost;
            QVERIFY(frost.da());
            QElapsedTimer uhr;
            uhr.start();
            waehlen(eintrag("MenüEinstellDrucker"));
            bisFenster = uhr.elapsed();
            ZelDrucker* w = ZelDrucker::geladen();
            QVERIFY(w);
            namen = eintraege(w);
            gewaehlt = w->DruckerListe->currentText();
            uhr.restart();
            w->CmdOK->click();
            bisEingestellt = uhr.elapsed();
        }
        qInfo("AUSWAHL | eingefroren | %lld ms bis zum Fenster | %lld ms Einstellen", bisFenster,
              bisEingestellt);
        QVERIFY2(bisFenster < print::cups::AnswerMs + 2000,
                 qPrintable(QString::number(bisFenster)));
        QVERIFY2(bisEingestellt < 2000, qPrintable(QString::number(bisEingestellt)));
        QCOMPARE(dialoge->messages(),
                 QStringList{"Der Druckdienst antwortet nicht. Die anderen Drucker stehen erst "
                             "wieder zur Wahl, wenn er antwortet."});
        QCOMPARE(namen, (QStringList{Laser, QStringLiteral("PDF-Datei")}));
        QCOMPARE(gewaehlt, Laser);
        QCOMPARE(print::Printer().DeviceName(), Laser);
        drucker(Randlos);
    }

    // After a start with the print server stopped, and the server back: the
    // chooser lists the queues and preselects the printer in use.
    void auswahlNachStartOhneDienst() {
        {
            StummerDienst dienst(false);
            AndererDienst anderer(dienst.adresse());
            neuStarten();
            QVERIFY(k);
            print::Printer().DeviceName();
        }
        const QString inGebrauch = print::Printer().DeviceName();
        QString gewaehlt;
        const QStringList namen = druckerwahl(&gewaehlt);
        QVERIFY2(namen.contains(Randlos) && namen.contains(Laser), qPrintable(namen.join(',')));
        QCOMPARE(gewaehlt, inGebrauch);
        QCOMPARE(dialoge->messages(), QStringList());
        drucker(Randlos);
    }

    // The chooser asks the print server once. Where none runs, the chooser
    // says so, "PDF-Datei" in use too, and keeps the printer in use.
    void auswahlEineFrage_data() {
        QTest::addColumn<QString>("inGebrauch");
        QTest::addColumn<bool>("stumm");  // the server is stopped
        QTest::newRow("Dienst antwortet") << Randlos << false;
        QTest::newRow("PDF-Datei, Dienst gestoppt") << print::PdfPrinterName << true;
    }
    void auswahlEineFrage() {
        QFETCH(QString, inGebrauch);
        QFETCH(bool, stumm);
        drucker(inGebrauch);
        QStringList namen;
        QString gewaehlt;
        int fragen = 0;
        {
            StummerDienst gestoppt(false);
            Schweiger zaehler(qEnvironmentVariable("CUPS_SERVER").section(u':', 1).toInt());
            AndererDienst anderer(stumm ? gestoppt.adresse() : zaehler.adresse());
            if (stumm) dialoge->answerMessage(ui::Answer::Ok);
            namen = druckerwahl(&gewaehlt);
            fragen = zaehler.verbindungen();
        }
        QCOMPARE(gewaehlt, inGebrauch);
        if (stumm) {
            QCOMPARE(dialoge->messages(),
                     QStringList{"Es läuft kein Druckdienst. Die anderen Drucker stehen erst "
                                 "wieder zur Wahl, wenn er läuft."});
            QCOMPARE(namen, QStringList{print::PdfPrinterName});
        } else {
            QCOMPARE(dialoge->messages(), QStringList());
            QVERIFY2(namen.contains(Randlos) && namen.contains(Laser), qPrintable(namen.join(',')));
            QCOMPARE(fragen, 1);
        }
        drucker(Randlos);
    }

    // Paper of one's own size (labels): taken by the queue that offers such
    // sizes, refused by the one that does not.
    void eigeneGroesse_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("genommen");
        QTest::newRow("Randlos") << Randlos << true;
        QTest::newRow("Buerolaser") << Laser << false;
    }
    void eigeneGroesse() {
        QFETCH(QString, queue);
        QFETCH(bool, genommen);
        drucker(queue);
        print::PrinterSurface& p = print::Printer();
        bool verweigert = false;
        try {
            p.setHeight(2835);  // 5 x 10 cm
            p.setWidth(5670);
        } catch (const vb::VbError& e) {
            verweigert = e.number() == 380;
        }
        QCOMPARE(verweigert, !genommen);
        QCOMPARE(p.PaperSize(), genommen ? 256 : 9);
        p.setPaperSize(9);
        p.setOrientation(1);
    }

    // A queue that refuses jobs, and one deleted while the program runs:
    // the statistics end with the print error message naming the printer
    // and why, at once.
    void verweigert_data() { verweigerteQueues(QStringLiteral("Weg")); }
    void verweigert() {
        QFETCH(QString, queue);
        QFETCH(QStringList, befehl);
        QFETCH(QString, grund);
        drucker(queue);
        QCOMPARE(QProcess::execute(befehl[0], befehl.mid(1)), 0);
        dialoge->answerMessage(ui::Answer::Ok);
        QElapsedTimer uhr;
        uhr.start();
        waehlen(k->MnuDruckStatZielPrinter);
        waehlen(eintrag("MnuDruckStatAlle"));
        const qint64 dauer = uhr.elapsed();
        if (befehl[0] == "cupsreject") QProcess::execute(QStringLiteral("cupsaccept"), {queue});
        QVERIFY2(dauer < 20000, qPrintable(QString::number(dauer)));
        QCOMPARE(dialoge->messages(),
                 QStringList{QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - "
                                            "Druckerfehler: Der Drucker „%1“ %2")
                                 .arg(queue, grund)});
        QCOMPARE(dialoge->asked()[0].title, QStringLiteral("Zelvon - Fehler"));
        QVERIFY(k->isEnabled());
        if (befehl[0] == "lpadmin") {
            // The chooser offers what is left.
            const QStringList namen = druckerwahl();
            QVERIFY(!namen.contains(QStringLiteral("Weg")));
            QVERIFY(namen.contains(Laser) && namen.contains(Randlos));
        }
        drucker(Randlos);
    }

    // A form print on a server that has stopped answering waits for it once
    // (one deadline), not once per field of the sheet; a run ends at its
    // first sheet, with the one message.
    void formularGefroren_data() {
        QTest::addColumn<bool>("testseite");
        QTest::newRow("Testseite des Designers") << true;
        QTest::newRow("Adressen geradeaus") << false;
    }
    void formularGefroren() {
        QFETCH(bool, testseite);
        drucker(Randlos);
        LayoutAdrVerein = formular(QStringLiteral("zwoelf.lay"), 6, 12);
        const QString meldung =
            QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!%1\r\n482 - Druckerfehler: ") +
            Stumm;
        qint64 dauer = -1;
        QElapsedTimer uhr;
        Eingefroren stopp;
        QVERIFY(stopp.da());
        if (testseite) {
            dialoge->answerMessage(ui::Answer::Ok);
            sobald<ZelUrkunde>([&](ZelUrkunde* w) {
                uhr.start();
                drucken(w);
                dauer = uhr.elapsed();
                w->close();
            });
            waehlen(eintrag("MnuEinForm_3"));
            QTRY_VERIFY_WITH_TIMEOUT(dauer >= 0, 20000);
            QCOMPARE(dialoge->messages(), QStringList{meldung.arg(QString())});
        } else {
            dialoge->answerMessage(ui::Answer::Yes);  // all clubs
            dialoge->answerMessage(ui::Answer::No);   // straight on the printer
            dialoge->answerMessage(ui::Answer::Ok);
            uhr.start();
            waehlen(k->MnuDruckAdrVerein);
            dauer = uhr.elapsed();
            QCOMPARE(dialoge->messages(),
                     (QStringList{"Sollen alle Adressen gedruckt werden?",
                                  "Drucken mit Einzelbestätigung?",
                                  meldung.arg(" Es wurde kein Blatt gedruckt.")}));
        }
        qInfo("EINGEFROREN | %s | %lld ms", QTest::currentDataTag(), dauer);
        QVERIFY2(dauer < print::cups::AnswerMs + 1500, qPrintable(QString::number(dauer)));
        stopp.weiter();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ZelUrkunde::geladen());
        QVERIFY(k->isEnabled());
    }

    // On a server that has stopped answering, "PDF-Datei" is chosen at once
    // and prints without it; the list of printers says within its deadline
    // that the server did not answer, instead of offering "PDF-Datei" alone.
    // The first print after the choice names its file, the next says
    // nothing.
    void pdfDateiGefroren() {
        drucker(Randlos);
        print::setDataFolder(ordner.filePath(QStringLiteral("pdf-gefroren")));
        {
            Eingefroren stopp;
            QVERIFY(stopp.da());
            QElapsedTimer uhr;
            uhr.start();
            const print::InstalledPrinters liste = print::askInstalledPrinters();
            const qint64 frage = uhr.elapsed();
            QVERIFY(!liste.serverAnswered());
            QVERIFY(liste.printers.isEmpty());
            uhr.start();
            print::Printer().selectDevice(print::PdfPrinterName);
            DruckerLesen();
            const qint64 wahl = uhr.elapsed();
            dialoge->answerMessage(ui::Answer::Ok);
            uhr.start();
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            const qint64 druck = uhr.elapsed();
            const QStringList erster = ausdrucke();
            waehlen(eintrag("MnuDruckStatAlle"));
            qInfo("PDF-DATEI | Druckerliste %lld ms | Wahl %lld ms | Druck %lld ms", frage, wahl,
                  druck);
            QVERIFY2(frage < print::cups::AnswerMs + 600, qPrintable(QString::number(frage)));
            QVERIFY2(wahl < 500, qPrintable(QString::number(wahl)));
            QVERIFY2(druck < 2000, qPrintable(QString::number(druck)));
            QCOMPARE(print::Printer().DeviceName(), print::PdfPrinterName);
            QCOMPARE(erster.size(), 1);
            QCOMPARE(ausdrucke().size(), 2);
            QCOMPARE(dialoge->messages(), QStringList{gespeichert(QString(), erster[0])});
            QCOMPARE(dialoge->asked()[0].title, QStringLiteral("Zelvon - Hinweis"));
        }
        print::setDataFolder(QString());
        drucker(Randlos);
    }

    // The server stops answering after the check, while the sheets are
    // drawn. Back within the deadline, it takes the job: printed, the
    // passes marked. Back later, the program has gone on without it: its
    // job was not taken, nothing marked. And a server that takes the whole
    // job and never answers: asked on a new connection, it tells that the
    // job prints, and the passes are marked. A server that is gone
    // (nothing listens) when the job is handed over: the job becomes a PDF
    // file, as at a print without a server, and its passes count as issued.
    // A server whose every answer's body comes half a second after its head
    // (a slow network) prints the job, and the passes are marked.
    void gefrorenNachPruefung_data() {
        // -1: not frozen; the answers go nowhere. -2: nothing listens any more.
        // -3: not frozen; each answer's body comes 0.5 s after its head.
        QTest::addColumn<int>("zurueckMs");
        QTest::addColumn<bool>("gedruckt");  // the job's PDF comes
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("markiert");
        const QString fehler = QStringLiteral(
            "Beim Drucken ist ein Fehler aufgetreten!%1\r\n482 - "
            "Druckerfehler: %2");
        QTest::newRow("zurück nach 1 s") << 1000 << true << QString() << true;
        QTest::newRow("zurück nach 4 s")
            << 4000 << false << fehler.arg(" Es wurde kein Blatt gedruckt.", Stumm) << false;
        QTest::newRow("Antwort bleibt aus") << -1 << true << QString() << true;
        QTest::newRow("Antworten geteilt") << -3 << true << QString() << true;
        QTest::newRow("Dienst weg")
            << -2 << false << QStringLiteral("Es läuft kein Druckdienst. ") << true;
    }
    void gefrorenNachPruefung() {
        QFETCH(int, zurueckMs);
        QFETCH(bool, gedruckt);
        QFETCH(QString, meldung);
        QFETCH(bool, markiert);
        QVERIFY(qEnvironmentVariableIntValue("KOL_CUPS_PID") > 0);
        // A job the server creates late (without its document) stays in a
        // queue of its own, which goes with it.
        const QString queue = gedruckt ? Randlos : QStringLiteral("Eis");
        if (queue != Randlos) queueAnlegen(queue);
        // A club with two home members whose passes are not yet issued.
        db::Connection& c = *Verbindung;
        c.execute(
            "INSERT INTO Vereinsliste (Ort, VereinsAbk, VNummer, Vereinsname) VALUES "
            "('Aachen-Pass ', 'VP ', '999 ', 'SV Pass ')");
        const int verein = int(c.lastInsertId());
        QList<int> mitglieder;
        for (const char* name : {"Adler ", "Becker "}) {
            c.execute("INSERT INTO Schuetzendaten (M_Name, M_Vorname) VALUES (?, 'X ')",
                      {QString::fromUtf8(name)});
            c.execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_Stamm, "
                "Mgl_Pass) VALUES (?, ?, 1, 0)",
                {int(c.lastInsertId()), verein});
            mitglieder << int(c.lastInsertId());
        }
        k->DateiÖffnen();
        k->VSuchID(verein);
        QVERIFY(k->SSuchID(mitglieder.first()));
        // The second field's font is missing: its message comes while the
        // first sheet is drawn, after the job's check.
        LayoutAusweis = formular(QStringLiteral("ausweis.lay"), 4, 3, true);
        drucker(queue);
        const int vorher = int(pdfs(Randlos).size());
        dialoge->answerMessage(ui::Answer::Yes);  // all ID cards
        dialoge->answerMessage(ui::Answer::No);   // straight on the printer
        dialoge->answerMessage(ui::Answer::Ok);   // the missing font
        if (!meldung.isEmpty()) dialoge->answerMessage(ui::Answer::Ok);
        std::optional<Eingefroren> stopp;
        std::optional<Schweiger> schweiger;
        std::optional<AndererDienst> anderer;
        QElapsedTimer uhr;
        if (zurueckMs == -2) print::setDataFolder(ordner.filePath(QStringLiteral("dienst-weg")));
        if (zurueckMs >= 0) {
            beiMeldung = [&](const QString& text) {
                if (!text.startsWith(QStringLiteral("Schriftart"))) return;
                uhr.start();
                stopp.emplace(zurueckMs);
            };
        } else if (zurueckMs == -2) {
            schweiger.emplace(qEnvironmentVariable("CUPS_SERVER").section(u':', 1).toInt());
            anderer.emplace(schweiger->adresse());
            beiMeldung = [&](const QString& text) {
                if (!text.startsWith(QStringLiteral("Schriftart"))) return;
                uhr.start();
                schweiger.reset();  // its port takes no connection any more
            };
        } else {
            schweiger.emplace(qEnvironmentVariable("CUPS_SERVER").section(u':', 1).toInt(),
                              zurueckMs == -3 ? 500 : -1);
            anderer.emplace(schweiger->adresse());
            beiMeldung = [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Schriftart"))) uhr.start();
            };
        }
        waehlen(k->MnuDruckAusweis);
        const qint64 dauer = uhr.elapsed();
        qInfo("NACH DER PRÜFUNG | %s | %lld ms", QTest::currentDataTag(), dauer);
        QStringList erwartet{"Sollen alle Ausweise gedruckt werden?",
                             "Drucken mit Einzelbestätigung?",
                             "Schriftart Fehlt hier nicht gefunden"};
        if (zurueckMs == -2) {
            QCOMPARE(ausdrucke().size(), 1);
            erwartet << gespeichert(meldung, ausdrucke()[0]);
            QCOMPARE(blaetter(QDir(print::outputFolder()).filePath(ausdrucke()[0]),
                              QStringLiteral("ausweise-datei"))
                         .size(),
                     2);
            print::setDataFolder(QString());
        } else if (!meldung.isEmpty()) {
            erwartet << meldung;
        }
        QCOMPARE(dialoge->messages(), erwartet);
        QVERIFY2(dauer < print::cups::AnswerMs + 1500, qPrintable(QString::number(dauer)));
        const QString paesse =
            Verbindung
                ->scalar(
                    "SELECT group_concat(Mgl_ID) FROM (SELECT Mgl_ID FROM Mitgliedschaft "
                    "WHERE Mgl_Pass <> 0 ORDER BY Mgl_ID)")
                .toString();
        QCOMPARE(paesse, markiert ? QStringLiteral("%1,%2").arg(mitglieder[0]).arg(mitglieder[1])
                                  : QString());
        // The answers did come apart: at least Create-Job's and Send-Document's.
        if (zurueckMs == -3) QVERIFY(schweiger->geteilt() >= 2);
        if (stopp) stopp->weiter();
        // The job the server made without an answer, and without its
        // document, is found by its name and cancelled.
        if (zurueckMs >= 0 && !gedruckt) {
            QElapsedTimer leerUhr;
            leerUhr.start();
            QTRY_VERIFY_WITH_TIMEOUT(leer(queue), print::cups::AnswerMs + 2000);
            qInfo("NACH DER PRÜFUNG | %s | Warteschlange leer nach %lld ms",
                  QTest::currentDataTag(), leerUhr.elapsed());
        }
        anderer.reset();
        schweiger.reset();
        if (gedruckt) {
            QTRY_VERIFY_WITH_TIMEOUT(leer(queue), 30000);
            const QString pdf = naechstesPdf(Randlos, vorher);
            QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
            QCOMPARE(blaetter(pdf, QStringLiteral("ausweise")).size(), 2);
        }
        drucker(Randlos);
        if (queue != Randlos)
            QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}),
                     0);
    }

    // A job abandoned with KillDoc never reaches the queue.
    void abgebrochenerAuftrag() {
        drucker(Randlos);
        const int vorher = auftraege(Randlos);
        print::PrinterSurface& p = print::Printer();
        p.setFontName(QStringLiteral("Arial"));
        p.Print(QStringLiteral("verworfen"));
        p.NewPage();
        p.Print(QStringLiteral("auch verworfen"));
        p.KillDoc();
        QCOMPARE(auftraege(Randlos), vorher);
    }

    // The server answers late at the start. The chooser opened at once
    // waits for the start's question alone and, without an answer, says so
    // (it does not ask a second time, which the server would answer). The
    // first print waits for the server's answer and is measured on the
    // printer it prints on, the default queue with an office laser's border;
    // all its ink is inside that border.
    void spaeteAntwort() {
        QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Laser}), 0);
        k.reset();
        modulLeeren();
        print::forgetSystemPrinter();
        const QString stumm = QStringLiteral(
            "Der Druckdienst antwortet nicht. Die anderen Drucker stehen erst wieder zur Wahl, "
            "wenn er antwortet.");
        QStringList namen;
        QString gewaehlt;
        {
            // Back only after the start's question has given up.
            Eingefroren stopp(print::cups::AnswerMs + 700);
            QVERIFY(stopp.da());
            k = fensterAuf(*d, true);
            QVERIFY(k);
            dialoge->answerMessage(ui::Answer::Ok);
            namen = druckerwahl(&gewaehlt);
            stopp.abwarten();
        }
        QCOMPARE(namen, QStringList{print::PdfPrinterName});
        // The printer still waiting for the server is shown as what it
        // prints as.
        QCOMPARE(gewaehlt, print::PdfPrinterName);
        const int vorher = int(pdfs(Laser).size());
        waehlen(k->MnuDruckStatZielPrinter);
        waehlen(eintrag("MnuDruckStatAlle"));
        QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Randlos});
        QCOMPARE(dialoge->messages(), QStringList{stumm});
        QCOMPARE(print::Printer().DeviceName(), Laser);
        const QString pdf = naechstesPdf(Laser, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("statistik-spaet"));
        protokoll(QStringLiteral("Statistik nach später Antwort"), Laser, false, b);
        QVERIFY(!b.isEmpty());
        const QRectF bereich = druckbereich(Laser, false).adjusted(-1, -1, 1, 1);
        for (const Blatt& blatt : b)
            QVERIFY2(blatt.tinte.isEmpty() || bereich.contains(blatt.tinte),
                     qPrintable(QStringLiteral("Tinte %1,%2-%3,%4")
                                    .arg(blatt.tinte.left())
                                    .arg(blatt.tinte.top())
                                    .arg(blatt.tinte.right())
                                    .arg(blatt.tinte.bottom())));
        drucker(Randlos);
    }

    // Where nothing listens at the print server's address, no print server
    // runs: every print becomes a PDF file in the output folder at once and
    // says so, naming the file, print after print; once a server answers,
    // the next print goes to its queue. So after a start without a server
    // (the printer still waits for one), and with a queue in use.
    void keinDienst_data() {
        QTest::addColumn<bool>("start");  // the program starts without a server
        QTest::newRow("beim Start") << true;
        QTest::newRow("Drucker in Gebrauch") << false;
    }
    void keinDienst() {
        QFETCH(bool, start);
        drucker(Randlos);
        print::setDataFolder(ordner.filePath(QStringLiteral("kein-dienst-%1").arg(start)));
        {
            StummerDienst weg(false);
            AndererDienst anderer(weg.adresse());
            if (start) {
                neuStarten();
                QVERIFY(k);
            }
            waehlen(k->MnuDruckStatZielPrinter);
            for (int druck = 1; druck <= 2; ++druck) {
                const QStringList vorher = ausdrucke();
                dialoge->answerMessage(ui::Answer::Ok);
                QElapsedTimer uhr;
                uhr.start();
                waehlen(eintrag("MnuDruckStatAlle"));
                const qint64 dauer = uhr.elapsed();
                qInfo("KEIN DIENST | %s | Druck %d | %lld ms", QTest::currentDataTag(), druck,
                      dauer);
                // A wait for the server alone would take its deadline.
                QVERIFY2(dauer < print::cups::AnswerMs, qPrintable(QString::number(dauer)));
                QStringList neu = ausdrucke();
                for (const QString& f : vorher) neu.removeOne(f);
                QCOMPARE(neu.size(), 1);
                QCOMPARE(dialoge->messages().size(), druck);
                QCOMPARE(dialoge->messages().last(),
                         gespeichert(QStringLiteral("Es läuft kein Druckdienst. "), neu[0]));
                QCOMPARE(dialoge->asked().last().title, QStringLiteral("Zelvon - Hinweis"));
                const QList<Blatt> b =
                    blaetter(QDir(print::outputFolder()).filePath(neu[0]), neu[0]);
                QVERIFY(!b.isEmpty() && !b[0].tinte.isEmpty());
            }
        }
        const int vorher = int(pdfs(Randlos).size());
        waehlen(eintrag("MnuDruckStatAlle"));
        QCOMPARE(dialoge->messages().size(), 2);
        QCOMPARE(print::Printer().DeviceName(), Randlos);
        QVERIFY2(!naechstesPdf(Randlos, vorher).isEmpty(), "kein Auftrag angekommen");
        QCOMPARE(ausdrucke().size(), 2);
        print::setDataFolder(QString());
    }

    // The printer in use still waits for a server that takes the connection
    // and never answers. "PDF-Datei" chosen in the printer choice takes
    // effect, and from then on nothing asks the server: the next print
    // writes its file at once and names it, without a wrong reason.
    void auswahlPdfWartend() {
        print::setDataFolder(ordner.filePath(QStringLiteral("pdf-wartend")));
        {
            StummerDienst stumm(true);
            Schweiger zaehler(stumm.adresse().split(':').last().toInt());
            AndererDienst anderer(zaehler.adresse());
            neuStarten();
            QVERIFY(k);
            dialoge->answerMessage(ui::Answer::Ok);  // the server does not answer
            const QStringList namen = druckerwahl(nullptr, print::PdfPrinterName);
            QCOMPARE(namen, QStringList{print::PdfPrinterName});
            QCOMPARE(print::Printer().DeviceName(), print::PdfPrinterName);
            const int fragen = zaehler.verbindungen();
            dialoge->answerMessage(ui::Answer::Ok);
            QElapsedTimer uhr;
            uhr.start();
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            const qint64 dauer = uhr.elapsed();
            // A wait for the server alone would take its deadline.
            QVERIFY2(dauer < print::cups::AnswerMs, qPrintable(QString::number(dauer)));
            QCOMPARE(zaehler.verbindungen(), fragen);
            const QStringList dateien = ausdrucke();
            QCOMPARE(dateien.size(), 1);
            QCOMPARE(dialoge->messages(),
                     (QStringList{"Der Druckdienst antwortet nicht. Die anderen Drucker stehen "
                                  "erst wieder zur Wahl, wenn er antwortet.",
                                  gespeichert(QString(), dateien[0])}));
        }
        print::setDataFolder(QString());
        drucker(Randlos);
    }

    // A print server that wants a login, for a program started from a
    // terminal: the hand-over of a job, a print on the printer in use, a
    // start and its first print, and the printer choice end at once with
    // the message that the program cannot give one, naming the server (and
    // the printer where one is concerned); no exchange with the server is
    // left waiting for a password on the terminal.
    void anmeldung_data() {
        QTest::addColumn<QString>("weg");
        for (const char* w : {"Übergabe", "Druck", "Start und Druck", "Druckerwahl"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void anmeldung() {
        QFETCH(QString, weg);
        QVERIFY(eigenesTerminal());
        drucker(Randlos);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
        Kleindienst dienst(&anmelden);
        AndererDienst anderer(dienst.adresse());
        const QString server = QString::fromUtf8(dienst.adresse());
        auto verlangt = [&](const QString& fuer) {
            return QStringLiteral(
                       "Der Druckdienst „%1“ verlangt%2 eine Anmeldung, die dieses "
                       "Programm nicht geben kann. ")
                       .arg(server, fuer) +
                   QStringLiteral(
                       "Um ohne ihn zu drucken, unter Einstellungen → „Drucker "
                       "wechseln“ den Drucker „PDF-Datei“ wählen.");
        };
        const QString fuerRandlos = QStringLiteral(" für den Drucker „Randlos“");
        const QString fehler =
            QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: ");
        if (weg == QStringLiteral("Start und Druck")) {
            neuStarten();
            QVERIFY(k);
            // The start's question for the default printer has ended.
            QTRY_VERIFY_WITH_TIMEOUT(dienst.anfragen() > 0, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, 1500);
        }
        if (weg != QStringLiteral("Übergabe")) dialoge->answerMessage(ui::Answer::Ok);
        const int vorher = dienst.anfragen();
        QElapsedTimer uhr;
        uhr.start();
        QString meldung;
        if (weg == QStringLiteral("Übergabe")) {
            const print::cups::Delivery d = print::cups::deliver(
                auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")});
            QCOMPARE(d.outcome, print::JobOutcome::Refused);
            meldung = d.reason;
            QCOMPARE(meldung, verlangt(fuerRandlos));
        } else if (weg == QStringLiteral("Druckerwahl")) {
            QStringList namen;
            QString gewaehlt;
            namen = druckerwahl(&gewaehlt);
            QCOMPARE(namen, (QStringList{Randlos, print::PdfPrinterName}));
            QCOMPARE(gewaehlt, Randlos);
            QCOMPARE(dialoge->messages(),
                     QStringList{QStringLiteral("Der Druckdienst „%1“ verlangt eine Anmeldung, die "
                                                "dieses Programm nicht geben kann. Die anderen "
                                                "Drucker stehen erst wieder zur Wahl, wenn er "
                                                "ohne Anmeldung antwortet.")
                                     .arg(server)});
        } else {
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            QCOMPARE(dialoge->messages(),
                     QStringList{fehler + verlangt(weg == QStringLiteral("Druck") ? fuerRandlos
                                                                                  : QString())});
            QCOMPARE(dialoge->asked()[0].title, QStringLiteral("Zelvon - Fehler"));
        }
        const qint64 dauer = uhr.elapsed();
        qInfo("ANMELDUNG | %s | %lld ms", QTest::currentDataTag(), dauer);
        QVERIFY(dienst.anfragen() > vorher);
        // At once: well before the deadline (2.5 s) that a login question
        // left unanswered would run into, with room for a busy machine.
        QVERIFY2(dauer < 1500, qPrintable(QString::number(dauer)));
        // After the hand-over, the job the server may have made all the same
        // is looked for (and refused the login too).
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, 1500);
    }

    // A hand-over that ends without a clear answer. The document cut off
    // (the server hangs up on its head) never prints: the job is cancelled,
    // and the message says that the connection broke off. So it is when the
    // server answers the head before "100 Continue" (a refusal, a login
    // wanted): no byte of the document goes out, the job is cancelled and
    // the answer told; an answer that refuses nothing in words of its own
    // (a success, an HTTP status about the request) is told as the end of
    // the hand-over before the document, with that answer. A server deaf to the Expect gets the document all the
    // same, a moment later. After the whole
    // document, the server is asked on a new connection what became of the
    // job: with its document it prints, without it is cancelled, and with
    // no answer nobody knows. A Create-Job without an answer is looked for
    // by its name among the user's jobs and cancelled. Each cancelling
    // comes after the user has been told.
    void ungewisseUebergabe_data() {
        QTest::addColumn<bool>("angelegt");  // Create-Job is answered with job 42
        // "Kopf", "Ende": hung up on there; "still"; "taub": no "100 Continue";
        // an HTTP status, or "IPP": the head answered with that at once
        QTest::addColumn<QString>("dokument");
        QTest::addColumn<int>("zustand");    // the job's state when asked; 0: no answer
        QTest::addColumn<int>("dokumente");  // its documents then
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("grund");    // "%1" the server's address
        QTest::addColumn<int>("abgebrochen");  // the job cancelled; 0: none
        const int gedruckt = int(print::JobOutcome::Printed),
                  abgelehnt = int(print::JobOutcome::Refused),
                  unbekannt = int(print::JobOutcome::Unknown);
        const QString ab =
            QStringLiteral("Die Verbindung zum Druckdienst brach während der Übergabe ab; ");
        const QString nicht = ab + QStringLiteral("der Auftrag wird nicht gedruckt.");
        QTest::newRow("Abbruch im Dokument")
            << true << "Kopf" << 0 << 0 << abgelehnt << nicht << 42;
        const QString randlos = QStringLiteral("Der Drucker „Randlos“");
        QTest::newRow("Anmeldung vor dem Dokument")
            << true << "401" << 0 << 0 << abgelehnt
            << print::cups::loginWanted(QStringLiteral("%1"), Randlos) << 42;
        const QString beendet =
            QStringLiteral("Der Druckdienst hat die Übergabe vor dem Dokument beendet (%1).");
        QTest::newRow("zu groß vor dem Dokument")
            << true << "413" << 0 << 0 << abgelehnt
            << beendet.arg(QStringLiteral("413 Request Entity Too Large")) << 42;
        QTest::newRow("Erfolg vor dem Dokument") << true << "IPP-OK" << 0 << 0 << abgelehnt
                                                 << beendet.arg(QStringLiteral("successful-ok"))
                                                 << 42;
        // Every HTTP status is told as it came, unless it has a sentence of
        // its own about the printer.
        // Those libcups has no words for by their standard reason phrase.
        for (const char* s : {"500 Internal Server Error", "417 Expectation Failed",
                              "400 Bad Request", "502 Bad Gateway", "504 Gateway Timeout"})
            QTest::addRow("%s vor dem Dokument", s)
                << true << QString::fromLatin1(s).left(3) << 0 << 0 << abgelehnt
                << beendet.arg(QString::fromLatin1(s)) << 42;
        QTest::newRow("nicht verfügbar vor dem Dokument")
            << true << "503" << 0 << 0 << abgelehnt << randlos + " ist nicht erreichbar" << 42;
        QTest::newRow("nicht gefunden vor dem Dokument")
            << true << "404" << 0 << 0 << abgelehnt << randlos + " ist nicht mehr vorhanden" << 42;
        QTest::newRow("IPP-Ablehnung vor dem Dokument")
            << true << "IPP" << 0 << 0 << abgelehnt
            << randlos + " hat den Druckauftrag abgelehnt (Format unbekannt)" << 42;
        QTest::newRow("taub für Expect") << true << "taub" << 0 << 0 << gedruckt << QString() << 0;
        QTest::newRow("Antwort bleibt aus, Auftrag fertig")
            << true << "still" << int(IPP_JSTATE_COMPLETED) << 1 << gedruckt << QString() << 0;
        QTest::newRow("Antwort bleibt aus, Auftrag wartet")
            << true << "still" << int(IPP_JSTATE_PENDING) << 1 << gedruckt << QString() << 0;
        QTest::newRow("Antwort bleibt aus, Auftrag ohne Dokument")
            << true << "still" << int(IPP_JSTATE_HELD) << 0 << abgelehnt << Stumm << 42;
        QTest::newRow("Abbruch am Ende, Auftrag ohne Dokument")
            << true << "Ende" << int(IPP_JSTATE_HELD) << 0 << abgelehnt << nicht << 42;
        QTest::newRow("Abbruch am Ende, keine Auskunft")
            << true << "Ende" << 0 << 0 << unbekannt
            << ab + QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt.") << 0;
        QTest::newRow("Create-Job ohne Antwort")
            << false << QString() << int(IPP_JSTATE_HELD) << 0 << abgelehnt << Stumm << 43;
    }
    void ungewisseUebergabe() {
        QFETCH(bool, angelegt);
        QFETCH(QString, dokument);
        QFETCH(int, zustand);
        QFETCH(int, dokumente);
        QFETCH(int, ergebnis);
        QFETCH(QString, grund);
        QFETCH(int, abgebrochen);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
        std::mutex m;
        QList<int> abbrueche;
        QByteArray name;
        const int status = dokument.toInt();
        Kleindienst dienst([&](const QByteArray&, ipp_t* a) -> QByteArray {
            if (!a) {
                if (dokument == QStringLiteral("Kopf")) return QByteArray();
                if (dokument == QStringLiteral("taub")) return GanzLesenTaub;
                if (status == HTTP_STATUS_UNAUTHORIZED) return anmelden({}, nullptr);
                if (status > 0)
                    return "HTTP/1.1 " + QByteArray::number(status) + ' ' +
                           httpStatus(http_status_t(status)) + "\r\nContent-Length: 0\r\n\r\n";
                if (dokument == QStringLiteral("IPP-OK")) return ippAntwort(nullptr, IPP_STATUS_OK);
                if (dokument == QStringLiteral("IPP"))
                    return ippAntwort(
                        nullptr, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, 0, [](ipp_t* r) {
                            ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message",
                                         nullptr, "Format unbekannt");
                        });
                return GanzLesen;
            }
            switch (ippGetOperation(a)) {
                case IPP_OP_CREATE_JOB: {
                    std::lock_guard<std::mutex> lock(m);
                    name = auftragsName(a);
                    return angelegt ? ippAntwort(a, IPP_STATUS_OK, 42) : Schweigen;
                }
                case IPP_OP_SEND_DOCUMENT:
                    if (dokument == QStringLiteral("taub")) return ippAntwort(a, IPP_STATUS_OK, 42);
                    return dokument == QStringLiteral("still") ? Schweigen : QByteArray();
                case IPP_OP_GET_JOB_ATTRIBUTES:
                    if (zustand == 0) return QByteArray();
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 42, name, zustand, dokumente);
                    });
                case IPP_OP_GET_JOBS:
                    // The user's unfinished jobs: one of another print, and this one.
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 7, "Zelvon 0123456789ab", zustand, 0);
                        auftragAngaben(r, 43, name, zustand, dokumente);
                    });
                case IPP_OP_CANCEL_JOB:
                    return abbruchNotieren(a, m, abbrueche);
                default:
                    return ippAntwort(a, IPP_STATUS_OK);
            }
        });
        AndererDienst anderer(dienst.adresse());
        QElapsedTimer uhr;
        uhr.start();
        const print::cups::Delivery d = print::cups::deliver(
            auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")});
        const qint64 dauer = uhr.elapsed();
        qInfo("UNGEWISS | %s | %lld ms | %s", QTest::currentDataTag(), dauer, qPrintable(d.reason));
        QCOMPARE(int(d.outcome), ergebnis);
        QCOMPARE(d.reason, grund.contains(QStringLiteral("%1"))
                               ? grund.arg(QString::fromUtf8(dienst.adresse()))
                               : grund);
        QCOMPARE(d.jobId, ergebnis == int(print::JobOutcome::Refused) ? 0 : 42);
        QVERIFY2(dauer < print::cups::AnswerMs + 1000, qPrintable(QString::number(dauer)));
        // The name is the program's own, and no other job has it.
        QVERIFY2(name.startsWith("Zelvon ") && name.size() > 10, name.constData());
        auto abgebrocheneAuftraege = [&] {
            std::lock_guard<std::mutex> lock(m);
            return abbrueche;
        };
        const QList<int> erwartet = abgebrochen ? QList<int>{abgebrochen} : QList<int>();
        QTRY_COMPARE_WITH_TIMEOUT(abgebrocheneAuftraege(), erwartet, print::cups::AnswerMs + 500);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 500);
        QCOMPARE(abgebrocheneAuftraege(), erwartet);
    }

    // An answer larger than any real one (8 MiB) is refused: unread where
    // its head says its length, at once and not at the deadline; read up to
    // that much where it comes in pieces. The message says that the server's
    // answer was too large. A job the refused answer may have made is looked
    // up and cancelled: after Create-Job by its name, after the document by
    // its id (it has no document). So is the lookup's answer: after the
    // document nobody knows then whether the job prints, and the job
    // Create-Job's answer named is cancelled by that id when the jobs could
    // not be listed.
    void uebergrosseAntworten_data() {
        QTest::addColumn<int>("op");      // the operation whose answer is too large
        QTest::addColumn<bool>("laenge");  // it says its length; else it comes in pieces
        QTest::addColumn<int>("nachfrage");  // a lookup whose answer is too large too; 0: none
        QTest::addColumn<int>("abgebrochen");  // the job cancelled
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("grund");  // empty: the answer was too large
        const int abgelehnt = int(print::JobOutcome::Refused);
        QTest::newRow("Create-Job, Länge angesagt")
            << int(IPP_OP_CREATE_JOB) << true << 0 << 43 << abgelehnt << QString();
        QTest::newRow("Send-Document, Länge angesagt")
            << int(IPP_OP_SEND_DOCUMENT) << true << 0 << 42 << abgelehnt << QString();
        QTest::newRow("Send-Document, in Stücken")
            << int(IPP_OP_SEND_DOCUMENT) << false << 0 << 42 << abgelehnt << QString();
        QTest::newRow("Druckerliste, Länge angesagt")
            << int(IPP_OP_CUPS_GET_PRINTERS) << true << 0 << 0 << abgelehnt << QString();
        QTest::newRow("Create-Job in Stücken, Suche nach dem Namen")
            << int(IPP_OP_CREATE_JOB) << false << int(IPP_OP_GET_JOBS) << 42 << abgelehnt
            << QString();
        QTest::newRow("Nachfrage nach dem Dokument, Länge angesagt")
            << int(IPP_OP_GET_JOB_ATTRIBUTES) << true << 0 << 0
            << int(print::JobOutcome::Unknown)
            << "Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen; ob der "
               "Auftrag gedruckt wird, ist nicht bekannt.";
    }
    void uebergrosseAntworten() {
        QFETCH(int, op);
        QFETCH(bool, laenge);
        QFETCH(int, nachfrage);
        QFETCH(int, abgebrochen);
        QFETCH(int, ergebnis);
        QFETCH(QString, grund);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
        const QString zuGross = QStringLiteral(
            "Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen. Um ohne ihn zu "
            "drucken, unter Einstellungen → „Drucker wechseln“ den Drucker „PDF-Datei“ wählen.");
        // The usual answer, made larger than any real one: announced (the
        // head and a little of the body, the rest never comes) or sent in
        // pieces, all of it.
        const auto uebergross = [](ipp_t* a, bool laenge) {
            const QByteArray gross = ippAntwort(a, IPP_STATUS_OK, 42, [](ipp_t* r) {
                const QByteArray info(30000, 'i');
                for (int i = 0; i < 310; ++i)
                    ippAddString(r, IPP_TAG_JOB, IPP_TAG_TEXT, "job-printer-state-message",
                                 nullptr, info.constData());
            });
            const qsizetype kopf = gross.indexOf("\r\n\r\n") + 4;
            const QByteArray koerper = gross.mid(kopf);
            if (laenge)
                return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                       QByteArray::number(koerper.size()) + "\r\n\r\n" + koerper.left(100);
            QByteArray stuecke;
            for (qsizetype at = 0; at < koerper.size(); at += 65536) {
                const QByteArray stueck = koerper.mid(at, 65536);
                stuecke += QByteArray::number(stueck.size(), 16) + "\r\n" + stueck + "\r\n";
            }
            return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n" +
                   stuecke + "0\r\n\r\n";
        };
        std::mutex m;
        QList<int> abbrueche;
        QByteArray name;
        Kleindienst dienst([&](const QByteArray&, ipp_t* a) -> QByteArray {
            if (!a) return GanzLesen;
            const ipp_op_t jetzt = ippGetOperation(a);
            // The lookup after the document follows its unclear end: a hang-up.
            if (jetzt == IPP_OP_SEND_DOCUMENT && op == IPP_OP_GET_JOB_ATTRIBUTES)
                return QByteArray();
            if (jetzt == ipp_op_t(nachfrage)) return uebergross(a, true);
            if (jetzt == ipp_op_t(op)) {
                if (jetzt == IPP_OP_CREATE_JOB) {
                    std::lock_guard<std::mutex> lock(m);
                    name = auftragsName(a);
                }
                return uebergross(a, laenge);
            }
            switch (jetzt) {
                case IPP_OP_CREATE_JOB: {
                    std::lock_guard<std::mutex> lock(m);
                    name = auftragsName(a);
                    return ippAntwort(a, IPP_STATUS_OK, 42);
                }
                case IPP_OP_GET_JOB_ATTRIBUTES:
                    // Whatever came of the document, the job has none.
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 42, name, IPP_JSTATE_HELD, 0);
                    });
                case IPP_OP_GET_JOBS:
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 43, name, IPP_JSTATE_HELD, 0);
                    });
                case IPP_OP_CANCEL_JOB:
                    return abbruchNotieren(a, m, abbrueche);
                default:
                    return ippAntwort(a, IPP_STATUS_OK);
            }
        });
        AndererDienst anderer(dienst.adresse());
        QElapsedTimer uhr;
        uhr.start();
        QString gesagt;
        if (op == IPP_OP_CUPS_GET_PRINTERS) {
            const print::cups::Queues q = print::cups::queues();
            QVERIFY(!q.answered());
            QCOMPARE(q.reply.reach, print::cups::Reach::TooLarge);
            gesagt = q.reply.reason;
        } else {
            const print::cups::Delivery d = print::cups::deliver(
                auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")});
            QCOMPARE(int(d.outcome), ergebnis);
            QCOMPARE(d.jobId, ergebnis == int(print::JobOutcome::Refused) ? 0 : 42);
            gesagt = d.reason;
        }
        const qint64 dauer = uhr.elapsed();
        qInfo("ÜBERGROSS | %s | %lld ms | %s", QTest::currentDataTag(), dauer, qPrintable(gesagt));
        QCOMPARE(gesagt, grund.isEmpty() ? zuGross : grund);
        // Not waited for to any deadline.
        QVERIFY2(dauer < print::cups::AnswerMs - 500, qPrintable(QString::number(dauer)));
        auto abgebrocheneAuftraege = [&] {
            std::lock_guard<std::mutex> lock(m);
            return abbrueche;
        };
        const QList<int> erwartet = abgebrochen ? QList<int>{abgebrochen} : QList<int>();
        QTRY_COMPARE_WITH_TIMEOUT(abgebrocheneAuftraege(), erwartet, print::cups::AnswerMs + 500);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 500);
    }

    // A print server with 500 queues, each with twenty papers: the printer
    // choice lists them all and a print reaches the queue chosen, without
    // the error message, each answer read in blocks; so it is when the
    // server sends every queue's papers with the list, whatever it was asked
    // for (an answer of about 3 MB). After a start, a print reaches the
    // default queue (the user's own, else the server's, else its first)
    // without asking for more than one queue.
    void vieleQueues_data() {
        QTest::addColumn<bool>("alles");  // the server ignores what it is asked for
        QTest::addColumn<bool>("start");  // the program starts on it and prints on its default
        QTest::addColumn<QByteArray>("standard");  // the server's default; empty: none
        QTest::addColumn<QByteArray>("eigener");   // the user's own (LPDEST); empty: none
        QTest::addColumn<QByteArray>("ziel");      // the queue the job goes to
        QTest::newRow("Druckerwahl") << false << false << QByteArray("Q-500") << QByteArray()
                                     << QByteArray("Q-250");
        QTest::newRow("Druckerwahl, Dienst schickt alles")
            << true << false << QByteArray("Q-500") << QByteArray() << QByteArray("Q-250");
        QTest::newRow("Start, Standard des Dienstes")
            << true << true << QByteArray("Q-500") << QByteArray() << QByteArray("Q-500");
        QTest::newRow("Start, eigener Standard")
            << true << true << QByteArray("Q-500") << QByteArray("Q-123") << QByteArray("Q-123");
        QTest::newRow("Start, kein Standard")
            << true << true << QByteArray() << QByteArray() << QByteArray("Q-001");
    }
    void vieleQueues() {
        QFETCH(bool, alles);
        QFETCH(bool, start);
        QFETCH(QByteArray, standard);
        QFETCH(QByteArray, eigener);
        QFETCH(QByteArray, ziel);
        constexpr int Anzahl = 500;
        auto name = [](int i) { return "Q-" + QByteArray::number(i).rightJustified(3, '0'); };
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
        std::mutex m;
        QList<QByteArray> auftraege;  // the queue of each job whose document came whole
        int meiste = 0;               // the most queues one answer told of
        Kleindienst dienst([&](const QByteArray&, ipp_t* a) -> QByteArray {
            if (!a) return GanzLesen;
            std::lock_guard<std::mutex> lock(m);
            switch (ippGetOperation(a)) {
                case IPP_OP_CUPS_GET_PRINTERS: {
                    ipp_attribute_t* l = ippFindAttribute(a, "limit", IPP_TAG_INTEGER);
                    const int bis = l ? std::min(Anzahl, ippGetInteger(l, 0)) : Anzahl;
                    meiste = std::max(meiste, bis);
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        for (int i = 1; i <= bis; ++i)
                            queueAngaben(r, a, name(i), name(i) == standard, alles);
                    });
                }
                case IPP_OP_CUPS_GET_DEFAULT:
                    if (standard.isEmpty()) return ippAntwort(a, IPP_STATUS_ERROR_NOT_FOUND);
                    meiste = std::max(meiste, 1);
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        queueAngaben(r, a, standard, true, alles);
                    });
                case IPP_OP_GET_PRINTER_ATTRIBUTES:
                    meiste = std::max(meiste, 1);
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        const QByteArray q = queueDerAnfrage(a);
                        queueAngaben(r, a, q, q == standard, alles);
                    });
                case IPP_OP_CREATE_JOB:
                    return ippAntwort(a, IPP_STATUS_OK, 7);
                case IPP_OP_SEND_DOCUMENT:
                    auftraege << queueDerAnfrage(a);
                    return ippAntwort(a, IPP_STATUS_OK, 7);
                default:
                    return ippAntwort(a, IPP_STATUS_OK);
            }
        });
        print::cups::AnswerReads gelesen;
        {
            AndererDienst anderer(dienst.adresse());
            const QByteArray altLpdest = qgetenv("LPDEST");
            qputenv("LPDEST", eigener);
            if (start) {
                neuStarten();
                QVERIFY(k);
            } else {
                // The list alone, for its reads.
                const print::cups::Queues q = print::cups::queues();
                gelesen = print::cups::lastAnswerReads();
                QCOMPARE(q.names.size(), Anzahl);
                QCOMPARE(q.defaultName, QString::fromLatin1(standard));
                const QStringList namen = druckerwahl(nullptr, QString::fromLatin1(ziel));
                QCOMPARE(namen.size(), Anzahl + 1);
                QCOMPARE(namen.first(), QStringLiteral("Q-001"));
                QCOMPARE(namen.last(), print::PdfPrinterName);
            }
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            if (altLpdest.isEmpty())
                qunsetenv("LPDEST");
            else
                qputenv("LPDEST", altLpdest);
            QCOMPARE(dialoge->messages(), QStringList());
            QCOMPARE(print::Printer().DeviceName(), QString::fromLatin1(ziel));
        }
        std::lock_guard<std::mutex> lock(m);
        QCOMPARE(auftraege, QList<QByteArray>{ziel});
        qInfo("VIELE QUEUES | %s | Liste %zu Bytes in %d Lesevorgängen | höchstens %d Queues "
              "je Antwort",
              QTest::currentDataTag(), gelesen.bytes, gelesen.reads, meiste);
        if (start) QCOMPARE(meiste, 1);
        if (alles && !start) {
            // Read in blocks, at most 64 reads a megabyte: a read for every
            // field of the message took about 250,000.
            QVERIFY2(gelesen.bytes > 1000000, qPrintable(QString::number(gelesen.bytes)));
            QVERIFY2(gelesen.reads <= int(gelesen.bytes / 16384),
                     qPrintable(QString::number(gelesen.reads)));
        }
    }

    // An answer whose body comes apart from its head is read until the
    // exchange's deadline: the job prints with no false message whether
    // Create-Job's, Send-Document's or (after a withheld answer) the
    // lookup's comes late, and the printer list is had. Beyond the deadline
    // the server counts as silent, and a job it made without telling is
    // cancelled. A lookup whose connection is reset says so at once. The
    // cases run side by side, each with a stand-in server of its own.
    void geteilteAntworten() {
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
        const int gedruckt = int(print::JobOutcome::Printed),
                  abgelehnt = int(print::JobOutcome::Refused),
                  unbekannt = int(print::JobOutcome::Unknown);
        const QString ab =
            QStringLiteral("Die Verbindung zum Druckdienst brach während der Übergabe ab; ");
        struct Fall {
            const char* name;
            Teilung teilung;
            bool liste = false;           // the printer list is asked, no job handed over
            bool dokumentStill = false;   // Send-Document is never answered
            bool zuruecksetzen = false;   // the lookup is answered with a reset
            int ergebnis = 0;             // the job's outcome; for the list 1: answered
            QString grund;
            int abgebrochen = 0;          // the job cancelled; 0: none
            int nachfragen = 0;           // lookups (Get-Job-Attributes) asked
        };
        const QList<Fall> faelle{
            {"Create-Job 0,1 s", {{IPP_OP_CREATE_JOB}, 100}, false, false, false, gedruckt, QString()},
            {"Create-Job 2 s", {{IPP_OP_CREATE_JOB}, 2000}, false, false, false, gedruckt, QString()},
            {"Create-Job 3 s, nach der Frist", {{IPP_OP_CREATE_JOB}, 3000}, false, false, false,
             abgelehnt, Stumm, 43},
            {"Send-Document 0,5 s", {{IPP_OP_SEND_DOCUMENT}, 500}, false, false, false, gedruckt, QString()},
            {"Send-Document 2 s", {{IPP_OP_SEND_DOCUMENT}, 2000}, false, false, false, gedruckt, QString()},
            {"Nachfrage 0,5 s", {{IPP_OP_GET_JOB_ATTRIBUTES}, 500}, false, true, false, gedruckt,
             QString(), 0, 1},
            {"Nachfrage 2 s", {{IPP_OP_GET_JOB_ATTRIBUTES}, 2000}, false, true, false, gedruckt,
             QString(), 0, 1},
            {"Nachfrage zurückgesetzt", {}, false, true, true, unbekannt,
             ab + QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt."), 0, 1},
            {"Druckerliste 0,1 s", {{IPP_OP_CUPS_GET_PRINTERS}, 100}, true, false, false, 1, QString()},
            {"Druckerliste 2 s", {{IPP_OP_CUPS_GET_PRINTERS}, 2000}, true, false, false, 1, QString()},
            {"Druckerliste 3 s, nach der Frist", {{IPP_OP_CUPS_GET_PRINTERS}, 3000}, true, false,
             false, 0, Stumm},
        };
        // What each stand-in saw, under one lock.
        struct Gesehen {
            QByteArray name;      // of the job made
            QList<int> abbrueche;
            int nachfragen = 0;
            std::optional<std::chrono::steady_clock::time_point> nachfrage;
        };
        std::mutex m;
        std::vector<Gesehen> gesehen(size_t(faelle.size()));
        std::vector<std::unique_ptr<Kleindienst>> dienste;
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            Gesehen& g = gesehen[size_t(i)];
            dienste.push_back(std::make_unique<Kleindienst>(
                [&m, &f, &g](const QByteArray&, ipp_t* a) -> QByteArray {
                    if (!a) return GanzLesen;
                    std::lock_guard<std::mutex> lock(m);
                    switch (ippGetOperation(a)) {
                        case IPP_OP_CREATE_JOB:
                            g.name = auftragsName(a);
                            return ippAntwort(a, IPP_STATUS_OK, 42);
                        case IPP_OP_SEND_DOCUMENT:
                            return f.dokumentStill ? Schweigen : ippAntwort(a, IPP_STATUS_OK, 42);
                        case IPP_OP_GET_JOB_ATTRIBUTES:
                            ++g.nachfragen;
                            g.nachfrage = std::chrono::steady_clock::now();
                            if (f.zuruecksetzen) return Zuruecksetzen;
                            return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 42, g.name, IPP_JSTATE_COMPLETED, 1);
                            });
                        case IPP_OP_GET_JOBS:
                            // The job made without telling, waiting for its document.
                            return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 43, g.name, IPP_JSTATE_HELD, 0);
                            });
                        case IPP_OP_CANCEL_JOB:
                            if (ipp_attribute_t* j = ippFindAttribute(a, "job-id", IPP_TAG_INTEGER))
                                g.abbrueche << ippGetInteger(j, 0);
                            return ippAntwort(a, IPP_STATUS_OK);
                        case IPP_OP_CUPS_GET_PRINTERS:
                            return ippAntwort(a, IPP_STATUS_OK, 0, [](ipp_t* r) {
                                ippAddSeparator(r);
                                ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name",
                                             nullptr, "Randlos");
                            });
                        default:
                            return ippAntwort(a, IPP_STATUS_OK);
                    }
                },
                f.teilung));
        }
        // Each hand-over on a thread of its own, which names its server to
        // libcups; the lists are asked from here, each of its server. Only
        // libcups is told (for the calling thread): the other threads read
        // the environment.
        std::vector<print::cups::Delivery> ergebnisse(size_t(faelle.size()));
        std::vector<std::chrono::steady_clock::time_point> fertig(size_t(faelle.size()));
        std::vector<std::thread> uebergaben;
        std::vector<std::unique_ptr<print::cups::QueuesQuestion>> listen(size_t(faelle.size()));
        QElapsedTimer uhr;
        uhr.start();
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const QByteArray adresse = dienste[size_t(i)]->adresse();
            if (faelle[i].liste) {
                cupsSetServer(adresse.constData());
                listen[size_t(i)] = std::make_unique<print::cups::QueuesQuestion>(nullptr);
                cupsSetServer(qgetenv("CUPS_SERVER").constData());
                continue;
            }
            uebergaben.emplace_back([&, i, adresse] {
                cupsSetServer(adresse.constData());
                ergebnisse[size_t(i)] = print::cups::deliver(
                    auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")},
                    false);
                fertig[size_t(i)] = std::chrono::steady_clock::now();
            });
        }
        for (std::thread& t : uebergaben) t.join();
        for (const auto& l : listen)
            if (l) QTRY_VERIFY_WITH_TIMEOUT(l->done(), print::cups::AnswerMs + 1000);
        qInfo("GETEILT | alle Fälle nebeneinander | %lld ms", uhr.elapsed());
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            const QString fall = QString::fromUtf8(f.name);
            // The case is what it says: its answer did come apart.
            if (!f.teilung.ops.isEmpty())
                QVERIFY2(dienste[size_t(i)]->geteilt() > 0, f.name);
            if (f.liste) {
                const print::cups::Queues q = *listen[size_t(i)]->done();
                qInfo("GETEILT | %s | %s | %s", f.name, qPrintable(q.names.join(u',')),
                      qPrintable(q.reply.reason));
                QCOMPARE(q.answered(), f.ergebnis == 1);
                QCOMPARE(q.names, f.ergebnis == 1 ? QStringList{Randlos} : QStringList());
                QCOMPARE(q.reply.reason, f.grund);
                continue;
            }
            const print::cups::Delivery& d = ergebnisse[size_t(i)];
            std::lock_guard<std::mutex> lock(m);
            const Gesehen& g = gesehen[size_t(i)];
            qInfo("GETEILT | %s | %d | %s", f.name, int(d.outcome), qPrintable(d.reason));
            QVERIFY2(int(d.outcome) == f.ergebnis, qPrintable(fall + u' ' + d.reason));
            QCOMPARE(d.reason, f.grund);
            QCOMPARE(d.jobId, f.ergebnis == abgelehnt ? 0 : 42);
            QCOMPARE(g.nachfragen, f.nachfragen);
            QCOMPARE(g.abbrueche, f.abgebrochen ? QList<int>{f.abgebrochen} : QList<int>());
            if (f.zuruecksetzen) {
                // The reset ends the hand-over at once, well before the deadline.
                const qint64 danach = std::chrono::duration_cast<std::chrono::milliseconds>(
                                          fertig[size_t(i)] - *g.nachfrage)
                                          .count();
                qInfo("GETEILT | %s | %lld ms nach der Nachfrage", f.name, danach);
                QVERIFY2(danach < 500, qPrintable(QString::number(danach)));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
    }

    // Answers that trickle, pad or mislead. An answer that comes one byte
    // every TropfenMs is read until its exchange's deadline and no longer:
    // the connection ends then, and the user is told then, whether it is
    // the printer list, Create-Job's answer, Send-Document's or the
    // lookup's. An HTTP body longer than its IPP message leaves nothing in
    // the way of the next request; a success without the job's id, a login
    // wanted before the answer and a list larger than any real one are no
    // proof: the job made is looked up and cancelled, one that printed
    // counts as printed, the list counts as none (sent on, the oversized
    // one could not go out whole). A list whose connection is reset says
    // that the connection broke. Every next print and question is answered
    // at once. The cases run side by side, each with a stand-in of its own.
    void tropfendeAntworten() {
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, print::cups::AnswerMs + 1000);
        using Uhr = std::chrono::steady_clock;
        // "At once" on a busy machine: well below the deadline that an
        // answer held up by an earlier hung connection would wait for.
        const int Sofort = print::cups::AnswerMs - 1000;
        const int gedruckt = int(print::JobOutcome::Printed),
                  abgelehnt = int(print::JobOutcome::Refused),
                  unbekannt = int(print::JobOutcome::Unknown);
        const QString anmeldung =
            print::cups::loginWanted(QStringLiteral("%1"), QStringLiteral("Randlos"));
        // What a stand-in answers the first request of an operation with
        // instead of its usual answer (`gewohnt`); empty: the usual one.
        using Anders = std::function<QByteArray(ipp_op_t, ipp_t*, const QByteArray& gewohnt)>;
        auto tropfen = [](ipp_op_t ziel) -> Anders {
            return [ziel](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                return op == ziel ? Tropfen + gewohnt : QByteArray();
            };
        };
        const int Polster = 400;  // bytes after the printer list's name: 10 s of trickling
        struct Fall {
            const char* name;
            Anders anders;
            bool liste = false;                  // the printer list is asked, no job handed over
            int zustand = IPP_JSTATE_COMPLETED;  // the job's, when looked up
            int ergebnis = 0;                    // the job's outcome; for the list 1: answered
            QString grund;                       // "%1" the server's address
            int abgebrochen = 0;                 // the job cancelled; 0: none
            int nachfragen = 0;                  // lookups (Get-Job-Attributes) asked
            ipp_op_t getropft = IPP_OP_CUPS_INVALID;  // its connection ends at the deadline
        };
        const QList<Fall> faelle{
            {"Druckerliste tropft", tropfen(IPP_OP_CUPS_GET_PRINTERS), true, 0, 0, Stumm, 0, 0,
             IPP_OP_CUPS_GET_PRINTERS},
            {"Create-Job tropft", tropfen(IPP_OP_CREATE_JOB), false, 0, abgelehnt, Stumm, 43, 0,
             IPP_OP_CREATE_JOB},
            {"Send-Document tropft", tropfen(IPP_OP_SEND_DOCUMENT), false, IPP_JSTATE_HELD,
             abgelehnt, Stumm, 42, 1, IPP_OP_SEND_DOCUMENT},
            {"Nachfrage tropft",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 if (op == IPP_OP_SEND_DOCUMENT) return Zuruecksetzen;
                 return op == IPP_OP_GET_JOB_ATTRIBUTES ? Tropfen + gewohnt : QByteArray();
             },
             false, IPP_JSTATE_COMPLETED, unbekannt,
             print::cups::brokenOff() +
                 QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt."),
             0, 1, IPP_OP_GET_JOB_ATTRIBUTES},
            {"Körper länger als die Nachricht",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 if (op != IPP_OP_CREATE_JOB) return QByteArray();
                 const qsizetype kopf = gewohnt.indexOf("\r\n\r\n") + 4;
                 const QByteArray koerper = gewohnt.mid(kopf) + QByteArray(300, 'x');
                 return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                        QByteArray::number(koerper.size()) + "\r\n\r\n" + koerper;
             },
             false, 0, gedruckt, QString()},
            {"Create-Job ohne Auftragsnummer",
             [](ipp_op_t op, ipp_t* a, const QByteArray&) {
                 return op == IPP_OP_CREATE_JOB ? ippAntwort(a, IPP_STATUS_OK) : QByteArray();
             },
             false, 0, abgelehnt, Stumm, 43},
            {"Create-Job: Anmeldung, dann angelegt",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 return op == IPP_OP_CREATE_JOB ? anmelden({}, nullptr) + gewohnt : QByteArray();
             },
             false, 0, abgelehnt, anmeldung, 43},
            {"Send-Document: Anmeldung, dann gedruckt",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 return op == IPP_OP_SEND_DOCUMENT ? anmelden({}, nullptr) + gewohnt : QByteArray();
             },
             false, IPP_JSTATE_COMPLETED, gedruckt, QString(), 0, 1},
            {"Druckerliste übergroß",
             [](ipp_op_t op, ipp_t* a, const QByteArray&) {
                 if (op != IPP_OP_CUPS_GET_PRINTERS) return QByteArray();
                 // 20 MB of valid attributes.
                 return ippAntwort(a, IPP_STATUS_OK, 0, [](ipp_t* r) {
                     const QByteArray info(30000, 'i');
                     for (int i = 0; i < 700; ++i) {
                         ippAddSeparator(r);
                         ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
                                      info.constData());
                     }
                 });
             },
             true, 0, 0,
             QStringLiteral("Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen. "
                            "Um ohne ihn zu drucken, unter Einstellungen → „Drucker wechseln“ "
                            "den Drucker „PDF-Datei“ wählen.")},
            {"Druckerliste zurückgesetzt",
             [](ipp_op_t op, ipp_t*, const QByteArray&) {
                 return op == IPP_OP_CUPS_GET_PRINTERS ? Zuruecksetzen : QByteArray();
             },
             true, 0, 0, print::cups::brokenServer()},
        };
        // What each stand-in saw, under one lock.
        struct Gesehen {
            QByteArray name;  // of the job made last
            QList<int> abbrueche;
            int nachfragen = 0;
            std::map<ipp_op_t, Uhr::time_point> erste;  // each operation's first request
        };
        std::mutex m;
        std::vector<Gesehen> gesehen(size_t(faelle.size()));
        std::vector<std::unique_ptr<Kleindienst>> dienste;
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            Gesehen& g = gesehen[size_t(i)];
            dienste.push_back(std::make_unique<Kleindienst>(
                [&m, &f, &g, Polster](const QByteArray&, ipp_t* a) -> QByteArray {
                    if (!a) return GanzLesen;
                    std::lock_guard<std::mutex> lock(m);
                    const ipp_op_t op = ippGetOperation(a);
                    const bool erste = g.erste.try_emplace(op, Uhr::now()).second;
                    QByteArray gewohnt;
                    switch (op) {
                        case IPP_OP_CREATE_JOB:
                            g.name = auftragsName(a);
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 42);
                            break;
                        case IPP_OP_GET_JOB_ATTRIBUTES:
                            ++g.nachfragen;
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 42, g.name, f.zustand,
                                               f.zustand == IPP_JSTATE_HELD ? 0 : 1);
                            });
                            break;
                        case IPP_OP_GET_JOBS:
                            // The job made without telling, waiting for its document.
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 43, g.name, IPP_JSTATE_HELD, 0);
                            });
                            break;
                        case IPP_OP_CANCEL_JOB:
                            if (ipp_attribute_t* j = ippFindAttribute(a, "job-id", IPP_TAG_INTEGER))
                                g.abbrueche << ippGetInteger(j, 0);
                            gewohnt = ippAntwort(a, IPP_STATUS_OK);
                            break;
                        case IPP_OP_CUPS_GET_PRINTERS:
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, [Polster](ipp_t* r) {
                                ippAddSeparator(r);
                                ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name",
                                             nullptr, "Randlos");
                                ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info",
                                             nullptr, QByteArray(Polster, 'i').constData());
                            });
                            break;
                        default:
                            gewohnt = ippAntwort(a, IPP_STATUS_OK);
                    }
                    const QByteArray anders = erste ? f.anders(op, a, gewohnt) : QByteArray();
                    return anders.isEmpty() ? gewohnt : anders;
                }));
        }
        // Each hand-over, and its next one, on a thread of its own which
        // names its server to libcups; the lists are asked from here, each
        // of its server, and then once more.
        struct Ergebnis {
            print::cups::Delivery d, naechste;
            Uhr::time_point fertig;
            qint64 naechsteMs = 0;
        };
        std::vector<Ergebnis> ergebnisse(size_t(faelle.size()));
        std::vector<std::thread> uebergaben;
        std::vector<std::unique_ptr<print::cups::QueuesQuestion>> listen(size_t(faelle.size()));
        auto fragen = [&](qsizetype i) {
            cupsSetServer(dienste[size_t(i)]->adresse().constData());
            listen[size_t(i)] = std::make_unique<print::cups::QueuesQuestion>(nullptr);
            cupsSetServer(qgetenv("CUPS_SERVER").constData());
        };
        QElapsedTimer uhr;
        uhr.start();
        std::vector<qint64> frageMs(size_t(faelle.size()));  // when each list was asked
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            if (faelle[i].liste) {
                frageMs[size_t(i)] = uhr.elapsed();
                fragen(i);
                continue;
            }
            uebergaben.emplace_back([&, i, adresse = dienste[size_t(i)]->adresse()] {
                cupsSetServer(adresse.constData());
                Ergebnis& e = ergebnisse[size_t(i)];
                const print::cups::JobTicket ticket{Randlos, "iso_a4_210x297mm", false,
                                                    QStringLiteral("Zelvon")};
                e.d = print::cups::deliver(auftragsDatei(), ticket, false);
                e.fertig = Uhr::now();
                e.naechste = print::cups::deliver(auftragsDatei(), ticket, false);
                e.naechsteMs =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Uhr::now() - e.fertig)
                        .count();
            });
        }
        // When each list came, from its asking.
        std::vector<qint64> listeMs(size_t(faelle.size()));
        for (const auto& l : listen)
            if (l) QTRY_VERIFY_WITH_TIMEOUT(l->done(), print::cups::AnswerMs + 2000);
        for (qsizetype i = 0; i < faelle.size(); ++i)
            if (listen[size_t(i)])
                listeMs[size_t(i)] =
                    uhr.elapsed() - listen[size_t(i)]->answerAge() - frageMs[size_t(i)];
        // The next question to each server, once the first is answered.
        std::vector<std::optional<print::cups::Queues>> erste(size_t(faelle.size()));
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            if (!listen[size_t(i)]) continue;
            erste[size_t(i)] = listen[size_t(i)]->done();
            fragen(i);
        }
        QElapsedTimer naechsteUhr;
        naechsteUhr.start();
        for (const auto& l : listen)
            if (l) QTRY_VERIFY_WITH_TIMEOUT(l->done(), Sofort);
        const qint64 naechsteListenMs = naechsteUhr.elapsed();
        for (std::thread& t : uebergaben) t.join();
        qInfo("TROPFEN | alle Fälle nebeneinander | %lld ms", uhr.elapsed());
        auto ms = [](Uhr::time_point von, Uhr::time_point bis) {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(bis - von).count());
        };
        // An exchange trickled to ends at its deadline, counted from its
        // start. The stand-in's times come late on a busy machine (it sees
        // the request after the start, the end at its next byte), so the
        // bounds allow a second either way: a deadline renewed per byte
        // would end with the trickle, 10 s on, and one cut by a read's own
        // short timeout well before.
        auto amEnde = [&](qint64 dauer) {
            return dauer > print::cups::AnswerMs - 1000 && dauer < print::cups::AnswerMs + 1000;
        };
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            const QString fall = QString::fromUtf8(f.name);
            const QString grund =
                f.grund.contains(QStringLiteral("%1"))
                    ? f.grund.arg(QString::fromUtf8(dienste[size_t(i)]->adresse()))
                    : f.grund;
            std::lock_guard<std::mutex> lock(m);
            const Gesehen& g = gesehen[size_t(i)];
            std::optional<Uhr::time_point> ende, start;
            if (f.getropft != IPP_OP_CUPS_INVALID) {
                ende = dienste[size_t(i)]->ende(f.getropft);
                const auto it = g.erste.find(f.getropft);
                if (it != g.erste.end()) start = it->second;
                QVERIFY2(ende && start, f.name);
                qInfo("TROPFEN | %s | Verbindung endet %lld ms nach der Anfrage", f.name,
                      ms(*start, *ende));
                QVERIFY2(amEnde(ms(*start, *ende)), qPrintable(fall));
            }
            if (f.liste) {
                const print::cups::Queues q = *erste[size_t(i)];
                qInfo("TROPFEN | %s | %lld ms | %s", f.name, listeMs[size_t(i)],
                      qPrintable(q.reply.reason));
                QCOMPARE(q.answered(), f.ergebnis == 1);
                QCOMPARE(q.reply.reason, grund);
                // Told at the deadline (the trickle would go on for 10 s),
                // or at once where the server broke off or overflowed.
                QVERIFY2(listeMs[size_t(i)] < (start ? print::cups::AnswerMs + 1000 : Sofort),
                         qPrintable(fall));
                // The next question is answered at once.
                QCOMPARE(listen[size_t(i)]->done()->names, QStringList{Randlos});
                QVERIFY2(naechsteListenMs < Sofort, qPrintable(QString::number(naechsteListenMs)));
                continue;
            }
            const Ergebnis& e = ergebnisse[size_t(i)];
            qInfo("TROPFEN | %s | %d | %s | nächster Druck %lld ms", f.name, int(e.d.outcome),
                  qPrintable(e.d.reason), e.naechsteMs);
            QVERIFY2(int(e.d.outcome) == f.ergebnis, qPrintable(fall + u' ' + e.d.reason));
            QCOMPARE(e.d.reason, grund);
            QCOMPARE(e.d.jobId, f.ergebnis == abgelehnt ? 0 : 42);
            QCOMPARE(g.nachfragen, f.nachfragen);
            QCOMPARE(g.abbrueche, f.abgebrochen ? QList<int>{f.abgebrochen} : QList<int>());
            // The user is told (here with the cancel done) when the trickled
            // exchange has ended.
            // Told within a second of the trickled connection's end (the
            // cancel and the lookup are quick), not after the trickle.
            if (start)
                QVERIFY2(ms(*ende, e.fertig) < 1000, qPrintable(fall));
            else
                QVERIFY2(ms(g.erste.at(IPP_OP_CREATE_JOB), e.fertig) < Sofort, qPrintable(fall));
            QCOMPARE(e.naechste.outcome, print::JobOutcome::Printed);
            QVERIFY2(e.naechsteMs < Sofort, qPrintable(QString::number(e.naechsteMs)));
        }
        // The oversized list was not read whole.
        for (qsizetype i = 0; i < faelle.size(); ++i)
            QCOMPARE(dienste[size_t(i)]->abgebrochen(),
                     QByteArray(faelle[i].name) == "Druckerliste übergroß");
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, 1000);
    }

    // A print server that resets every connection: the printer choice and a
    // print on the printer in use say at once that the connection broke,
    // not that the server does not answer.
    // A server that resets every connection, one whose name nobody knows
    // (".invalid" is never a name; the resolver here says so at once), one
    // whose name the name service does not answer for (a stand-in resolver,
    // as with the network down) and one no route leads to (a multicast
    // address, which no connection reaches): the printer choice and a
    // print say so at once, not at the deadline (2.5 s), naming the server
    // and the way out; none of them is taken for no server running.
    void keineVerbindung_data() {
        QTest::addColumn<bool>("wahl");          // the printer choice; else a print
        QTest::addColumn<QByteArray>("server");  // empty: the one that resets
        QTest::addColumn<QString>("meldung");
        const QString fehler =
            QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: ");
        QTest::newRow("zurückgesetzt, Druckerwahl")
            << true << QByteArray()
            << "Die Verbindung zum Druckdienst brach ab. Die anderen Drucker stehen erst wieder "
               "zur Wahl, wenn er antwortet.";
        QTest::newRow("zurückgesetzt, Druck")
            << false << QByteArray()
            << fehler +
                   "Die Verbindung zum Druckdienst brach während der Übergabe ab; der "
                   "Auftrag wird nicht gedruckt.";
        const QString name = QStringLiteral(
            "Der Druckdienst „kein-druckdienst.invalid:631“ ist nicht zu finden: sein Name ist "
            "nicht bekannt. ");
        const QByteArray unbekannt("kein-druckdienst.invalid:631");
        const QString weg = QStringLiteral(
            "Um ohne ihn zu drucken, unter Einstellungen → „Drucker wechseln“ den Drucker "
            "„PDF-Datei“ wählen.");
        QTest::newRow("Name unbekannt, Druckerwahl")
            << true << unbekannt
            << name + "Die anderen Drucker stehen erst wieder zur Wahl, wenn er gefunden wird.";
        QTest::newRow("Name unbekannt, Druck") << false << unbekannt << fehler + name + weg;
        const QString namensdienst = QStringLiteral(
            "Der Druckdienst „druckdienst.example:631“ ist nicht zu finden: der Namensdienst, "
            "der seinen Namen nachschlägt, antwortet nicht. ");
        QTest::newRow("Namensdienst antwortet nicht, Druckerwahl")
            << true << QByteArray("druckdienst.example:631")
            << namensdienst + "Die anderen Drucker stehen erst wieder zur Wahl, wenn er antwortet.";
        QTest::newRow("Namensdienst antwortet nicht, Druck")
            << false << QByteArray("druckdienst.example:631") << fehler + namensdienst + weg;
        const QString keinWeg = QStringLiteral(
            "Der Druckdienst „224.0.0.1:631“ ist über das Netzwerk nicht erreichbar. ");
        QTest::newRow("kein Weg, Druckerwahl")
            << true << QByteArray("224.0.0.1:631")
            << keinWeg + "Die anderen Drucker stehen erst wieder zur Wahl, wenn er erreichbar ist.";
        QTest::newRow("kein Weg, Druck")
            << false << QByteArray("224.0.0.1:631") << fehler + keinWeg + weg;
    }
    void keineVerbindung() {
        QFETCH(bool, wahl);
        QFETCH(QByteArray, server);
        QFETCH(QString, meldung);
        drucker(Randlos);
        {
            // The stand-in resolver: for the names of ".example" its name
            // service is out of reach.
            print::cups::setNameLookup([](const char* name, const char* dienst, int& fehler) {
                const bool aus = QByteArray(name).endsWith(".example");
                http_addrlist_t* l = aus ? nullptr : httpAddrGetList(name, AF_UNSPEC, dienst);
                fehler = aus ? EAI_AGAIN : EAI_NONAME;
                return l;
            });
            const auto systemAufloeser = qScopeGuard([] { print::cups::setNameLookup(nullptr); });
            Kleindienst dienst([](const QByteArray&, ipp_t*) { return Zuruecksetzen; });
            AndererDienst anderer(server.isEmpty() ? dienst.adresse() : server);
            dialoge->answerMessage(ui::Answer::Ok);
            QElapsedTimer uhr;
            uhr.start();
            if (wahl) {
                QString gewaehlt;
                const QStringList namen = druckerwahl(&gewaehlt);
                QCOMPARE(namen, (QStringList{Randlos, print::PdfPrinterName}));
                QCOMPARE(gewaehlt, Randlos);
            } else {
                waehlen(k->MnuDruckStatZielPrinter);
                waehlen(eintrag("MnuDruckStatAlle"));
            }
            QCOMPARE(dialoge->messages(), QStringList{meldung});
            // At once, not at the deadline (2.5 s): room for a busy machine.
            const qint64 dauer = uhr.elapsed();
            qInfo("KEINE VERBINDUNG | %s | %lld ms", QTest::currentDataTag(), dauer);
            QVERIFY2(dauer < 1500, qPrintable(QString::number(dauer)));
            QCOMPARE(dienst.anfragen() > 0, server.isEmpty());
        }
        drucker(Randlos);
    }

    // A queue that wants a login, on a server that answers: the print ends
    // in the message naming "PDF-Datei" as the way to print without it, and
    // the printer choice offers it, last; chosen there, the next print is
    // written as a file without asking the server.
    void anmeldungQueue() {
        const QString queue = QStringLiteral("Empfang-Laser");
        Kleindienst dienst([&](const QByteArray& kopf, ipp_t* a) -> QByteArray {
            if (!a) return QByteArray();
            switch (ippGetOperation(a)) {
                case IPP_OP_CUPS_GET_PRINTERS:
                case IPP_OP_GET_PRINTER_ATTRIBUTES:
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        ippAddSeparator(r);
                        ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr,
                                     queue.toUtf8().constData());
                        ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
                    });
                case IPP_OP_CREATE_JOB:
                    return anmelden(kopf, a);
                default:
                    return ippAntwort(a, IPP_STATUS_OK, 0, [](ipp_t* r) {
                        ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
                    });
            }
        });
        print::setDataFolder(ordner.filePath(QStringLiteral("anmeldung-queue")));
        // Where the files go has been said in this run.
        print::takeFirstOutputNotice();
        {
            AndererDienst anderer(dienst.adresse());
            drucker(queue);
            dialoge->answerMessage(ui::Answer::Ok);
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            QCOMPARE(
                dialoge->messages(),
                QStringList{QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - "
                                           "Druckerfehler: ") +
                            print::cups::loginWanted(QString::fromUtf8(dienst.adresse()), queue)});
            QVERIFY(
                dialoge->messages()[0].endsWith(QStringLiteral("den Drucker „PDF-Datei“ wählen.")));
            QString gewaehlt;
            const QStringList namen = druckerwahl(&gewaehlt, print::PdfPrinterName);
            QCOMPARE(namen, (QStringList{queue, print::PdfPrinterName}));
            QCOMPARE(gewaehlt, queue);
            QCOMPARE(print::Printer().DeviceName(), print::PdfPrinterName);
            const int anfragen = dienst.anfragen();
            dialoge->answerMessage(ui::Answer::Ok);
            waehlen(eintrag("MnuDruckStatAlle"));
            QCOMPARE(dienst.anfragen(), anfragen);
            const QStringList dateien = ausdrucke();
            QCOMPARE(dateien.size(), 1);
            QCOMPARE(dialoge->messages().size(), 2);
            QCOMPARE(dialoge->messages()[1], gespeichert(QString(), dateien[0]));
        }
        print::setDataFolder(QString());
        drucker(Randlos);
    }

    // A page within a millimetre of a standard size goes to the server by
    // that size's own name: the queue gives A5 as 421 x 595 points.
    void papierName_data() {
        QTest::addColumn<int>("breite");  // hundredths of a millimetre
        QTest::addColumn<int>("laenge");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("A5 in Punkten") << 14852 << 20990 << QByteArray("iso_a5_148x210mm");
        QTest::newRow("A5") << 14800 << 21000 << QByteArray("iso_a5_148x210mm");
        QTest::newRow("A5 einen Millimeter daneben")
            << 14900 << 20900 << QByteArray("iso_a5_148x210mm");
        QTest::newRow("A4 in Punkten") << 21000 << 29704 << QByteArray("iso_a4_210x297mm");
        QTest::newRow("Letter") << 21590 << 27940 << QByteArray("na_letter_8.5x11in");
        QTest::newRow("anderthalb Millimeter daneben")
            << 14950 << 21000 << QByteArray("custom_149.5x210mm_149.5x210mm");
        QTest::newRow("eigene Größe") << 5000 << 10000 << QByteArray("custom_50x100mm_50x100mm");
    }
    void papierName() {
        QFETCH(int, breite);
        QFETCH(int, laenge);
        QFETCH(QByteArray, name);
        QCOMPARE(print::cups::mediaName(breite, laenge), name);
    }

    // An A5 job on the queue that names A5 in points.
    void a5Auftrag() {
        drucker(Randlos);
        print::PrinterSurface& p = print::Printer();
        p.setPaperSize(print::PaperA5);
        p.setFontName(QStringLiteral("Arial"));
        p.Print(QStringLiteral("A5"));
        p.EndDoc();
        const int id = static_cast<print::SystemPrinter&>(p).lastJobId();
        p.setPaperSize(print::PaperA4);
        QVERIFY(id > 0);
        const QByteArray papier = auftragsPapier(id);
        qInfo("A5 | Auftrag %d | media=%s", id, papier.constData());
        QCOMPARE(papier, QByteArray("iso_a5_148x210mm"));
    }
};

QTEST_MAIN(TestCupsDruck)
#include "tst_cupsdruck.moc"
