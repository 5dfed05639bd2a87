// "Datei anhängen" killed at moments spread over its run: the other half of
// the moments of tst_anhaengenabgebrochen.
#include "AnhaengenFixture.h"

class TestAnhaengenAbgebrochen2 : public QObject, AnhaengenFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // Killed at moments spread over the run: the target holds what it held
    // or the whole append; the copy of the source goes with the next run.
    void abgebrochenerLauf() { abgebrochenerLaufTeil(1, 2); }
};

QTEST_MAIN(TestAnhaengenAbgebrochen2)
#include "tst_anhaengenabgebrochen2.moc"
