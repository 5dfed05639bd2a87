// The designer's file menu over the model: new, open, save, save as, close
// and the kind switches.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/DesignDateiMenue.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/MenueStatus.h"
#include "layout/engine/LayoutDatei.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// The layout of one kind of a file, or an empty list when it cannot be read.
LayoutFeldListe gelesen(const QString& pfad, int art) {
    // The list starts with one entry for DateiLesen to fill. A failed read gives an empty list, so
    // a size of 2 below means the page plus one field.
    LayoutFeldListe f(1);
    QString name = pfad;
    if (!DateiLesen(name, art, false, f)) return {};
    return f;
}

}  // namespace

class TestDateiMenue : public QObject {
    Q_OBJECT

  private slots:
    // Reading and writing layouts uses the program folder named by KOL_PROGRAM_DIR.
    void initTestCase() { ZelModul::ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR"); }

    void namen_data() {
        QTest::addColumn<QString>("gewaehlt");
        QTest::addColumn<QString>("name");
        // The extension, whatever its case, is replaced by lower-case .lay, or added if missing.
        // Only a dot in the file name counts, and with two dots only the part after the last one
        // is replaced.
        QTest::newRow("grosse Endung") << "/d/Pass.LAY"
                                       << "/d/Pass.lay";
        QTest::newRow("ohne") << "/d/Ausweis2"
                              << "/d/Ausweis2.lay";
        QTest::newRow("andere Endung") << "/d/Ausweis2.txt"
                                       << "/d/Ausweis2.lay";
        QTest::newRow("Punkt im Ordner") << "/daten.neu/Ausweis2"
                                         << "/daten.neu/Ausweis2.lay";
        QTest::newRow("zwei Punkte") << "/d/a.b.c"
                                     << "/d/a.b.lay";
    }
    void namen() {
        QFETCH(QString, gewaehlt);
        QTEST(NameNormalisieren(gewaehlt), "name");
    }

    void neu_data() {
        QTest::addColumn<bool>("benannt");
        QTest::addColumn<bool>("mitFeldern");
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("neueArt");
        // A named layout is saved without asking. An unnamed one with fields is offered a save
        // that is declined. An unnamed empty one gets a save dialog that is cancelled. All three
        // still start a new layout, whose kind stays 4 and 9 but goes from 2 to 1.
        QTest::newRow("benannt") << true << true << 4 << 4;
        QTest::newRow("unbenannt mit Feldern") << false << true << 2 << 1;
        QTest::newRow("unbenannt leer") << false << false << 9 << 9;
    }
    void neu() {
        QFETCH(bool, benannt);
        QFETCH(bool, mitFeldern);
        QFETCH(int, art);
        DesignerFixture f;
        // LayoutPfad ends in a slash, so the proposed names below are the folder plus a pattern.
        ZelModul::LayoutPfad = f.pfad(QString()) + u'/';
        const QString datei = f.pfad(QStringLiteral("a.lay"));
        if (mitFeldern)
            f.layout({LayoutFixture::text("A")});
        else
            f.layout({});
        f.d.LayoutNummer = qint16(art);
        if (benannt) {
            // The file has to exist beforehand so that the named case has a file to save into.
            QVERIFY(LayoutNeuSpeichern(datei, art, ZelModul::LayoutFelder));
            f.d.LayoutName = datei;
        }
        f.d.Geaendert = true;
        f.d.Zoom = 1.5f;
        f.d.AblageAnzahl = 1;
        if (!benannt && mitFeldern) f.dialoge.answerMessage(ui::Answer::No);
        if (!benannt && !mitFeldern) f.dialoge.answerSaveFile(QString());
        ZelModul::LayoutFelder[0].XPos = 7777;  // a change the named save writes
        // XPos was changed after the file was written, so reading 7777 back shows that New saved
        // the current layout without asking.
        QVERIFY(MenüUrkundeNeu_Click(f.d));
        if (!benannt && mitFeldern) {
            QCOMPARE(f.dialoge.asked().at(0).text, QStringLiteral("Layout speichern?"));
            QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Urkundenlayout beenden"));
        }
        if (!benannt && !mitFeldern)
            QCOMPARE(f.dialoge.asked().at(0).kind, ui::DialogKind::SaveFile);
        if (benannt) {
            QVERIFY(f.dialoge.asked().isEmpty());
            QCOMPARE(gelesen(datei, art).at(0).XPos, 7777);
        }
        // Afterwards the layout is only a new page of type 9, unnamed and unchanged, while the
        // zoom and the tray count survive.
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
        QCOMPARE(ZelModul::LayoutFelder[0].Typ, 9);
        QVERIFY(f.d.LayoutName.isEmpty());
        QVERIFY(!f.d.Geaendert);
        QTEST(int(f.d.LayoutNummer), "neueArt");
        QCOMPARE(f.d.Zoom, 1.5f);
        QCOMPARE(f.d.AblageAnzahl, 1);
        // UrkundeWidth follows the new page's XPos scaled by the kept zoom of 1.5.
        QCOMPARE(f.d.UrkundeWidth, 1.5 * ZelModul::LayoutFelder[0].XPos);
    }

    void ladenAbgebrochen() {
        DesignerFixture f;
        ZelModul::LayoutPfad = QStringLiteral("/layouts/");
        f.layout({LayoutFixture::text("A")});
        f.d.LayoutNummer = 5;
        f.d.Geaendert = true;
        const QString ziel = f.pfad(QStringLiteral("gerettet.lay"));
        // Answers are used in the order asked. The changed, unnamed kind 5 layout first gets a
        // save dialog, and then the open dialog is cancelled.
        f.dialoge.answerSaveFile(ziel).answerOpenFile(QString());
        MenüUrkundeLaden_Click(f.d);
        const auto& q = f.dialoge.asked();
        QCOMPARE(q.at(1).title, QStringLiteral("Layout öffnen"));
        // The save moved the layout folder to where it wrote.
        QCOMPARE(q.at(0).initialDir, QStringLiteral("/layouts/"));
        QCOMPARE(q.at(1).initialDir, ZelModul::DateiPfad(ziel));
        QCOMPARE(q.at(1).proposedName, QStringLiteral("*.lay"));
        QCOMPARE(q.at(1).filter, QStringLiteral("Layout-Dateien (*.lay)|*.lay"));
        // Even with the open cancelled, the rescued file holds the page and the field, and the
        // designer ends empty and unnamed.
        QCOMPARE(gelesen(ziel, 5).size(), size_t(2));
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
        QVERIFY(f.d.LayoutName.isEmpty());
    }

    void ladenUrkundeAlsEinzel() {
        DesignerFixture f;
        const QString datei = f.pfad(QStringLiteral("urk.lay"));
        LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("Urkunde")};
        // The file holds only kind 1 while the designer is on kind 3; loading switches the
        // designer to kind 1.
        QVERIFY(LayoutNeuSpeichern(datei, 1, felder));
        f.layout({});
        f.d.LayoutNummer = 3;
        f.dialoge.answerOpenFile(datei);
        MenüUrkundeLaden_Click(f.d);
        QCOMPARE(f.d.LayoutNummer, 1);
        QCOMPARE(f.d.LayoutName, datei);
        QCOMPARE(ZelModul::FeldAnzahl(), 1);
        // Loading a kind 1 file moves UrkundenPfad to its folder, names the title as Einzelurkunde
        // and checks that menu entry.
        QCOMPARE(ZelModul::UrkundenPfad, ZelModul::DateiPfad(datei));
        QCOMPARE(f.d.Titel,
                 QStringLiteral("Urkundenlayout ") + datei + QStringLiteral(" - Einzelurkunde"));
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüUrkundeEinzel")).checked);
    }

