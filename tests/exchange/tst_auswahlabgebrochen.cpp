// "Auswahl Speichern" killed at moments spread over its run: half of them,
// the other half in tst_auswahlabgebrochen2.
#include "AuswahlFixture.h"

class TestAuswahlAbgebrochen : public QObject, AuswahlFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // Killed at moments spread over the run: the target is the old file or
    // the whole new one; what the run left beside it goes with the next run.
    void abgebrochenerLauf() { abgebrochenerLaufTeil(0, 2); }
};

QTEST_MAIN(TestAuswahlAbgebrochen)
#include "tst_auswahlabgebrochen.moc"
