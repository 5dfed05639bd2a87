// "Datei anhängen" killed at moments spread over its run: half of them,
// the other half in tst_anhaengenabgebrochen2.
#include "AnhaengenFixture.h"

class TestAnhaengenAbgebrochen : public QObject, AnhaengenFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // Killed at moments spread over the run: the target holds what it held
    // or the whole append; the copy of the source goes with the next run.
    void abgebrochenerLauf() { abgebrochenerLaufTeil(0, 2); }
};

QTEST_MAIN(TestAnhaengenAbgebrochen)
#include "tst_anhaengenabgebrochen.moc"
