// The main window closed by the window manager (its close box, Alt+F4) or
// by SIGTERM while another window, a wait or a question is open. Each case
// runs the main window as the program does, in a child process whose exit
// status shows a crash; the child tells what it was asked.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../Prozesszustand.h"
#include "../layout/LayoutFixture.h"
#include "../lists/ListenDatei.h"
#include "app/FensterVerbinden.h"
#include "app/Kolvadin.h"
#include "app/Programm.h"
#include "common/ZelHinweis.h"
#include "editors/EditorFenster.h"
#include "exchange/KolExport.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutDatei.h"
#include "lists/ListenFokus.h"
#include "memberships/MglZeile.h"
#include "platform/Ending.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/TempFiles.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"
#include "platform/print/PdfOutput.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/FocusFrame.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/QtDialogs.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"

namespace {

void melden(const QString& zeile) {
    std::printf("%s\n", qPrintable(zeile));
    std::fflush(stdout);
}

// Runs `schritt` once `bedingung` holds, looked at every 10 ms.
void sobald(std::function<bool()> bedingung, std::function<void()> schritt) {
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, bedingung, schritt] {
        if (!bedingung()) return;
        t->stop();
        t->deleteLater();
        schritt();
    });
    t->start();
}

// Another window of the program than `haupt` is shown (a busy notice is none).
bool fensterOffen(const QWidget* haupt) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != haupt && w->isVisible() && w->isWindow() && !qobject_cast<ZelHinweis*>(w) &&
            w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return true;
    return false;
}

bool sichtbar(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return true;
    return false;
}

void befehl(Kolvadin* k, const QString& name) {
    for (QAction* a : k->findChildren<QAction*>())
        if (a->objectName() == name) {
            a->trigger();
            return;
        }
    melden(QStringLiteral("kein Befehl ") + name);
}

// A socket that takes connections and never answers: a frozen print server.
struct StummerDienst {
    QString pfad;
    int fd = -1;
    explicit StummerDienst(const QString& p) : pfad(p) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray n = QFile::encodeName(pfad);
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", n.constData());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~StummerDienst() {
        if (fd >= 0) ::close(fd);
    }
};

// A print server at `pfad` that answers every connection one byte every
// 30 ms, as over a network that barely moves: no answer is ever whole in
// time.
class TropfenderDienst {
  public:
    explicit TropfenderDienst(const QString& pfad) : dienst_(pfad) {
        if (dienst_.fd >= 0) t_ = std::thread([this] { laufen(); });
    }
    ~TropfenderDienst() {
        ende_ = true;
        if (t_.joinable()) t_.join();
    }
    bool bereit() const { return dienst_.fd >= 0; }
    const QString& pfad() const { return dienst_.pfad; }

  private:
    void laufen() {
        const QByteArray antwort =
            "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 4000\r\n\r\n" +
            QByteArray(4000, 'x');
        std::vector<std::pair<int, qsizetype>> offen;  // connection, bytes sent
        while (!ende_) {
            std::vector<pollfd> p{{dienst_.fd, POLLIN, 0}};
            for (const auto& [fd, n] : offen) p.push_back({fd, POLLIN, 0});
            ::poll(p.data(), p.size(), 30);
            std::vector<std::pair<int, qsizetype>> bleiben;
            for (size_t i = 0; i < offen.size(); ++i) {
                auto [fd, n] = offen[i];
                char puffer[4096];
                bool zu = (p[i + 1].revents & (POLLHUP | POLLERR)) != 0;
                if (!zu && (p[i + 1].revents & POLLIN)) zu = ::read(fd, puffer, sizeof puffer) <= 0;
                if (!zu && n < antwort.size())
                    zu = ::send(fd, antwort.constData() + n++, 1, MSG_NOSIGNAL) != 1;
                if (zu)
                    ::close(fd);
                else
                    bleiben.emplace_back(fd, n);
            }
            offen = std::move(bleiben);
            if (p[0].revents & POLLIN) {
                const int c = ::accept4(dienst_.fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) offen.emplace_back(c, 0);
            }
        }
        for (const auto& [fd, n] : offen) ::close(fd);
    }
    StummerDienst dienst_;
    std::atomic<bool> ende_{false};
    std::thread t_;
};

// What the waits wait for: a silent print server at `socket`, and another
// program that holds `datei` alone.
struct Warten {
    StummerDienst dienst;
    db::SoleLock allein;
    Warten(const QString& socket, const QString& datei) : dienst(socket), allein(datei) {}
    bool bereit() const { return dienst.fd >= 0 && allein.held(); }
    // The environment of a child that prints through the silent server.
    QProcessEnvironment druckdienst() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("CUPS_SERVER"), dienst.pfad);
        return env;
    }
};

// Every row of the club file's tables, in order: what a run must not change.
QString inhalt(const QString& datei) {
    auto c = db::Connection::open(datei, db::FileKind::ClubDatabase);
    QString alles;
    for (const char* tabelle :
         {"Vereinsliste", "Schuetzendaten", "Mitgliedschaft", "StartBerecht"}) {
        db::Recordset rs(*c, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabelle));
        for (; !rs.eof(); rs.moveNext())
            for (int i = 0; i < rs.fieldCount(); ++i) alles += rs.value(i).toString() + u'|';
        alles += u'\n';
    }
    c->close();
    return alles;
}

QStringList dateienIn(const QString& ordner) {
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The program's own windows as a test finds them.
template <typename T>
T* fenster(const char* name = nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w);
            t && w->isVisible() && (!name || w->objectName() == name))
            return t;
    return nullptr;
}

// The window shown and its opening done: no wait of the program runs (the
// editor handles pending events while it opens; a close request that comes
// then is rightly carried out after that wait, not at once).
template <typename T>
T* fertig(const char* name = nullptr) {
    return ui::waiting() ? nullptr : fenster<T>(name);
}

// A window whose list of rows is one Tab stop with its frame (ListenFokus),
// a cell with the dotted focus frame and two buttons; destroyed child by
// child in the order `folge` names (r: rows, l: the list's frame, b:
// buttons, z: the cell), the focus moving to what is left after each.
void stueckweise(const QString& folge) {
    QWidget fenster;
    auto* rahmen = new QWidget(&fenster);
    std::vector<ZeilenSteuerung*> zeilen;
    for (int i = 0; i < 4; ++i) {
        auto* z = new MglZeile(rahmen);
        z->setGeometry(0, i * 20, 200, 20);
        zeilen.push_back(z);
    }
    std::vector<QPointer<ZeilenSteuerung>> gehalten(zeilen.begin(), zeilen.end());
    auto* knopf1 = new QPushButton(QStringLiteral("a"), rahmen);
    auto* knopf2 = new QPushButton(QStringLiteral("b"), &fenster);
    auto* zelle = new QLabel(QStringLiteral("z"), &fenster);
    zelle->setFocusPolicy(Qt::StrongFocus);
    ui::showFocusFrame(zelle);
    auto* fokus =
        new ListenFokus(zeilen, zeilen[0], [gehalten]() -> QWidget* { return gehalten[1].data(); });
    fenster.show();
    fenster.activateWindow();
    QApplication::setActiveWindow(&fenster);
    zeilen[0]->setFocus();
    fokus->zeigen();
    std::vector<QPointer<QWidget>> reihe;
    for (const QChar c : folge) {
        if (c == u'r')
            for (ZeilenSteuerung* z : zeilen) reihe.emplace_back(z);
        if (c == u'l') reihe.emplace_back(fokus);
        if (c == u'b') reihe.insert(reihe.end(), {knopf1, knopf2});
        if (c == u'z') reihe.emplace_back(zelle);
    }
    const std::vector<QPointer<QWidget>> alle = reihe;
    for (QPointer<QWidget>& w : reihe) {
        delete w.data();
        // The focus goes round what is left: each control gives it up.
        for (const QPointer<QWidget>& rest : alle)
            if (rest && rest->focusPolicy() != Qt::NoFocus) {
                rest->setFocus();
                QCoreApplication::processEvents();
            }
    }
}