    void ladenFalscheArt() {
        DesignerFixture f;
        const QString datei = f.pfad(QStringLiteral("adr.lay"));
        // This file holds only kind 5 while the designer is on kind 4, so the load fails and its
        // message is answered Ok.
        QVERIFY(LayoutNeuSpeichern(datei, 5, {LayoutFixture::seite(), LayoutFixture::text("X")}));
        ZelModul::LayoutAusweis = QStringLiteral("/alt.lay");
        f.layout({LayoutFixture::text("A")});
        f.d.LayoutNummer = 4;
        f.d.AuswahlAnzahl = 1;
        f.d.AuswahlFelder = {0, 1};
        f.dialoge.answerOpenFile(datei).answerMessage(ui::Answer::Ok);
        MenüUrkundeLaden_Click(f.d);
        // The failed load still empties the layout and the selection but keeps the remembered kind
        // 4 file in LayoutAusweis.
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
        QVERIFY(f.d.LayoutName.isEmpty());
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QCOMPARE(ZelModul::LayoutAusweis, QStringLiteral("/alt.lay"));
        // The file that failed is left as it was.
        QCOMPARE(gelesen(datei, 5).size(), size_t(2));
    }

    void speichernUnbenannt() {
        DesignerFixture f;
        ZelModul::LayoutPfad = f.pfad(QString()) + u'/';
        f.layout({LayoutFixture::text("A")});
        f.d.LayoutNummer = 4;
        f.d.Geaendert = true;
        const QString vorhanden = f.pfad(QStringLiteral("Pass.lay"));
        QVERIFY(
            LayoutNeuSpeichern(vorhanden, 4, {LayoutFixture::seite(), LayoutFixture::text("alt")}));
        // Overwrite declined: nothing written, still unnamed.
        f.dialoge.answerSaveFile(f.pfad(QStringLiteral("Pass.LAY"))).answerMessage(ui::Answer::No);
        // Pass.LAY is normalised to the existing Pass.lay, which raises the overwrite question
        // with No as its default. Declining returns Abbruch.
        QCOMPARE(MenüUrkundeSpeichern_Click(f.d), Gespeichert::Abbruch);
        // An unnamed layout is proposed the layout folder plus *.lay, whereas save as below
        // proposes a plain *.lay.
        QCOMPARE(f.dialoge.asked().at(0).proposedName,
                 ZelModul::LayoutPfad + QStringLiteral("*.lay"));
        QCOMPARE(f.dialoge.asked().at(0).initialDir, ZelModul::LayoutPfad);
        QCOMPARE(f.dialoge.asked().at(1).text, QStringLiteral("Vorhandene Datei überschreiben?"));
        QCOMPARE(f.dialoge.asked().at(1).title, QStringLiteral("Sicherheitsabfrage"));
        QCOMPARE(f.dialoge.asked().at(1).defaultButton, ui::Answer::No);
        QVERIFY(f.d.LayoutName.isEmpty());
        QCOMPARE(gelesen(vorhanden, 4).at(1).Text, QStringLiteral("alt"));
        // Yes: the file replaced, the layout named.
        f.dialoge.answerSaveFile(f.pfad(QStringLiteral("Pass.txt"))).answerMessage(ui::Answer::Yes);
        // Pass.txt also normalises to Pass.lay. On Yes, the kind 4 entry is replaced by the text
        // A, save as becomes available, and LayoutAusweis and the title follow the new name.
        QCOMPARE(MenüUrkundeSpeichern_Click(f.d), Gespeichert::Ja);
        QCOMPARE(f.d.LayoutName, vorhanden);
        QCOMPARE(gelesen(vorhanden, 4).at(1).Text, QStringLiteral("A"));
        QVERIFY(!f.d.Geaendert);
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüUrkundeSpeichernUnter")).enabled);
        QCOMPARE(ZelModul::LayoutAusweis, vorhanden);
        QCOMPARE(f.d.Titel, QStringLiteral("Ausweislayout ") + vorhanden);
    }

