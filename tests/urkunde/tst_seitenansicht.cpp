// Page view of the designer window and the form print runs through it.
#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/fenster/FormularLauf.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/widgets/PreviewPage.h"
#include "state/ZelModulDrucker.h"

namespace {

QStringList texte(const print::Canvas& c) {
    QStringList t;
    for (const print::DrawOp& op : c.ops())
        if (op.kind == print::DrawOp::Kind::Text) t << op.text;
    return t;
}

// An ID-card layout file with one text field.
QString ausweisDatei(LayoutFixture& f, int art = 4) {
    const QString pfad = f.pfad(QStringLiteral("karte%1.lay").arg(art));
    LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("Name", 2000, 2000)};
    if (!QFile::exists(pfad)) [&] { QVERIFY(LayoutNeuSpeichern(pfad, art, felder)); }();
    return pfad;
}

void ausloesen(ZelUrkunde* w, const char* name) {
    QAction* a = w->eintrag(QString::fromUtf8(name));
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
        w->eintrag(QStringLiteral("MenüEinstZoomFaktor_3"))->trigger();
        w->show();
        QCOMPARE(w->Urkunde->Width(), 1.5 * 11906);

        ausloesen(w, "MenüSeitenansicht");
        QVERIFY(w->modell.SeitenansichtAktiv);
        QCOMPARE(w->Urkunde->Width(), 11906.0);  // 1:1 whatever the zoom
        QVERIFY(texte(*w->Urkunde).contains(QStringLiteral("Mitgliedsausweis")));
        QCOMPARE(ZelModul::TextFeldAnzahl, 0);
        for (const char* aus :
             {"MenüUrkunde", "MenüEinstellung", "MenüBearbeiten", "MenüFeld", "MenüSeitenansicht"})
            QVERIFY2(!w->eintrag(QString::fromUtf8(aus))->isEnabled(), aus);
        QVERIFY(w->eintrag(QStringLiteral("MenüDrucken"))->isEnabled());
        QVERIFY(w->eintrag(QStringLiteral("MenüSchließen"))->isVisible());
        QVERIFY(!w->eintrag(QStringLiteral("MenüNächste"))->isVisible());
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
        QVERIFY(ZelModul::AusgabeBeendet);
        QCOMPARE(w->Urkunde->Width(), 1.5 * 11906);
        QCOMPARE(ZelModul::TextFeldAnzahl, 1);
        QVERIFY(!w->eintrag(QStringLiteral("MenüSchließen"))->isVisible());
        QVERIFY(w->eintrag(QStringLiteral("MenüFeld"))->isEnabled());
        QVERIFY(w->eintrag(QStringLiteral("MenüSeitenansicht"))->isEnabled());
        QCOMPARE(HilfeSeite(w->modell), QStringLiteral("Layouterstellung.html"));
    }

    void bestaetigterLauf() {
        LayoutFixture f;
        QString pfad = ausweisDatei(f);
        QWidget haupt;
        haupt.show();
        FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Bestaetigen);
        QVERIFY(lauf.Oeffnen(pfad, 4));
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
        for (int satz = 1; satz <= 3 && lauf.laeuft(); ++satz) {
            ZelModul::LayoutFelder[1].Text = QStringLiteral("Satz %1").arg(satz);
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
        QCOMPARE(f.drucker.texts(0), QStringList{QStringLiteral("Satz 2")});
        // "&Schließen" in a run leaves the window as it is.
        QVERIFY(w->modell.SeitenansichtAktiv);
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
        QPointer<ZelUrkunde> w = lauf.fenster();
        // The user changed nothing that asks; the close box ends the run.
        QTimer::singleShot(0, [&] { w->close(); });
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
            FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Drucken);
            QVERIFY(lauf.Oeffnen(pfad, 4));
            for (int satz = 1; satz <= 3; ++satz) {
                ZelModul::LayoutFelder[1].Text = QStringLiteral("Satz %1").arg(satz);
                QCOMPARE(lauf.Blatt(), FormularLauf::Ergebnis::Bestaetigt);
            }
            QCOMPARE(lauf.gedruckt(), 0);  // nothing delivered yet
            QVERIFY(lauf.Ende());
            QCOMPARE(lauf.gedruckt(), 3);
        }
        // The run is one job, a page per sheet.
        QCOMPARE(f.drucker.jobs().size(), 1);
        QCOMPARE(f.drucker.jobs()[0].size(), 3);
        QCOMPARE(f.drucker.texts(0),
                 (QStringList{QStringLiteral("Satz 1"), QStringLiteral("Satz 2"),
                              QStringLiteral("Satz 3")}));
        QVERIFY(haupt.isEnabled());
        QVERIFY(!ZelUrkunde::geladen() || !ZelUrkunde::geladen()->isVisible());
    }

    void falscheArtZeichnetNichts() {
        LayoutFixture f;
        QString pfad = ausweisDatei(f, 5);
        QWidget haupt;
        haupt.show();
        f.dialoge.answerMessage(ui::Answer::Ok);
        FormularLauf lauf(&haupt, FormularLauf::Ausgabe::Drucken);
        QVERIFY(!lauf.Oeffnen(pfad, 4));
        QVERIFY(pfad.isEmpty());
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
