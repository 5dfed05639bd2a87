#pragma once
// What the print tests share: the private CUPS daemon's queues (see
// mit-cups.sh), print servers of the tests' own, the PDFs the queues write
// and their measure, and the main window on a region of 70 clubs.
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
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "../layout/LayoutFixture.h"
#include "../lists/ListenFixture.h"
#include "VieleQueues.h"
#include "app/Kolvadin.h"
#include "common/ZelHinweis.h"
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
inline QRectF druckbereich(const QString& queue, bool quer) {
    const QRectF hoch =
        queue == Laser ? QRectF(QPointF(18, 36), QPointF(577, 806)) : QRectF(0, 0, 595.28, 841.89);
    if (!quer) return hoch;
    // Turned a quarter: symmetric borders change sides.
    return QRectF(hoch.top(), hoch.left(), hoch.height(), hoch.width());
}

inline QString ausgabe(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QStringList pdfs(const QString& queue) {
    return QDir(qEnvironmentVariable("KOL_CUPS_DIR") + u'/' + queue)
        .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The queue has no job left to do.
inline bool leer(const QString& queue) {
    return ausgabe(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed().isEmpty();
}

// The PDF of the queue's next job after `vorher` files, once the job is done;
// empty when none comes within the time.
inline QString naechstesPdf(const QString& queue, int vorher, int sekunden = 60) {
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
inline QList<Blatt> blaetter(const QString& pdf, const QString& name) {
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
inline void pruefen(const QList<Blatt>& b, const QString& queue, bool quer, int seiten) {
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

// Room beyond the program's deadline for the print server (AnswerMs) for a
// loaded machine: a wait that kept the deadline ends within it, well before
// libcups' own long timeouts.
constexpr int SpielraumMs = 7500;
inline bool fristGehalten(qint64 ms) { return ms < print::cups::AnswerMs + SpielraumMs; }
// A wait for the deadline takes at least AnswerMs from the asking: what the
// program did in less, counted from before it asked, waited for none.
inline bool vorDerFrist(qint64 ms) { return ms < print::cups::AnswerMs; }

// How long a test waits for the program's exchanges with a print server to
// end: each ends at its deadline, so only one that hangs takes this long.
constexpr int AustauschMs = 60000;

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
inline void drucken(ZelUrkunde* w) {
    QAction* a = w->eintrag(QStringLiteral("MenüDrucken"));
    if (!a->isEnabled()) w->Activate();
    QVERIFY(a->isEnabled());
    a->trigger();
}

// The two ways a queue loses a job: it takes none (cupsreject), or it is
// deleted (lpadmin -x; the queue `geloescht`). Rows: queue, command, reason.
inline void verweigerteQueues(const QString& geloescht) {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("befehl");
    QTest::addColumn<QString>("grund");
    QTest::newRow("abgewiesen") << Laser << QStringList{"cupsreject", Laser}
                                << QStringLiteral("nimmt keine Druckaufträge an");
    QTest::newRow("gelöscht") << geloescht << QStringList{"lpadmin", "-x", geloescht}
                              << QStringLiteral("ist nicht mehr vorhanden");
}

// Runs `schritte` once the page view shows a sheet.
inline void sobaldBlatt(std::function<void(ZelUrkunde*)> schritte) {
    sobald<ZelUrkunde>([schritte](ZelUrkunde* w) {
        if (w->Urkunde->ops().isEmpty())
            sobaldBlatt(schritte);
        else
            schritte(w);
    });
}

// A queue of its own on the device of "Randlos" (its PDFs land there).
inline void queueAnlegen(const QString& name, const QStringList& optionen = {}) {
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
inline int lauschen(int& port) {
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
inline QString gespeichert(const QString& grund, const QString& datei) {
    return grund + QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.")
                       .arg(QDir::toNativeSeparators(QDir(print::outputFolder()).filePath(datei)));
}

// The PDF files of the output folder.
inline QStringList ausdrucke() {
    return QDir(print::outputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The entries of the chooser's list.
inline QStringList eintraege(const ZelDrucker* w) {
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
inline void protokoll(const QString& was, const QString& queue, bool quer, const QList<Blatt>& b) {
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
// connections and answers none, until weiter() is called or this is gone.
class Eingefroren {
  public:
    Eingefroren() : pid_(qEnvironmentVariableIntValue("KOL_CUPS_PID")) {
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    ~Eingefroren() { weiter(); }
    Eingefroren(const Eingefroren&) = delete;
    Eingefroren& operator=(const Eingefroren&) = delete;
    void weiter() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
    }
    bool da() const { return pid_ > 0; }

  private:
    int pid_;
};

// Counts the notices "Warten auf den Druckdienst" shown while it lives,
// and runs `beimZeigen` on each. A wait for the print server shows one once
// it has lasted a moment: none shown means that nothing waited for a server
// that does not answer, however slow the machine; one shown means that the
// program is waiting for it.
class Wartehinweise : public QObject {
  public:
    explicit Wartehinweise(std::function<void()> beimZeigen = {})
        : beimZeigen_(std::move(beimZeigen)) {
        qApp->installEventFilter(this);
    }
    int gezeigt() const { return gezeigt_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* h = qobject_cast<ZelHinweis*>(o);
                h && h->Zeile1->text() == QStringLiteral("Warten auf den Druckdienst")) {
                ++gezeigt_;
                if (beimZeigen_) beimZeigen_();
            }
        return false;
    }

  private:
    std::function<void()> beimZeigen_;
    int gezeigt_ = 0;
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
        QByteArray gesehen;     // what the program sent, enough to find a document's end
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
                    warten = std::clamp(
                        int(std::chrono::duration_cast<std::chrono::milliseconds>(x.ab - Uhr::now())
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
// once, the body `ms` later; Zurueckgehalten: when the stand-in is told
// (freigeben), after the test has seen what the program made of the wait.
constexpr int Zurueckgehalten = -1;
struct Teilung {
    QList<ipp_op_t> ops;
    int ms = 0;
};

// A print server of a few lines on a port of localhost. Each request is
// handed to `antwort` with its head and its IPP message (nullptr for a
// document sent in pieces, of which only the head is read unless the answer
// asks for the rest: GanzLesen, with "100 Continue" where the head expects
// it); what it returns goes back, and an empty reply hangs up. It counts
// the requests, and the answers it sent apart as `teilung` asks (the held
// back bodies go out on freigeben()); it notes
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
    void freigeben() { frei_ = true; }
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
            for (Rest& r : reste_) {
                if (frei_ && r.wann == Uhr::time_point::max()) r.wann = Uhr::now();
                warten = int(std::clamp<qint64>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(r.wann - Uhr::now())
                        .count(),
                    0, warten));
            }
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
            reste_.push_back({v.fd, was.mid(jetzt),
                              teilung_.ms == Zurueckgehalten
                                  ? Uhr::time_point::max()
                                  : Uhr::now() + std::chrono::milliseconds(teilung_.ms)});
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
    std::atomic<bool> abgebrochen_{false}, frei_{false};
    mutable std::mutex m_;
    std::map<ipp_op_t, Uhr::time_point> enden_;
};

// The answer to Cancel-Job, the job's id noted under `m`.
inline QByteArray abbruchNotieren(ipp_t* a, std::mutex& m, QList<int>& abbrueche) {
    if (ipp_attribute_t* j = ippFindAttribute(a, "job-id", IPP_TAG_INTEGER)) {
        std::lock_guard<std::mutex> lock(m);
        abbrueche << ippGetInteger(j, 0);
    }
    return ippAntwort(a, IPP_STATUS_OK);
}

// A job as Get-Job-Attributes and Get-Jobs tell of it.
inline void auftragAngaben(ipp_t* r, int id, const QByteArray& name, int zustand, int dokumente) {
    ippAddSeparator(r);
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(r, IPP_TAG_JOB, IPP_TAG_NAME, "job-name", nullptr, name.constData());
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", zustand);
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_INTEGER, "number-of-documents", dokumente);
}

// The job name a request carries.
inline QByteArray auftragsName(ipp_t* a) {
    ipp_attribute_t* n = ippFindAttribute(a, "job-name", IPP_TAG_NAME);
    return n ? QByteArray(ippGetString(n, 0, nullptr)) : QByteArray();
}

// Gives the test a terminal of its own, as a program started from a shell
// has: a password question of libcups would wait there for an answer. True
// when it has one.
inline bool eigenesTerminal() {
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
inline QByteArray anmelden(const QByteArray&, ipp_t*) {
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\n"
           "Content-Length: 0\r\n\r\n";
}

// A job's PDF as the hand-over reads it: an open file without a name.
inline int auftragsDatei() {
    QTemporaryFile f;
    if (!f.open()) return -1;
    f.write("%PDF-1.4\n" + QByteArray(100000, ' ') + "\n%%EOF\n");
    f.flush();
    return ::dup(int(f.handle()));
}

// The jobs the queue has had, done or not.
inline int auftraege(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// The paper the server holds for job `id`, by its name.
inline QByteArray auftragsPapier(int id) {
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

// The main window on the region, the scripted dialogs, and what each test
// of the print tests does before and after.
class CupsFixture {
  protected:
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
        QObject::connect(&frist, &QTimer::timeout, [&] {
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

    void anfangen() {
        if (qEnvironmentVariableIsEmpty("KOL_CUPS_DIR"))
            QSKIP("kein privater CUPS-Dienst: nur über tests/drucker/mit-cups.sh");
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        QVERIFY(ordner.isValid());
    }
    void vorbereiten() {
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
    void aufraeumen() {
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
};
