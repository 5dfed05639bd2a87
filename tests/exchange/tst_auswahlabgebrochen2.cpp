// "Auswahl Speichern" killed at moments spread over its run: the other half
// of the moments of tst_auswahlabgebrochen.
#include "AuswahlFixture.h"

class TestAuswahlAbgebrochen2 : public QObject, AuswahlFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // Killed at moments spread over the run: the target is the old file or
    // the whole new one; what the run left beside it goes with the next run.
    void abgebrochenerLauf() { abgebrochenerLaufTeil(1, 2); }
};

QTEST_MAIN(TestAuswahlAbgebrochen2)
#include "tst_auswahlabgebrochen2.moc"