    void speichernScheitert() {
        DesignerFixture f;
        const QString datei = f.pfad(QStringLiteral("a.lay"));
        f.layout({LayoutFixture::text("A")});
        QVERIFY(LayoutNeuSpeichern(datei, 4, ZelModul::LayoutFelder));
        const QByteArray vorher = f.inhalt(datei);
        f.d.LayoutNummer = 4;
        f.d.LayoutName = datei;
        f.d.Geaendert = true;
        // A value the file's column cannot take: the write fails.
        ZelModul::LayoutFelder[1].Text = QString(300, u'x');
        f.dialoge.answerMessage(ui::Answer::Ok);
        // The failed write returns Fehler after a message. It keeps the name and the changed flag
        // and leaves the file's bytes as they were.
        QCOMPARE(MenüUrkundeSpeichern_Click(f.d), Gespeichert::Fehler);
        QVERIFY(f.d.Geaendert);
        QCOMPARE(f.d.LayoutName, datei);
        QCOMPARE(f.inhalt(datei), vorher);
        // Closing then asks again and keeps the window when the write fails.
        f.dialoge.answerMessage(ui::Answer::Yes).answerMessage(ui::Answer::Ok);
        // Closing asks to save (Yes), the write fails again (Ok), and BeendenSchritte returns
        // false with the one field still loaded.
        QVERIFY(!BeendenSchritte(f.d));
        QCOMPARE(ZelModul::FeldAnzahl(), 1);
    }