// Says "bereit" once a file matching `muster` that was not there before is
// in `ordner`: a thread watches, since a run holds the event loop (as long
// as the parent waits for the child's end).
void bereitBeiNeuer(const QString& ordner, const QString& muster) {
    const QStringList da = QDir(ordner).entryList({muster});
    std::thread([ordner, muster, da] {
        for (int i = 0; i < 12000; ++i) {
            if (QDir(ordner).entryList({muster}) != da) {
                melden(QStringLiteral("bereit"));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }).detach();
}

// Clicks, from the main loop, the button `name` of the window showing it.
void klickenIm(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = w->findChild<QAbstractButton*>(name); b && w->isVisible())
            QTimer::singleShot(0, b, &QAbstractButton::click);
}

// The memberships window goes with the focus where `art` puts it, deleted
// (as its close does, later) or closed by the window manager.
void mitgliedschaftenWeg(const QString& art) {
    QWidget* w = fenster<QWidget>("ZelMitgliedStart");
    w->activateWindow();
    QApplication::setActiveWindow(w);
    const auto fokus = [w](const char* name) {
        if (auto* c = w->findChild<QWidget*>(name)) c->setFocus();
    };
    if (art == QStringLiteral("liste-knopf")) {
        fokus("MglZeile_0");
        fokus("CmdMglNeu");
    } else if (art == QStringLiteral("knopf-liste")) {
        fokus("CmdEnde");
        fokus("MglZeile_0");
    } else if (art == QStringLiteral("startrechte-knopf")) {
        fokus("StBZeile_1");
        fokus("CmdHelp");
    } else {
        fokus("MglZeile_0");
    }
    const QWidget* f = QApplication::focusWidget();
    melden(QStringLiteral("Fokus: ") + (f ? f->objectName() : QString()));
    const QPointer<QWidget> weg(w);
    if (art == QStringLiteral("schliessen")) {
        ui::closeAsWindowManager(w->windowHandle());
    } else {
        // Child by child, as the window system leaves the focus where it
        // was: the frames go first (the one with the focus first), each
        // with its rows, buttons and list frame, then the window.
        QList<QWidget*> rahmen{w->findChild<QWidget*>("MglRahmen"),
                               w->findChild<QWidget*>("StBRahmen")};
        if (art.startsWith(QStringLiteral("startrechte"))) std::swap(rahmen[0], rahmen[1]);
        for (QWidget* r : rahmen) delete r;
        w->deleteLater();
    }
    sobald([weg] { return !weg; },
           [] {
               melden(QStringLiteral("weg"));
               QCoreApplication::exit(0);
           });
}

// A field of the editor open with "XYZ" typed into it; before that, the
// club editor's close box on such a field.
void feldOffen(EditorFenster* e, const QString& fall) {
    const qint16 feld = fall == QStringLiteral("feld-schuetze") ? 2 : 5;
    if (fall != QStringLiteral("feld-neu")) e->FeldBearbeiten(feld);
    QTest::keyClicks(e->Eingabefeld, QStringLiteral("XYZ"));
    if (fall == QStringLiteral("feld-verein")) {
        ui::closeAsWindowManager(e->windowHandle());
        const bool wieEscape = e->isVisible() && !e->Eingabefeld->isVisible() && e->Blaettermodus();
        melden(wieEscape ? QStringLiteral("Schliessen: wie Escape")
                         : QStringLiteral("Schliessen: anders"));
        e->FeldBearbeiten(feld);
        QTest::keyClicks(e->Eingabefeld, QStringLiteral("XYZ"));
    }
    melden(QStringLiteral("bereit"));
}

// The old program's file as the reader gives it, except that one table
// says it holds a row more than can be read: its copy asks whether to take
// what was read.
class StartJetKuerzer : public jet::TableSource {
  public:
    explicit StartJetKuerzer(const QString& pfad) : jet_(pfad) {}
    std::vector<db::TableDef> tables() override { return jet_.tables(); }
    void readRows(const db::TableDef& t, const jet::RowSink& sink) override {
        jet_.readRows(t, sink);
    }
    qint64 storedRows(const db::TableDef& t) override {
        const qint64 n = jet_.storedRows(t);
        return t.name == QStringLiteral("Shippers") ? n + 1 : n;
    }

  private:
    jet::MdbReader jet_;
};

// The old program's disciplines file as the reader gives it: one discipline
// and one class, in the current layout.
class StartJetWkak : public jet::TableSource {
  public:
    std::vector<db::TableDef> tables() override {
        return {ZelModul::DisziplinenTabelle(), ZelModul::AltersklassenTabelle()};
    }
    void readRows(const db::TableDef& t, const jet::RowSink& sink) override {
        jet::Row r;
        for (const db::ColumnDef& c : t.columns)
            r.push_back(c.type == db::FieldType::Text    ? QVariant(QStringLiteral("A"))
                        : c.type == db::FieldType::YesNo ? QVariant(false)
                                                         : QVariant(1));
        sink(r);
    }
};

// Tells every question asked and answers it as its closing without a
// button would: no replacement is ever agreed to here.
class AlleAbgelehnt : public ui::DialogService {
  public:
    ui::Answer message(const QString& text, ui::Buttons buttons, ui::Icon, const QString&,
                       ui::Answer) override {
        melden(QStringLiteral("Frage: ") + QString(text).replace(QStringLiteral("\r\n"), " "));
        return ui::cancellingAnswer(buttons);
    }
    QString openFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFile(const QString&, const QString&, const QString&, const QString&,
                     bool) override {
        return {};
    }
    QString folder(const QString&, const QString&) override { return {}; }
    bool color(const QString&, long&) override { return false; }
    bool font(const QString&, ui::FontChoice&) override { return false; }
};

// The start with the old program's disciplines file whose reading child
// stops at its first rows and is seen so: then Escape on the notice
// ("escape"), its close box ("schliessen"), nothing ("nie": the limit is
// shortened then, as the child outlasts any), or SIGCONT at once ("weiter",
// under the usual limit). Tells the notice as the reading begins; "bereit"
// once the main window is up.
void startMitAngehaltenerWkak(const QString& wie) {
    jet::openSource = [](const QString&) { return std::make_unique<StartJetWkak>(); };
    // In the reading child, once.
    jet::stepHook = [angehalten = false](const char* schritt) mutable {
        if (std::strcmp(schritt, "copying") == 0) {
            const ZelHinweis* h = fenster<ZelHinweis>();
            melden(h ? QStringLiteral("Hinweis: ") + h->Zeile1->text() + u'|' + h->Zeile3->text()
                     : QStringLiteral("kein Hinweis"));
        }
        if (angehalten || std::strcmp(schritt, "rows") != 0) return;
        angehalten = true;
        ::raise(SIGSTOP);
    };
    jet::watchHook = [wie, gesehen = false](pid_t pid) mutable {
        if (gesehen || prozessZustand(pid) != 'T') return;
        gesehen = true;
        melden(QStringLiteral("Leser angehalten"));
        if (wie == QStringLiteral("weiter")) ::kill(pid, SIGCONT);
        if (wie == QStringLiteral("nie")) jet::idleLimitMs = 1000;
        if (wie == QStringLiteral("escape"))
            if (ZelHinweis* h = fenster<ZelHinweis>())
                QCoreApplication::postEvent(
                    h, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // As the window manager's request comes: in the wait's next look at events.
        if (wie == QStringLiteral("schliessen"))
            if (ZelHinweis* h = fenster<ZelHinweis>())
                QTimer::singleShot(0, h, [h] { ui::closeAsWindowManager(h->windowHandle()); });
    };
    sobald([] { return fenster<Kolvadin>() != nullptr; },
           [] {
               melden(QStringLiteral("Disziplinen: %1").arg(ZelModul::DisziplinenAnzahl));
               melden(QStringLiteral("bereit"));
           });
}

// Waits, at a known point of the start, for the parent's SIGTERM (as long
// as the parent waits for the child's end).
void startAufEnde() {
    for (int i = 0; i < 12000 && !platform::endRequested(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The program's start as main() runs it, in a home of its own; "bereit"
// marks the moment SIGTERM is to meet: before anything ("start-sofort"),
// once the disciplines file's conversion has made its new file
// ("start-wkak"), while a Jet file given as the start file is being copied
// ("start-jet"), or while the question about that copy is open
// ("start-jet-frage").
// Tells when the main window comes on the screen.
class HauptfensterGezeigt : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && o->isWindowType() &&
            static_cast<QWindow*>(o)->title().startsWith(QStringLiteral("Kolvadinwerk")) &&
            static_cast<QWindow*>(o)->isExposed() && !gemeldet_) {
            gemeldet_ = true;
            melden(QStringLiteral("Hauptfenster gezeigt"));
        }
        return false;
    }

  private:
    bool gemeldet_ = false;
};

void startKind(const QString& fall) {
    platform::catchEndRequest();
    ui::watchEndRequests();
    HauptfensterGezeigt gezeigt;
    qApp->installEventFilter(&gezeigt);
    ui::QtDialogs qt;
    ui::setStandardDialogs(&qt);
    AlleAbgelehnt abgelehnt;
    if (fall.startsWith(QStringLiteral("start-wkakjet-"))) {
        ui::setDialogs(&abgelehnt);
        startMitAngehaltenerWkak(fall.mid(14));
    }
    ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
    FensterVerbinden();
    if (fall == QStringLiteral("start-sofort")) {
        melden(QStringLiteral("bereit"));
        startAufEnde();
    } else if (fall == QStringLiteral("start-wkak")) {
        const QString neu =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
            QStringLiteral("/Zelvon/Datenbanken/wkakAllgem.pro.neu");
        db::faultHook = [neu, gemeldet = false](const char*) mutable {
            if (gemeldet || !QFileInfo::exists(neu)) return;
            gemeldet = true;
            melden(QStringLiteral("bereit"));
            startAufEnde();
        };
    } else if (fall == QStringLiteral("start-jet")) {
        // In the child that reads the file: it says so half way and then
        // stays there until the program ends it (as long as the parent
        // waits for the program).
        jet::stepHook = [gemeldet = false](const char* schritt) mutable {
            if (gemeldet || std::strcmp(schritt, "rows") != 0) return;
            gemeldet = true;
            melden(QStringLiteral("bereit"));
            std::this_thread::sleep_for(std::chrono::seconds(60));
        };
    } else if (fall == QStringLiteral("start-jet-frage")) {
        jet::openSource = [](const QString& p) { return std::make_unique<StartJetKuerzer>(p); };
        sobald(
            [] {
                const QMessageBox* b = fenster<QMessageBox>();
                return b && b->text().contains(QStringLiteral("gelesenen Zeilen übernommen"));
            },
            [] { melden(QStringLiteral("bereit")); });
    }
    const int status = ProgrammLaufen(qEnvironmentVariable("KOL_DATEI"));
    melden(QStringLiteral("status %1").arg(status));
}

// What a start left in `ordner` and below that it only makes for a while.
QStringList startReste(const QString& ordner) {
    QStringList reste;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        for (const char* endung : {".neu", "-journal", ".ldb", ".jetneu", ".jet", ".alt"})
            if (f.endsWith(QLatin1String(endung))) reste << f.mid(ordner.size() + 1);
        if (f.contains(QStringLiteral("/laufend/"))) reste << f.mid(ordner.size() + 1);
    }
    return reste;
}

// The main window `k` prints the club questionnaire ("Drucken → Fragebogen
// Verein") through a print server that trickles; its close box is used
// during the print's wait, as soon as the wait has begun ("tropfen-sofort")
// or once the wait's notice shows ("tropfen-hinweis"), or as the wait ends
// in the message, which then blocks the window ("tropfen-meldung"). The
// message that the server does not answer, a real message box with its own
// loop, is confirmed with OK as soon as it shows. The window closes after
// it ("zu") and the program ends by itself: the test waits for that end
// as long as a busy machine takes.
void getropftDrucken(Kolvadin* k, const QString& fall) {
    auto druckt = std::make_shared<bool>(false);
    sobald(
        [fall, druckt] {
            if (!*druckt || !ui::waiting() || fall == QStringLiteral("tropfen-meldung"))
                return false;
            if (fall == QStringLiteral("tropfen-sofort")) return true;
            const ZelHinweis* h = fenster<ZelHinweis>();
            return h && h->Zeile1->text() == QStringLiteral("Warten auf den Druckdienst");
        },
        [k] {
            ui::closeAsWindowManager(k->windowHandle());
            melden(k->isHidden() ? QStringLiteral("zu im Warten")
                                 : QStringLiteral("offen nach dem Schliessen"));
        });
    sobald(
        [] {
            const QMessageBox* b = fenster<QMessageBox>();
            return b && b->text().contains(QStringLiteral("Der Druckdienst antwortet nicht"));
        },
        [k, fall] {
            melden(QStringLiteral("Meldung"));
            if (fall == QStringLiteral("tropfen-meldung")) {
                ui::closeAsWindowManager(k->windowHandle());
                melden(k->isHidden() ? QStringLiteral("zu vor der Meldung")
                                     : QStringLiteral("offen nach dem Schliessen"));
            }
            fenster<QMessageBox>()->button(QMessageBox::Ok)->click();
        });
    *druckt = true;
    befehl(k, QStringLiteral("MnuDruckLeer"));
}

// Each ends the program as a desktop session that ends does: SIGTERM, Ctrl+C
// in a terminal, a terminal that closes.
constexpr int kEndeSignale[] = {SIGTERM, SIGINT, SIGHUP};

// The Qt dialogs, with the file to make chosen at once.
class NeueDateiGewaehlt : public ui::QtDialogs {
  public:
    QString saveFile(const QString&, const QString&, const QString&, const QString&,
                     bool) override {
        return qEnvironmentVariable("KOL_NEU");
    }
};

// "Datei → Neu" on a name that holds a file: the main window's close box
// is used while the question whether to delete it is open, which is then
// answered "Ja". The program ends after the answer, as after every other
// ("zu"), by itself: the test waits for that end.
void neuMitFrage(Kolvadin* k) {
    sobald(
        [] {
            const QMessageBox* b = fenster<QMessageBox>();
            return b && b->text().contains(QStringLiteral("löschen?"));
        },
        [k] {
            ui::closeAsWindowManager(k->windowHandle());
            melden(k->isHidden() ? QStringLiteral("zu in der Frage")
                                 : QStringLiteral("offen in der Frage"));
            fenster<QMessageBox>()->button(QMessageBox::Yes)->click();
        });
    befehl(k, QStringLiteral("MnuDateiNeu"));
}

struct Ergebnis {
    bool beendet = false;  // ended within the deadline
    bool normal = false;   // by its own end, not by a signal
    int status = -1;
    QStringList zeilen;
    qint64 nachSignalMs = -1;
};

}  // namespace

