/*
 * Measures how fast the layout designer reads the ID-card layout and builds its design page. It
 * first writes the layout to a temporary file. It installs a recording printer and dialogs that
 * print their messages, then sizes a loaded designer's window. It times reading plus zooming at
 * two zoom indexes, and after that only the page rebuild at the zoom left by the second run.
 * `messen` gives every timing the same shape: one untimed warm-up call, then the median of the
 * timed calls.
 */
#include "Designer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Layout.h"
#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/DesignZoom.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"

namespace {

double messen(int laeufe, const std::function<void()>& arbeit) {
    std::vector<double> t;
    // The first call is untimed, so one-time costs such as loading or caching stay out of the
    // median.
    arbeit();
    for (int i = 0; i < laeufe; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        arbeit();
        t.push_back(double(uhr.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    // Median by sorted position: with 21 runs it is t[10], the 11th fastest.
    return t[t.size() / 2];
}

}  // namespace

int designerBenchmark() {
    QTemporaryDir tmp;
    ui::ScriptedDialogs dialoge(
        [](const QString& m) { std::printf("dialog: %s\n", qPrintable(m)); });
    print::RecordingPrinter drucker;
    print::setPrinter(&drucker);
    const QString datei = tmp.filePath(QStringLiteral("Ausweis.lay"));
    // The layout must exist on disk before `DateiLesen` reads it in each timed run.
    LayoutNeuSpeichern(datei, 4, AusweisLayout(tmp.path()));

    Designer d;
    DesignerLaden(d);
    FensterGroesse(d, 19200, 10800);  // a maximized window on a full-HD screen
    auto lesenUndBauen = [&](int zoomIndex) {
        return messen(21, [&] {
            // Fresh copies of the file name and zoom index in each run, so whatever the calls do
            // with their arguments cannot carry over to the next run.
            QString name = datei;
            DateiLesen(d, name, 4, false);
            int index = zoomIndex;
            MenüEinstZoomFaktor_Click(d, index);
        });
    };
    const double bei100 = lesenUndBauen(2);
    // Read after the first measurement, when the layout has been loaded.
    const int felder = ZelModul::FeldAnzahl();
    const double bei300 = lesenUndBauen(5);
    // Read after the second measurement, so the printed factor is the one index 5 left in
    // `d.Zoom`.
    const float zoom = d.Zoom;
    // Runs at the zoom that index 5 left behind, so it matches the second row of the table.
    const double nurBau = messen(21, [&] { SeiteAusgeben(d); });

    std::printf("ID-card layout: %d fields; designer view 19200 x 10800 twips\n", felder);
    std::printf("\n| operation | median (ms) | target (ms) |\n|---|---:|---:|\n");
    std::printf("| read the layout and build the design page at 100 %% | %.2f | 100 |\n", bei100);
    std::printf("| read the layout and build the design page at %.0f %% | %.2f | 100 |\n",
                double(zoom) * 100, bei300);
    std::printf("| rebuild the design page at %.0f %% | %.2f | |\n", double(zoom) * 100, nurBau);
    // Uninstalls the recording printer before `drucker` goes out of scope.
    print::setPrinter(nullptr);
    return 0;
}
