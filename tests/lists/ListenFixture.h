#pragma once
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ListenDatei.h"
#include "app/Kolvadin.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulZustand.h"
#include "store/KolDatei.h"

// The main window without a start file, then on the fixture's database the
// way the file command opens one. Shown first when asked to: the first
// display settles the start file and would drop a database opened before.
inline std::unique_ptr<Kolvadin> fensterAuf(ListenDatei& datei, bool zeigen = false) {
    datei.c->close();
    auto fenster = std::make_unique<Kolvadin>(QStringLiteral(" "));
    if (zeigen) {
        fenster->show();
        fenster->activateWindow();
        if (!QTest::qWaitForWindowActive(fenster.get())) return nullptr;
    }
    fenster->DateiName = datei.pfad;
    if (fenster->DateiConnect()) fenster->DateiÖffnen();
    // The backup goes to disk in the background: tests that look at the
    // folder find it settled.
    kol::sicherungAbwarten();
    return fenster;
}

// Drops what a window left in the shared module.
inline void modulLeeren() {
    ZelModul::SchuetzenAbfrage.reset();
    ZelModul::VereinAbfrage.reset();
    ZelModul::Verbindung.reset();
    ZelModul::DatenbankOffen = false;
    ZelModul::VereinAnzahl = 0;
    ZelModul::SchuetzenAnzahl = 0;
}

// Opens a database on a window the way the file commands leave it.
inline void oeffnen(Kolvadin& k, const QString& pfad) {
    k.DateiName = pfad;
    ZelModul::Verbindung = db::Connection::open(pfad, db::FileKind::ClubDatabase);
    k.DateiÖffnen();
}

// Chooses the menu entry with this caption (its '&' may be left out) as a
// user would: the test fails when no entry has it or when it or a menu above
// it is disabled or hidden.
inline void menueWaehlen(QWidget& fenster, const QString& titel) {
    QAction* gefunden = nullptr;
    for (QAction* a : fenster.findChildren<QAction*>())
        if (!a->menu() && (a->text() == titel || QString(a->text()).remove(u'&') == titel)) {
            gefunden = a;
            break;
        }
    QVERIFY2(gefunden, qPrintable("no menu entry " + titel));
    for (QObject* o = gefunden; o; o = o->parent()) {
        auto* m = qobject_cast<QMenu*>(o);
        QAction* eintrag = m ? m->menuAction() : (o == gefunden ? gefunden : nullptr);
        if (!eintrag) continue;
        QVERIFY2(eintrag->isEnabled() && eintrag->isVisible(),
                 qPrintable("menu entry " + titel + " cannot be chosen"));
    }
    gefunden->trigger();
}
