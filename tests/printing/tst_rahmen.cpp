/*
 * Tests the framed list run, RahmenDrucken with its Seitenlauf, against a recording printer
 * installed as the program's printer. Each test fills a HauptListe with a width callback and a
 * body callback and starts the run. During the run the main window is disabled and a progress
 * notice shows, and the body draws through the running Seitenlauf. The run then ends in a printer
 * job or a preview. The tests check what is left afterwards: recorded jobs and draw operations,
 * preview pages, dialogs asked through ScriptedDialogs, and the restored font, size, orientation
 * and window state.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "platform/db/DbError.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/widgets/PreviewPage.h"
#include "printing/ListenRahmen.h"
#include "printing/Seitenlauf.h"
#include "printing/ZelVorschau.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulVersion.h"
#include "state/ZelModulVerzeichnisse.h"

using namespace druck;

namespace {

// The recording printer as the program's printer, A4 portrait, with its
// page metrics read.
struct RahmenDrucker {
    print::RecordingPrinter p;
    // A width of 0 or less keeps the printer's own sheet width. A positive width replaces it
    // before DruckerLesen reads the page metrics, so the program sees the changed sheet.
    explicit RahmenDrucker(double breite = 0) {
        if (breite > 0) p.setWidth(breite);
        print::setPrinter(&p);
        ZelModul::DruckerLesen();
        // Set after the metrics are read. Tests compare the size with 10.0 after a run to show
        // that the run put back the size it changed.
        p.setFontSize(10);
    }
    // Uninstalls the printer so the global printer does not point at this object once it is
    // destroyed.
    ~RahmenDrucker() { print::setPrinter(nullptr); }
};

// Returns the label Zeile3 of the visible top-level window named ZelHinweis, or nullptr when none
// is visible. Tests use nullptr to check that the progress notice is gone after a run.
QLabel* fortschrittsZeile() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ZelHinweis" && w->isVisible())
            return w->findChild<QLabel*>("Zeile3");
    return nullptr;
}

// Closes any loaded preview, then delivers pending deferred deletes, so objects scheduled with
// deleteLater are destroyed before the next run looks for a preview.
void vorschauWeg() {
    if (ZelVorschau* v = ZelVorschau::geladen()) v->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Ten name columns wide.
qint32 zehnNamen() { return 10 * ZelModul::BreiteName; }

// Concatenates the operations of every page of a job in page order, so one index can run across
// page breaks.
QList<print::DrawOp> alleOps(const print::RecordingPrinter::Job& job) {
    QList<print::DrawOp> ops;
    for (const auto& seite : job) ops += seite.ops;
    return ops;
}

}  // namespace

class TestRahmen : public QObject {
    Q_OBJECT
  private slots:
    // Clears the remembered print font before every test, so the later check that a run leaves it
    // as Arial cannot be met by an earlier test's value.
    void init() { ZelModul::DruckSchrift.clear(); }
    void cleanup() { vorschauWeg(); }
    void schriftAnpassung_data();
    void schriftAnpassung();
    void fortschrittUndKopf();
    void fehlerMittenImLauf_data();
    void fehlerMittenImLauf();
    void keineLeereLetzteSeite_data();
    void keineLeereLetzteSeite();
    void zeileNachMessung_data();
    void zeileNachMessung();
    void bekannteBreite_data();
    void bekannteBreite();
};

void TestRahmen::schriftAnpassung_data() {
    QTest::addColumn<int>("zuschlag");  // twips added to the table width at 5.8 pt + 1000
    QTest::addColumn<bool>("a4");
    QTest::addColumn<double>("groesse");  // 0: too narrow
    // On A4 the list is only 2000 twips wide, so the first size tried, 11.0, already fits.
    QTest::newRow("fits at 11.0") << 0 << true << 11.0;
    QTest::newRow("fits only at 5.8") << 0 << false << 5.8;
    // The sheet is one twip narrower than the table needs at the smallest size, so no size fits.
    QTest::newRow("never fits") << -1 << false << 0.0;
}

void TestRahmen::schriftAnpassung() {
    QFETCH(int, zuschlag);
    QFETCH(bool, a4);
    QFETCH(double, groesse);
    // The sheet is exactly as wide as the table at 5.8 points needs (or one twip less).
    double breite = 0;
    if (!a4) {
        RahmenDrucker messen;
        messen.p.setFontName("Arial");
        // Starting at 11.2, 27 steps of 0.2 give 11.2 − 5.4 = 5.8. The steps are repeated in the
        // same float and double mix instead of writing 5.8, so the measured size is the float
        // reached by stepping.
        float letzte = 11.2f;  // the last size the fit tries
        for (int i = 0; i < 27; ++i) letzte = float(double(letzte) - 0.2);
        // Sets the column widths for that size, so zehnNamen gives the table width at 5.8 points.
        ZelModul::SpaltenBreiten(letzte, false);
        breite = zehnNamen() + 1000 + zuschlag;
    }
    // The measuring printer is uninstalled by now. d becomes the program's printer, with the
    // computed width or, when breite is 0, the default A4 width.
    RahmenDrucker d(breite);
    // A non-default orientation, so the test can show that the run leaves it as it was.
    d.p.setOrientation(1);
    ui::ScriptedDialogs dialoge;
    // Only the row that never fits expects a message, and its OK answer is queued before the run.
    if (groesse == 0) dialoge.answerMessage(ui::Answer::Ok);
    QWidget haupt;
    double gedruckt = 0;
    HauptListe liste;
    // Evaluated on each call, so on a non-A4 sheet it reflects whatever BreiteName holds at that
    // moment.
    liste.breite = [&] { return a4 ? qint32(2000) : zehnNamen(); };
    // Runs inside the run. It checks that the main window is disabled and the notice visible,
    // draws one line, and records the printer's font size at that point.
    liste.rumpf = [&](Seitenlauf& s) {
        QVERIFY(!haupt.isEnabled());
        QVERIFY(fortschrittsZeile());
        s.Text(s.x, s.y, "Zeile");
        gedruckt = s.Ziel().FontSize();
    };
    // The second argument chooses the printer over the preview.
    RahmenDrucken(&haupt, true, liste);
    // After the run the window is enabled again, and the font name, size 10 and orientation 1 are
    // back.
    QVERIFY(haupt.isEnabled());
    QCOMPARE(ZelModul::DruckSchrift, QStringLiteral("Arial"));
    QCOMPARE(d.p.FontSize(), 10.0);
    QCOMPARE(d.p.Orientation(), 1);
    if (groesse == 0) {
        QCOMPARE(dialoge.asked().size(), 1);
        QCOMPARE(dialoge.asked()[0].text,
                 QStringLiteral("Die Blattbreite ist für den Druck zu klein!"));
        QCOMPARE(dialoge.asked()[0].title, QStringLiteral("Hinweis"));
        QCOMPARE(dialoge.asked()[0].icon, ui::Icon::None);
        QVERIFY(d.p.jobs().isEmpty());
    } else {
        // The tolerance allows for float sizes reached by repeated subtraction.
        QVERIFY(qAbs(gedruckt - groesse) < 0.001);
        QCOMPARE(d.p.jobs().size(), 1);
    }
}

void TestRahmen::fortschrittUndKopf() {
    RahmenDrucker d;
    QWidget haupt;
    QStringList x;
    HauptListe liste;
    liste.breite = [] { return qint32(5000); };
    liste.rumpf = [&](Seitenlauf& s) {
        for (int k = 1; k <= 3; ++k) {
            // The label shows X characters in proportion to k of 3 out of 20. 20/3 = 6.67 gives 7,
            // 40/3 = 13.33 gives 13, and 3 of 3 gives 20.
            s.Fortschritt(k, 3);
            x << fortschrittsZeile()->text();
        }
        KopfAnfang(s, "Titel", std::nullopt);
    };
    RahmenDrucken(&haupt, true, liste);
    QCOMPARE(x, (QStringList{QString(7, 'X'), QString(13, 'X'), QString(20, 'X')}));
    QVERIFY(!fortschrittsZeile());
    const auto ops = alleOps(d.p.jobs().at(0));
    // Three operations: the info line, the bold title and the page number.
    QCOMPARE(ops.size(), 3);
    QCOMPARE(ops[0].text, QStringLiteral("Liste erstellt mit Kolvadin Ver. 9.0.23 - Info unter ") +
                              ZelModul::InfoAdresse);
    QCOMPARE(ops[0].color, QColor(Qt::white));
    QCOMPARE(ops[0].from.y(), 100.0);
    // With the 5000-twip table centred on the 11906-twip A4 portrait sheet, x0 = 6906 / 2 = 3453.
    const double x0 = (11906 - 5000) / 2;
    QCOMPARE(ops[0].from.x(), x0);
    QCOMPARE(ops[1].text, QStringLiteral("Titel"));
    QVERIFY(ops[1].font.bold);
    QCOMPARE(ops[1].color, QColor(Qt::black));
    QCOMPARE(ops[1].from, QPointF(x0, 700));
    // "Seite 1" ends at the table's right edge.
    QCOMPARE(ops[2].text, QStringLiteral("Seite 1"));
    QVERIFY(!ops[2].font.bold);
    // Measures "Seite 1" in the operation's own font to check that its right end falls within one
    // twip of x0 + 5000 = 8453.
    d.p.setFontName(ops[2].font.name);
    d.p.setFontSize(ops[2].font.size);
    QVERIFY(qAbs(ops[2].from.x() + d.p.TextWidth("Seite 1") - (x0 + 5000)) < 1);
}

void TestRahmen::fehlerMittenImLauf_data() {
    QTest::addColumn<bool>("drucker");
    QTest::newRow("printer") << true;
    QTest::newRow("preview") << false;
}

void TestRahmen::fehlerMittenImLauf() {
    QFETCH(bool, drucker);
    RahmenDrucker d;
    ui::ScriptedDialogs dialoge;
    dialoge.answerMessage(ui::Answer::Ok);
    QWidget haupt;
    HauptListe liste;
    liste.breite = [] { return qint32(5000); };
    liste.rumpf = [&](Seitenlauf& s) {
        s.Text(s.x, s.y, "vorher");
        // The body draws once and then throws mid-run. The run must catch the error, show its
        // number and text, and undo what it started.
        throw db::DbError(3021, "Kein aktueller Datensatz.");
    };
    RahmenDrucken(&haupt, drucker, liste);
    // The text is the fixed sentence, a CR LF, then the error number, " - " and the description.
    QCOMPARE(dialoge.messages(), QStringList{"Beim Drucken ist ein Fehler aufgetreten!\r\n3021 - "
                                             "Kein aktueller Datensatz."});
    QCOMPARE(dialoge.asked()[0].title, QStringLiteral("Zelvon - Fehler"));
    QVERIFY(haupt.isEnabled());
    QVERIFY(!fortschrittsZeile());
    QVERIFY(d.p.jobs().isEmpty());
    QVERIFY(!d.p.jobOpen());
    // On the printer path the open job is killed once. The preview path opened no printer job, so
    // none is killed.
    QCOMPARE(d.p.killedJobs(), drucker ? 1 : 0);
    QCOMPARE(d.p.FontSize(), 10.0);
    // Passes whether the preview was never loaded or is loaded but hidden.
    QVERIFY(!ZelVorschau::geladen() || !ZelVorschau::geladen()->isVisible());
}

void TestRahmen::keineLeereLetzteSeite_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("seiten");
    // An empty list leaves the printer with no job at all, while the preview still shows one page.
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("block test after the last line") << 1 << 1;
    QTest::newRow("two lines, break between") << 2 << 2;
}

// A list whose every line ends its page: the break after the last line
// must not leave a page.
void TestRahmen::keineLeereLetzteSeite() {
    QFETCH(int, zeilen);
    QFETCH(int, seiten);
    for (bool drucker : {true, false}) {
        RahmenDrucker d;
        QWidget haupt;
        HauptListe liste;
        liste.breite = [] { return qint32(5000); };
        // Each line pushes y to the sheet height, so Voll(5, ZeilenHoehe) reports the page full,
        // and NeueSeite is called after every line, the last one included. The run must drop the
        // page opened after the last line.
        liste.rumpf = [&](Seitenlauf& s) {
            for (int i = 1; i <= zeilen; ++i) {
                s.Text(s.x, s.y, QString::number(i));
                s.y = ZelModul::BlattHoehe;
                QVERIFY(s.Voll(5, ZelModul::ZeilenHoehe));
                s.NeueSeite();
            }
        };
        RahmenDrucken(&haupt, drucker, liste);
        if (drucker) {
            // One line gives one page and two lines give two, so the page opened after the last
            // line is never counted.
            QCOMPARE(d.p.jobs().size(), zeilen == 0 ? 0 : 1);
            if (zeilen) QCOMPARE(d.p.jobs()[0].size(), seiten);
        } else {
            QVERIFY(ZelVorschau::geladen());
            QCOMPARE(ZelVorschau::geladen()->SeitenAnzahl, seiten);
            vorschauWeg();
        }
        QVERIFY(haupt.isEnabled());
    }
}

void TestRahmen::zeileNachMessung_data() {
    QTest::addColumn<QString>("dazwischen");
    QTest::newRow("nothing") << "";
    QTest::newRow("larger size") << "size";
    QTest::newRow("bold") << "bold";
    QTest::newRow("other text") << "text";
    QTest::newRow("page break") << "page";
}

// A row is drawn with the measures Zeilen took only while they still hold:
// what comes between measuring and drawing draws the row as if it had not
// been measured.
void TestRahmen::zeileNachMessung() {
    QFETCH(QString, dazwischen);
    const QString text = QStringLiteral("Hochwald Schützenverein");
    for (bool drucker : {true, false}) {
        // ops[0] holds the run that draws the row unmeasured, ops[1] the run that measures it with
        // Zeilen first.
        QList<print::DrawOp> ops[2];
        for (bool messen : {false, true}) {
            RahmenDrucker d;
            QWidget haupt;
            HauptListe liste;
            liste.breite = [] { return qint32(5000); };
            liste.rumpf = [&](Seitenlauf& s) {
                s.Text(s.x, s.y, QStringLiteral("Kopf"));
                // Fits at the list's size, not at twice that or in bold.
                const double bis = s.x + s.Ziel().TextWidth(text) * 1.02;
                std::vector<Seitenlauf::Zelle> z{{double(s.x), text, bis},
                                                 {bis, QStringLiteral("1"), bis + 500}};
                if (messen) QCOMPARE(s.Zeilen(z), 1);
                if (dazwischen == "size") s.Ziel().setFontSize(s.Groesse * 2);
                if (dazwischen == "bold") s.Ziel().setFontBold(true);
                if (dazwischen == "text") z[0].text = text + QStringLiteral(" Nord");
                if (dazwischen == "page") s.NeueSeite();
                // In every case except "nothing", something between Zeilen and Zeile makes the
                // measurement stale.
                s.Zeile(s.y, z, ZelModul::ZeilenHoehe);
            };
            RahmenDrucken(&haupt, drucker, liste);
            if (drucker) {
                ops[messen] = alleOps(d.p.jobs().at(0));
            } else {
                QVERIFY(ZelVorschau::geladen());
                for (int n = 1; n <= ZelVorschau::geladen()->SeitenAnzahl; ++n)
                    ops[messen] += ZelVorschau::geladen()->Seite(n).ops();
                vorschauWeg();
            }
        }
        // The measured run must draw exactly what the unmeasured run draws: the same text,
        // position and font for each operation.
        QCOMPARE(ops[1].size(), ops[0].size());
        for (qsizetype i = 0; i < ops[0].size(); ++i) {
            QCOMPARE(ops[1][i].text, ops[0][i].text);
            QCOMPARE(ops[1][i].from, ops[0][i].from);
            QCOMPARE(ops[1][i].font, ops[0][i].font);
        }
        // A larger or bold font, or a longer text, wraps the cell.
        const QString ganz = dazwischen == "text" ? text + QStringLiteral(" Nord") : text;
        const bool ganzGedruckt = std::any_of(
            ops[0].begin(), ops[0].end(), [&](const print::DrawOp& o) { return o.text == ganz; });
        // The page break changes neither the font nor the text, so the whole text still fits. A
        // larger size, bold or a longer text each wrap it.
        QCOMPARE(ganzGedruckt, dazwischen.isEmpty() || dazwischen == "page");
    }
}

void TestRahmen::bekannteBreite_data() {
    QTest::addColumn<QString>("wo");
    QTest::addColumn<bool>("genommen");
    QTest::newRow("printer, fitted font") << "" << true;
    QTest::newRow("printer, larger size") << "size" << false;
    QTest::newRow("printer, bold") << "bold" << false;
    QTest::newRow("preview") << "preview" << false;
}

// A width the list knows from fitting the size holds on the printer in the
// fitted font only; anywhere else the cell is measured. The known width
// here is a wrong one, so that taking it shows: the too long text on one line.
void TestRahmen::bekannteBreite() {
    QFETCH(QString, wo);
    QFETCH(bool, genommen);
    const QString text = QStringLiteral("Hochwald Schützenverein");
    RahmenDrucker d;
    QWidget haupt;
    {
        // The second field chooses the printer unless the row is the preview row.
        Seitenlauf s({&haupt, wo != "preview", false, QStringLiteral("Arial"), false, false});
        // The list measures on the printer at each size it tries.
        QVERIFY(s.Anpassen(11.2f, false, [&](float g) {
            d.p.setFontSize(g);
            return qint32(5000);
        }));
        s.Oeffnen();
        // The cell ends at half the text's width. If this known width were taken, the text would
        // be drawn on one line that overruns the cell.
        const double bis = s.x + s.Ziel().TextWidth(text) / 2;
        Seitenlauf::Zelle z{double(s.x), text, bis, 0.0};
        if (wo == "size") s.Ziel().setFontSize(s.Groesse + 1);
        if (wo == "bold") s.Ziel().setFontBold(true);
        const int zeilen = s.Zeilen({&z, 1});
        // Zeilen and Zeile must agree on the line count: one when the known width is taken, two
        // when the cell is measured again.
        QCOMPARE(s.Zeile(s.y, {&z, 1}, ZelModul::ZeilenHoehe), zeilen);
        QCOMPARE(zeilen, genommen ? 1 : 2);
        // The inner scope ends the Seitenlauf before the jobs and the preview are read.
        s.Abschliessen();
    }
    // In the preview row the operations come from the preview's first page; otherwise they come
    // from the first printer job.
    const QList<print::DrawOp> ops =
        wo == "preview" ? ZelVorschau::geladen()->Seite(1).ops() : alleOps(d.p.jobs().at(0));
    const bool ganz =
        std::any_of(ops.begin(), ops.end(), [&](const print::DrawOp& o) { return o.text == text; });
    QCOMPARE(ganz, genommen);
}

QTEST_MAIN(TestRahmen)
#include "tst_rahmen.moc"
