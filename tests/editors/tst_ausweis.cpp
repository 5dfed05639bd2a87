#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "SchuetzenFixture.h"
#include "app/FensterVerbinden.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/print/PrintErrors.h"
#include "state/ZelModulVerzeichnisse.h"

using namespace ZelModul;

namespace {

// A printer whose jobs never come out, and that says why.
class StreikenderDrucker : public print::RecordingPrinter {
  protected:
    void endJob() override {
        print::err::raise(print::err::PrinterError,
                          QStringLiteral("Der Drucker „Testdrucker“ nimmt keine Druckaufträge an"));
    }
};

LayoutFeld gebunden(qint32 bindung) {
    LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 1000, 1000 + 400 * bindung);
    f.Bindung = bindung;
    return f;
}

}  // namespace

// "Pass drucken": the ID card of the shown shooter on the printer, and the
// pass of the shown membership marked.
class TestAusweis : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    QTemporaryDir dir;
    int n = 0;
    print::RecordingPrinter drucker;
    StreikenderDrucker streik;

    // Jörg Müller, member of the shown club and at home in "V2".
    SEdit* editor(SchuetzenDatei& d, int art = 4) {
        const QString pfad = dir.filePath(QString("ausweis%1.lay").arg(++n));
        const LayoutFeldListe felder{LayoutFixture::seite(),
                                     LayoutFixture::text(QStringLiteral("  Ausweis ")),
                                     gebunden(24), gebunden(37)};
        if (!LayoutNeuSpeichern(pfad, art, felder)) return nullptr;
        const int mgl = d.mitglied("Müller", "Jörg", QDate(1970, 3, 4));
        const int schuetze =
            d.datei->c->scalar("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_ID = ?", {mgl})
                .toInt();
        d.datei->c->execute("UPDATE Schuetzendaten SET M_Titel = 'Dr. '");
        const int heim = d.datei->mitglied(schuetze, d.datei->verein("Ort 2", "V2"));
        d.datei->c->execute("UPDATE Mitgliedschaft SET Mgl_Stamm = 1 WHERE Mgl_ID = ?", {heim});
        // Opening the main window reads the settings: the layout comes after.
        d.oeffnen();
        LayoutAusweis = pfad;
        return d.editor();
    }
    static QString paesse() {
        return Verbindung
            ->scalar(
                "SELECT group_concat(p) FROM (SELECT coalesce(Mgl_Pass, 0) AS p "
                "FROM Mitgliedschaft ORDER BY Mgl_ID)")
            .toString();
    }
    static bool blaettern(SEdit* e) {
        return e->isEnabled() && e->isVisible() && e->CmdEnde->isEnabled() &&
               !e->CmdÜbernehmen->isEnabled() && e->CmdDruckPass->isEnabled();
    }

  private slots:
    void initTestCase() {
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        FensterVerbinden();
    }
    void init() {
        modulLeeren();
        print::setPrinter(&drucker);
    }
    void cleanup() { print::setPrinter(nullptr); }

    // One job with the shooter's texts; only the shown membership marked,
    // the check box showing it, so that a later save keeps it.
    void drucken() {
        SchuetzenDatei d(dir, n);
        SEdit* e = editor(d);
        QVERIFY(e);
        QVERIFY(e->CmdDruckPass->isEnabled());
        const int jobs = int(drucker.jobs().size());
        QTest::mouseClick(e->CmdDruckPass, Qt::LeftButton);
        QCOMPARE(drucker.jobs().size(), jobs + 1);
        QCOMPARE(drucker.texts(jobs),
                 (QStringList{"Ausweis", "Dr. Müller, Jörg", "Stammverein:  V2"}));
        QCOMPARE(paesse(), QString("1,0"));
        QVERIFY(e->ChkPass->isChecked());
        QVERIFY(blaettern(e));
        feldTippen(e, 8, "Bemerkung");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QCOMPARE(paesse(), QString("1,0"));
    }

    // A file without an ID-card layout: the engine's message, nothing
    // printed or marked, the layout gone for the run, the editor usable.
    void falschesLayout() {
        SchuetzenDatei d(dir, n);
        SEdit* e = editor(d, 5);
        QVERIFY(e);
        const int jobs = int(drucker.jobs().size());
        dialoge.answerMessage(ui::Answer::Ok);
        QTest::mouseClick(e->CmdDruckPass, Qt::LeftButton);
        QVERIFY(!dialoge.asked().isEmpty());
        QCOMPARE(dialoge.asked().last().text,
                 QString("Die Datei enthält nicht das erforderliche Layout!"));
        QCOMPARE(drucker.jobs().size(), jobs);
        QCOMPARE(paesse(), QString("0,0"));
        QVERIFY(!e->ChkPass->isChecked());
        QVERIFY(LayoutAusweis.isEmpty());
        QVERIFY(e->isEnabled() && e->isVisible() && e->CmdEnde->isEnabled());
        QVERIFY(!e->CmdDruckPass->isEnabled());
    }

    // A job the printer refuses is reported with the printer and its reason
    // in the one print error message, and not marked.
    void abgelehnt() {
        SchuetzenDatei d(dir, n);
        SEdit* e = editor(d);
        print::setPrinter(&streik);
        dialoge.answerMessage(ui::Answer::Ok);
        QTest::mouseClick(e->CmdDruckPass, Qt::LeftButton);
        QVERIFY(!dialoge.asked().isEmpty());
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.title, QString("Zelvon - Fehler"));
        QCOMPARE(q.text, QString("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: "
                                 "Der Drucker „Testdrucker“ nimmt keine Druckaufträge an"));
        QCOMPARE(paesse(), QString("0,0"));
        QVERIFY(!e->ChkPass->isChecked());
        QVERIFY(blaettern(e));
    }
};

QTEST_MAIN(TestAusweis)
#include "tst_ausweis.moc"