class TestSchliessen : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir ordner;
    QString datei;
    QString datei2;

    // A child that runs `fall`; `bereit`: the line after which the parent
    // sends SIGTERM (empty: none). Several run side by side.
    struct Kind {
        QProcess p;
        QString bereit;
        int signal = SIGTERM;  // sent once `bereit` was read
    };
    std::unique_ptr<Kind> starten(const QString& fall, const QString& bereit = QString(),
                                  const QProcessEnvironment& mehr = QProcessEnvironment()) {
        auto k = std::make_unique<Kind>();
        k->bereit = bereit;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOL_FALL"), fall);
        env.insert(QStringLiteral("KOL_DATEI"), datei);
        for (const QString& n : mehr.keys()) env.insert(n, mehr.value(n));
        k->p.setProcessEnvironment(env);
        k->p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        k->p.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("tst_schliessen"), QStringLiteral("kind")});
        return k;
    }
    // SIGTERM met a run: the program ended by itself with 0 and asked
    // nothing unexpected. Its end in time is what the status tells: what
    // still holds the program 5 s after the signal ends with the emergency
    // exit's 143, and a bound of the test's own below that would fail a
    // busy machine rather than the program.
    static void endetZuegig(const Ergebnis& e) {
        const QString was = QString::number(e.nachSignalMs) + " ms: " + e.zeilen.join(u'|');
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(was));
        QVERIFY2(e.nachSignalMs >= 0, qPrintable(was));
        QVERIFY2(e.zeilen.filter(QStringLiteral("unerwartet")).isEmpty(), qPrintable(was));
    }
    Ergebnis abwarten(Kind& k) {
        QProcess& p = k.p;
        Ergebnis e;
        if (!p.waitForStarted(60000)) return e;
        QElapsedTimer uhr;
        QByteArray gelesen;
        if (!k.bereit.isEmpty()) {
            uhr.start();
            // Deadlines only against a hang: a busy machine may take long to
            // get there, and what is timed is the end after the signal.
            while (!gelesen.contains(k.bereit.toUtf8()) && uhr.elapsed() < 60000 &&
                   p.state() == QProcess::Running) {
                gelesen += p.readAllStandardOutput();
                if (!gelesen.contains(k.bereit.toUtf8()) && p.waitForReadyRead(100))
                    gelesen += p.readAllStandardOutput();
            }
            if (gelesen.contains(k.bereit.toUtf8())) {
                uhr.restart();
                ::kill(pid_t(p.processId()), k.signal);
            }
        }
        e.beendet = p.waitForFinished(60000);
        if (!e.beendet) {
            p.kill();
            p.waitForFinished(2000);
        }
        if (uhr.isValid()) e.nachSignalMs = uhr.elapsed();
        gelesen += p.readAllStandardOutput();
        e.normal = p.exitStatus() == QProcess::NormalExit;
        e.status = p.exitCode();
        e.zeilen = QString::fromUtf8(gelesen).split(u'\n');
        return e;
    }
    // The copy of the club file that another program holds alone.
    QProcessEnvironment gesperrt() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("KOL_DATEI"), datei2);
        return env;
    }

  private slots:
    void initTestCase() {
        // A child works on the files its parent names: some end without
        // their destructors, which would leave a folder of their own.
        if (!qEnvironmentVariable("KOL_FALL").isEmpty()) {
            ordner.remove();
            return;
        }
        const QString vorlage = ordner.filePath(QStringLiteral("Vorlage.kol"));
        {
            ListenDatei d(vorlage);
            d.bonnKiel();
        }
        // A copy this process never opened: only the tests' own hold is on it.
        datei = ordner.filePath(QStringLiteral("Verein.kol"));
        QVERIFY(QFile::copy(vorlage, datei));
        datei2 = ordner.filePath(QStringLiteral("Verein2.kol"));
        QVERIFY(QFile::copy(vorlage, datei2));
    }

    // Each kind of window: the main window's close box closes it by its own
    // rules (the designer asks), then the program ends as on "Datei → Ende".
    void hauptfensterMitFenster() {
        struct Fall {
            const char* name;
            const char* befehl;
            QString frage;  // the one question asked, or none
        };
        const Fall faelle[] = {
            {"designer", "MnuEinForm_0", QStringLiteral("Änderungen speichern?")},
            {"club list options", "MnuDruckVListe", {}},
            {"shooter list options", "MnuDruckSListe", {}},
            {"club search", "MnuAnzeigeSucheV", {}},
            {"disciplines", "MnuEinstellAK", {}},
            {"directories", "MnuEinstellVerzeichnis", {}},
            {"colours", "MnuEinstellFarbe", {}},
            {"shooter editor", "MnuBearbSchAktuell", {}},
            {"club editor", "MnuBearbVAktuell", {}},
            // The shooter editor waits for the memberships window it opened.
            {"memberships", "Mitgliedschaften", {}},
            // Without a print server it says so first.
            {"printer choice", "MenüEinstellDrucker", QStringLiteral("Es läuft kein Druckdienst")},
            {"info", "MnuInfoInfo", {}},
        };
        std::vector<std::unique_ptr<Kind>> kinder;
        for (const Fall& f : faelle) kinder.push_back(starten(QString::fromUtf8(f.befehl)));
        for (size_t i = 0; i < kinder.size(); ++i) {
            const Fall& f = faelle[i];
            const Ergebnis e = abwarten(*kinder[i]);
            const QByteArray was = QByteArray(f.name) + ": " + e.zeilen.join(u'|').toUtf8();
            QVERIFY2(e.beendet && e.normal && e.status == 0, was.constData());
            QVERIFY2(e.zeilen.contains(QStringLiteral("zu")), was.constData());
            const QStringList fragen = e.zeilen.filter(QStringLiteral("Frage: "));
            QVERIFY2(fragen.size() == (f.frage.isEmpty() ? 0 : 1), was.constData());
            if (!f.frage.isEmpty())
                QVERIFY2(fragen[0].startsWith("Frage: " + f.frage), was.constData());
            QVERIFY2(e.zeilen.filter(QStringLiteral("unerwartet")).isEmpty(), was.constData());
        }
    }

    // The close box during a wait: carried out after it, never in it. The
    // print server is silent; another program holds the club file alone.
    void hauptfensterWaehrendWarten() {
        const Warten warten(ordner.filePath(QStringLiteral("stumm.sock")), datei2);
        QVERIFY(warten.bereit());
        auto druckdienst = starten(QStringLiteral("druckdienst"), QString(), warten.druckdienst());
        auto sperre = starten(QStringLiteral("sperre"), QString(), gesperrt());

        Ergebnis e = abwarten(*druckdienst);
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(e.zeilen.join(u'|')));
        QVERIFY2(!e.zeilen.filter(QStringLiteral("Der Druckdienst antwortet nicht")).isEmpty(),
                 qPrintable(e.zeilen.join(u'|')));
        QVERIFY(e.zeilen.contains(QStringLiteral("offen nach dem Schliessen")));

        e = abwarten(*sperre);
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(e.zeilen.join(u'|')));
        QVERIFY2(!e.zeilen.filter(QStringLiteral("verwendet")).isEmpty(),
                 qPrintable(e.zeilen.join(u'|')));
        QVERIFY(e.zeilen.contains(QStringLiteral("offen nach dem Schliessen")));
    }

    // The close box used while "Datei → Neu" asks whether to delete the file
    // of the chosen name, answered "Ja": the new file is made, and the close
    // is carried out after the answer; the new club's editor closes by its
    // own rules (nothing typed: it goes), and the program ends.
    void schliessenWaehrendNeuFrage() {
        const QString neu = ordner.filePath(QStringLiteral("neu-frage.kol"));
        QFile::remove(neu);
        QVERIFY(QFile::copy(datei, neu));
        QProcessEnvironment env;
        env.insert(QStringLiteral("KOL_NEU"), neu);
        auto kind = starten(QStringLiteral("neu-frage"), QString(), env);
        const Ergebnis e = abwarten(*kind);
        const QString was = e.zeilen.join(u'|');
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(was));
        QVERIFY2(e.zeilen.contains(QStringLiteral("offen in der Frage")), qPrintable(was));
        QVERIFY2(e.zeilen.contains(QStringLiteral("zu")), qPrintable(was));
        QVERIFY2(!QFileInfo::exists(db::lockPath(neu)), qPrintable(was));
        auto c = db::Connection::open(neu, db::FileKind::ClubDatabase);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Vereinsliste")).toInt(), 0);
    }

    // SIGTERM ends the program as "Datei → Ende", during a wait and with a
    // question open, by itself before its emergency exit; the question
    // answers as Escape.
    // The designer closes by its rules (its question is answered here as the
    // scripted No); the shooter editor hides the main window.
    void sigterm() {
        const Warten warten(ordner.filePath(QStringLiteral("stumm2.sock")), datei2);
        QVERIFY(warten.bereit());
        const QString bereit = QStringLiteral("bereit");
        std::vector<std::pair<QString, std::unique_ptr<Kind>>> kinder;
        kinder.emplace_back("term-druckdienst",
                            starten("term-druckdienst", bereit, warten.druckdienst()));
        kinder.emplace_back("term-sperre", starten("term-sperre", bereit, gesperrt()));
        for (const char* fall : {"term-frage", "term-MnuEinForm_0", "term-MnuBearbSchAktuell"})
            kinder.emplace_back(fall, starten(QString::fromLatin1(fall), bereit));
        for (auto& [fall, kind] : kinder) {
            const Ergebnis e = abwarten(*kind);
            QVERIFY2(e.beendet && e.normal && e.status == 0 && e.nachSignalMs >= 0,
                     qPrintable(fall + QStringLiteral(", %1 ms: ").arg(e.nachSignalMs) +
                                e.zeilen.join(u'|')));
            if (fall == QStringLiteral("term-frage"))
                QVERIFY(e.zeilen.contains(QStringLiteral("Antwort: Nein")));
        }
    }

    // A window going while a control of it has the focus: no helper that
    // watches the focus reaches what has gone. The memberships window goes,
    // inside the shooter editor's wait for it, with the focus in its list
    // and on a button in several orders; a window with a list frame and a
    // focus frame goes child by child. The children overwrite freed memory,
    // so that a touch of it shows.
    void fensterGehtMitFokus() {
        QStringList faelle;
        for (const char* f :
             {"liste", "liste-knopf", "knopf-liste", "startrechte-knopf", "schliessen"})
            faelle << QStringLiteral("fokus-") + QLatin1String(f);
        for (const char* f : {"rblz", "blrz", "lrbz", "zbrl", "brzl"})
            faelle << QStringLiteral("stueckweise-") + QLatin1String(f);
        QProcessEnvironment env;
        env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
        std::vector<std::unique_ptr<Kind>> kinder;
        for (const QString& f : faelle) kinder.push_back(starten(f, QString(), env));
        for (size_t i = 0; i < kinder.size(); ++i) {
            const Ergebnis e = abwarten(*kinder[i]);
            const QString was = faelle[int(i)] + QStringLiteral(": ") + e.zeilen.join(u'|');
            QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("weg")), qPrintable(was));
        }
    }

    // SIGTERM, SIGINT or SIGHUP with a changed field open in the club editor, the shooter
    // editor, and a new club's editor right after "Datei → Neu": the field
    // answers as Escape, nothing is stored, and the program ends as on
    // "Datei → Ende", with 0 and without its lock file. The close box on an
    // open field acts as Escape there and the window stays.
    void sigtermImFeld() {
        struct Fall {
            QString name, datei, neu, vorher;
        };
        std::vector<Fall> faelle;
        std::vector<std::unique_ptr<Kind>> kinder;
        for (const char* f : {"feld-verein", "feld-schuetze", "feld-neu"})
            for (const int signal : kEndeSignale) {
                const QString stamm = QLatin1String(f) + QString::number(signal);
                Fall fall{QString::fromLatin1(f),
                          ordner.filePath(stamm + ".kol"),
                          ordner.filePath(stamm + "-neu.kol"),
                          {}};
                QFile::remove(fall.datei);
                QVERIFY(QFile::copy(datei, fall.datei));
                fall.vorher = inhalt(fall.datei);
                QProcessEnvironment env;
                env.insert(QStringLiteral("KOL_DATEI"), fall.datei);
                env.insert(QStringLiteral("KOL_NEU"), fall.neu);
                kinder.push_back(starten(fall.name, QStringLiteral("bereit"), env));
                kinder.back()->signal = signal;
                faelle.push_back(fall);
            }
        for (size_t i = 0; i < kinder.size(); ++i) {
            const Fall& f = faelle[i];
            const Ergebnis e = abwarten(*kinder[i]);
            const QString was = f.name + QStringLiteral(", signal %1: ").arg(kinder[i]->signal) +
                                e.zeilen.join(u'|');
            QVERIFY2(e.beendet && e.normal && e.status == 0 && e.nachSignalMs >= 0,
                     qPrintable(was));
            QVERIFY2(e.zeilen.filter(QStringLiteral("unerwartet")).isEmpty(), qPrintable(was));
            QVERIFY2(!QFileInfo::exists(db::lockPath(f.datei)), qPrintable(was));
            QVERIFY2(inhalt(f.datei) == f.vorher, qPrintable(was));
            if (f.name == QStringLiteral("feld-verein"))
                QVERIFY2(e.zeilen.contains(QStringLiteral("Schliessen: wie Escape")),
                         qPrintable(was));
            if (f.name == QStringLiteral("feld-neu")) {
                QVERIFY2(QFileInfo::exists(f.neu) && !QFileInfo::exists(db::lockPath(f.neu)),
                         qPrintable(was));
                auto c = db::Connection::open(f.neu, db::FileKind::ClubDatabase);
                QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Vereinsliste")).toInt(), 0);
            }
        }
    }

    // SIGTERM in the middle of a long list to "PDF-Datei" (no print server
    // listens): the run stops between pages, its unfinished file goes, and
    // the program ends with 0 by itself, before its emergency exit. A run killed outright
    // leaves the file to the start's clean-up, which removes the program's
    // own and nothing else; the emergency exit removes it itself. A pass run
    // stops between sheets: no file, and no pass is marked as printed.
    void sigtermImDruck() {
        const QString gross = ordner.filePath(QStringLiteral("Gross.kol"));
        if (!QFileInfo::exists(gross)) {
            ListenDatei d(gross);
            d.c->begin();
            const int a = d.verein(QStringLiteral("Bonn")), b = d.verein(QStringLiteral("Kiel"));
            for (int i = 0; i < 12000; ++i) {
                const int s = d.schuetze(QStringLiteral("Name %1").arg(i), QStringLiteral("V"));
                d.mitglied(s, a, QString::number(i));
                d.mitglied(s, b, QString::number(i));
            }
            // Bonn is everyone's home club: a pass for each.
            d.c->execute("UPDATE Mitgliedschaft SET Mgl_Stamm = 1 WHERE Mgl_Verein_ID = ?", {a});
            d.c->commit();
        }
        QProcessEnvironment env;
        env.insert(QStringLiteral("KOL_DATEI"), gross);
        env.insert(QStringLiteral("CUPS_SERVER"), ordner.filePath(QStringLiteral("keiner.sock")));
        const auto ordnerAus = [](const Ergebnis& e) {
            const QStringList z = e.zeilen.filter(QStringLiteral("ordner: "));
            return z.isEmpty() ? QString() : z[0].mid(8);
        };

        auto term = starten(QStringLiteral("druck"), QStringLiteral("bereit"), env);
        Ergebnis e = abwarten(*term);
        endetZuegig(e);
        if (QTest::currentTestFailed()) return;
        const QString ausdrucke = ordnerAus(e);
        QVERIFY2(!ausdrucke.isEmpty(), qPrintable(e.zeilen.join(u'|')));
        QVERIFY2(dateienIn(ausdrucke).isEmpty(), qPrintable(dateienIn(ausdrucke).join(u',')));

        // Killed: the file stays until the start's clean-up, which leaves a
        // file of the user's under such a name.
        const QString fremd = ausdrucke + QStringLiteral("/Eigenes.pdf.part");
        {
            QFile f(fremd);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        auto kill = starten(QStringLiteral("druck"), QStringLiteral("bereit"), env);
        kill->signal = SIGKILL;
        e = abwarten(*kill);
        QVERIFY2(e.beendet && !e.normal, qPrintable(e.zeilen.join(u'|')));
        QVERIFY2(dateienIn(ausdrucke).filter(QStringLiteral(".pdf.part")).size() == 2,
                 qPrintable(dateienIn(ausdrucke).join(u',') + ": " + e.zeilen.join(u'|')));
        db::removeLeftovers();
        QCOMPARE(dateienIn(ausdrucke), QStringList{QStringLiteral("Eigenes.pdf.part")});

        // The emergency exit of a run that did not end.
        QProcessEnvironment teil;
        teil.insert(QStringLiteral("KOL_TEIL"), ausdrucke + QStringLiteral("/Lauf.pdf.part"));
        auto not_ = starten(QStringLiteral("notausgang"), QString(), teil);
        e = abwarten(*not_);
        QVERIFY2(e.zeilen.contains(QStringLiteral("Teil weg")), qPrintable(e.zeilen.join(u'|')));
        QCOMPARE(dateienIn(ausdrucke), QStringList{QStringLiteral("Eigenes.pdf.part")});
        QFile::remove(fremd);

        // "Auswahl speichern" stops between rows: no new file, no temporary one.
        QTemporaryDir ziel;
        env.insert(QStringLiteral("KOL_ZIEL"), ziel.filePath(QStringLiteral("Auswahl.kol")));
        auto auswahl = starten(QStringLiteral("auswahl"), QStringLiteral("bereit"), env);
        e = abwarten(*auswahl);
        endetZuegig(e);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(dateienIn(ziel.path()).isEmpty(), qPrintable(dateienIn(ziel.path()).join(u',')));

        // A pass run to "PDF-Datei" stops between sheets: no file, no pass marked.
        const QString pass = ordner.filePath(QStringLiteral("Pass.lay"));
        LayoutFeld name = LayoutFixture::text(QStringLiteral("[x]"));
        name.Bindung = 22;
        QVERIFY(LayoutNeuSpeichern(pass, 4, {LayoutFixture::seite(), name}));
        // So does one whose first sheet waits to be confirmed.
        env.insert(QStringLiteral("KOL_LAYOUT"), pass);
        for (const QString& fall : {QStringLiteral("pass"), QStringLiteral("pass-einzeln")}) {
            auto paesse = starten(fall, QStringLiteral("bereit"), env);
            e = abwarten(*paesse);
            endetZuegig(e);
            if (QTest::currentTestFailed()) return;
            QCOMPARE(ordnerAus(e), ausdrucke);
            QVERIFY2(dateienIn(ausdrucke).isEmpty(),
                     qPrintable(fall + ": " + dateienIn(ausdrucke).join(u',')));
            auto c = db::Connection::open(gross, db::FileKind::ClubDatabase);
            QCOMPARE(c->scalar("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_Pass <> 0").toInt(),
                     0);
        }

        // The member report stops at a record: no report file, and the log
        // of the run before stays as it was.
        QTemporaryDir meldung;
        const QByteArray altesLog = "alt\r\n";
        {
            QFile log(meldung.filePath(QStringLiteral("Export.log")));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write(altesLog);
        }
        env.insert(QStringLiteral("KOL_EXPORT"), meldung.path());
        auto export_ = starten(QStringLiteral("export"), QStringLiteral("bereit"), env);
        e = abwarten(*export_);
        endetZuegig(e);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(dateienIn(meldung.path()), QStringList{QStringLiteral("Export.log")});
        QFile log(meldung.filePath(QStringLiteral("Export.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), altesLog);
    }

    // The close box during a print's wait on a print server that trickles
    // its answers: the message that it does not answer comes after the wait
    // with a loop of its own, and once it is confirmed, the close request
    // is carried out, in every run. Several runs side by side, the close
    // made as the wait begins, once its notice shows, and as the wait ends
    // in the message (which blocks the window: the window system drops the
    // request there, and the program takes it over).
    void schliessenWaehrendGetropftemDruck() {
        const TropfenderDienst dienst(ordner.filePath(QStringLiteral("tropfen.sock")));
        QVERIFY(dienst.bereit());
        QProcessEnvironment env;
        env.insert(QStringLiteral("CUPS_SERVER"), dienst.pfad());
        std::vector<std::pair<QString, std::unique_ptr<Kind>>> kinder;
        for (int i = 0; i < 2; ++i)
            for (const char* fall : {"tropfen-sofort", "tropfen-hinweis", "tropfen-meldung"})
                kinder.emplace_back(fall, starten(QString::fromLatin1(fall), QString(), env));
        for (auto& [fall, kind] : kinder) {
            const Ergebnis e = abwarten(*kind);
            const QString was = fall + QStringLiteral(": ") + e.zeilen.join(u'|');
            QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("offen nach dem Schliessen")), qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("Meldung")), qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("zu")), qPrintable(was));
        }
    }

    // SIGTERM, SIGINT or SIGHUP during the start, before it touched a file, while it converts
    // the disciplines file, while it copies an old program's Jet file given
    // as the start file and while it asks about that copy: the start stops
    // there and the program ends with 0 as on "Datei → Ende", by itself.
    // Nothing it began is left (no new file, journal, lock file or note of a
    // run), and the files stay as they were: the disciplines file in its
    // older form, the Jet file unchanged and unconverted.
    void sigtermBeimStart() {
        const QString jetOrdner = qEnvironmentVariable("KOL_JET_FIXTURES");
        struct Fall {
            QString name, home, datei;
            QByteArray vorher;
        };
        std::vector<Fall> faelle;
        std::vector<std::unique_ptr<Kind>> kinder;
        const auto lesen = [](const QString& pfad) {
            QFile f(pfad);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QStringList namen{QStringLiteral("sofort"), QStringLiteral("wkak")};
        if (!jetOrdner.isEmpty()) namen << QStringLiteral("jet") << QStringLiteral("jet-frage");
        for (const QString& name : namen)
            for (const int signal : kEndeSignale) {
                Fall f{name,
                       ordner.filePath(QStringLiteral("start-%1-%2").arg(name).arg(signal)),
                       {},
                       {}};
                const QString daten = f.home + QStringLiteral("/Documents/Zelvon/Datenbanken");
                QVERIFY(QDir().mkpath(daten));
                if (name == QStringLiteral("wkak")) {
                    // The disciplines file in an older form: without tenths.
                    f.datei = daten + QStringLiteral("/wkakAllgem.pro");
                    QVERIFY(QFile::copy(
                        qEnvironmentVariable("KOL_PROGRAM_DIR") + QStringLiteral("/wkakAllgem.pro"),
                        f.datei));
                    QFile::setPermissions(f.datei, QFile::ReadOwner | QFile::WriteOwner);
                    auto c = db::Connection::open(f.datei, db::FileKind::Disciplines);
                    c->execute(QStringLiteral("ALTER TABLE Disziplinen DROP COLUMN Zehntel"));
                    c->close();
                } else if (name.startsWith(QStringLiteral("jet"))) {
                    f.datei = f.home + QStringLiteral("/alt.kol");
                    QVERIFY(QFile::copy(jetOrdner + QStringLiteral("/nwind.mdb"), f.datei));
                    QFile::setPermissions(f.datei, QFile::ReadOwner | QFile::WriteOwner);
                }
                if (!f.datei.isEmpty()) f.vorher = lesen(f.datei);
                QProcessEnvironment env;
                env.insert(QStringLiteral("HOME"), f.home);
                env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.home + QStringLiteral("/.config"));
                env.insert(QStringLiteral("XDG_DATA_HOME"),
                           f.home + QStringLiteral("/.local/share"));
                env.insert(QStringLiteral("XDG_CACHE_HOME"), f.home + QStringLiteral("/.cache"));
                env.insert(QStringLiteral("KOL_DATEI"),
                           name.startsWith(QStringLiteral("jet")) ? f.datei : QString());
                kinder.push_back(
                    starten(QStringLiteral("start-") + name, QStringLiteral("bereit"), env));
                kinder.back()->signal = signal;
                faelle.push_back(f);
            }
        for (size_t i = 0; i < kinder.size(); ++i) {
            const Fall& f = faelle[i];
            const Ergebnis e = abwarten(*kinder[i]);
            const QString was = f.name + QStringLiteral(", signal %1: ").arg(kinder[i]->signal) +
                                e.zeilen.join(u'|');
            QVERIFY2(e.beendet && e.normal && e.status == 0 && e.nachSignalMs >= 0,
                     qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("status 0")), qPrintable(was));
            // Asked to end before it was up, the main window never comes on the screen.
            QVERIFY2(!e.zeilen.contains(QStringLiteral("Hauptfenster gezeigt")), qPrintable(was));
            QVERIFY2(startReste(f.home).isEmpty(),
                     qPrintable(was + QStringLiteral(": ") + startReste(f.home).join(u',')));
            if (!f.datei.isEmpty()) QVERIFY2(lesen(f.datei) == f.vorher, qPrintable(was));
            // Ended before it touched a file: no settings folder, no data.
            if (f.name == QStringLiteral("sofort"))
                QVERIFY2(!QFileInfo::exists(f.home + QStringLiteral("/.config/Zelvon9")) &&
                             QDir(f.home + QStringLiteral("/Documents/Zelvon/Datenbanken"))
                                 .isEmpty(),
                         qPrintable(was));
        }
        if (jetOrdner.isEmpty()) QSKIP("KOL_JET_FIXTURES is not set: the Jet cases did not run");
    }

    // The start with the old program's disciplines file whose reading child
    // stops (as on a disk that does not answer): the busy notice is up as
    // the reading begins, naming the file and saying that Escape ends it.
    // Escape ends the reading, so does the notice's close box, and so does
    // the limit (shortened here once the child is seen stopped) when it never
    // goes on: the start says that the file could not be read now, offers
    // nothing to replace, leaves the file byte for byte and goes on without
    // it. Let go within the limit,
    // the reading finishes and the file is converted, its original kept
    // beside it.
    void startMitAngehaltenerWkak() {
        const QByteArray jet("\0\1\0\0Standard Jet DB\0Disziplinen", 31);
        const QStringList wege{QStringLiteral("escape"), QStringLiteral("schliessen"),
                               QStringLiteral("nie"), QStringLiteral("weiter")};
        std::vector<std::unique_ptr<Kind>> kinder;
        QStringList dateien;
        for (const QString& wie : wege) {
            const QString home = ordner.filePath(QStringLiteral("wkakjet-") + wie);
            const QString daten = home + QStringLiteral("/Documents/Zelvon/Datenbanken");
            QVERIFY(QDir().mkpath(daten));
            dateien << daten + QStringLiteral("/wkakAllgem.pro");
            QFile f(dateien.last());
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(jet) == jet.size());
            f.close();
            QProcessEnvironment env;
            env.insert(QStringLiteral("HOME"), home);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
            env.insert(QStringLiteral("KOL_DATEI"), QString());
            kinder.push_back(
                starten(QStringLiteral("start-wkakjet-") + wie, QStringLiteral("bereit"), env));
        }
        const auto lesen = [](const QString& pfad) {
            QFile f(pfad);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        for (size_t i = 0; i < kinder.size(); ++i) {
            const QString& wie = wege[int(i)];
            const QString& datei = dateien[int(i)];
            const Ergebnis e = abwarten(*kinder[i]);
            const QString was = wie + QStringLiteral(": ") + e.zeilen.join(u'|');
            endetZuegig(e);
            QVERIFY2(e.zeilen.contains(QStringLiteral(
                         "Hinweis: Datei umwandeln: wkakAllgem.pro|Esc bricht das Umwandeln ab")),
                     qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("Leser angehalten")), qPrintable(was));
            QVERIFY2(e.zeilen.contains(QStringLiteral("Hauptfenster gezeigt")), qPrintable(was));
            const QStringList fragen = e.zeilen.filter(QStringLiteral("Frage: "));
            QVERIFY2(fragen.filter(QStringLiteral("leere Datei")).isEmpty() &&
                         fragen.filter(QStringLiteral("überschrieben")).isEmpty(),
                     qPrintable(was));
            const QStringList nichtGelesen =
                fragen.filter(QStringLiteral("konnte jetzt nicht gelesen werden"));
            const QStringList reste = dateienIn(QFileInfo(datei).path()).filter("wkak");
            if (wie == QStringLiteral("weiter")) {
                QVERIFY2(nichtGelesen.isEmpty(), qPrintable(was));
                QVERIFY2(e.zeilen.contains(QStringLiteral("Disziplinen: 1")), qPrintable(was));
                QCOMPARE(lesen(datei + QStringLiteral(".jet")), jet);
                QCOMPARE(reste, (QStringList{"wkakAllgem.pro", "wkakAllgem.pro.jet"}));
            } else {
                QVERIFY2(nichtGelesen.size() == 1 &&
                             nichtGelesen[0].contains(wie == QStringLiteral("nie")
                                                          ? QStringLiteral("wurde nicht beendet")
                                                          : QStringLiteral("wurde abgebrochen")),
                         qPrintable(was));
                QVERIFY2(e.zeilen.contains(QStringLiteral("Disziplinen: 0")), qPrintable(was));
                QCOMPARE(lesen(datei), jet);
                QCOMPARE(reste, QStringList{"wkakAllgem.pro"});
            }
        }
    }

    // A program started to ignore SIGHUP (nohup) keeps ignoring it; SIGINT
    // still asks it to end.
    void nohupBleibtUnberuehrt() {
        auto kind = starten(QStringLiteral("nohup"));
        const Ergebnis e = abwarten(*kind);
        const QString was = e.zeilen.join(u'|');
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(was));
        QVERIFY2(e.zeilen.contains(QStringLiteral("%1: 0").arg(SIGHUP)), qPrintable(was));
        QVERIFY2(e.zeilen.contains(QStringLiteral("%1: 1").arg(SIGINT)), qPrintable(was));
    }

    // The program in the child: the main window as main() makes it.
    void kind() {
        const QString fall = qEnvironmentVariable("KOL_FALL");
        if (fall.isEmpty()) QSKIP("runs as a child of the tests above");
        // As a program started from a terminal has them, however the tests
        // were started (a script's background job ignores SIGINT).
        for (const int s : kEndeSignale) {
            struct sigaction war {};
            if (::sigaction(s, nullptr, &war) == 0 && war.sa_handler == SIG_IGN)
                ::signal(s, SIG_DFL);
        }
        if (fall == QStringLiteral("nohup")) {
            // Started to ignore SIGHUP, as nohup starts a program.
            ::signal(SIGHUP, SIG_IGN);
            platform::catchEndRequest();
            for (const int s : {SIGHUP, SIGINT}) {
                ::raise(s);
                melden(QStringLiteral("%1: %2").arg(s).arg(platform::endRequested()));
            }
            return;
        }
        if (fall.startsWith(QStringLiteral("start-"))) return startKind(fall);
        if (fall.startsWith(QStringLiteral("stueckweise-"))) {
            stueckweise(fall.mid(12));
            melden(QStringLiteral("weg"));
            return;
        }
        if (fall == QStringLiteral("notausgang")) {
            const QString teil = qEnvironmentVariable("KOL_TEIL");
            db::TempFiles lauf(QStringLiteral("Druck"));
            QFile f;
            const int fd = lauf.create(lauf.add(teil));
            if (fd >= 0 && f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
                f.write("%PDF-1.4\n");
            f.close();
            db::abandonRuns();
            melden(QFileInfo::exists(teil) ? QStringLiteral("Teil da")
                                           : QStringLiteral("Teil weg"));
            std::_Exit(128 + SIGTERM);
        }
        const bool echt = fall == QStringLiteral("term-frage") ||
                          fall.startsWith(QStringLiteral("tropfen-")) ||
                          fall == QStringLiteral("neu-frage");
        NeueDateiGewaehlt qt;
        std::unique_ptr<ui::ScriptedDialogs> dialoge;
        if (echt)
            ui::setStandardDialogs(&qt);
        else
            dialoge = std::make_unique<ui::ScriptedDialogs>(
                [](const QString& m) { melden(QStringLiteral("unerwartet: ") + m); });
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        FensterVerbinden();
        if (fall == QStringLiteral("sperre")) db::lockWaitMs = 1500;
        if (dialoge && (fall.endsWith(QStringLiteral("druckdienst")) ||
                        fall.endsWith(QStringLiteral("sperre"))))
            dialoge->answerMessage(ui::Answer::Ok);
        if (fall.endsWith(QStringLiteral("MnuEinForm_0"))) dialoge->answerMessage(ui::Answer::No);
        if (fall == QStringLiteral("MenüEinstellDrucker")) dialoge->answerMessage(ui::Answer::Ok);
        if (fall == QStringLiteral("feld-neu"))
            dialoge->answerSaveFile(qEnvironmentVariable("KOL_NEU"));
        if (fall == QStringLiteral("auswahl"))
            dialoge->answerSaveFile(qEnvironmentVariable("KOL_ZIEL"));
        if (fall == QStringLiteral("export"))
            dialoge->answerFolder(qEnvironmentVariable("KOL_EXPORT"));
        if (fall.startsWith(QStringLiteral("pass"))) {
            dialoge->answerMessage(ui::Answer::Yes);  // all passes
            // Straight, or each sheet confirmed.
            dialoge->answerMessage(fall == QStringLiteral("pass") ? ui::Answer::No
                                                                  : ui::Answer::Yes);
        }

        auto* k = new Kolvadin(qEnvironmentVariable("KOL_DATEI"));
        k->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(k, &QObject::destroyed, qApp, [] {
            melden(QStringLiteral("zu"));
            QCoreApplication::quit();
        });
        ui::endOnTerminate(k);
        // As the window manager asks it; during a wait the window stays.
        const auto schliessen = [k] {
            ui::closeAsWindowManager(k->windowHandle());
            if (!k->isHidden()) melden(QStringLiteral("offen nach dem Schliessen"));
        };
        const auto schliessenOderBereit = [fall, schliessen] {
            if (fall.startsWith(QStringLiteral("term-")))
                melden(QStringLiteral("bereit"));
            else
                schliessen();
        };
        if (fall.endsWith(QStringLiteral("sperre"))) {
            // The opening at the first display waits for the other program,
            // with its notice.
            sobald(
                [] {
                    const ZelHinweis* h = fenster<ZelHinweis>();
                    return ui::waiting() && h &&
                           h->Zeile1->text() ==
                               QStringLiteral("Ein anderes Programm schreibt gerade");
                },
                schliessenOderBereit);
        } else if (fall.endsWith(QStringLiteral("druckdienst"))) {
            QTimer::singleShot(0, k, [k, schliessenOderBereit] {
                // In the wait for the silent server, whenever it comes.
                sobald([] { return ui::waiting(); }, schliessenOderBereit);
                befehl(k, QStringLiteral("MnuDruckStatZielPrinter"));
                befehl(k, QStringLiteral("MnuDruckStatVerein"));
            });
        } else if (fall.startsWith(QStringLiteral("tropfen-"))) {
            QTimer::singleShot(0, k, [k, fall] { getropftDrucken(k, fall); });
        } else if (fall == QStringLiteral("neu-frage")) {
            QTimer::singleShot(0, k, [k] { neuMitFrage(k); });
        } else if (fall == QStringLiteral("term-frage")) {
            QTimer::singleShot(0, k, [k] {
                QTimer::singleShot(300, k, [] { melden(QStringLiteral("bereit")); });
                const ui::Answer a = ui::msgBox(QStringLiteral("Weiter?"), ui::Buttons::YesNo,
                                                ui::Icon::Question, QStringLiteral("Frage"));
                melden(a == ui::Answer::No ? QStringLiteral("Antwort: Nein")
                                           : QStringLiteral("Antwort: andere"));
            });
        } else if (fall.startsWith(QStringLiteral("fokus-"))) {
            QTimer::singleShot(0, k, [k, fall] {
                sobald([] { return fertig<EditorFenster>() != nullptr; },
                       [fall] {
                           sobald([] { return fenster<QWidget>("ZelMitgliedStart") != nullptr; },
                                  [fall] { mitgliedschaftenWeg(fall.mid(6)); });
                           klickenIm("CmdVereineStartber");
                       });
                befehl(k, QStringLiteral("MnuBearbSchAktuell"));
            });
        } else if (fall.startsWith(QStringLiteral("feld-"))) {
            QTimer::singleShot(0, k, [k, fall] {
                sobald([] { return fertig<EditorFenster>() != nullptr; },
                       [fall] { feldOffen(fertig<EditorFenster>(), fall); });
                befehl(k, fall == QStringLiteral("feld-verein") ? QStringLiteral("MnuBearbVAktuell")
                          : fall == QStringLiteral("feld-schuetze")
                              ? QStringLiteral("MnuBearbSchAktuell")
                              : QStringLiteral("MnuDateiNeu"));
            });
        } else if (fall == QStringLiteral("druck") || fall.startsWith(QStringLiteral("pass"))) {
            QTimer::singleShot(0, k, [k, fall] {
                const QString ausdrucke = print::outputFolder();
                QDir().mkpath(ausdrucke);
                melden(QStringLiteral("ordner: ") + ausdrucke);
                if (fall == QStringLiteral("pass-einzeln"))
                    // The run waits for the first sheet to be confirmed.
                    sobald(
                        [k] {
                            const ZelUrkunde* w = ZelUrkunde::geladen();
                            return w && w->isVisible() && ui::waitsFor(k);
                        },
                        [] { melden(QStringLiteral("bereit")); });
                else
                    bereitBeiNeuer(ausdrucke, QStringLiteral("*.pdf.part"));
                if (fall.startsWith(QStringLiteral("pass"))) {
                    ZelModul::LayoutWkPass = qEnvironmentVariable("KOL_LAYOUT");
                    k->MenuesAktualisieren();
                    befehl(k, QStringLiteral("MnuDruckWkPassAlle"));
                } else {
                    befehl(k, QStringLiteral("MnuDruckStatZielPrinter"));
                    befehl(k, QStringLiteral("MnuDruckMehrMglAlle"));
                }
            });
        } else if (fall == QStringLiteral("export")) {
            QTimer::singleShot(0, k, [k] {
                QFile einstellung(ZelModul::EinstellPfad + QStringLiteral("/ZelMDM.txt"));
                if (einstellung.open(QIODevice::WriteOnly)) einstellung.write("1\r\nSND\r\n21\r\n");
                einstellung.close();
                ZelModul::ExportDateiVorhanden = true;
                k->MenuesAktualisieren();
                // Events after every record: the run is long, and SIGTERM meets it.
                KolExport::EreignisAbstandMs = 0;
                bereitBeiNeuer(qEnvironmentVariable("KOL_EXPORT"), QStringLiteral("*.unfertig"));
                sobald([] { return fenster<KolExport>() != nullptr; },
                       [] { klickenIm("CmdStart"); });
                befehl(k, QStringLiteral("MnuEx"));
            });
        } else if (fall == QStringLiteral("auswahl")) {
            QTimer::singleShot(0, k, [k] {
                bereitBeiNeuer(QFileInfo(qEnvironmentVariable("KOL_ZIEL")).path(),
                               QStringLiteral("*.tmp"));
                befehl(k, QStringLiteral("MnuSelSpeich"));
            });
        } else if (fall == QStringLiteral("Mitgliedschaften")) {
            QTimer::singleShot(0, k, [k, schliessen] {
                // Clicked from the main loop, once the editor has shown itself.
                sobald([] { return fertig<EditorFenster>() != nullptr; },
                       [schliessen] {
                           sobald([] { return sichtbar("ZelMitgliedStart"); }, schliessen);
                           klickenIm("CmdVereineStartber");
                       });
                befehl(k, QStringLiteral("MnuBearbSchAktuell"));
            });
        } else {
            QTimer::singleShot(0, k, [k, fall, schliessenOderBereit] {
                sobald([k] { return fensterOffen(k); },
                       [schliessenOderBereit] {
                           if (ZelUrkunde* d = ZelUrkunde::geladen()) {
                               // A change the closing must ask about.
                               ZelModul::LayoutFelder.push_back(LayoutFixture::text("A"));
                               d->SeiteAusgeben();
                               d->modell.Geaendert = true;
                           }
                           schliessenOderBereit();
                       });
                befehl(k, QString(fall).remove(QStringLiteral("term-")));
            });
        }
        k->show();
        QCoreApplication::exec();
        if (dialoge)
            for (const QString& m : dialoge->messages()) melden(QStringLiteral("Frage: ") + m);
    }
};

QTEST_MAIN(TestSchliessen)
#include "tst_schliessen.moc"
