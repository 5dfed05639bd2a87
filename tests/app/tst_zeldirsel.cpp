/*
 * Drives the ZelDirSel settings window, which shows the settings file's lines in boxes and writes
 * them back. init gives each test fresh settings and data folders under a temporary directory and
 * clears the path globals. oeffnen shows the window behind a disabled caller widget and calls
 * Form_Activate by hand. geschlossen checks the window has deleted itself and enabled the caller
 * again. gehaltenFuer maps a box name to the global that holds the same value, so data rows can
 * set and check any of them, and gehalteneZeilen builds a settings file from those globals. Each
 * test's ScriptedDialogs answers questions in the order queued and records what was asked.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ZelDirSel.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"

using namespace ZelModul;

namespace {

// The keys are the box names without the "Ein" prefix, twelve in all. An unknown name yields a
// null pointer from QHash::value, which the callers dereference, so rows must use one of these
// keys.
QString* gehaltenFuer(const QString& name) {
    static const QHash<QString, QString*> variablen{
        {"WkPfad", &WkPfad},
        {"LayoutPfad", &LayoutPfad},
        {"UrkundenPfad", &UrkundenPfad},
        {"GrafikPfad", &GrafikPfad},
        {"PassbildPfad", &PassbildPfad},
        {"Hilfe", &HilfeDatei},
        {"Kolvadin", &VereinsDatei},
        {"WkAk", &DateiWkAk},
        {"LayAusweis", &LayoutAusweis},
        {"LayWkPass", &LayoutWkPass},
        {"LayVAdr", &LayoutAdrVerein},
        {"LaySAdr", &LayoutAdrSchuetze},
    };
    return variablen.value(name);
}

// The fifteen lines as the program holds them.
QStringList gehalteneZeilen() {
    // The order follows the file: help folder fourth, club database fifth, disciplines file sixth,
    // graphics tenth, pass layout fifteenth. The eighth and ninth lines are always " 0" and "0".
    return {WkPfad,
            LayoutPfad,
            UrkundenPfad,
            HilfeDatei,
            VereinsDatei,
            DateiWkAk,
            DruckSchrift,
            " 0",
            "0",
            GrafikPfad,
            PassbildPfad,
            LayoutAusweis,
            LayoutAdrVerein,
            LayoutAdrSchuetze,
            LayoutWkPass};
}

}  // namespace

// init rebuilds ordner and aufrufer for every test; resetting the unique_ptrs deletes the previous
// test's folder and caller widget.
class TestZelDirSel : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> ordner;
    std::unique_ptr<QWidget> aufrufer;

    QString datei() const { return EinstellPfad + "/Zelvon.dir"; }

    // The caller is disabled before show, so geschlossen can check that the window enables it
    // again. zelvon picks the full layout with all rows, as anordnung checks.
    QPointer<ZelDirSel> oeffnen(bool zelvon = false) {
        QPointer<ZelDirSel> f = new ZelDirSel;
        f->AufrufForm = aufrufer.get();
        f->Zelvon = zelvon;
        aufrufer->setEnabled(false);
        f->show();
        // Offscreen windows are not reliably activated.
        f->Form_Activate();
        return f;
    }
    // The boxes are named "Ein" plus the row name; for example, "GrafikPfad" finds EinGrafikPfad.
    static QLineEdit* box(ZelDirSel* f, const QString& name) {
        return f->findChild<QLineEdit*>("Ein" + name);
    }
    static void klick(ZelDirSel* f, const QString& knopf) {
        auto* k = f->findChild<QPushButton*>(knopf);
        QVERIFY2(k, qPrintable(knopf));
        QTest::mouseClick(k, Qt::LeftButton);
    }
    // The window is gone and has given its caller back.
    void geschlossen(QPointer<ZelDirSel>& f) {
        // Posted deferred deletes are delivered first, so the QPointer is null once the window has
        // deleted itself on closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        QVERIFY(aufrufer->isEnabled());
    }
    // Checks that the question at position nummer is the save question with Yes/No buttons and no
    // icon. It fails when fewer questions were asked.
    static void speichernFrage(ui::ScriptedDialogs& d, int nummer = 0) {
        QVERIFY(d.asked().size() > nummer);
        const ui::Question& q = d.asked().at(nummer);
        QCOMPARE(q.text, QString("Änderungen speichern?"));
        QCOMPARE(q.title, QString("Sicherheitsabfrage"));
        QCOMPARE(q.buttons, ui::Buttons::YesNo);
        QCOMPARE(q.icon, ui::Icon::None);
    }

  private slots:
    // The program folder comes from KOL_PROGRAM_DIR, so init can copy the shipped wkakAllgem.pro
    // from it.
    void initTestCase() { ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR"); }

    void init() {
        ordner = std::make_unique<QTemporaryDir>();
        QVERIFY(ordner->isValid());
        // The folders are set directly, not through a start, so each test begins with no
        // Zelvon.dir unless it writes one.
        EinstellPfad = ordner->path() + "/Zelvon9";
        DatenPfad = ordner->path() + "/Datenbanken";
        QVERIFY(QDir().mkpath(EinstellPfad));
        QVERIFY(QDir().mkpath(DatenPfad));
        for (QString* v : {&WkPfad, &LayoutPfad, &UrkundenPfad, &HilfeDatei, &VereinsDatei,
                           &DateiWkAk, &DruckSchrift, &GrafikPfad, &PassbildPfad, &LayoutAusweis,
                           &LayoutAdrVerein, &LayoutAdrSchuetze, &LayoutWkPass})
            v->clear();
        aufrufer = std::make_unique<QWidget>();
        // Saving loads the disciplines again: the default name must exist.
        for (const char* name : {"/wkak.pro", "/WkAk.pro", "/d.pro"})
            QVERIFY(QFile::copy(ProgrammPfad + "/wkakAllgem.pro", DatenPfad + name));
    }

    // With no settings file, the boxes show the held globals. Saving then writes all fifteen
    // lines, including rows hidden in the compact layout.
    void ohneDateiZeigtGehaltenesUndSchreibtAlleZeilen() {
        ui::ScriptedDialogs d;
        WkPfad = "/wk/";
        UrkundenPfad = "/urkunden/";
        LayoutPfad = "/layout/";
        DruckSchrift = "Courier";
        LayoutWkPass = "/lay/pass.lay";
        auto f = oeffnen();
        QCOMPARE(box(f, "LayoutPfad")->text(), QString("/layout/"));
        QCOMPARE(box(f, "WkPfad")->text(), QString("/wk/"));
        // The WkPfad box exists and holds its value, but is hidden when oeffnen is called without
        // zelvon.
        QVERIFY(!box(f, "WkPfad")->isVisible());

        d.answerMessage(ui::Answer::Yes);
        // Abbruch still asks to save with nothing typed, because with no file the non-empty held
        // values count as changes, as the "no file" row of ersteAnzeige shows.
        klick(f, "CmdAbbruch");
        speichernFrage(d);
        geschlossen(f);
        // The hidden rows are written too; lines 7 to 9 stay empty, whatever
        // the program holds.
        QCOMPARE(*ZeilenLesen(datei()),
                 QStringList({"/wk/", "/layout/", "/urkunden/", "", "", "", "", "", "", "", "", "",
                              "", "", "/lay/pass.lay"}));
    }

    // On first display the file's values win over the globals and are trimmed of outer blanks; for
    // example, "  /wk  " is shown as "/wk". The font line, the eighth line and text typed later
    // keep their blanks.
    void dateiWerteUndUnsichtbareZeilenBleiben() {
        ui::ScriptedDialogs d;
        const QString pro = DatenPfad + "/d.pro";
        QVERIFY(ZeilenSchreiben(
            datei(), {"  /wk  ", "/lay/", "/urk/", "/hilfe ", "/v.kol", pro, "Times New Roman  ",
                      " 7", "1", " /grafik/", "/pass/", "/a.lay", "/v.lay", "/s.lay", "/p.lay"}));
        DruckSchrift = "Arial";
        DateiWkAk = pro;  // loaded already
        auto f = oeffnen();
        QCOMPARE(box(f, "WkPfad")->text(), QString("/wk"));
        QCOMPARE(box(f, "GrafikPfad")->text(), QString("/grafik/"));
        QCOMPARE(box(f, "LayWkPass")->text(), QString("/p.lay"));

        // Typing after clearing counts as an edit, yet OK saves without asking first.
        box(f, "PassbildPfad")->clear();
        QTest::keyClicks(box(f, "PassbildPfad"), "/fotos/ ");
        klick(f, "CmdOk");
        QVERIFY(d.asked().isEmpty());
        geschlossen(f);
        QCOMPARE(*ZeilenLesen(datei()),
                 QStringList({"/wk", "/lay/", "/urk/", "/hilfe", "/v.kol", pro, "Times New Roman  ",
                              " 7", "1", "/grafik/", "/fotos/ ", "/a.lay", "/v.lay", "/s.lay",
                              "/p.lay"}));
        // The globals take the saved box values, trailing blank included. DruckSchrift keeps
        // Arial, because the font line is only carried through the file.
        QCOMPARE(WkPfad, QString("/wk"));
        QCOMPARE(UrkundenPfad, QString("/urk/"));
        QCOMPARE(PassbildPfad, QString("/fotos/ "));
        QCOMPARE(LayoutWkPass, QString("/p.lay"));
        QCOMPARE(DruckSchrift, QString("Arial"));
    }

    // What the first activation shows, and whether closing without an edit
    // asks; Nein leaves the file and the held value alone.
    void ersteAnzeige_data() {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("gehalten");
        QTest::addColumn<QString>("dateiWert");  // null: no file
        QTest::addColumn<QString>("angezeigt");
        QTest::addColumn<bool>("fragt");
        // A held value that differs from the file's is shown, so the box no longer matches the
        // file and closing asks.
        QTest::newRow("held differs") << "LayoutPfad"
                                      << "/neu/"
                                      << "/alt/"
                                      << "/neu/" << true;
        QTest::newRow("held equals") << "LayoutPfad"
                                     << "/alt/"
                                     << "/alt/"
                                     << "/alt/" << false;
        // An empty held value falls back to the file's: "" against "/alt/" shows "/alt/" with
        // nothing to ask.
        QTest::newRow("held empty") << "LayoutPfad"
                                    << ""
                                    << "/alt/"
                                    << "/alt/" << false;
        // For the layout row, blanks are not empty: "  " is shown and differs from the file.
        QTest::newRow("held blanks") << "LayoutPfad"
                                     << "  "
                                     << "/alt/"
                                     << "  " << true;
        // For the graphics row, blanks count as empty, so the file's "/alt/" is shown.
        QTest::newRow("graphics blanks") << "GrafikPfad"
                                         << "  "
                                         << "/alt/"
                                         << "/alt/" << false;
        // The comparison is case-sensitive, so "/Alt/" counts as a change from "/alt/".
        QTest::newRow("case counts") << "GrafikPfad"
                                     << "/Alt/"
                                     << "/alt/"
                                     << "/Alt/" << true;
        // Without a file, every non-empty held value is a change to be saved.
        QTest::newRow("no file") << "GrafikPfad"
                                 << "/neu/" << QString() << "/neu/" << true;
        QTest::newRow("no file, nothing held") << "GrafikPfad"
                                               << "" << QString() << "" << false;
    }
    // A row with a file is set up by putting dateiWert into the global, writing all globals, then
    // setting the held value. Only that one row then differs between the file and the program.
    void ersteAnzeige() {
        QFETCH(QString, zeile);
        QFETCH(QString, gehalten);
        QFETCH(QString, dateiWert);
        QFETCH(QString, angezeigt);
        QFETCH(bool, fragt);
        ui::ScriptedDialogs d;
        if (!dateiWert.isNull()) {
            *gehaltenFuer(zeile) = dateiWert;
            QVERIFY(ZeilenSchreiben(datei(), gehalteneZeilen()));
        }
        *gehaltenFuer(zeile) = gehalten;
        // vorher holds no lines when there is no file. After Nein or no question, the file must
        // read back the same either way.
        const auto vorher = ZeilenLesen(datei());

        auto f = oeffnen();
        QCOMPARE(box(f, zeile)->text(), angezeigt);
        // Later activations do not look at the held values again.
        *gehaltenFuer(zeile) = "/anders/";
        f->Form_Activate();
        QCOMPARE(box(f, zeile)->text(), angezeigt);
        *gehaltenFuer(zeile) = gehalten;

        if (fragt) d.answerMessage(ui::Answer::No);
        f->close();
        if (fragt) speichernFrage(d);
        // Exactly one question when fragt, none otherwise.
        QCOMPARE(d.asked().size(), fragt ? 1 : 0);
        geschlossen(f);
        QCOMPARE(ZeilenLesen(datei()), vorher);
        QCOMPARE(*gehaltenFuer(zeile), gehalten);
    }

    // Saved changes load the disciplines again, whichever row changed.
    void disziplinenNachSpeichern_data() {
        QTest::addColumn<QString>("zeile");
        QTest::newRow("disciplines file changed") << "WkAk";
        QTest::newRow("another row changed") << "GrafikPfad";
    }
    // Sets DisziplinenAnzahl to -1 beforehand, so a count above zero afterwards shows the
    // disciplines were loaded. The sixth line written must then match DateiWkAk.
    void disziplinenNachSpeichern() {
        QFETCH(QString, zeile);
        ui::ScriptedDialogs d;
        const QString pro = DatenPfad + "/wkakAllgem.pro";
        // Both files are copies of the shipped one, so loading succeeds whichever the window ends
        // up naming.
        QVERIFY(QFile::copy(ProgrammPfad + "/wkakAllgem.pro", pro));
        QVERIFY(QFile::copy(ProgrammPfad + "/wkakAllgem.pro", DatenPfad + "/alt.pro"));
        DateiWkAk = DatenPfad + "/alt.pro";
        QVERIFY(ZeilenSchreiben(datei(), gehalteneZeilen()));
        DisziplinenAnzahl = -1;  // untouched unless loaded

        auto f = oeffnen();
        // Either the disciplines box gets the new file or the graphics box gets "/bilder/". Both
        // are edits that OK saves.
        box(f, zeile)->setText(zeile == "WkAk" ? pro : "/bilder/");
        klick(f, "CmdOk");
        geschlossen(f);
        QVERIFY(DisziplinenAnzahl > 0);
        QCOMPARE(ZeilenLesen(datei())->at(5), DateiWkAk);
    }

    // Heights and tops are in twips. The compact layout is 6655 high, with ten visible rows and
    // the club database box at 2880; the full layout is 7380 high, with twelve rows and the box at
    // 3840.
    void anordnung_data() {
        QTest::addColumn<bool>("zelvon");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("obenKolvadin");
        QTest::newRow("compact") << false << 6655 << 10 << 2880;
        QTest::newRow("all rows") << true << 7380 << 12 << 3840;
    }
    // Every visible box must be enabled. The WkPfad box is enabled only in the full layout, and OK
    // must end above the window's bottom edge.
    void anordnung() {
        QFETCH(bool, zelvon);
        QFETCH(int, hoehe);
        QFETCH(int, zeilen);
        QFETCH(int, obenKolvadin);
        ui::ScriptedDialogs d;
        auto f = oeffnen(zelvon);
        QCOMPARE(f->height(), ui::twipsToPixelsY(hoehe));
        int sichtbar = 0;
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
            if (!e->isVisible()) continue;
            ++sichtbar;
            QVERIFY2(e->isEnabled(), qPrintable(e->objectName()));
        }
        QCOMPARE(sichtbar, zeilen);
        QCOMPARE(box(f, "WkPfad")->isEnabled(), zelvon);
        QCOMPARE(box(f, "Kolvadin")->y(), ui::twipsToPixelsY(obenKolvadin));
        auto* ok = f->findChild<QPushButton*>("CmdOk");
        QVERIFY(ok->geometry().bottom() < f->height());
        f->close();
        geschlossen(f);
    }

    // Each row clicks one chooser button. The single recorded question must have the given kind,
    // title, filter, start folder and proposed name, and the box must end up holding nachher.
    void waehler_data() {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<int>("art");  // DialogKind
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("startOrdner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nachher");
        const int ordner = int(ui::DialogKind::Folder);
        const int datei = int(ui::DialogKind::OpenFile);
        const QString hilfe = qEnvironmentVariable("KOL_PROGRAM_DIR") + "/zelvon.chm";
        // A chosen folder gets a trailing slash, so "/neu/bilder" becomes "/neu/bilder/". The
        // chooser starts in the box's old value.
        QTest::newRow("folder") << "CmdGrafikSuch"
                                << "GrafikPfad"
                                << "/alt/" << ordner << "/neu/bilder"
                                << "Verzeichnis für Grafikdateien:"
                                << ""
                                << "/alt/"
                                << ""
                                << "/neu/bilder/";
        // An empty answer means the chooser was cancelled, so the box keeps "/alt/".
        QTest::newRow("folder cancelled") << "CmdLayoutSuch"
                                          << "LayoutPfad"
                                          << "/alt/" << ordner << ""
                                          << "Verzeichnis für Layoutdateien:"
                                          << ""
                                          << "/alt/"
                                          << ""
                                          << "/alt/";
        // File choosers split the box value into folder and name: "/lay/ausweis.lay" gives the
        // start folder "/lay/" and the proposed name "ausweis.lay".
        QTest::newRow("layout") << "CmdSuchAuswLay"
                                << "LayAusweis"
                                << "/lay/ausweis.lay" << datei << "/andere/a2.lay"
                                << "zu verwendendes Ausweislayout einstellen"
                                << "Layoutdateien|*.lay"
                                << "/lay/"
                                << "ausweis.lay"
                                << "/andere/a2.lay";
        // An empty box gives both an empty start folder and an empty proposed name.
        QTest::newRow("empty layout box") << "CmdSuchLaySAdr"
                                          << "LaySAdr"
                                          << "" << datei << "/l/s.lay"
                                          << "zu verwendendes Layout für Schützenadresse einstellen"
                                          << "Layoutdateien|*.lay"
                                          << ""
                                          << ""
                                          << "/l/s.lay";
        QTest::newRow("club database") << "CmdKolvadinSuch"
                                       << "Kolvadin"
                                       << "/daten/vereine.kol" << datei << "/daten/neu.kol"
                                       << "Kolvadinwerk auswählen"
                                       << "Kolvadinwerken|*.kol"
                                       << "/daten/"
                                       << "vereine.kol"
                                       << "/daten/neu.kol";
        QTest::newRow("disciplines cancelled") << "CmdWkAkSuch"
                                               << "WkAk"
                                               << "/d/wkak.pro" << datei << ""
                                               << "Verzeichnis für Disziplinen und Klassen"
                                               << "Voreinstellungen Disziplinen/Klassen|*.pro"
                                               << "/d/"
                                               << "wkak.pro"
                                               << "/d/wkak.pro";
        // Help uses a folder chooser. A blank box starts in the program folder's zelvon.chm, and
        // the answer loses its trailing slash: "/h/zelvon.chm/" becomes "/h/zelvon.chm".
        QTest::newRow("help, blank box") << "CmdSuchHilfe"
                                         << "Hilfe"
                                         << "  " << ordner << "/h/zelvon.chm/"
                                         << "Hilfedatei einstellen"
                                         << "" << hilfe << ""
                                         << "/h/zelvon.chm";
    }
    void waehler() {
        QFETCH(QString, knopf);
        QFETCH(QString, zeile);
        QFETCH(QString, vorher);
        QFETCH(int, art);
        QFETCH(QString, antwort);
        QFETCH(QString, titel);
        QFETCH(QString, filter);
        QFETCH(QString, startOrdner);
        QFETCH(QString, name);
        QFETCH(QString, nachher);
        ui::ScriptedDialogs d;
        *gehaltenFuer(zeile) = vorher;
        QVERIFY(ZeilenSchreiben(datei(), gehalteneZeilen()));
        auto f = oeffnen();
        QCOMPARE(box(f, zeile)->text(), vorher);

        // The answer is queued before the click, because the chooser is asked synchronously inside
        // it.
        if (art == int(ui::DialogKind::Folder))
            d.answerFolder(antwort);
        else
            d.answerOpenFile(antwort);
        klick(f, knopf);
        QCOMPARE(d.asked().size(), 1);
        const ui::Question& q = d.asked().constFirst();
        QCOMPARE(int(q.kind), art);
        QCOMPARE(q.title, titel);
        QCOMPARE(q.filter, filter);
        QCOMPARE(q.initialDir, startOrdner);
        QCOMPARE(q.proposedName, name);
        QCOMPARE(box(f, zeile)->text(), nachher);

        // A chosen value counts as an edit.
        const bool geaendert = nachher != vorher;
        // No to the save question leaves the file alone. A cancelled choice changes nothing, so
        // closing asks nothing further.
        if (geaendert) d.answerMessage(ui::Answer::No);
        f->close();
        QCOMPARE(d.asked().size(), geaendert ? 2 : 1);
        geschlossen(f);
    }

    // Ten lines are too few and report reading past the end; fourteen lines are accepted without a
    // word. The fifteenth line is absent in both rows.
    void kurzeDatei_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("ten lines") << 10
                                   << "Fehler beim Einlesen der Voreinstellungen.\r\n"
                                      "Einlesen hinter Dateiende";
        QTest::newRow("fourteen lines") << 14 << "";
    }
    // Line n holds "/zn", so a box showing "/z10" shows it was read from the tenth line. Rows past
    // the end of the file stay empty.
    void kurzeDatei() {
        QFETCH(int, zeilen);
        QFETCH(QString, meldung);
        ui::ScriptedDialogs d;
        QStringList inhalt;
        for (int n = 1; n <= zeilen; ++n) inhalt << QString("/z%1").arg(n);
        QVERIFY(ZeilenSchreiben(datei(), inhalt));
        if (!meldung.isEmpty()) d.answerMessage(ui::Answer::Ok);
        auto f = oeffnen();
        QCOMPARE(d.messages(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        if (!meldung.isEmpty()) QCOMPARE(d.asked().constFirst().title, QString("Zelvon - Fehler"));
        QCOMPARE(box(f, "GrafikPfad")->text(), QString("/z10"));
        // With ten lines the twelfth-line box stays empty; with fourteen it shows "/z12".
        QCOMPARE(box(f, "LayAusweis")->text(), zeilen >= 12 ? QString("/z12") : QString());
        QCOMPARE(box(f, "LayWkPass")->text(), QString());
        f->close();
        geschlossen(f);
    }

    // EinstellPfad names a folder that does not exist, so writing fails. An error with only OK
    // appears, then the save question again, answered No. The window then closes without setting
    // GrafikPfad.
    void speicherFehlerFragtBeimSchliessen() {
        ui::ScriptedDialogs d;
        EinstellPfad = ordner->path() + "/gibt/es/nicht";
        auto f = oeffnen();
        box(f, "GrafikPfad")->setText("/neu/");
        // Answers are used in order: Ok for the error message, then No for the save question that
        // follows it.
        d.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::No);
        klick(f, "CmdOk");
        QCOMPARE(d.messages(), QStringList({"Fehler beim Speichern der Voreinstellungen!\r\n"
                                            "Fehler beim Zugriff auf Pfad/Datei",
                                            "Änderungen speichern?"}));
        QCOMPARE(d.asked().constFirst().title, QString("Zelvon - Fehler"));
        QCOMPARE(d.asked().constFirst().buttons, ui::Buttons::Ok);
        geschlossen(f);
        QVERIFY(GrafikPfad.isEmpty());
    }
};

// Runs the private slots in declaration order; init gives each one fresh folders and globals.
QTEST_MAIN(TestZelDirSel)
#include "tst_zeldirsel.moc"
