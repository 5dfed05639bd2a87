/*
 * Checks the ZelModul text helpers through table-driven Qt Test slots: each _data slot fills rows
 * of inputs and expected results, and the slot of the same name fetches one row at a time and
 * compares the helper's result. DatumAusText is checked for its lenient reading, which never
 * refuses a text, while DatumPruefen and GetipptesDatum are checked against the shared table of
 * typed dates, so the strict check and every date input agree. DatumFormular is built from a shown
 * text, brought to the text left after deleting, then given characters at a cursor. The remaining
 * slots pin down the cleaners for apostrophes, phone numbers, hyphens and blanks.
 */
#include <QTest>

#include "text/DatumFormular.h"
#include "text/GetippteDaten.h"
#include "text/TextHelfer.h"

using namespace ZelModul;

class TstTextHelfer : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives DatumAusText a date: a day or month past its range rolls on, e.g. 31.02.2001
    // is February's 28 days plus 3, so 3 March 2001; day 0 and negative days step back from the
    // first, so -1.1.2000 is 30 December 1999; empty parts count as zero, so the empty mask is day
    // 0 of month 0 of 2000, which is 30 November 1999.
    void datumAusText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full") << "24.12.1980" << QDate(1980, 12, 24);
        QTest::newRow("two-digit year") << "15.06.85" << QDate(1985, 6, 15);
        QTest::newRow("two-digit 2029") << "1.1.29" << QDate(2029, 1, 1);
        // One dot reads as day and year with month 1, and a lone number as 1 January of that year;
        // the empty text gives 1 January 2000.
        QTest::newRow("one dot") << "3.1985" << QDate(1985, 1, 3);
        QTest::newRow("year only") << "1985" << QDate(1985, 1, 1);
        QTest::newRow("day overflow") << "31.02.2001" << QDate(2001, 3, 3);
        QTest::newRow("day 0") << "0.1.2000" << QDate(1999, 12, 31);
        QTest::newRow("month 13") << "1.13.2000" << QDate(2001, 1, 1);
        QTest::newRow("year too big") << "12.03.99999" << QDate(1990, 3, 12);
        // A day or month too big to hold is read as 1, unlike 31 February, which rolls on into
        // March.
        QTest::newRow("day too big") << "40000.3.1990" << QDate(1990, 3, 1);
        QTest::newRow("month too big") << "5.40000.1990" << QDate(1990, 1, 5);
        QTest::newRow("empty") << "" << QDate(2000, 1, 1);
        QTest::newRow("empty mask") << "__.__.____" << QDate(1999, 11, 30);
        QTest::newRow("letter ends day") << "12a.3.1990" << QDate(1990, 3, 12);
        QTest::newRow("letter only day") << "x.3.1990" << QDate(1990, 2, 28);
        // A fraction after a third dot rounds the year: 1990.7 gives 1991, while 1990.5 rounds
        // half to even and stays 1990.
        QTest::newRow("third dot") << "1.2.1990.7" << QDate(1991, 2, 1);
        QTest::newRow("year half to even") << "1.2.1990.5" << QDate(1990, 2, 1);
        QTest::newRow("blanks inside") << " 1 2 . 0 3 . 19 90 " << QDate(1990, 3, 12);
        QTest::newRow("negative day") << "-1.1.2000" << QDate(1999, 12, 30);
        // A negative year and a year past 9999 both give 30 December 1899, not a null date.
        QTest::newRow("before year 100") << "1.1.-5" << QDate(1899, 12, 30);
        QTest::newRow("after 9999") << "1.1.10000" << QDate(1899, 12, 30);
        QTest::newRow("last date") << "31.12.9999" << QDate(9999, 12, 31);
    }
    void datumAusText() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(DatumAusText(text), expected);
    }

    // The one check of every typed date: it passes only what DatumAusText
    // reads as typed, and gives that date.
    void datumPruefen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("gespeichert");
        // Every row of the shared table becomes a row here, named by its case, so each new table
        // entry is checked by the strict check with no change here.
        for (const DatumFall& f : getippteDaten())
            QTest::newRow(f.name) << QString::fromUtf8(f.text) << f.datum;
    }
    // DatumPruefen must be true exactly for rows whose date is valid, and GetipptesDatum must give
    // that date or a null QDate; unlike DatumAusText, both refuse texts such as "3.1985" and
    // "31.02.2001" instead of reading them.
    void datumPruefen() {
        QFETCH(QString, text);
        QFETCH(QDate, gespeichert);
        QCOMPARE(DatumPruefen(text), gespeichert.isValid());
        QCOMPARE(GetipptesDatum(text), gespeichert);
    }

    // The date form over a shown date: places emptied by other means
    // (deleting, typing over a selection) are kept, not typed; a year of two
    // digits counts only when both were typed.
    void datumFormular_data() {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("geleert");  // as shown after deleting
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("zeichen");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<QDate>("datum");
        const QDate weg;
        QTest::newRow("kept") << "03.06.1925"
                              << "03.06.1925" << 0 << ""
                              << "03.06.1925" << QDate(1925, 6, 3);
        QTest::newRow("year emptied at its start") << "03.06.1925"
                                                   << "__.__.__25" << 0 << "1.1."
                                                   << "1_.1_.__25" << weg;
        QTest::newRow("year's last digits emptied") << "03.06.1954"
                                                    << "03.06.19__" << 8 << ""
                                                    << "03.06.19__" << weg;
        QTest::newRow("empty place between") << "03.06.1954"
                                             << "03.06.1_54" << 0 << ""
                                             << "03.06.1_54" << weg;
        QTest::newRow("empty place inside") << "03.06.1954"
                                            << "03.06.19_4" << 0 << ""
                                            << "03.06.19_4" << weg;
        // Typing 9 at place 7 of the kept year 1954 keeps the 1 before it, empties the places
        // after it, and gives no date.
        QTest::newRow("one digit typed after a kept one") << "03.06.1954"
                                                          << "03.06.1954" << 7 << "9"
                                                          << "03.06.19__" << weg;
        // Both digits of "20" typed into an emptied year give 2020; the next row types only "2"
        // and gets no date.
        QTest::newRow("two digits typed") << "03.06.1954"
                                          << "03.06.____" << 6 << "20"
                                          << "03.06.20__" << QDate(2020, 6, 3);
        QTest::newRow("two digits typed, one again") << "03.06.1954"
                                                     << "03.06.____" << 6 << "2"
                                                     << "03.06.2___" << weg;
        QTest::newRow("last two typed after kept ones") << "03.06.1954"
                                                        << "03.06.19__" << 8 << "25"
                                                        << "03.06.1925" << QDate(1925, 6, 3);
        // Prompts left by deleting in the day and month are empty places before a digit, so "_3"
        // and "_4" read as 3 and 4.
        QTest::newRow("prompts in day and month") << "13.04.1980"
                                                  << "_3._4.1980" << 0 << ""
                                                  << "_3._4.1980" << QDate(1980, 4, 3);
        // A comma moves on to the next part, so "1,5,20" fills the day, the month and a two-digit
        // year: 1 May 2020.
        QTest::newRow("empty form typed") << "__.__.____"
                                          << "__.__.____" << 0 << "1,5,20"
                                          << "1_.5_.20__" << QDate(2020, 5, 1);
    }
    // Every character must be taken by zeichen at the cursor; then the shown text, with "_" for
    // each empty place, and the date are compared. The date is null while any needed place is
    // empty or a two-digit year was only partly typed.
    void datumFormular() {
        QFETCH(QString, vorher);
        QFETCH(QString, geleert);
        QFETCH(int, cursor);
        QFETCH(QString, zeichen);
        QFETCH(QString, gezeigt);
        QFETCH(QDate, datum);
        DatumFormular form(vorher);
        form.angleichen(geleert);
        for (QChar c : zeichen) QVERIFY(form.zeichen(c, cursor));
        QCOMPARE(form.text(), gezeigt);
        QCOMPARE(form.datum(), datum);
    }

    // HochkommaErsetzen turns each apostrophe into "_" and trims blanks at both ends, yet a
    // leading tab stays.
    void hochkommaErsetzen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quotes") << "  Schützengilde 'Eiche'  "
                                << "Schützengilde _Eiche_";
        QTest::newRow("no quote") << " Meier "
                                  << "Meier";
        QTest::newRow("tab kept") << "\tO'Neill "
                                  << "\tO_Neill";
        QTest::newRow("blank") << "   "
                               << "";
    }
    void hochkommaErsetzen() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(HochkommaErsetzen(text), expected);
    }

    // TelefonFormatieren keeps only the ASCII digits and writes one blank for the first run of
    // separators after a digit; later separators, tabs and other characters are dropped. So "+49
    // (0)123 4567" gives "49 01234567", and a separator after the last digit leaves a trailing
    // blank.
    void telefonFormatieren_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slash and hyphen") << "0123 / 45 67-8"
                                          << "0123 45678";
        QTest::newRow("brackets") << "(0123) 456-789"
                                  << "0123 456789";
        QTest::newRow("prefix text") << "Tel. 0123/4567"
                                     << "0123 4567";
        QTest::newRow("country code") << "+49 (0)123 4567"
                                      << "49 01234567";
        QTest::newRow("trailing separator") << "0123-"
                                            << "0123 ";
        QTest::newRow("separators only") << " - "
                                         << "";
        QTest::newRow("blanks only") << "    "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("tab is no separator") << "0123\t4567"
                                             << "01234567";
        QTest::newRow("other digits dropped") << "0123 ٤٥"
                                              << "0123 ";
    }
    void telefonFormatieren() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TelefonFormatieren(text), expected);
    }

    // BindestrichBereinigen takes one blank away on each side of every hyphen and shrinks runs of
    // blanks to one, so two blanks on each side leave "Nord - Süd", and blanks at the ends of the
    // text stay.
    void bindestrichBereinigen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one each side") << "Nord - Süd"
                                       << "Nord-Süd";
        QTest::newRow("two each side") << "Nord  -  Süd"
                                       << "Nord - Süd";
        QTest::newRow("runs") << "Bad   Neustadt"
                              << "Bad Neustadt";
        QTest::newRow("leading hyphen") << "- Ost"
                                        << "-Ost";
        QTest::newRow("single char") << "-"
                                     << "-";
        QTest::newRow("single blank") << " "
                                      << " ";
        QTest::newRow("hyphen run") << "a - - b"
                                    << "a--b";
        QTest::newRow("ends kept") << " Nord -Süd "
                                   << " Nord-Süd ";
        QTest::newRow("trailing hyphen") << "Ost -"
                                         << "Ost-";
        QTest::newRow("blank between hyphens") << "-  -"
                                               << "--";
        // Each hyphen's blanks go in one pass, however long the text.
        QTest::newRow("long text")
            << QString(" - a").repeated(250000) << QString("-a").repeated(250000);
    }
    void bindestrichBereinigen() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(BindestrichBereinigen(text), expected);
    }

    // LeerzeichenBereinigen shrinks each run of spaces to one space, even at the ends, and leaves
    // tabs alone.
    void leerzeichenBereinigen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inner and trailing") << "Verein   der  Freunde "
                                            << "Verein der Freunde ";
        QTest::newRow("runs at the ends") << "   a   "
                                          << " a ";
        QTest::newRow("tabs are no blanks") << "a\t\tb"
                                            << "a\t\tb";
        QTest::newRow("single char") << " "
                                     << " ";
        QTest::newRow("empty") << ""
                               << "";
    }
    void leerzeichenBereinigen() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LeerzeichenBereinigen(text), expected);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TstTextHelfer)
#include "tst_texthelfer.moc"
