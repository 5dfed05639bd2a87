// Page view of the designer window and the form print runs through it.
#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/fenster/FormularLauf.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/widgets/PreviewPage.h"
#include "state/ZelModulDrucker.h"

namespace {

// Collects the strings of the canvas's text draw operations in drawing order, skipping lines and
// pictures.
QStringList texte(const print::Canvas& c) {
    QStringList t;
    for (const print::DrawOp& op : c.ops())
        if (op.kind == print::DrawOp::Kind::Text) t << op.text;
    return t;
}

// An ID-card layout file with one text field.
QString ausweisDatei(LayoutFixture& f, int art = 4) {
    // The file name carries the kind, so files of different kinds never collide within one
    // fixture.
    const QString pfad = f.pfad(QStringLiteral("karte%1.lay").arg(art));
    LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("Name", 2000, 2000)};
    // The file is written only once per path. QVERIFY returns from the function it is in, so it
    // sits in a void lambda inside this QString-returning helper.
    if (!QFile::exists(pfad)) [&] { QVERIFY(LayoutNeuSpeichern(pfad, art, felder)); }();
    return pfad;
}

void ausloesen(ZelUrkunde* w, const char* name) {
    QAction* a = w->eintrag(QString::fromUtf8(name));
    // Fails with the entry's name unless the action exists and is enabled and visible; on failure
    // the trigger is skipped.
    QVERIFY2(a && a->isEnabled() && a->isVisible(), name);
    a->trigger();
}

}  // namespace

