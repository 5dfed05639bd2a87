/*
 * Measures memory growth from opening the printer choice repeatedly through its menu entry in the
 * main window. Each opening refreshes the menus, triggers the entry, and waits until the window is
 * exposed. It then repaints, cancels, and waits in `abklingen` until the window's deletion and the
 * print-server exchanges have ended. Resident memory and malloc's in-use heap are read before,
 * after the first opening and after the last, and the growth per later opening is printed.
 */
#include "Druckerwahl.h"

#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWindow>
#include <cstdio>

#include "Listen.h"
#include "Speicher.h"
#include "app/Kolvadin.h"
#include "layout/designer/fenster/ZelDrucker.h"
#include "platform/print/CupsQueue.h"

namespace {

// Bytes malloc has handed out and not had back, in all its arenas.
double heapMiB() { return double(mallinfo2().uordblks) / (1 << 20); }

// What the window left behind has gone: its deletion, its questions to
// the print server (each ends within its deadline).
void abklingen() {
    QElapsedTimer uhr;
    uhr.start();
    // Bounded to the answer deadline plus two seconds, so an exchange that never ends cannot hang
    // the run.
    while ((print::cups::exchangesRunning() > 0 || ZelDrucker::geladen()) &&
           uhr.elapsed() < print::cups::AnswerMs + 2000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // One last flush after the loop ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

int druckerwahlSpeicher(int mal) {
    Kolvadin* k = benchFenster();
    auto* eintrag = k->findChild<QAction*>(QStringLiteral("MenüEinstellDrucker"));
    if (!eintrag) qFatal("menu entry MenüEinstellDrucker missing");
    const auto einmal = [&] {
        k->MenuesAktualisieren();
        eintrag->trigger();
        ZelDrucker* w = ZelDrucker::geladen();
        if (!w) qFatal("the printer choice did not open");
        // Shown and painted, as the clerk sees it, then cancelled.
        QElapsedTimer uhr;
        uhr.start();
        while (!(w->windowHandle() && w->windowHandle()->isExposed()) && uhr.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w->repaint();
        w->CmdAbbruch->click();
        abklingen();
    };
    // Settles what came before, so the baseline does not count it.
    abklingen();
    const double vorher = residentMiB(), heapVorher = heapMiB();
    einmal();
    const double erste = residentMiB(), heapErste = heapMiB();
    for (int i = 1; i < mal; ++i) einmal();
    const double danach = residentMiB(), heapDanach = heapMiB();
    const auto jeÖffnung = [mal](double von, double bis) {
        // Growth per opening after the first, in KiB. For example, 11 openings with 2 MiB growth
        // give 2048/10 = 204.8 KiB; one opening gives 0.
        return mal > 1 ? (bis - von) * 1024 / (mal - 1) : 0.0;
    };
    std::printf("\n| printer choice opened %d times | before | after the first | after the last "
                "| per opening after the first |\n|---|---:|---:|---:|---:|\n",
                mal);
    std::printf("| resident memory (MiB) | %.1f | %.1f | %.1f | %.0f KiB |\n", vorher, erste, danach,
                jeÖffnung(erste, danach));
    std::printf("| heap in use (MiB) | %.1f | %.1f | %.1f | %.0f KiB |\n", heapVorher, heapErste,
                heapDanach, jeÖffnung(heapErste, heapDanach));
    std::printf("print server: %s\n", qgetenv("CUPS_SERVER").constData());
    listenEnde();
    return 0;
}
