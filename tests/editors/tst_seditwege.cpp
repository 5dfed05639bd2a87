#include <QtTest>

#include "SchuetzenFixture.h"
#include "text/GetippteDaten.h"

using namespace ZelModul;

// The texts every date input takes alike, typed, on the numpad and pasted
// into the shooter editor's birth date.
class TestSEditWege : public QObject, SEditFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }

    // The texts every date input takes alike, typed, on the numpad and
    // pasted into the birth date, one after the other.
    void datumTabelle_data() { datumWegeZeilen(); }
    void datumTabelle() {
        QFETCH(int, weg);
        SchuetzenDatei d(dir, n);
        OffenesDatum o = datumOeffnen(d, 4, QDate(1954, 6, 3));
        QVERIFY(o.f);
        for (const DatumFall& fall : getippteDaten()) {
            const QString text = QString::fromUtf8(fall.text);
            if (!datumWegPasst(DatumWeg(weg), text)) continue;
            const auto melden = qScopeGuard([&] {
                if (QTest::currentTestFailed()) qWarning("bei \"%s\"", fall.name);
            });
            QTest::mouseClick(o.e->Anz[4], Qt::LeftButton);
            o.alt = o.f->text();
            QCOMPARE(o.f->selectedText(), o.alt);
            datumGeben(o.f, DatumWeg(weg), text);
            // A dead key first is refused at once.
            if (totVorn(DatumWeg(weg), text)) QVERIFY(o.f->verworfen());
            datumVerlassen(o, fall.datum);
            if (QTest::currentTestFailed()) return;
        }
    }
};

QTEST_MAIN(TestSEditWege)
#include "tst_seditwege.moc"
