// The page setup without its window: the paper list, filling from the page
// record, the list, orientation and input rules, and applying the result.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/SeiteEinrichten.h"

namespace {

// Fills only the six text fields of a default-built SeitenMaske, width first and height second, so
// input checks and orientation swaps can run without reading a page record.
SeitenMaske maske(const QString& b, const QString& h, const QString& li, const QString& re,
                  const QString& ob, const QString& u) {
    SeitenMaske m;
    m.Breite = b;
    m.Hoehe = h;
    m.RandLi = li;
    m.RandRe = re;
    m.RandOb = ob;
    m.RandU = u;
    return m;
}

// Lists the texts height first, then width, then left, right, top and bottom margin; every
// expected list in this file uses this order, not the argument order of maske.
QStringList texte(const SeitenMaske& m) {
    return {m.Hoehe, m.Breite, m.RandLi, m.RandRe, m.RandOb, m.RandU};
}

}  // namespace

class TestSeiteEinrichten : public QObject {
    Q_OBJECT

  private slots:
    // A German locale makes every number text use a decimal comma, as in "21,00"; the expected
    // texts below depend on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void papierListe() {
        // The paper table has 44 entries; positions 41 to 43 all carry code 256, as the rows of
        // papierWaehlen_data show, so only positions 0 to 40 map back to themselves.
        QCOMPARE(PapierAnzahl, 44);
        QCOMPARE(QString::fromUtf8(Papiere[0].Name), QStringLiteral("US Letter, 8 1/2 x 11 Zoll "));
        QCOMPARE(QString::fromUtf8(Papiere[8].Name), QStringLiteral("DINA4, 210 x 297 mm"));
        QCOMPARE(QString::fromUtf8(Papiere[6].Name),
                 QStringLiteral("Executive, 7 1/2 x 10 ½ Zoll"));
        // C3, C4 and C5 are not in code order.
        QCOMPARE(Papiere[27].Code, 29);
        QCOMPARE(Papiere[29].Code, 28);
        // Code 28 sits at position 29 and code 29 at position 27, so the position search cannot
        // simply be the code minus one for these entries, although code 9 is at 8 and code 41 at
        // 40.
        QCOMPARE(PapierPosition(28), 29);
        QCOMPARE(PapierPosition(41), 40);
        // A code found nowhere in the table, such as 0, 42, 256 or -1, falls back to position 41,
        // the first of the code-256 entries.
        for (qint32 typ : {0, 42, 256, -1}) QCOMPARE(PapierPosition(typ), 41);
        for (int i = 0; i < 41; ++i) QCOMPARE(PapierPosition(Papiere[i].Code), i);
    }

    void lesen_data() {
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("frei");
        // Columns: the stored paper code, the orientation flag, the expected list position and
        // whether the size is free; codes 0 and 256 are not listed papers, so both land on
        // position 41 with a free size.
        QTest::newRow("A4 hoch") << 9 << 0 << 8 << false;
        QTest::newRow("C5 quer") << 28 << 1 << 29 << false;
        QTest::newRow("alt 0") << 0 << 0 << 41 << true;
        QTest::newRow("eigene 256") << 256 << 0 << 41 << true;
    }
    void lesen() {
        QFETCH(int, typ);
        QFETCH(int, ausrichtung);
        DesignerFixture f;
        LayoutFeld s = LayoutFixture::seite();
        s.Typ = qint16(typ);
        s.Ausrichtung = qint16(ausrichtung);
        // At 567 twips per centimetre, 850 and 1418 read back as the left margin 1,50 and the
        // bottom margin 2,50 in the texts checked below.
        s.ForeColor = 850;
        s.Anker = 1418;
        const SeitenMaske m = SeiteLesen(s);
        QTEST(m.Position, "position");
        QTEST(m.GroesseFrei, "frei");
        QCOMPARE(m.Quer, ausrichtung != 0);
        // The record's paper code is kept as it is, even for 0 and 256, though both show position
        // 41.
        QCOMPARE(m.PapierGroesse, typ);
        QCOMPARE(texte(m), (QStringList{"29,70", "21,00", "1,50", "1,00", "1,00", "2,50"}));
        // The start size is the texts turned back into twips: 21,00 × 567 = 11907, and 29,70 × 567
        // = 16839,9 rounds to 16840.
        QCOMPARE(m.StartBreite, 11907);
        QCOMPARE(m.StartHoehe, 16840);
        // Applied untouched: the exact stored size, the paper code kept.
        LayoutFeld neu = s;
        // Nothing was edited, so the stored 11906 × 16838 comes back instead of the 11907 × 16840
        // the texts would give, and the margins and paper code return as read.
        QVERIFY(SeiteUebernehmen(neu, m));
        QCOMPARE(neu.XPos, 11906);
        QCOMPARE(neu.YPos, 16838);
        QCOMPARE(neu.Typ, typ);
        QCOMPARE(neu.ForeColor, 850);
        QCOMPARE(neu.Anker, 1418);
        QCOMPARE(neu.FontSize, 567);
    }

    void papierWaehlen_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("breite");
        QTest::addColumn<QString>("hoehe");
        QTest::newRow("Benutzerdefiniert") << 41 << 256 << "21,00"
                                           << "29,70";
        QTest::newRow("Ausweis") << 42 << 256 << "7,00"
                                 << "10,00";
        QTest::newRow("Visitenkarte") << 43 << 256 << "5,50"
                                      << "8,50";
        // Listed papers take their size from the printer, so these expected texts stay empty and
        // are never compared.
        QTest::newRow("C5") << 29 << 28 << ""
                            << "";
        QTest::newRow("A3") << 7 << 8 << ""
                            << "";
    }
    void papierWaehlen() {
        QFETCH(int, position);
        QFETCH(int, code);
        QFETCH(QString, breite);
        QFETCH(QString, hoehe);
        DesignerFixture f;
        LayoutFeld s = LayoutFixture::seite();
        // Landscape is set before choosing, so the check below shows that picking a paper turns
        // the form back to portrait.
        s.Ausrichtung = 1;
        SeitenMaske m = SeiteLesen(s);
        PapierWaehlen(m, position, ui::msgBox);
        QCOMPARE(m.PapierGroesse, code);
        QCOMPARE(m.Position, position);
        QVERIFY(!m.Quer);
        QCOMPARE(m.GroesseFrei, code == 256);
        // The printer's border as margins: 360 and 240 twips each side.
        QCOMPARE(QStringList({m.RandLi, m.RandRe, m.RandOb, m.RandU}),
                 QStringList({"0,63", "0,63", "0,42", "0,42"}));
        if (code == 256) {
            QCOMPARE(m.Breite, breite);
            QCOMPARE(m.Hoehe, hoehe);
            // A free size leaves the printer's paper at 9; a listed paper is set on the printer,
            // and its width and height are read back from it.
            QCOMPARE(f.drucker.PaperSize(), 9);
        } else {
            QCOMPARE(f.drucker.PaperSize(), code);
            QCOMPARE(m.Breite, cmText(f.drucker.Width()));
            QCOMPARE(m.Hoehe, cmText(f.drucker.Height()));
        }
        // No message box is asked for while the printer accepts the paper.
        QVERIFY(f.dialoge.asked().isEmpty());
    }

    void abgelehntesPapier() {
        DesignerFixture f;
        // The printer refuses code 8, the code at position 7, so choosing that position shows one
        // notice and falls back to the free size.
        f.drucker.refusePaper(8);
        SeitenMaske m = SeiteLesen(LayoutFixture::seite());
        // The answer is queued before the choice because PapierWaehlen asks through ui::msgBox
        // while it runs.
        f.dialoge.answerMessage(ui::Answer::Ok);
        PapierWaehlen(m, 7, ui::msgBox);
        QCOMPARE(f.dialoge.asked().size(), 1);
        QCOMPARE(f.dialoge.asked()[0].title, QStringLiteral("Zelvon - Hinweis"));
        QCOMPARE(f.dialoge.asked()[0].text,
                 QStringLiteral("Diese Papiergröße wird von Ihrem Drucker nicht unterstützt.\r\n"
                                "Bitte nutzen sie die benutzerdefinierte Größe."));
        // The fallback is position 41 with code 256 and a size of 21,00 × 29,70, while the margins
        // still come from the printer's border.
        QCOMPARE(m.Position, 41);
        QCOMPARE(m.PapierGroesse, 256);
        QVERIFY(m.GroesseFrei);
        QCOMPARE(m.Breite, QStringLiteral("21,00"));
        QCOMPARE(m.Hoehe, QStringLiteral("29,70"));
        QCOMPARE(m.RandLi, QStringLiteral("0,63"));
    }

    void ausrichtungHinUndZurueck() {
        SeitenMaske m = maske("21,00", "29,70", "1", "2", "3", "4");
        const QStringList vorher = texte(m);
        // Turning to landscape swaps width and height and rotates the margins: the old top becomes
        // left, bottom becomes right, right becomes top and left becomes bottom; turning back
        // restores all six texts.
        AusrichtungWechseln(m, true);
        // height, width, left, right, top, bottom
        QCOMPARE(texte(m), (QStringList{"21,00", "29,70", "3", "4", "2", "1"}));
        AusrichtungWechseln(m, false);
        QCOMPARE(texte(m), vorher);
    }

    void nurAusrichtung() {
        DesignerFixture f;
        LayoutFeld s = LayoutFixture::seite();
        SeitenMaske m = SeiteLesen(s);
        AusrichtungWechseln(m, true);
        // Only the orientation changed, yet the size comes from the swapped texts: 29,70 cm gives
        // 16840 and 21,00 cm gives 11907, not the stored 16838 and 11906 swapped.
        QVERIFY(SeiteUebernehmen(s, m));
        QCOMPARE(s.XPos, 16840);
        QCOMPARE(s.YPos, 11907);
        QCOMPARE(s.Ausrichtung, 1);
    }

    void eingabenPruefen_data() {
        QTest::addColumn<QStringList>("werte");  // width, height, left, right, top, bottom
        QTest::addColumn<bool>("ok");
        QTest::newRow("A4") << QStringList{"21,00", "29,70", "1", "1", "1", "1"} << true;
        // 62,00 cm is accepted and 62,01 refused on either side; a width or height equal to the
        // sum of its two margins is refused, as are a negative margin, an empty text and a text
        // that is not a number.
        QTest::newRow("62,00") << QStringList{"62,00", "29,70", "1", "1", "1", "1"} << true;
        QTest::newRow("62,01") << QStringList{"62,01", "29,70", "1", "1", "1", "1"} << false;
        QTest::newRow("hoch 62,01") << QStringList{"21", "62,01", "1", "1", "1", "1"} << false;
        QTest::newRow("Breite = Ränder") << QStringList{"10", "29,70", "4", "6", "1", "1"} << false;
        QTest::newRow("Höhe = Ränder") << QStringList{"21", "10", "1", "1", "5", "5"} << false;
        QTest::newRow("links negativ") << QStringList{"21", "29,70", "-1", "1", "1", "1"} << false;
        QTest::newRow("rechts negativ") << QStringList{"21", "29,70", "1", "-1", "1", "1"} << false;
        QTest::newRow("unten negativ") << QStringList{"21", "29,70", "1", "1", "1", "-1"} << false;
        QTest::newRow("leer") << QStringList{"21", "29,70", "", "1", "1", "1"} << false;
        QTest::newRow("Text") << QStringList{"21", "abc", "1", "1", "1", "1"} << false;
        // The bottom margin is a 16-bit member: 57,79 cm is its limit.
        QTest::newRow("unten 58") << QStringList{"21", "62", "1", "1", "1", "58"} << false;
        QTest::newRow("oben 58") << QStringList{"21", "62", "1", "1", "58", "1"} << false;
        // 57,79 × 567 = 32766,93 rounds to 32767 and fits, while 58 × 567 = 32886 does not; the
        // top margin has the same limit.
        QTest::newRow("unten 57,79") << QStringList{"21", "62", "1", "1", "1", "57,79"} << true;
    }
    void eingabenPruefen() {
        QFETCH(QStringList, werte);
        QFETCH(bool, ok);
        const SeitenMaske m = maske(werte[0], werte[1], werte[2], werte[3], werte[4], werte[5]);
        QCOMPARE(EingabenPruefen(m), ok);
        LayoutFeld s = LayoutFixture::seite();
        const LayoutFeld vorher = s;
        // SeiteUebernehmen runs the same checks and returns their result; on a refusal the record
        // is left as it was, which the bottom margin shows here.
        QCOMPARE(SeiteUebernehmen(s, m), ok);
        if (!ok) QCOMPARE(s.Anker, vorher.Anker);
    }

    void raenderHalbZuGerade() {
        LayoutFeld s = LayoutFixture::seite();
        SeitenMaske m = SeiteLesen(s);
        // 1,50 × 567 = 850,5 and 2,50 × 567 = 1417,5; the stored 850 and 1418 are the even
        // neighbour of each half.
        m.RandLi = "1,50";
        m.RandRe = "2,50";
        m.Breite = "20,00";
        QVERIFY(SeiteUebernehmen(s, m));
        QCOMPARE(s.ForeColor, 850);
        QCOMPARE(s.FontSize, 1418);
        // Width changed: both sides take the texts.
        QCOMPARE(s.XPos, 11340);
        QCOMPARE(s.YPos, 16840);
    }

    // A page wider than high opens in landscape even without the flag (a
    // layout made on a printer set to landscape), with its own sides.
    void querOhneMerkmal() {
        DesignerFixture f;
        LayoutFeld s = LayoutFixture::seite();
        // Swapping the stored sides makes the page wider than it is high while the orientation
        // flag still says portrait.
        std::swap(s.XPos, s.YPos);
        s.Ausrichtung = 0;
        const SeitenMaske m = SeiteLesen(s);
        QVERIFY(m.Quer);
        QCOMPARE(m.Breite, QStringLiteral("29,70"));
        QCOMPARE(m.Hoehe, QStringLiteral("21,00"));
        LayoutFeld neu = s;
        // Applied without edits, the exact stored sides are kept and only the orientation flag is
        // set.
        QVERIFY(SeiteUebernehmen(neu, m));
        QCOMPARE(neu.Ausrichtung, 1);
        QCOMPARE(neu.XPos, s.XPos);
        QCOMPARE(neu.YPos, s.YPos);
    }

    void beenden_data() {
        QTest::addColumn<bool>("abbruch");
        QTest::newRow("Übernehmen") << false;
        QTest::newRow("Abbrechen") << true;
    }
    void beenden() {
        QFETCH(bool, abbruch);
        DesignerFixture f;
        // Field 0 is the page and field 1 is a text field at 11000 × 16000, placed far enough out
        // that a smaller page must move it.
        f.layout({LayoutFixture::text("Name", 11000, 16000)});
        SeiteAusgeben(f.d);
        SeitenMaske m = SeiteLesen(f.feld(0));
        PapierWaehlen(m, 10, ui::msgBox);  // A5
        // Choosing position 10 sets the printer to code 11 at once, before the page setup is
        // closed.
        QCOMPARE(f.drucker.PaperSize(), 11);
        // Both ways of closing return the printer to paper 9; only applying writes the page and
        // marks the document changed.
        SeiteEinrichtenBeenden(f.d, m, abbruch);
        // Cancelled, nothing changed and nothing is marked.
        QCOMPARE(f.d.Geaendert, !abbruch);
        // The printer has its paper back.
        QCOMPARE(f.drucker.PaperSize(), 9);
        if (abbruch) {
            QCOMPARE(f.feld(0).Typ, 9);
            QCOMPARE(f.feld(0).XPos, 11906);
            QCOMPARE(f.feld(1).XPos, 11000);
        } else {
            QCOMPARE(f.feld(0).Typ, 11);
            qint32 breite = 0;
            QVERIFY(twipsAusText(m.Breite, breite));
            // The page width is the width text converted back to twips, and UrkundeWidth follows
            // it as a double.
            QCOMPARE(f.feld(0).XPos, breite);
            QCOMPARE(f.d.UrkundeWidth, double(f.feld(0).XPos));
            // The field was pulled inside the new margins.
            QVERIFY(f.feld(1).XPos <= f.feld(0).XPos - f.feld(0).FontSize);
        }
    }
};

QTEST_MAIN(TestSeiteEinrichten)
#include "tst_seiteeinrichten.moc"