class TestSeitenansicht : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        if (ZelUrkunde* w = ZelUrkunde::geladen()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void designerSeitenansicht() {
        LayoutFixture f;
        ZelUrkunde* w = ZelUrkunde::laden();
        ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
        ZelModul::LayoutFelder.push_back(LayoutFixture::text("Mitgliedsausweis", 2000, 2000));
        // Zoom factor 3 draws the page at 1.5 times its width of 11906 twips.
        w->eintrag(QStringLiteral("MenüEinstZoomFaktor_3"))->trigger();
        w->show();
        QCOMPARE(w->Urkunde->Width(), 1.5 * 11906);

        ausloesen(w, "MenüSeitenansicht");
        QVERIFY(w->modell.SeitenansichtAktiv);
        // Page view always draws the sheet at 1:1, whatever zoom was chosen.
        QCOMPARE(w->Urkunde->Width(), 11906.0);  // 1:1 whatever the zoom
        QVERIFY(texte(*w->Urkunde).contains(QStringLiteral("Mitgliedsausweis")));
        // Page view removes the designer's text field widgets; closing it rebuilds one per text
        // field, as the count of 1 below shows.
        QCOMPARE(ZelModul::TextFeldAnzahl, 0);
        for (const char* aus :
             {"MenüUrkunde", "MenüEinstellung", "MenüBearbeiten", "MenüFeld", "MenüSeitenansicht"})
            QVERIFY2(!w->eintrag(QString::fromUtf8(aus))->isEnabled(), aus);
        QVERIFY(w->eintrag(QStringLiteral("MenüDrucken"))->isEnabled());
        QVERIFY(w->eintrag(QStringLiteral("MenüSchließen"))->isVisible());
        QVERIFY(!w->eintrag(QStringLiteral("MenüNächste"))->isVisible());
        // The help page follows the mode: page view has its own page, and design mode returns to
        // the layout help.
        QCOMPARE(HilfeSeite(w->modell), QStringLiteral("Seitenansicht.html"));
        // The window's activation keeps the page view's menus.
        w->Activate();
        QVERIFY(!w->eintrag(QStringLiteral("MenüSeitenansicht"))->isEnabled());
        QCOMPARE(w->Urkunde->Width(), 11906.0);
        // A key in page view changes nothing.
        QTest::keyClick(w->Urkunde, Qt::Key_Right);
        QVERIFY(!w->modell.Geaendert);
        QCOMPARE(ZelModul::LayoutFelder[1].XPos, 2000);

        ausloesen(w, "MenüSchließen");
        QVERIFY(!w->modell.SeitenansichtAktiv);
        // Closing page view marks the output as ended and restores the zoomed width and the design
        // menus.
        QVERIFY(ZelModul::AusgabeBeendet);
        QCOMPARE(w->Urkunde->Width(), 1.5 * 11906);
        QCOMPARE(ZelModul::TextFeldAnzahl, 1);
        QVERIFY(!w->eintrag(QStringLiteral("MenüSchließen"))->isVisible());
        QVERIFY(w->eintrag(QStringLiteral("MenüFeld"))->isEnabled());
        QVERIFY(w->eintrag(QStringLiteral("MenüSeitenansicht"))->isEnabled());
        QCOMPARE(HilfeSeite(w->modell), QStringLiteral("Layouterstellung.html"));
    }

    // The page view shows the sheet as the printer prints it: a text that
    // runs into the printer's border is cut where the printer cuts it, and
    // the border is drawn around the printable area, in either orientation.
    void seitenansichtZeigtDruckerrand_data() {
        QTest::addColumn<qint32>("breite");
        QTest::addColumn<qint32>("hoehe");
        QTest::addColumn<QRectF>("bereich");
        // The printer's border is 360 beside and 240 above and below in
        // portrait; a landscape sheet has it turned.
        QTest::newRow("hoch") << 11906 << 16838 << QRectF(360, 240, 11906 - 720, 16838 - 480);
        QTest::newRow("quer") << 16838 << 11906 << QRectF(240, 360, 16838 - 480, 11906 - 720);
    }
    void seitenansichtZeigtDruckerrand() {
        QFETCH(qint32, breite);
        QFETCH(qint32, hoehe);
        QFETCH(QRectF, bereich);
        LayoutFixture f;
        ZelUrkunde* w = ZelUrkunde::laden();
        LayoutFeld seite = LayoutFixture::seite();
        seite.XPos = breite;
        seite.YPos = hoehe;
        ZelModul::LayoutFelder.assign(1, seite);
        const QString ganz = QStringLiteral("gültig bis 31.12.2027");
        // Running from 1500 twips before the paper's edge into the border.
        ZelModul::LayoutFelder.push_back(LayoutFixture::text(ganz, breite - 1500, 3000, 12));
        w->show();
        w->MenueStatusSetzen();
        // Kept to prove that opening page view leaves the printer's setup as it was.
        const print::PageSetup vorher = f.drucker.pageSetup();

        ausloesen(w, "MenüSeitenansicht");
        const QStringList gezeigt = texte(*w->Urkunde);
        QCOMPARE(gezeigt.size(), 1);
        // The shown text must be a strict prefix of the full text, so it was cut and not dropped
        // or wrapped.
        QVERIFY2(gezeigt[0] != ganz && ganz.startsWith(gezeigt[0]), qPrintable(gezeigt[0]));
        // Looking changes nothing on the printer.
        QCOMPARE(f.drucker.pageSetup(), vorher);
        ausloesen(w, "MenüDrucken");
        // The printed page carries the same cut text as the page view.
        QCOMPARE(f.drucker.texts(0), gezeigt);

        // The edge of the printable area, and the border's strips beyond it.
        QList<QLineF> kanten;
        QRectF streifen;
        for (const print::DrawOp& op : w->Urkunde->ops()) {
            if (op.kind == print::DrawOp::Kind::Line) kanten << QLineF(op.from, op.to);
            // The picture operations are the border strips; their united rectangle is compared
            // with the whole sheet below.
            if (op.kind == print::DrawOp::Kind::Picture) streifen |= QRectF(op.from, op.size);
        }
        // Paper sizes are whole millimetres: within a twip.
        const auto nah = [](const QLineF& a, const QLineF& b) {
            return QLineF(a.p1(), b.p1()).length() < 1 && QLineF(a.p2(), b.p2()).length() < 1;
        };
        for (const QLineF& k : {QLineF(bereich.topLeft(), bereich.topRight()),
                                QLineF(bereich.topRight(), bereich.bottomRight()),
                                QLineF(bereich.bottomRight(), bereich.bottomLeft()),
                                QLineF(bereich.bottomLeft(), bereich.topLeft())})
            QVERIFY2(
                std::any_of(kanten.cbegin(), kanten.cend(),
                            [&](const QLineF& l) { return nah(l, k); }),
                qPrintable(
                    QStringLiteral("%1,%2 %3,%4").arg(k.x1()).arg(k.y1()).arg(k.x2()).arg(k.y2())));
        // Together the strips cover exactly the sheet, from 0, 0 to its width and height.
        QCOMPARE(streifen, QRectF(0, 0, breite, hoehe));
    }

    // The designer's test print after a print run of sheets with start
    // rights: the start-right table shows its placeholder alone.
    void probedruckOhneStartrechteDesLaufs() {
        LayoutFixture f;
        const QString pfad = f.pfad(QStringLiteral("pass.lay"));
        LayoutFeld tabelle = LayoutFixture::text(QStringLiteral("[Startberecht. (Tabelle)]"));
        // The field is bound to the start-right table, so a run fills it from
        // ZelModul::StartrechtZeilen.
        tabelle.Bindung = BindungStartrechtTabelle;
        LayoutFeldListe felder{LayoutFixture::seite(), tabelle};
        QVERIFY(LayoutNeuSpeichern(pfad, 4, felder));
        QWidget haupt;
        haupt.show();
        {
            QString datei = pfad;
            FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Drucken);
            QVERIFY(lauf.Oeffnen(datei, 4));
            // The row is added after Oeffnen and before Blatt, so the printed sheet contains it.
            ZelModul::StartrechtZeilen.Tabelle.push_back(
                {QStringLiteral("2.10"), QStringLiteral("Luftpistole"), QStringLiteral("SV Bonn")});
            QCOMPARE(lauf.Blatt(), FormularLauf::Ergebnis::Bestaetigt);
        }
        // The run was destroyed at the end of the block; the objects it left for deferred deletion
        // are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The run is one job, complete once the run has ended.
        QCOMPARE(f.drucker.jobs().size(), 1);
        QVERIFY(f.drucker.texts(0).join(u' ').contains(QStringLiteral("SV Bonn")));

        ZelUrkunde* w = ZelUrkunde::laden();
        QString datei = pfad;
        // The designer opens the same file after the run. Its test print and page view show only
        // the placeholder, so the run's rows do not carry over.
        QVERIFY(w->DateiLesen(datei, 4, false));
        w->SeiteAusgeben();
        w->show();
        w->MenueStatusSetzen();
        ausloesen(w, "MenüDrucken");
        QCOMPARE(f.drucker.jobs().size(), 2);
        QCOMPARE(f.drucker.texts(1), QStringList{QStringLiteral("[Startberecht. (Tabelle)]")});
        ausloesen(w, "MenüSeitenansicht");
        QCOMPARE(texte(*w->Urkunde), QStringList{QStringLiteral("[Startberecht. (Tabelle)]")});
    }

    void bestaetigterLauf() {
        LayoutFixture f;
        QString pfad = ausweisDatei(f);
        QWidget haupt;
        haupt.show();
        // In a confirming run each Blatt shows the sheet in the designer window and waits for the
        // user.
        FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Bestaetigen);
        QVERIFY(lauf.Oeffnen(pfad, 4));
        // The owner window stays disabled for as long as the run lasts.
        QVERIFY(!haupt.isEnabled());
        ZelUrkunde* w = lauf.fenster();
        QVERIFY(w->isVisible());
        QVERIFY(w->eintrag(QStringLiteral("MenüNächste"))->isVisible());

        QStringList gezeigt;
        QList<FormularLauf::Ergebnis> ergebnisse;
        // What the user does while each sheet waits.
        const QList<std::function<void()>> handlungen{[&] { ausloesen(w, "MenüNächste"); },
                                                      [&] {
                                                          ausloesen(w, "MenüDrucken");
                                                          ausloesen(w, "MenüSchließen");
                                                      },
                                                      [] {}};
        // The loop stops once the run has ended, so the third action is never used here.
        for (int satz = 1; satz <= 3 && lauf.laeuft(); ++satz) {
            ZelModul::LayoutFelder[1].Text = QStringLiteral("Satz %1").arg(satz);
            // The single-shot fires while Blatt waits. It records what the page shows and then
            // acts. Sheet 1 goes on with "Nächste" (Bestaetigt). Sheet 2 is printed and closed
            // (Beendet), which ends the run before sheet 3.
            QTimer::singleShot(0, [&, satz] {
                gezeigt << texte(*w->Urkunde);
                handlungen[satz - 1]();
            });
            ergebnisse << lauf.Blatt();
        }
        QCOMPARE(gezeigt, (QStringList{"Satz 1", "Satz 2"}));
        QCOMPARE(ergebnisse, (QList<FormularLauf::Ergebnis>{FormularLauf::Ergebnis::Bestaetigt,
                                                            FormularLauf::Ergebnis::Beendet}));
        QCOMPARE(f.drucker.jobs().size(), 1);
        // Only sheet 2 was printed, and as a single job.
        QCOMPARE(f.drucker.texts(0), QStringList{QStringLiteral("Satz 2")});
        // "&Schließen" in a run leaves the window as it is.
        QVERIFY(w->modell.SeitenansichtAktiv);
        // Ende gives the owner its input back; no message was asked during the run.
        lauf.Ende();
        QVERIFY(haupt.isEnabled());
        QVERIFY(f.dialoge.asked().isEmpty());
    }

    void schliessfeldBeendetLauf() {
        LayoutFixture f;
        QString pfad = ausweisDatei(f);
        QWidget haupt;
        haupt.show();
        FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Bestaetigen);
        QVERIFY(lauf.Oeffnen(pfad, 4));
        // The QPointer becomes null once the window is deleted, which the check below relies on.
        QPointer<ZelUrkunde> w = lauf.fenster();
        // The user changed nothing that asks; the close box ends the run.
        QTimer::singleShot(0, [&] { w->close(); });
        // Closing the window while a sheet waits ends the run: Blatt returns Beendet and the owner
        // is enabled again.
        QCOMPARE(lauf.Blatt(), FormularLauf::Ergebnis::Beendet);
        QVERIFY(haupt.isEnabled());
        QVERIFY(!lauf.laeuft());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        lauf.Ende();  // nothing left to do
        QVERIFY(f.dialoge.asked().isEmpty());
    }

    void druckLauf() {
        LayoutFixture f;
        QString pfad = ausweisDatei(f);
        QWidget haupt;
        haupt.show();
        {
            // A printing run does not wait, so each Blatt returns at once as confirmed.
            FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Drucken);
            QVERIFY(lauf.Oeffnen(pfad, 4));
            for (int satz = 1; satz <= 3; ++satz) {
                ZelModul::LayoutFelder[1].Text = QStringLiteral("Satz %1").arg(satz);
                QCOMPARE(lauf.Blatt(), FormularLauf::Ergebnis::Bestaetigt);
            }
            // Pages are delivered only when Ende finishes the job; before that the count is 0,
            // afterwards it is 3.
            QCOMPARE(lauf.gedruckt(), 0);  // nothing delivered yet
            QVERIFY(lauf.Ende());
            QCOMPARE(lauf.gedruckt(), 3);
        }
        // The run is one job, a page per sheet.
        QCOMPARE(f.drucker.jobs().size(), 1);
        // The three sheets form one job of three pages, in the order they were filled.
        QCOMPARE(f.drucker.jobs()[0].size(), 3);
        QCOMPARE(f.drucker.texts(0),
                 (QStringList{QStringLiteral("Satz 1"), QStringLiteral("Satz 2"),
                              QStringLiteral("Satz 3")}));
        QVERIFY(haupt.isEnabled());
        // A printing run never leaves the designer window visible.
        QVERIFY(!ZelUrkunde::geladen() || !ZelUrkunde::geladen()->isVisible());
    }

    void falscheArtZeichnetNichts() {
        LayoutFixture f;
        // The file holds kind 5 but is opened as kind 4, which Oeffnen rejects with a message
        // answered by the prepared Ok.
        QString pfad = ausweisDatei(f, 5);
        QWidget haupt;
        haupt.show();
        f.dialoge.answerMessage(ui::Answer::Ok);
        FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Drucken);
        QVERIFY(!lauf.Oeffnen(pfad, 4));
        // Oeffnen takes the path by reference and clears it when the kind does not match.
        QVERIFY(pfad.isEmpty());
        // After a failed open, Blatt returns Beendet at once and nothing is printed.
        QCOMPARE(lauf.Blatt(), FormularLauf::Ergebnis::Beendet);
        QCOMPARE(f.drucker.jobs().size(), 0);
        QVERIFY(haupt.isEnabled());
        QCOMPARE(f.dialoge.messages(),
                 QStringList{QStringLiteral("Die Datei enthält nicht das erforderliche Layout!")});
    }

    void einzelBlatt() {
        LayoutFixture f;
        QString pfad = ausweisDatei(f);
        bool gezeigt = false;
        // The callback fills the field before the single sheet is printed, at a time when no
        // designer window is visible. Afterwards the global field list is empty again.
        QVERIFY(FormularLauf::EinzelBlatt(pfad, 4, [&] {
            ZelModul::LayoutFelder[1].Text = QStringLiteral("Pass");
            gezeigt = ZelUrkunde::geladen() && ZelUrkunde::geladen()->isVisible();
        }));
        QVERIFY(!gezeigt);
        QCOMPARE(f.drucker.jobs().size(), 1);
        QCOMPARE(f.drucker.texts(0), QStringList{QStringLiteral("Pass")});
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
    }
};

QTEST_MAIN(TestSeitenansicht)
#include "tst_seitenansicht.moc"
