#pragma once
#include <QImage>

#include "../layout/LayoutFixture.h"
#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/Designer.h"
#include "state/ZelModulPfade.h"

// A designer model loaded as the window loads it, on the layout fixture's
// printer, with a view of 12000 x 9000 twips.
struct DesignerFixture : LayoutFixture {
    Designer d;

    DesignerFixture() {
        DesignerLaden(d);
        FensterGroesse(d, 12000 + RollbalkenDicke, 9000 + RollbalkenDicke);
    }

    // The layout in memory: an A4 page with 567-twip margins and the fields.
    void layout(std::initializer_list<LayoutFeld> felder) {
        ZelModul::LayoutFelder.assign(1, seite());
        for (const LayoutFeld& f : felder) ZelModul::LayoutFelder.push_back(f);
    }

    LayoutFeld& feld(int i) { return ZelModul::LayoutFelder[size_t(i)]; }

    // A picture file of w x h pixels.
    QString bilddatei(const QString& name, int w, int h) {
        QImage bild(w, h, QImage::Format_RGB32);
        bild.fill(Qt::red);
        const QString p = pfad(name);
        bild.save(p);
        return p;
    }
};
