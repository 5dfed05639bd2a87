#include <QtTest>

#include "DatumGetippt.h"

using namespace ZelModul;

// The shooter editor's date fields typed into, key by key: what the field
// shows, whether it is marked refused, and what is stored. The year's
// rules, the dead keys and the entry date: tst_seditjahr.
class TestSEditGetippt : public QObject, SEditFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }

    // What is typed: the form, characters refused and removed again, the
    // separators, parts typed into, keys with Alt or Ctrl, text pasted or
    // from an input method (see datumTasten for the keys).
    void datumGetippt_data() {
        datumGetipptSpalten();
        const QDate neu, weg, d1954(1954, 6, 3), d1980(1980, 4, 13);
        const auto zeile = datumGetipptZeile;
        zeile("neu, zweistelliges Jahr", 4, neu, "12.03.71", "12.03.71__", false, {1971, 3, 12});
        zeile("neu, einstellige Teile", 4, neu, "1.5.2020", "1_.5_.2020", false, {2020, 5, 1});
        zeile("neu, Buchstabe", 4, neu, "1.5.2O2O", "1_.5_.2___", true, weg);
        zeile("zweistelliges Jahr 20", 4, d1954, "01.05.20", "01.05.20__", false, {2020, 5, 1});
        zeile("zweistelliges Jahr 29 über 9999", 4, QDate(9999, 5, 1), "31.12.29", "31.12.29__",
              false, {2029, 12, 31});
        zeile("zweistelliges Jahr 30", 4, d1954, "01.01.30", "01.01.30__", false, {1930, 1, 1});
        zeile("einstellige Teile, zweistelliges Jahr", 4, d1954, "1.5.20", "1_.5_.20__", false,
              {2020, 5, 1});
        zeile("nur Ziffern", 4, d1954, "02032008", "02.03.2008", false, {2008, 3, 2});
        zeile("Buchstabe O", 4, d1954, "1.5.2O2O", "1_.5_.2___", true, weg);
        zeile("fünfte Jahresziffer", 4, d1954, "01.05.20200", "01.05.2020", true, weg);
        zeile("zwei Punkte", 4, d1954, "1..5.2020", "1_.__.____", true, weg);
        zeile("zwei Punkte nach ganzem Tag", 4, d1954, "12..05.2020", "12.__.____", true, weg);
        zeile("Punkt im Jahr", 4, d1954, "12.03.19.80", "12.03.19__", true, weg);
        zeile("Buchstabe vorn", 4, d1954, "x1.5.2020", "__.__.____", true, weg);
        zeile("Plus vorn", 4, d1954, "+1.5.2020", "__.__.____", true, weg);
        zeile("Leerzeichen", 4, d1954, "12 05 1980", "12.__.____", true, weg);
        zeile("dreistelliges Jahr", 4, d1954, "12.03.198", "12.03.198_", false, weg);
        zeile("31. Februar", 4, d1954, "31.02.2024", "31.02.2024", false, weg);
        zeile("29. Februar 2023", 4, d1954, "29.02.2023", "29.02.2023", false, weg);
        zeile("31. April", 4, d1954, "31.04.2020", "31.04.2020", false, weg);
        // A refusal holds until characters are removed; then what is shown
        // counts.
        zeile("Buchstabe, Rücktaste, weiter", 4, d1954, "12.03.19x⌫980", "12.03.1980", false,
              {1980, 3, 12});
        zeile("Buchstabe am Ende, Rücktaste, Ziffer", 4, d1954, "12.05.1980x⌫0", "12.05.1980",
              false, {1980, 5, 12});
        zeile("Buchstabe, zweimal Rücktaste, Jahr zu lang", 4, d1954, "1.5.2020x⌫⌫2020",
              "1_.5_.2020", true, weg);
        zeile("Buchstabe, zweimal Rücktaste, Jahr", 4, d1954, "1.5.2020x⌫⌫20", "1_.5_.2020", false,
              {2020, 5, 1});
        zeile("Buchstabe hält spätere Tasten ab", 4, d1954, "12.0x5.1980", "12.0_.____", true, weg);
        zeile("Buchstabe, Entf, weiter", 4, d1954, "12.0x⌦5.1980", "12.05.1980", false,
              {1980, 5, 12});
        zeile("Buchstabe, alles markiert, neu", 4, d1954, "12x⌃a12.05.1980", "12.05.1980", false,
              {1980, 5, 12});
        zeile("Buchstabe, geleert, neu", 4, d1954, "1O⌫12.03.1980", "12.03.1980", false,
              {1980, 3, 12});
        zeile("Buchstabe im leeren Feld, Rücktaste", 4, d1954, "x⌫1.5.2020", "1_.5_.2020", false,
              {2020, 5, 1});
        // "," and the numpad's separator are ".".
        zeile("Komma", 4, d1954, "12,05,1980", "12.05.1980", false, {1980, 5, 12});
        zeile("Ziffernblock-Trenner", 4, d1954, "12⎖05⎖1980", "12.05.1980", false, {1980, 5, 12});
        zeile("Ziffernblock ganz", 4, d1954, "⌗1⎖5⎖2020", "1_.5_.2020", false, {2020, 5, 1});
        zeile("Ziffernblock, zwei Trenner", 4, d1954, "⌗1⎖⎖5⎖2020", "1_.__.____", true, weg);
        // A part typed into holds only what was typed into it.
        zeile("Pos1, Datum", 4, d1954, "⇤01.05.20", "01.05.20__", false, {2020, 5, 1});
        zeile("Pos1, Tag", 4, d1954, "⇤2", "2_.06.1954", false, {1954, 6, 2});
        // Left from the selection goes to its start on X11, from the cursor
        // on offscreen's Windows key scheme: here it comes back to the start.
        zeile("Links, Datum", 4, d1954, "⇤→←12.03.71", "12.03.71__", false, {1971, 3, 12});
        zeile("Pos1, Rechts, Ziffer", 4, d1954, "⇤→5", "05.06.1954", false, {1954, 6, 5});
        zeile("mitten im Jahr", 4, d1954, "⇥←←80", "03.06.1980", false, {1980, 6, 3});
        zeile("mitten im Jahr, zwei Ziffern", 4, d1954, "⇥←←2", "03.06.192_", false, weg);
        zeile("Ende, Ziffer", 4, d1954, "⇥1", "03.06.1954", true, weg);
        zeile("Rücktaste im Monat", 4, d1980, "⇤→→→⌫", "13._4.1980", false, d1980);
        zeile("Rücktaste im Tag", 4, d1980, "⇤→⌫", "_3.04.1980", false, {1980, 4, 3});
        zeile("Punkt mitten im Tag", 4, d1980, "⇤1.", "1_.04.1980", false, {1980, 4, 1});
        zeile("Punkt am Anfang", 4, d1980, "⇤.", "13.04.1980", true, weg);
        // Keys with Alt or Ctrl never type.
        zeile("Alt+Ziffer", 4, d1954, "⎇1", "03.06.1954", false, d1954);
        zeile("Strg+Ziffer", 4, d1954, "⌃1", "03.06.1954", false, d1954);
        zeile("eingefügt", 4, d1954, "«1.5.2020»", "1_.5_.2020", false, {2020, 5, 1});
        zeile("eingefügt mit Buchstabe", 4, d1954, "«1.5.2O2O»", "1_.5_.2___", true, weg);
        zeile("Eingabemethode", 4, d1954, "⟨1.5.2020⟩", "1_.5_.2020", false, {2020, 5, 1});
        zeile("Eingabemethode mit Buchstabe", 4, d1954, "⟨1.5.2O2O⟩", "1_.5_.2___", true, weg);
    }
    void datumGetippt() { datumGetipptPruefen(dir, n); }
};

QTEST_MAIN(TestSEditGetippt)
#include "tst_seditgetippt.moc"
