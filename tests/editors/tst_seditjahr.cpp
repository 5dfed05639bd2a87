#include <QtTest>

#include "DatumGetippt.h"

using namespace ZelModul;

// The shooter editor's date fields typed into, key by key, where the year
// is concerned, with dead keys and in the entry date: what the field shows,
// whether it is marked refused, and what is stored.
class TestSEditJahr : public QObject, SEditFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }

    // A year of two digits only when both were typed, the dead keys, and
    // the entry date (see datumTasten for the keys).
    void datumGetippt_data() {
        datumGetipptSpalten();
        const QDate neu, weg, d1954(1954, 6, 3), d2010(2010, 12, 12);
        const auto zeile = datumGetipptZeile;
        // A year is two digits only when both were typed: emptied places,
        // by deleting or by typing over a selection, leave no year.
        const QDate d1925(1925, 6, 3);
        for (const auto& [feld, vorher] :
             {std::pair{4, d1925}, std::pair{4, d1954}, std::pair{15, d2010}}) {
            const QString tm = vorher.toString("dd.MM."), j = QString::number(vorher.year());
            const auto jahrZeile = [&, feld = feld, vorher = vorher](
                                       const char* name, const char* tasten, const QString& gezeigt,
                                       QDate gespeichert) {
                QTest::addRow("%s %d, %s", feld == 4 ? "geboren" : "Eintritt", vorher.year(), name)
                    << feld << vorher << QString::fromUtf8(tasten) << gezeigt << false
                    << gespeichert;
            };
            const QDate tag(vorher.year(), vorher.month(), vorher.day());
            jahrZeile("Auswahl bis ins Jahr", "⇥←←⇧⇤1.1.", "1_.1_.__" + j.right(2), weg);
            jahrZeile("Auswahl bis ins Jahr, ganzer Tag", "⇥←←⇧⇤15.8.", "15.8_.__" + j.right(2),
                      weg);
            jahrZeile("zweimal Rücktaste", "⇥⌫⌫", tm + j.left(2) + "__", weg);
            jahrZeile("zweimal Entf", "⇥←←⌦→⌦", tm + j.left(2) + "__", weg);
            jahrZeile("Lücke vor der letzten Ziffer", "⇥←⌫", tm + j.left(2) + "_" + j.right(1),
                      weg);
            jahrZeile("Lücke nach der ersten Ziffer", "⇥←←⌫", tm + j.left(1) + "_" + j.right(2),
                      weg);
            jahrZeile("Rücktaste, eine Ziffer", "⇥←⌫⌫2", tm + j.left(1) + "2__", weg);
            jahrZeile("geleert, zwei Ziffern", "⇥⌫⌫⌫⌫20", tm + "20__",
                      QDate(2020, tag.month(), tag.day()));
            jahrZeile("letzte zwei neu", "⇥⌫⌫77", tm + j.left(2) + "77",
                      QDate(j.left(2).toInt() * 100 + 77, tag.month(), tag.day()));
            jahrZeile("zweistellig, Rücktaste, neu", "⇤01.05.20⌫0", "01.05.20__", {2020, 5, 1});
            jahrZeile("Rücktaste, Strg+Z", "⇥⌫⌫⌃z⌃z", vorher.toString("dd.MM.yyyy"), vorher);
        }
        // A dead key is refused as every character the field cannot take.
        zeile("Zirkumflex vorn", 4, d1954, "^15.08.77", "__.__.____", true, weg);
        zeile("Akut vorn", 4, d1954, "´15.08.77", "__.__.____", true, weg);
        zeile("Gravis vorn", 4, d1954, "`15.08.77", "__.__.____", true, weg);
        zeile("Akut im Datum", 4, d1954, "15.´08.77", "15.__.____", true, weg);
        zeile("Eingabemethode, Akut begonnen", 4, d1954, "‸15.08.77", "__.__.____", true, weg);
        zeile("Akut, Rücktaste, Datum", 4, d1954, "´⌫15.08.77", "15.08.77__", false, {1977, 8, 15});
        zeile("Eintritt, Akut vorn", 15, d2010, "´15.08.77", "__.__.____", true, weg);
        zeile("Eintritt, zweistelliges Jahr", 15, d2010, "01.05.20", "01.05.20__", false,
              {2020, 5, 1});
        zeile("Eintritt, Buchstabe", 15, d2010, "1.5.2O2O", "1_.5_.2___", true, weg);
        zeile("Eintritt, fünfte Jahresziffer", 15, d2010, "01.05.20200", "01.05.2020", true, weg);
        zeile("Eintritt neu", 15, neu, "3.4.05", "3_.4_.05__", false, {2005, 4, 3});
        zeile("Eintritt, Pos1", 15, QDate(2026, 12, 16), "⇤01.05.20", "01.05.20__", false,
              {2020, 5, 1});
        zeile("Eintritt, Ziffernblock", 15, d2010, "⌗1⎖5⎖2020", "1_.5_.2020", false, {2020, 5, 1});
    }
    void datumGetippt() { datumGetipptPruefen(dir, n); }
};

QTEST_MAIN(TestSEditJahr)
#include "tst_seditjahr.moc"