    void speichernUnterGruppe() {
        DesignerFixture f;
        const QString a = f.pfad(QStringLiteral("A.lay")), b = f.pfad(QStringLiteral("B.lay"));
        QVERIFY(LayoutNeuSpeichern(a, 1, {LayoutFixture::seite(), LayoutFixture::text("Einzel")}));
        // LayoutNeuSpeichern creates A with kind 1, and LayoutSpeichern adds kind 3 to the same
        // file, so A holds two kinds beside the open kind 2.
        QVERIFY(LayoutSpeichern(a, 3, {LayoutFixture::seite(), LayoutFixture::text("Verein")}));
        f.layout({LayoutFixture::text("Mannschaft neu")});
        f.d.LayoutNummer = 2;
        f.d.LayoutName = a;
        f.d.Geaendert = true;
        const QByteArray vorher = f.inhalt(a);
        // The answer B, given without an extension, becomes B.lay.
        f.dialoge.answerSaveFile(f.pfad(QStringLiteral("B")));
        QCOMPARE(MenüUrkundeSpeichernUnter_Click(f.d), Gespeichert::Ja);
        QCOMPARE(f.dialoge.asked().at(0).proposedName, QStringLiteral("*.lay"));
        // Save as copies the other kinds from the open file A into B and writes the current kind 2
        // there, while A stays byte for byte the same.
        QCOMPARE(f.inhalt(a), vorher);
        QCOMPARE(gelesen(b, 1).at(1).Text, QStringLiteral("Einzel"));
        QCOMPARE(gelesen(b, 2).at(1).Text, QStringLiteral("Mannschaft neu"));
        QCOMPARE(gelesen(b, 3).at(1).Text, QStringLiteral("Verein"));
        QCOMPARE(f.d.LayoutName, b);
        QVERIFY(f.d.Titel.contains(b));
        QVERIFY(!f.d.Geaendert);
        QCOMPARE(ZelModul::TextFeldAnzahl, 1);

        // Onto the open file: the current kind written, the others kept.
        ZelModul::LayoutFelder[1].Text = QStringLiteral("Mannschaft 2");
        f.dialoge.answerSaveFile(b);
        QCOMPARE(MenüUrkundeSpeichernUnter_Click(f.d), Gespeichert::Ja);
        QCOMPARE(gelesen(b, 2).at(1).Text, QStringLiteral("Mannschaft 2"));
        QCOMPARE(gelesen(b, 1).at(1).Text, QStringLiteral("Einzel"));
    }

