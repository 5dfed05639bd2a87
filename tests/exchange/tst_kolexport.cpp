/*
 * Tests the export window KolExport by clicking its buttons, while scripted dialogs answer the
 * folder and message prompts. Before each test, init fixes the date and clock and builds a new
 * database with two clubs and three members. It also writes a settings file into a new folder and
 * replaces KolExport::ProtokollOeffnen with a recorder that notes each path and returns
 * oeffnenGelingt. cleanup drops the shared connection. The tests then check the counters, the
 * finished labels, the messages and dialog titles, the files in the chosen folder, and that
 * leerlauf finds the window idle again.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Kolvadin.h"
#include "exchange/KolExport.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/widgets/QtDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulUhr.h"
#include "store/KolSchema.h"

// The export window: the frame of a run, its states, abort, failure and
// the question about the log.
class TestKolExport : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Shared by neuerOrdner and datenbank, so every folder and database file in dir gets its own
    // name: the first call makes o1, the next e2, and so on.
    int n = 0;
    // Paths handed to the replaced log opener, in call order; init clears them so each test sees
    // only its own run.
    QStringList geoeffnet;
    // What the replaced opener returns; problemsOfferTheLog sets it to false to reach the message
    // shown when the log cannot be opened.
    bool oeffnenGelingt = true;

    // Returns the path without a trailing slash, so callers add "/" themselves.
    QString neuerOrdner() {
        QString o = dir.filePath(QString("o%1").arg(++n));
        QDir().mkpath(o);
        return o;
    }

    // Two clubs, one without a street; three members of the first.
    void datenbank() {
        // Takes its number from the same counter as the folders, so a database never lands on a
        // folder's name.
        QString p = dir.filePath(QString("e%1.kol").arg(++n));
        DatenbankErstellen(p);
        ZelModul::Verbindung = db::Connection::open(p);
        auto& c = *ZelModul::Verbindung;
        // Every value ends in a blank, and club B's street is only a blank: this is the one club
        // problem that problemsOfferTheLog expects in AnzVProb.
        c.execute(
            "INSERT INTO Vereinsliste (VNummer, Vereinsname, VereinsAbk, GStraße, GPlz, "
            "GOrt) VALUES ('1 ', 'A ', 'A ', 'S ', '1 ', 'O '), "
            "('2 ', 'B ', 'B ', ' ', '2 ', 'O ')");
        // Members N1 to N3 each get a membership in club 1 with Mgl_Stamm set, numbered 1 to 3; no
        // start rights are inserted, so AnzSSätze stays 0.
        for (int i = 1; i <= 3; ++i) {
            c.execute(
                "INSERT INTO Schuetzendaten (M_Vorname, M_Name, M_GebDat, M_Straße, M_Plz, "
                "M_Ort) VALUES ('V ', ?, '1980-01-01', 'S ', '1 ', 'O ')",
                {QString("N%1 ").arg(i)});
            c.execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Stamm) VALUES (?, 1, ?, 1)",
                {i, QString("%1 ").arg(i)});
        }
    }

    // An empty text still leaves an empty file behind; the missing-file case removes it
    // afterwards. A failed QVERIFY here leaves only this helper, not the calling test.
    void einstellung(const QByteArray& text) {
        ZelModul::EinstellPfad = neuerOrdner();
        QFile f(ZelModul::EinstellPfad + "/ZelMDM.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The idle state every run must return to: start, help and end enabled, abort disabled.
    static void leerlauf(KolExport& f) {
        QVERIFY(f.CmdStart->isEnabled());
        QVERIFY(f.CmdHelp->isEnabled());
        QVERIFY(f.CmdEnde->isEnabled());
        QVERIFY(!f.CmdAbbruch->isEnabled());
    }

    // Returns an empty array when the file cannot be opened, so a missing file and an empty one
    // compare alike.
    static QByteArray inhalt(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

  private slots:
    // A fixed date and time make the file names (…2024.03.09.0.txt) and the log times (08:05:00)
    // predictable.
    void init() {
        ZelModul::HeuteSetzen(QDate(2024, 3, 9));
        ZelModul::UhrzeitSetzen(QTime(8, 5, 0));
        datenbank();
        einstellung("1\r\nSND\r\n21\r\n");
        geoeffnet.clear();
        oeffnenGelingt = true;
        KolExport::ProtokollOeffnen = [this](const QString& p) {
            geoeffnet << p;
            return oeffnenGelingt;
        };
        // Set to 0 for every test, so a run here waits no time between its events.
        KolExport::EreignisAbstandMs = 0;
    }
    void cleanup() { ZelModul::Verbindung.reset(); }

    // The boxes start checked: clicking all three unchecks them and disables start, and
    // re-checking just one enables it again.
    void startFollowsTheBoxes() {
        KolExport f;
        for (QCheckBox* c : {f.ChkVereine, f.ChkMitglieder, f.ChkStartBerecht}) c->click();
        QVERIFY(!f.CmdStart->isEnabled());
        f.ChkMitglieder->click();
        QVERIFY(f.CmdStart->isEnabled());
    }

    // AnzVSätze is preset to 5 to show that a cancelled folder choice still resets every counter
    // to 0 and leaves VFertig hidden.
    void cancelledFolderWritesNothing() {
        ui::ScriptedDialogs dialoge;
        KolExport f;
        f.AnzVSätze->setText("5");
        dialoge.answerFolder("");
        f.CmdStart->click();
        QCOMPARE(dialoge.asked().first().title, QString("Wählen Sie einen Ordner aus:"));
        for (QLabel* l :
             {f.AnzVSätze, f.AnzMSätze, f.AnzSSätze, f.AnzVProb, f.AnzMProb, f.AnzSProb})
            QCOMPARE(l->text(), QString("0"));
        QVERIFY(f.VFertig->isHidden());
        leerlauf(f);
    }

    // No opens nothing; Yes with a working opener opens the log; Yes with a failing opener leads
    // to a further notice.
    void problemsOfferTheLog_data() {
        QTest::addColumn<ui::Answer>("antwort");
        QTest::addColumn<bool>("gelingt");
        QTest::newRow("No opens nothing") << ui::Answer::No << true;
        QTest::newRow("Yes opens the log") << ui::Answer::Yes << true;
        QTest::newRow("the opener fails") << ui::Answer::Yes << false;
    }
    void problemsOfferTheLog() {
        QFETCH(ui::Answer, antwort);
        QFETCH(bool, gelingt);
        oeffnenGelingt = gelingt;
        const QString o = neuerOrdner();
        ui::ScriptedDialogs dialoge;
        KolExport f;
        dialoge.answerFolder(o).answerMessage(antwort);
        // The failing opener brings a second message, so a scripted Ok must be queued for it.
        if (!gelingt) dialoge.answerMessage(ui::Answer::Ok);
        f.CmdStart->click();
        // Taken from datenbank: 2 clubs with 1 problem (club B's blank street), 3 members, and 0
        // start rights because none exist.
        QCOMPARE(f.AnzVSätze->text(), QString("2"));
        QCOMPARE(f.AnzVProb->text(), QString("1"));
        QCOMPARE(f.AnzMSätze->text(), QString("3"));
        QCOMPARE(f.AnzSSätze->text(), QString("0"));
        for (QLabel* l : {f.VFertig, f.MFertig, f.SFertig}) QVERIFY(!l->isHidden());
        // KOL_BILD=<file.png> keeps a picture of the window after the run.
        if (qEnvironmentVariableIsSet("KOL_BILD")) f.grab().save(qEnvironmentVariable("KOL_BILD"));
        const QString log = o + "/Export.log";
        // asked(0) is the folder question, so the log question is asked(1) and its text is
        // messages(0).
        QCOMPARE(dialoge.messages().at(0),
                 "Beim Export sind Probleme in den Datensätzen erkannt worden.\r\n"
                 "Soll die Protokolldatei " +
                     log + " angezeigt werden?");
        QCOMPARE(dialoge.asked().at(1).title, QString("Zelvon - Abfrage"));
        QCOMPARE(geoeffnet, antwort == ui::Answer::Yes ? QStringList{log} : QStringList());
        if (!gelingt) {
            QCOMPARE(dialoge.messages().at(1),
                     "Protokolldatei konnte nicht geöffnet werden!\r\n"
                     "Bitte die Datei " +
                         log + " suchen und öffnen.");
            QCOMPARE(dialoge.asked().at(2).title, QString("Zelvon - Hinweis"));
        }
        leerlauf(f);
    }

    // The run shown here is stopped by abort while the members are written: only one member is
    // counted, no start-rights file appears, and the log records the abort.
    void abortDuringTheMembers() {
        const QString o = neuerOrdner();
        ui::ScriptedDialogs dialoge;
        KolExport f;
        // Otherwise the final successful close would delete an object that lives on the stack.
        f.setAttribute(Qt::WA_DeleteOnClose, false);  // it lives on the stack
        f.show();
        dialoge.answerFolder(o).answerMessage(ui::Answer::No);
        bool geschlossen = true, startAn = true;
        QTimer t;
        connect(&t, &QTimer::timeout, [&] {
            // Waits until at least one member is counted and the run can still be aborted. The
            // timer only fires when the running export hands control to the event loop.
            if (f.AnzMSätze->text() == "0" || !f.CmdAbbruch->isEnabled()) return;
            // During a run, close is refused and toggling a box must not enable start; both
            // results are checked once CmdStart->click returns.
            geschlossen = f.close();
            f.ChkVereine->click();
            f.ChkVereine->click();
            startAn = f.CmdStart->isEnabled();
            f.CmdAbbruch->click();
        });
        t.start(0);
        f.CmdStart->click();
        QVERIFY(!geschlossen);
        QVERIFY(!startAn);
        QVERIFY(f.isVisible());
        QCOMPARE(f.AnzMSätze->text(), QString("1"));
        QVERIFY(!f.VFertig->isHidden());
        QVERIFY(!f.MFertig->isHidden());
        QVERIFY(f.SFertig->isHidden());
        // The start-rights part never ran, so its file is absent and SFertig stays hidden, while
        // VFertig and MFertig show.
        QVERIFY(!QFile::exists(o + "/SND.Z.2024.03.09.0.txt"));
        const QByteArray log = inhalt(o + "/Export.log");
        QVERIFY(
            log.contains("08:05:00 - Mitgliederexport abgebrochen -  1 Mitglieder;  0 "
                         "Probleme\r\n \r\n08:05:00 - Export beendet\r\n"));
        QVERIFY(!log.contains("Startberechtigungen"));
        leerlauf(f);
        QVERIFY(f.close());
    }

    // Each row pairs a faulty setup with the error number that must follow "\r\n" in the message.
    // The 10 MB row also checks that the length is reported instead of the value itself.
    void failureShowsTheMessageAndReturnsToIdle_data() {
        QTest::addColumn<QByteArray>("einstellungen");
        QTest::addColumn<bool>("ordnerDa");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("no configuration file") << QByteArray() << true << "\r\n53 - ";
        QTest::newRow("two values") << QByteArray("1\r\nSND\r\n") << true << "\r\n62 - ";
        QTest::newRow("sender id names a folder")
            << QByteArray("1\r\na/b\r\n21\r\n") << true << "\r\n52 - ";
        QTest::newRow("sender id of 10 MB")
            << "1\r\n" + QByteArray(10 << 20, 'S') + "\r\n21\r\n"
            << true
            << "\r\n5 - Der 2. Wert der Datei ZelMDM.txt ist 10485760 Zeichen lang; erlaubt "
               "sind höchstens 22.";
        QTest::newRow("log cannot be made")
            << QByteArray("1\r\nSND\r\n21\r\n") << false << "\r\n75 - ";
    }
    void failureShowsTheMessageAndReturnsToIdle() {
        QFETCH(QByteArray, einstellungen);
        QFETCH(bool, ordnerDa);
        QFETCH(QString, fehler);
        einstellung(einstellungen);
        // einstellung leaves an empty file behind, so removing it produces the missing-file case.
        if (einstellungen.isEmpty()) QFile::remove(ZelModul::EinstellPfad + "/ZelMDM.txt");
        // In the last row the folder does not exist, so the log cannot be created there.
        const QString o = ordnerDa ? neuerOrdner() : dir.filePath("gibt es nicht");
        ui::ScriptedDialogs dialoge;
        KolExport f;
        dialoge.answerFolder(o).answerMessage(ui::Answer::Ok);
        f.CmdStart->click();
        QVERIFY(dialoge.messages().at(0).startsWith(
            "Es ist ein Fehler beim Export der Daten aufgetreten" + fehler));
        // The 200-character cap holds even for the 10 MB value, whose text never enters the
        // message.
        QVERIFY(dialoge.messages().at(0).size() < 200);
        QCOMPARE(dialoge.asked().at(1).title, QString("Zelvon - Fehler"));
        // Every failure leaves the folder without files; for the folder that does not exist the
        // list is empty as well.
        QCOMPARE(QDir(o).entryList(QDir::Files), QStringList());
        leerlauf(f);
    }

    // The closing question belongs to the export window, also when another
    // window of the program was in front as the run started, and the focus
    // comes back to the export window after it.
    void theQuestionBelongsToTheWindow() {
        // Uses the real Qt dialogs except the folder choice, which returns a prepared folder;
        // setDialogs installs this object until it is reset after the run.
        struct Dialoge : ui::QtDialogs {
            QString ordner;
            QString folder(const QString&, const QString&) override { return ordner; }
        } echte;
        echte.ordner = neuerOrdner();
        ui::setDialogs(&echte);
        QWidget* frageBei = nullptr;
        QTimer antworten;
        // Every 20 ms, answers No to any visible message box and records that box's parent widget.
        connect(&antworten, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    frageBei = box->parentWidget();
                    box->button(QMessageBox::No)->click();
                }
        });
        antworten.start(20);
        KolExport f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Another window holds the focus when the run starts, so the question cannot pick its
        // parent just from the active window.
        QWidget vorn;
        vorn.show();
        QVERIFY(QTest::qWaitForWindowActive(&vorn));
        f.CmdStart->click();
        ui::setDialogs(nullptr);
        QCOMPARE(frageBei, static_cast<QWidget*>(&f));
        // QTRY waits until the focus has come back to the export window after the box closes.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&f));
        leerlauf(f);
    }

    void menuOpensTheWindowOverTheDisabledMainWindow() {
        // The program folder comes from KOL_PROGRAM_DIR, so this test depends on that variable.
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        ui::ScriptedDialogs dialoge;
        Kolvadin haupt(QStringLiteral(" "));
        haupt.show();
        bool hauptAus = false;
        // MnuEx_Click returns only after the export window closes, so this single-shot runs inside
        // it: it notes whether the main window is disabled and then closes the export window with
        // CmdEnde.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<KolExport*>(w); e && e->isVisible()) {
                    hauptAus = !haupt.isEnabled();
                    e->CmdEnde->click();
                }
        });
        haupt.MnuEx_Click();
        QVERIFY(hauptAus);
        QVERIFY(haupt.isEnabled());
    }
};

QTEST_MAIN(TestKolExport)
#include "tst_kolexport.moc"
