// The colour scheme and font of the settings on the main window.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>

#include "app/Kolvadin.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/print/Fonts.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KontextBox.h"
#include "state/ZelModulFarben.h"

namespace {

void farben(QWidget* w, qint32 hinten, qint32 schrift) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(hinten));
    p.setColor(QPalette::WindowText, ui::vbColor(schrift));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// False when the platform has no such font.
bool schriftSetzen(QWidget* w, const QString& name) {
    if (!w) return true;
    if (!print::fontAvailable(name)) return false;
    QFont f = w->font();
    f.setFamily(name);
    w->setFont(f);
    return true;
}

}  // namespace

void Kolvadin::SetzFarben() {
    using namespace ZelModul;
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, ui::vbColor(FarbeHintergrund));
        setPalette(p);
        // The menu bar keeps the system's colours.
        QPalette leiste = QApplication::palette(menuBar());
        leiste.setResolveMask(~QPalette::ResolveMask(0));
        menuBar()->setPalette(leiste);
    }

    farben(VL_Rahmen, FarbeHintergrund, FarbeSchrift);
    if (!schriftSetzen(VL_Rahmen, SchriftName)) {
        // A font the window cannot take: Arial from here on, for every
        // window of this run; the settings file keeps its name.
        SchriftName = QStringLiteral("Arial");
        schriftSetzen(VL_Rahmen, SchriftName);
    }
    for (auto [w, hinten] : {std::pair<QWidget*, qint32>{SL_Rahmen, FarbeHintergrund},
                             {BezVAnz, FarbeHintergrund},
                             {AnzVAnz, FarbeTabelle},
                             {BezSAnz, FarbeHintergrund},
                             {AnzSAnz, FarbeTabelle}}) {
        farben(w, hinten, FarbeSchrift);
        schriftSetzen(w, SchriftName);
    }

    const auto zeile = [](ZeilenSteuerung* z, qint32 hinten) {
        if (!z) return;
        z->setBackColor(hinten);
        z->setForeColor(FarbeSchrift);
        z->setFontName(SchriftName);
    };
    zeile(Vl_Zeile[20], FarbeKopf);
    zeile(Sl_Zeile[20], FarbeKopf);
    for (int i = 0; i < 20; ++i) zeile(Vl_Zeile[i], FarbeTabelle);
    for (int i = 0; i < 20; ++i) zeile(Sl_Zeile[i], FarbeTabelle);

    for (KontextBox* box : {KontextVerein, KontextSchütze}) {
        if (!box) continue;
        for (KontextEintrag* e : box->Eintraege()) {
            if (!e) continue;
            e->setBackColor(FarbeMenue);
            e->setForeColor(FarbeSchrift);
        }
    }
    FarbenGesetzt = true;
}
