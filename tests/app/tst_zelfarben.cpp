/*
 * Drives the colour-settings window through its buttons, with scripted colour, font and message
 * dialogs, and checks the nine module-wide colours, the font name, the preview widgets and the
 * colour file. Each test starts from a fresh temporary settings folder with every colour set to
 * 123 and the font set to Courier, so any changed value shows which step wrote it. A window is
 * opened against a disabled caller and, on closing, must delete itself and enable that caller
 * again. OK writes the file and marks a main-window caller's colours as set, cancel reloads the
 * file, and the close box keeps the in-memory values unsaved.
 */
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Kolvadin.h"
#include "app/ZelFarben.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/VbColor.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"

using namespace ZelModul;

namespace {

// The nine colours in the order of the colour file, then the font.
QStringList schema() {
    QStringList s;
    for (qint32 f : {FarbeHintergrund, FarbeTabelle, FarbeKopf, FarbeMarkiert, FarbeInaktiv,
                     FarbeProblem, FarbeMenue, FarbeMenueMarkiert, FarbeSchrift})
        s << QString::number(f);
    // The font name is the tenth entry, so one list comparison covers the whole scheme.
    return s << SchriftName;
}

// Gives all nine colours one value so a test can tell which single colour a later step changed.
void schemaSetzen(qint32 farbe, const QString& schrift) {
    for (qint32* f : {&FarbeHintergrund, &FarbeTabelle, &FarbeKopf, &FarbeMarkiert, &FarbeInaktiv,
                      &FarbeProblem, &FarbeMenue, &FarbeMenueMarkiert, &FarbeSchrift})
        *f = farbe;
    SchriftName = schrift;
}

QColor farbe(QWidget* w, QPalette::ColorRole rolle) { return w->palette().color(rolle); }

}  // namespace