    void speichernUnterAdresse() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("Adresse")});
        f.d.LayoutNummer = 5;
        const QString c = f.pfad(QStringLiteral("C.lay"));
        f.dialoge.answerSaveFile(c);
        QCOMPARE(MenüUrkundeSpeichernUnter_Click(f.d), Gespeichert::Ja);
        QCOMPARE(gelesen(c, 5).at(1).Text, QStringLiteral("Adresse"));
        // Saving a kind 5 layout records its file in LayoutAdrSchuetze.
        QCOMPARE(ZelModul::LayoutAdrSchuetze, c);
    }

    void beenden_data() {
        QTest::addColumn<bool>("mitFeldern");
        QTest::addColumn<bool>("druckLauf");
        QTest::addColumn<bool>("fragt");
        // Closing asks only when there are fields and no print run is active. Answered No, it
        // still closes and empties the layout.
        QTest::newRow("mit Feldern") << true << false << true;
        QTest::newRow("ohne Felder") << false << false << false;
        QTest::newRow("Drucklauf") << true << true << false;
    }
    void beenden() {
        QFETCH(bool, mitFeldern);
        QFETCH(bool, druckLauf);
        QFETCH(bool, fragt);
        DesignerFixture f;
        if (mitFeldern)
            f.layout({LayoutFixture::text("A")});
        else
            f.layout({});
        f.d.Geaendert = true;
        f.d.DruckLauf = druckLauf;
        if (fragt) f.dialoge.answerMessage(ui::Answer::No);
        QVERIFY(BeendenSchritte(f.d));
        QCOMPARE(f.dialoge.asked().size(), fragt ? 1 : 0);
        if (fragt) QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Frage"));
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
    }

    void einzelNachMannschaft() {
        DesignerFixture f;
        ZelModul::LayoutPfad = f.pfad(QString()) + u'/';
        f.layout({LayoutFixture::text("Urkunde")});
        // The designer starts on kind 1, as the kind 1 entry written to U.lay shows.
        SeiteAusgeben(f.d);
        f.d.Geaendert = true;
        const QString datei = f.pfad(QStringLiteral("U.lay"));
        // Three answers in order: save the changes, name the file U.lay, then take over the last
        // layout because kind 2 is missing from the new file.
        f.dialoge.answerMessage(ui::Answer::Yes)
            .answerSaveFile(datei)
            .answerMessage(ui::Answer::Yes);
        ArtWechseln(f.d, 2);
        const auto& q = f.dialoge.asked();
        QCOMPARE(q.at(0).text, QStringLiteral("Änderungen speichern?"));
        QCOMPARE(q.at(1).kind, ui::DialogKind::SaveFile);
        QCOMPARE(q.at(2).text, QStringLiteral("Letztes Layout Übernehmen?"));
        QCOMPARE(q.at(2).title, QStringLiteral("Mannschaftsurkunde nicht vorhanden"));
        // Taking over keeps the one field under kind 2, leaves the design marked changed and moves
        // the menu check from Einzel to Mannschaft.
        QCOMPARE(f.d.LayoutNummer, 2);
        QVERIFY(f.d.Geaendert);
        QCOMPARE(ZelModul::FeldAnzahl(), 1);
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüUrkundeMannschaft")).checked);
        QVERIFY(!Eintrag(f.d, QStringLiteral("MenüUrkundeEinzel")).checked);
        QCOMPARE(gelesen(datei, 1).at(1).Text, QStringLiteral("Urkunde"));
    }

    void wechselAbgebrochen() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("Urkunde")});
        f.d.Geaendert = true;
        // Yes to saving but a cancelled save dialog abandons the switch: kind 1, its field and the
        // changed flag all stay.
        f.dialoge.answerMessage(ui::Answer::Yes).answerSaveFile(QString());
        ArtWechseln(f.d, 3);
        QCOMPARE(f.d.LayoutNummer, 1);
        QCOMPARE(ZelModul::FeldAnzahl(), 1);
        QVERIFY(f.d.Geaendert);
    }

    void querformatLeer() {
        DesignerFixture f;
        const QString datei = f.pfad(QStringLiteral("P.lay"));
        f.layout({LayoutFixture::text("Protokoll")});
        // The file holds only kind 8 and nothing is changed, so switching to kind 9 asks nothing.
        QVERIFY(LayoutNeuSpeichern(datei, 8, ZelModul::LayoutFelder));
        f.d.LayoutNummer = 8;
        f.d.LayoutName = datei;
        MenueStatusSetzen(f.d);
        ArtWechseln(f.d, 9);
        QCOMPARE(f.d.LayoutNummer, 9);
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
        // With kind 9 missing, the designer starts empty on a landscape page, whose XPos exceeds
        // its YPos, and checks the landscape menu entry.
        QVERIFY(ZelModul::LayoutFelder[0].XPos > ZelModul::LayoutFelder[0].YPos);
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüProtSeiteQuer")).checked);
        QVERIFY(f.dialoge.asked().isEmpty());
    }

    // As a new user would: open, move a field, save under a new name, close,
    // open again.
    void rundgang() {
        DesignerFixture f;
        const QString alt = f.pfad(QStringLiteral("Ausweis.lay"));
        const QString neu = f.pfad(QStringLiteral("Ausweis neu.lay"));
        QVERIFY(LayoutNeuSpeichern(
            alt, 4, {LayoutFixture::seite(), LayoutFixture::text("Name", 2000, 2000)}));
        f.d.LayoutNummer = 4;
        f.dialoge.answerOpenFile(alt);
        MenüUrkundeLaden_Click(f.d);
        QCOMPARE(ZelModul::LayoutAusweis, alt);
        // The key codes are passed in a variable. The reload below shows that the two presses
        // moved the field 45 twips on each axis, from 2000 to 2045.
        int taste = 39;
        KeyDown(f.d, taste, 0);
        KeyDown(f.d, taste = 40, 0);
        QVERIFY(f.d.Geaendert);
        f.dialoge.answerSaveFile(f.pfad(QStringLiteral("Ausweis neu")));
        QCOMPARE(MenüUrkundeSpeichernUnter_Click(f.d), Gespeichert::Ja);
        // After the save, closing asks nothing, so every queued answer has been used up.
        QVERIFY(BeendenSchritte(f.d));
        QVERIFY(f.dialoge.pending() == 0);
        // DesignerLaden resets the model before the second open, so the checked values come from
        // the saved file.
        DesignerLaden(f.d);
        f.d.LayoutNummer = 4;
        f.dialoge.answerOpenFile(neu);
        MenüUrkundeLaden_Click(f.d);
        QCOMPARE(ZelModul::LayoutFelder[1].XPos, 2045);
        QCOMPARE(ZelModul::LayoutFelder[1].YPos, 2045);
        QCOMPARE(f.d.Titel, QStringLiteral("Ausweislayout ") + neu);
        QCOMPARE(ZelModul::LayoutAusweis, neu);
        // Save as left the original file with the field still at 2000.
        QCOMPARE(gelesen(alt, 4).at(1).XPos, 2000);
    }
};

QTEST_MAIN(TestDateiMenue)
#include "tst_dateimenue.moc"
