// A layout saved under a new name, the run killed at moments spread over it:
// half of them, the other half in tst_layoutabgebrochen2.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <cstring>

#include "../Abbrechen.h"
#include "../Fifo.h"
#include "../Nobody.h"
#include "LayoutDateien.h"
#include "LayoutFixture.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/StandardSeite.h"
#include "platform/db/Connection.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Schema.h"
#include "state/ZelModulVerzeichnisse.h"

class TestLayoutAbgebrochen : public QObject {
    Q_OBJECT
  private slots:
    void speichernUnterAbgebrochen();
};

// "Speichern unter" over an existing certificate file, killed at moments
// spread over the write: the file holds all three old kinds or all three
// new ones, and the next save leaves nothing beside it, nor the killed
// save's note.
void TestLayoutAbgebrochen::speichernUnterAbgebrochen() { speichernUnterAbgebrochenTeil(0, 2); }

QTEST_MAIN(TestLayoutAbgebrochen)
#include "tst_layoutabgebrochen.moc"
