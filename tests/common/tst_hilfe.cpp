/*
 * Tests how help pages are shown and two small windows. HilfeZeigen opens a page from the help
 * folder named by HilfeDatei in a HilfeFenster. When that name is empty, blank or missing, or the
 * page cannot be read, it opens a HelpDesk text window instead, and HilfeGeladen follows whether
 * that HelpDesk is loaded. cleanup closes whatever window a test left open and flushes deferred
 * deletes, so each test starts with neither window present. The remaining tests cover the
 * program-information window, which closes itself on losing focus, and the hint window, which
 * refuses to close until HinweisEnde is set.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "app/KOLInform.h"
#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "common/ZelHinweis.h"
#include "common/ZelModulHilfe.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

using namespace ZelModul;

namespace {

// Counts occurrences, so a repeated call that appends the missing-help text a second time shows up
// as 2.
int vorkommen(const QString& text, const QString& teil) { return int(text.count(teil)); }

// The sentence HelpDesk shows when the help cannot be found.
const QString fehltZeile = QStringLiteral("Die Hilfedatei wurde leider nicht gefunden");

}  // namespace

class TestHilfe : public QObject {
    Q_OBJECT
    QString hilfeOrdner;

  private slots:
    void initTestCase() {
        // The help is a folder named like a help file, holding one HTML page per topic.
        hilfeOrdner = qEnvironmentVariable("KOL_PROGRAM_DIR") + "/zelvon.chm";
        QVERIFY2(QFileInfo(hilfeOrdner).isDir(), qPrintable(hilfeOrdner));
    }

    void cleanup() {
        if (HelpDesk* d = HelpDesk::geladen()) d->close();
        if (HilfeFenster* f = HilfeFenster::offen()) f->close();
        // Both windows are deleted later, so deferred deletes are flushed before checking that
        // nothing is left loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!HelpDesk::geladen());
        QVERIFY(!HilfeGeladen);
    }

    // Every window's topic page is shipped.
    void jedeSeiteIstDa_data() {
        QTest::addColumn<QString>("seite");
        // The final empty name asks for the contents and is given the row label "contents".
        for (const char* s :
             {"Kolvadinwerk.html", "Datensatz_bearbeiten.html", "Schuetze_bearbeiten.html",
              "Vereins-Schuetzenliste.html", "Suche_Verein_Schuetze.html", "Druckvorschau.html",
              "Einstellung_Farbe.html", "Verzeichnisse_Startdateien.html",
              "Voreinstellung_Disziplinen.html", "Voreinstellung_Wettkampfklassen.html",
              "Voreinstellung_Disziplinen_Klassen.html", "Layouterstellung.html",
              "Seitenansicht.html", "Layoutseite_einrichten.html", "Druckereinstellungen.html",
              "Bildeigenschaften.html", "Mitgliedschaften_Startberecht.html",
              "Mitgliedermeldung_Sportdatenbank.html", ""})
            QTest::newRow(*s ? s : "contents") << QString(s);
    }
    void jedeSeiteIstDa() {
        QFETCH(QString, seite);
        HilfeDatei = hilfeOrdner;
        HilfeZeigen(seite);
        QVERIFY(!HelpDesk::geladen());
        HilfeFenster* fenster = HilfeFenster::offen();
        QVERIFY(fenster && fenster->isVisible());
        // An empty page name opens index.html.
        QCOMPARE(fenster->aktuelleSeite(), seite.isEmpty() ? QString("index.html") : seite);
    }

    void fehlendeHilfeOeffnetHelpDesk_data() {
        QTest::addColumn<QString>("pfad");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QString("   ");
        QTest::newRow("missing") << QString("/gibt/es/nicht/zelvon.chm");
    }
    void fehlendeHilfeOeffnetHelpDesk() {
        QFETCH(QString, pfad);
        HilfeDatei = pfad;
        HilfeZeigen("Kolvadinwerk.html");
        HelpDesk* desk = HelpDesk::geladen();
        QVERIFY(desk && desk->isVisible());
        QVERIFY(HilfeGeladen);
        QCOMPARE(desk->windowTitle(), QString("Zelvon - Hilfe"));
        QCOMPARE(vorkommen(desk->HelpBox->toPlainText(), fehltZeile), 1);
        // The doubled backslash is a single one in the text, so the message names <\Zelvon.chm>.
        QVERIFY(desk->HelpBox->toPlainText().contains("nach der Datei <\\Zelvon.chm>."));

        // A second call brings the same window forward without a second text.
        HilfeZeigen("Kolvadinwerk.html");
        QCOMPARE(HelpDesk::geladen(), desk);
        QCOMPARE(vorkommen(desk->HelpBox->toPlainText(), fehltZeile), 1);

        // Closed by the user: the next call loads it and writes the text again.
        desk->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!HilfeGeladen);
        HilfeZeigen("Kolvadinwerk.html");
        QVERIFY(HelpDesk::geladen());
        QCOMPARE(vorkommen(HelpDesk::geladen()->HelpBox->toPlainText(), fehltZeile), 1);
    }

    void unlesbareSeiteOeffnetLeerenHelpDesk() {
        HilfeDatei = hilfeOrdner;
        // A page missing from an existing help folder gives a HelpDesk without the missing-help
        // text.
        HilfeZeigen("GibtEsNicht.html");
        QVERIFY(HelpDesk::geladen());
        QVERIFY(HelpDesk::geladen()->HelpBox->toPlainText().isEmpty());
    }

    void infoFenster() {
        QWidget aufrufer;
        aufrufer.show();
        auto* info = new KOLInform(&aufrufer);
        aufrufer.setEnabled(false);
        info->show();
        QCOMPARE(info->windowTitle(), QString("Programminformation"));
        QCOMPARE(info->AnzFeld1->text(), QString("Version 9.0.23"));
        QCOMPARE(info->AnzFeld1->toolTip(), QString("Version 9.0.23"));
        QCOMPARE(info->AnzFeld8->text(), QString("Kolvadinwerk"));
        // The window is sized to its picture.
        QCOMPARE(info->size(), info->Image1->size());
        // After activation, both labels must fit within the window's width.
        info->Form_Activate();
        for (QLabel* feld : {info->AnzFeld8, info->AnzFeld1})
            QVERIFY(feld->geometry().right() < info->width());

        // Losing the focus closes it and gives the caller back once the
        // click that took the focus has passed: that click reaches nothing.
        QPointer<KOLInform> bleibt(info);
        info->Form_Deactivate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!bleibt);
        // Right after the deferred delete the caller is still disabled; QTRY_VERIFY runs the event
        // loop until it is enabled again.
        QVERIFY(!aufrufer.isEnabled());
        QTRY_VERIFY(aufrufer.isEnabled());
    }

    void infoF1ZeigtHauptseite() {
        QWidget aufrufer;
        HilfeDatei = hilfeOrdner;
        auto* info = new KOLInform(&aufrufer);
        info->show();
        // F1 in the information window opens the main topic page.
        QTest::keyClick(info, Qt::Key_F1);
        QVERIFY(HilfeFenster::offen());
        QCOMPARE(HilfeFenster::offen()->aktuelleSeite(), QString("Kolvadinwerk.html"));
        info->close();
    }

    void hinweisLaesstSichNichtSchliessen() {
        ZelHinweis hinweis;
        QVERIFY(!hinweis.HinweisEnde);
        hinweis.Zeile1->setText("Bitte warten");
        hinweis.Zeile2->setText("Drucken & Sortieren");
        hinweis.show();
        QCOMPARE(hinweis.windowTitle(), QString("  Zelvon - Hinweis"));
        QCOMPARE(hinweis.Zeile2->text(), QString("Drucken & Sortieren"));
        // Plain text makes the label show the ampersand as written.
        QCOMPARE(hinweis.Zeile2->textFormat(), Qt::PlainText);
        QVERIFY(hinweis.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(hinweis.windowFlags() & Qt::WindowCloseButtonHint));

        // close() returns false while HinweisEnde is unset, so only the program can end the hint.
        QVERIFY(!hinweis.close());
        QVERIFY(hinweis.isVisible());
        hinweis.HinweisEnde = true;
        QVERIFY(hinweis.close());
        QVERIFY(!hinweis.isVisible());
    }
};

QTEST_MAIN(TestHilfe)
#include "tst_hilfe.moc"