class TestZelFarben : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> ordner;
    std::unique_ptr<QWidget> aufrufer;

    // The colour file lives in the settings folder, which init points at a new temporary directory
    // for each test.
    QString datei() const { return EinstellPfad + "/Zelvon.col"; }

    // Opens the window the way a caller would: the caller is disabled and handed over as
    // AufrufForm, and closing is expected to enable it again. The QPointer turns null once the
    // window deletes itself.
    QPointer<ZelFarben> oeffnen(QWidget* von) {
        QPointer<ZelFarben> f = new ZelFarben;
        f->AufrufForm = von;
        von->setEnabled(false);
        f->show();
        return f;
    }
    // Buttons are found by object name. A missing one fails through QVERIFY2, which returns only
    // from this helper, so the calling test goes on after the failure is recorded.
    static void klick(QWidget* f, const QString& knopf) {
        auto* k = f->findChild<QPushButton*>(knopf);
        QVERIFY2(k, qPrintable(knopf));
        QTest::mouseClick(k, Qt::LeftButton);
    }
    static void geschlossen(QPointer<ZelFarben>& f, QWidget* von) {
        // Deferred deletes run only from the event loop, so they are flushed here before checking
        // that the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        QVERIFY(von->isEnabled());
    }

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }

    // Each test gets a new empty settings folder, so no colour file exists unless the test writes
    // one.
    void init() {
        ordner = std::make_unique<QTemporaryDir>();
        QVERIFY(ordner->isValid());
        EinstellPfad = ordner->path();
        schemaSetzen(123, "Courier");
        aufrufer = std::make_unique<QWidget>();
    }

    void schemaUebernehmen_data() {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QStringList>("zeilen");
        // Expected file lines: non-negative numbers carry a leading space, negative ones begin
        // with the minus sign, and the font name is the tenth line.
        QTest::newRow("Zelvon Standard")
            << "CmdColZelvon"
            << QStringList{" 16776960", " 16777215", " 16777152", " 65535", " 12632256",
                           " 12648447", " 14737632", " 16744576", " 0",     "Arial"};
        QTest::newRow("Windows Standard")
            << "CmdColWin"
            << QStringList{" 15790320",   "-2147483643", "-2147483646", "-2147483638",
                           "-2147483631", "-2147483645", "-2147483633", "-2147483635",
                           "-2147483630", "Arial"};
    }
    void schemaUebernehmen() {
        QFETCH(QString, knopf);
        QFETCH(QStringList, zeilen);
        ui::ScriptedDialogs d;
        Kolvadin hauptfenster(" ");
        // Start-up settled its own folders and scheme.
        EinstellPfad = ordner->path();
        schemaSetzen(123, "Courier");
        // Cleared so that the check after OK proves the window set it.
        hauptfenster.FarbenGesetzt = false;

        auto f = oeffnen(&hauptfenster);
        klick(f, knopf);
        QVERIFY(!QFile::exists(datei()));  // a scheme button saves nothing
        klick(f, "CmdOK");
        geschlossen(f, &hauptfenster);
        QVERIFY(hauptfenster.FarbenGesetzt);
        QCOMPARE(*ZeilenLesen(datei()), zeilen);

        // Scrambles the scheme and reads the file back; the same values must return, so writing
        // and reading agree line for line.
        const QStringList gehalten = schema();
        schemaSetzen(7, "Times");
        QVERIFY(FarbDateiLesen(datei()));
        QCOMPARE(schema(), gehalten);
    }

    // Swatch i edits colour i of the window's order, which is not the
    // file's; the preview shows it where that colour belongs.
    void farbeWaehlen_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("dateiZeile");
        QTest::addColumn<QString>("vorschau");  // empty: the window
        QTest::addColumn<int>("rolle");
        const int hinten = QPalette::Window;
        QTest::newRow("0 text") << 0 << 9 << "Zeile1_0" << int(QPalette::WindowText);
        QTest::newRow("1 background") << 1 << 1 << "" << hinten;
        QTest::newRow("2 table") << 2 << 2 << "Zeile4_3" << hinten;
        QTest::newRow("3 head") << 3 << 3 << "Kopfzeile_5" << hinten;
        QTest::newRow("4 selected") << 4 << 4 << "Zeile3_4" << hinten;
        QTest::newRow("5 problem") << 5 << 6 << "Zeile2_5" << hinten;
        QTest::newRow("6 menu") << 6 << 7 << "MnuText_0" << hinten;
        QTest::newRow("7 menu selected") << 7 << 8 << "MnuText_3" << hinten;
        QTest::newRow("8 inactive") << 8 << 5 << "Zeile5_0" << hinten;
    }
    void farbeWaehlen() {
        QFETCH(int, index);
        QFETCH(int, dateiZeile);
        QFETCH(QString, vorschau);
        QFETCH(int, rolle);
        ui::ScriptedDialogs d;
        auto f = oeffnen(aufrufer.get());
        const QString knopf = QString("CmdFarbe_%1").arg(index);

        // A cancelled colour dialog must leave every value at 123.
        d.cancelColor();
        klick(f, knopf);
        QCOMPARE(schema(), QStringList({"123", "123", "123", "123", "123", "123", "123", "123",
                                        "123", "Courier"}));

        constexpr qint32 gewaehlt = 0x336699;
        d.answerColor(gewaehlt);
        klick(f, knopf);
        // Both clicks open the dialog, so the answered one is the second entry, and it opens on
        // the current value 123.
        QCOMPARE(d.asked().size(), 2);
        QCOMPARE(d.asked().at(1).title, QString("Farbe auswählen"));
        QCOMPARE(d.asked().at(1).color, 123L);
        QStringList erwartet(9, "123");
        // dateiZeile is one-based, hence the minus one. For example, swatch 5 sets entry 5, which
        // is FarbeProblem.
        erwartet[dateiZeile - 1] = QString::number(gewaehlt);
        QCOMPARE(schema(), erwartet << "Courier");

        QWidget* feld = f->findChild<QLabel*>(QString("AnzFarbe_%1").arg(index));
        // The swatch shows the chosen colour as its background, converted through vbColor.
        QCOMPARE(farbe(feld, QPalette::Window), ui::vbColor(gewaehlt));
        // An empty preview name means the window itself, whose background shows the background
        // colour.
        QWidget* zelle = vorschau.isEmpty() ? f.data() : f->findChild<QWidget*>(vorschau);
        QVERIFY(zelle);
        QCOMPARE(farbe(zelle, QPalette::ColorRole(rolle)), ui::vbColor(gewaehlt));
        f->close();
        geschlossen(f, aufrufer.get());
    }

    void schriftWaehlen() {
        ui::ScriptedDialogs d;
        auto f = oeffnen(aufrufer.get());
        // Cancelling the font dialog keeps both the font name and the text colour.
        d.cancelFont();
        klick(f, "CmdSchriftart");
        QCOMPARE(SchriftName, QString("Courier"));
        QCOMPARE(FarbeSchrift, 123);

        ui::FontChoice wahl;
        wahl.name = "Times New Roman";
        wahl.size = 20;
        wahl.bold = true;
        wahl.color = 0x0000FF;
        d.answerFont(wahl);
        klick(f, "CmdSchriftart");
        QCOMPARE(d.asked().at(1).title, QString("Schrift auswählen"));
        QCOMPARE(SchriftName, QString("Times New Roman"));
        // The font dialog's colour becomes the text colour, so swatch 0 follows it.
        QCOMPARE(FarbeSchrift, 0x0000FF);
        auto* anzeige = f->findChild<QLabel*>("AnzSchriftart");
        QCOMPARE(anzeige->text(), QString("Times New Roman"));
        QCOMPARE(anzeige->font().family(), QString("Times New Roman"));
        // The label takes only the family; the bold setting from the dialog is not applied to it.
        QVERIFY(!anzeige->font().bold());
        // The scheme value 0x0000FF shows as red, so in this colour format the low byte holds the
        // red part.
        QCOMPARE(farbe(anzeige, QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(farbe(f->findChild<QLabel*>("AnzFarbe_0"), QPalette::Window), QColor(Qt::red));
        // The preview cells take the chosen family as well.
        QCOMPARE(f->findChild<QLabel*>("Zeile2_1")->font().family(), QString("Times New Roman"));
        f->close();
        geschlossen(f, aufrufer.get());
    }

    void verwerfenLiestDatei_data() {
        QTest::addColumn<bool>("dateiDa");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("file") << true << QStringList{"1",        "2", "3", "65535",       "5",
                                                     "12648447", "7", "8", "-2147483630", "Arial"};
        QTest::newRow("no file") << false
                                 << QStringList{"16776960", "16777215", "16777152", "65535",
                                                "12632256", "12648447", "14737632", "16744576",
                                                "0",        "Arial"};
    }
    void verwerfenLiestDatei() {
        QFETCH(bool, dateiDa);
        QFETCH(QStringList, erwartet);
        ui::ScriptedDialogs d;
        if (dateiDa)
            QVERIFY(ZeilenSchreiben(datei(),
                                    {" 1", " 2", " 3", "", " 5", "", " 7", " 8", "-2147483630"}));
        auto f = oeffnen(aufrufer.get());
        d.answerColor(0x112233);
        // A single colour and then a whole scheme are changed before cancelling, so the result
        // must come only from the file, or from the Zelvon standard when there is no file.
        klick(f, "CmdFarbe_4");
        klick(f, "CmdColWin");
        klick(f, "CmdAbbr");
        geschlossen(f, aufrufer.get());
        QCOMPARE(schema(), erwartet);
    }

    // Closing with the close box keeps the changed scheme in memory, but it asks nothing and
    // writes no file.
    void schliessfeldBehaeltAenderungen() {
        ui::ScriptedDialogs d;
        auto f = oeffnen(aufrufer.get());
        klick(f, "CmdColZelvon");
        f->close();
        geschlossen(f, aufrufer.get());
        QVERIFY(d.asked().isEmpty());
        // 65535 is the fourth Zelvon standard value, which shows the scheme button took effect.
        QCOMPARE(FarbeMarkiert, 65535);
        QVERIFY(!QFile::exists(datei()));
    }

    void uebernehmenFehler_data() {
        QTest::addColumn<bool>("ordnerDa");
        QTest::newRow("folder missing") << false;
        // Here the folder exists but the window is opened from a plain QWidget, and OK still
        // reports the same error.
        QTest::newRow("caller without the scheme operations") << true;
    }
    void uebernehmenFehler() {
        QFETCH(bool, ordnerDa);
        ui::ScriptedDialogs d;
        if (!ordnerDa) EinstellPfad = ordner->path() + "/fehlt";
        auto f = oeffnen(aufrufer.get());
        klick(f, "CmdColWin");
        d.answerMessage(ui::Answer::Ok);
        // The error box is answered with OK. After that the window stays open and the caller stays
        // disabled.
        klick(f, "CmdOK");
        QCOMPARE(d.messages(), QStringList{"Fehler beim Schreiben der Farbeinstellungen"});
        QCOMPARE(d.asked().constFirst().title, QString("Zelvon - Fehler"));
        QCOMPARE(d.asked().constFirst().buttons, ui::Buttons::Ok);
        QVERIFY(f && f->isVisible());
        QVERIFY(!aufrufer->isEnabled());
        // Read as a signed value, 0x80000012 is -2147483630, the last Windows-scheme entry, so the
        // scheme chosen before OK stays in memory.
        QCOMPARE(FarbeSchrift, qint32(0x80000012u));
        f->close();
        geschlossen(f, aufrufer.get());
    }
};

QTEST_MAIN(TestZelFarben)
#include "tst_zelfarben.moc"
