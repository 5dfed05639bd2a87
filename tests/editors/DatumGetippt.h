#pragma once
#include <QtTest>

#include "SchuetzenFixture.h"
#include "platform/ui/VbColor.h"
#include "text/GetippteDaten.h"

// The shooter editor's date input driven by keys from its opened state,
// over a shown date (vorher) or on a new shooter (null): what the field
// shows, whether it is marked refused, and what is stored when it is left
// by Enter (null: refused, the field opens again on its date and that is
// stored). The keys are those datumTasten reads.

// The columns of such a table of cases.
inline void datumGetipptSpalten() {
    QTest::addColumn<int>("feld");
    QTest::addColumn<QDate>("vorher");
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<QString>("gezeigt");
    QTest::addColumn<bool>("markiert");
    QTest::addColumn<QDate>("gespeichert");  // null: refused
}

// One case.
inline void datumGetipptZeile(const char* name, int feld, QDate vorher, const char* tasten,
                              const char* gezeigt, bool markiert, QDate gespeichert) {
    QTest::newRow(name) << feld << vorher << QString::fromUtf8(tasten) << QString::fromUtf8(gezeigt)
                        << markiert << gespeichert;
}

// The case of the current row, on a file of its own in `dir`.
inline void datumGetipptPruefen(QTemporaryDir& dir, int& n) {
    QFETCH(int, feld);
    QFETCH(QDate, vorher);
    QFETCH(QString, tasten);
    QFETCH(QString, gezeigt);
    QFETCH(bool, markiert);
    QFETCH(QDate, gespeichert);
    SchuetzenDatei d(dir, n);
    const OffenesDatum o = datumOeffnen(d, feld, vorher);
    QVERIFY(o.f);
    DatumEingabe* f = o.f;
    QCOMPARE(o.alt, vorher.isValid() ? vorher.toString("dd.MM.yyyy")
                    : feld == 4      ? QString("01.01.1900")
                                     : Heute().toString("dd.MM.yyyy"));
    QCOMPARE(f->selectedText(), o.alt);
    datumTasten(f, tasten);
    QCOMPARE(f->displayText(), gezeigt);
    QCOMPARE(f->verworfen(), markiert);
    QCOMPARE(f->property("verworfen").toBool(), markiert);
    // The mark is the colour of a problem value.
    QCOMPARE(f->palette().color(QPalette::Base) == ui::vbColor(FarbeProblem), markiert);
    datumVerlassen(o, gespeichert);
}
