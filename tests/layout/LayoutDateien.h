/*
 * Helpers shared by the layout tests: a small field list, a layout file built through the store's
 * own create-and-save calls, and a kill test for "Speichern unter". The kill test saves an old
 * content and times one uninterrupted new save. It then repeats rounds: restore the old bytes, run
 * the new save in a child that is killed after a scheduled delay, and check that the file reads as
 * wholly old or wholly new. Each round also checks that a following full save restores the old
 * content, and that nothing is left in the folder or in the cache's "laufend" folder.
 */
#pragma once
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include "../Abbrechen.h"
#include "LayoutFixture.h"
#include "layout/engine/LayoutDatei.h"

// A page and three texts, one of them empty.
inline LayoutFeldListe dreiTexte() {
    // Index 2 is the empty text, and the last text has its own position and size 14. The other
    // tests use this list to see how an empty string is stored and read back.
    return {LayoutFixture::seite(), LayoutFixture::text("Hallo"), LayoutFixture::text(""),
            LayoutFixture::text("Welt", 2000, 3000, 14)};
}

// A file whose kind table holds the given layout, written by the store.
inline QString dateiMit(const LayoutFixture& fx, const QString& name, int art,
                        const LayoutFeldListe& felder) {
    const QString p = fx.pfad(name);
    // The file is first created empty for kind `art`, and only then are the fields saved into it.
    // If either step fails the result is an empty path, so callers check isEmpty().
    if (!LayoutDateiAnlegen(p, art) || !LayoutSpeichern(p, art, felder)) return QString();
    return p;
}

// "Speichern unter" over an existing certificate file, killed at the
// `teil`-th of `teile` shares of the moments spread over the write (see
// abbrechen::Zeitplan).
inline void speichernUnterAbgebrochenTeil(int teil, int teile) {
    LayoutFixture fx;
    // Builds kinds 1 to 3, each a page plus 300 texts at rising y positions, which makes every
    // write large.
    const auto urkunden = [](const QString& wort) {
        std::vector<WeitereArt> arten;
        for (int art = 1; art <= 3; ++art) {
            LayoutFeldListe l{LayoutFixture::seite()};
            for (int i = 0; i < 300; ++i) l.push_back(LayoutFixture::text(wort, 1000, 1000 + i));
            arten.push_back({art, l});
        }
        return arten;
    };
    const std::vector<WeitereArt> alt = urkunden("alt"), neu = urkunden("neu");
    // Sums a file up as "count:last text" per kind, for example "300:alt 300:alt 300:alt". If any
    // kind fails to read, the whole result is "unlesbar", which matches neither expected value.
    const auto inhalt = [&](const QString& p) {
        QStringList arten;
        for (int art = 1; art <= 3; ++art) {
            LayoutFeldListe l;
            // DateiLesen may change the name it is given, so each read works on a copy of the
            // path.
            QString name = p;
            if (!DateiLesen(name, art, false, l)) return QString("unlesbar");
            arten << QString("%1:%2").arg(FeldAnzahlVon(l)).arg(l.back().Text);
        }
        return arten.join(u' ');
    };
    const QString p = fx.pfad("U.lay");
    const auto schreiben = [&](const std::vector<WeitereArt>& a) {
        // Kind 2 is saved as the main layout, and kinds 1 and 3 go along as the extra kinds.
        return LayoutNeuSpeichern(p, 2, a[1].felder, {a[0], a[2]});
    };
    QVERIFY(schreiben(alt));
    const QString altInhalt = inhalt(p), neuInhalt = "300:neu 300:neu 300:neu";
    QCOMPARE(altInhalt, QString("300:alt 300:alt 300:alt"));
    const QByteArray altBytes = fx.inhalt(p);

    // One uninterrupted new save is timed; this gives the span over which the kill moments are
    // spread.
    const qint64 dauer = abbrechen::dauer([&] { schreiben(neu); });
    // The last check asks for at least 20 / teile kills; with teile 2 that is 10.
    abbrechen::Zeitplan plan(dauer, 30, 20 / teile, teil, teile);
    for (qint64 nach = 0; plan.weiter(nach);) {
        {
            // Every round starts from the old file's exact bytes, written directly rather than
            // through the store.
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(altBytes);
        }
        // The new save runs in a child killed after `nach`, and the outcome is handed back to the
        // plan.
        plan.ergebnis(abbrechen::imKind([&] { schreiben(neu); }, nach));
        const QString jetzt = inhalt(p);
        QVERIFY2(jetzt == altInhalt || jetzt == neuInhalt, qPrintable(jetzt));
        // A full old save after the killed one must succeed and read back as the old content.
        QVERIFY(schreiben(alt));
        QCOMPARE(inhalt(p), altInhalt);
        // Only the layout file itself may remain in the folder.
        QCOMPARE(QDir(fx.ordner.path()).entryList(QDir::Files), QStringList{"U.lay"});
        QCOMPARE(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                      "/Kolvadinwerk/laufend")
                     .entryList(QDir::Files),
                 QStringList());
    }
    QVERIFY2(plan.getötet() >= 20 / teile, qPrintable(QString::number(plan.getötet())));
}
