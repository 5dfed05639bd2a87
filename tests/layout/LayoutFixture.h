/*
 * A per-test fixture. Its constructor installs a recording printer with fixed unprintable margins
 * as the program's printer and resets the global layout state; its destructor uninstalls the
 * printer again. Files go into a temporary folder that is removed with the fixture. Static
 * builders make text, picture and page fields with fixed defaults.
 */
#pragma once
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "layout/engine/LayoutFeld.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulDrucker.h"

// What every layout test needs: a folder for files, the scripted dialogs
// and a recording printer as the program's printer, on A4 portrait with a
// border of 360 x 240 twips.
struct LayoutFixture {
    QTemporaryDir ordner;
    ui::ScriptedDialogs dialoge;
    print::RecordingPrinter drucker;

    LayoutFixture() {
        // Pages built from the printer carry these margins; the tests find 360 and 240 in a page's
        // margin fields.
        drucker.setUnprintable(QMarginsF(360, 240, 360, 240));
        print::setPrinter(&drucker);
        ZelModul::PapierFormat = 9;
        ZelModul::Ausrichtung = 1;
        // One default field is left in memory, so no layout from an earlier test remains.
        ZelModul::LayoutFelder.assign(1, LayoutFeld());
        ZelModul::StartrechtZeilen.leeren();
    }
    ~LayoutFixture() { print::setPrinter(nullptr); }

    QString pfad(const QString& name) const { return ordner.filePath(name); }

    QByteArray inhalt(const QString& datei) const {
        QFile f(datei);
        // A file that cannot be opened gives an empty array, so byte comparisons still run.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static LayoutFeld text(const QString& t, qint32 x = 1000, qint32 y = 1000,
                           qint32 groesse = 10) {
        LayoutFeld f;
        f.Typ = 0;
        f.Font = QStringLiteral("Arial");
        f.FontSize = groesse;
        f.Text = t;
        f.XPos = x;
        f.YPos = y;
        f.Anker = 1;
        return f;
    }

    // A picture reuses the text columns: the path goes in Font, the width in FontSize and the
    // height in ForeColor.
    static LayoutFeld bild(const QString& pfad, qint32 w, qint32 h, qint32 x = 1000,
                           qint32 y = 1000) {
        LayoutFeld f;
        f.Typ = 1;
        f.Font = pfad;
        f.FontSize = w;
        f.ForeColor = h;
        f.XPos = x;
        f.YPos = y;
        f.Anker = 1;
        return f;
    }

    // An A4 page with 567-twip margins.
    static LayoutFeld seite() {
        // A page is the field of Typ 9. Width and height go in XPos and YPos, and the four margins
        // go in FontSize, ForeColor, Bindung and Anker.
        LayoutFeld s;
        s.Typ = 9;
        s.XPos = 11906;
        s.YPos = 16838;
        s.FontSize = 567;
        s.ForeColor = 567;
        s.Bindung = 567;
        s.Anker = 567;
        return s;
    }
};
