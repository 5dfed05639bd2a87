#include <QTest>

#include "text/TextHelfer.h"

using namespace ZelModul;

class TstTextHelfer : public QObject {
    Q_OBJECT
  private slots:
    void datumAusText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full") << "24.12.1980" << QDate(1980, 12, 24);
        QTest::newRow("two-digit year") << "15.06.85" << QDate(1985, 6, 15);
        QTest::newRow("two-digit 2029") << "1.1.29" << QDate(2029, 1, 1);
        QTest::newRow("one dot") << "3.1985" << QDate(1985, 1, 3);
        QTest::newRow("year only") << "1985" << QDate(1985, 1, 1);
        QTest::newRow("day overflow") << "31.02.2001" << QDate(2001, 3, 3);
        QTest::newRow("day 0") << "0.1.2000" << QDate(1999, 12, 31);
        QTest::newRow("month 13") << "1.13.2000" << QDate(2001, 1, 1);
        QTest::newRow("year too big") << "12.03.99999" << QDate(1990, 3, 12);
        QTest::newRow("day too big") << "40000.3.1990" << QDate(1990, 3, 1);
        QTest::newRow("month too big") << "5.40000.1990" << QDate(1990, 1, 5);
        QTest::newRow("empty") << "" << QDate(2000, 1, 1);
        QTest::newRow("empty mask") << "__.__.____" << QDate(1999, 11, 30);
        QTest::newRow("letter ends day") << "12a.3.1990" << QDate(1990, 3, 12);
        QTest::newRow("letter only day") << "x.3.1990" << QDate(1990, 2, 28);
        QTest::newRow("third dot") << "1.2.1990.7" << QDate(1991, 2, 1);
        QTest::newRow("year half to even") << "1.2.1990.5" << QDate(1990, 2, 1);
        QTest::newRow("blanks inside") << " 1 2 . 0 3 . 19 90 " << QDate(1990, 3, 12);
        QTest::newRow("negative day") << "-1.1.2000" << QDate(1999, 12, 30);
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
        QTest::addColumn<bool>("gilt");
        QTest::addColumn<QDate>("gespeichert");
        QTest::newRow("four-digit year") << "24.12.1980" << true << QDate(1980, 12, 24);
        QTest::newRow("short day and month") << "3.4.2005" << true << QDate(2005, 4, 3);
        QTest::newRow("29 February of a leap year") << "29.02.2024" << true << QDate(2024, 2, 29);
        QTest::newRow("blanks around") << " 01.05.2020 " << true << QDate(2020, 5, 1);
        QTest::newRow("two-digit year 99") << "01.01.99" << true << QDate(1999, 1, 1);
        QTest::newRow("two-digit year 05") << "3.4.05" << true << QDate(2005, 4, 3);
        QTest::newRow("two-digit year in the mask") << "01.01.99__" << true << QDate(1999, 1, 1);
        QTest::newRow("prompt inside the month") << "13._4.1980" << true << QDate(1980, 4, 13);
        QTest::newRow("prompt before the day") << "_3.04.1980" << true << QDate(1980, 4, 3);
        QTest::newRow("one-digit parts in the mask") << "1_.5_.2020" << true << QDate(2020, 5, 1);
        QTest::newRow("prompt inside the year") << "13.04.19_0" << false << QDate();
        QTest::newRow("last date") << "31.12.9999" << true << QDate(9999, 12, 31);
        QTest::newRow("five-digit year") << "01.05.20200" << false << QDate();
        QTest::newRow("year past 9999") << "1.1.10000" << false << QDate();
        QTest::newRow("31 February") << "31.02.2001" << false << QDate();
        QTest::newRow("29 February of another year") << "29.02.2023" << false << QDate();
        QTest::newRow("month 13") << "1.13.2000" << false << QDate();
        QTest::newRow("0.0.0") << "0.0.0" << false << QDate();
        QTest::newRow("day 0") << "0.1.2000" << false << QDate();
        QTest::newRow("letters") << "ab.cd.efgh" << false << QDate();
        QTest::newRow("letter after the day") << "12a.3.1990" << false << QDate();
        QTest::newRow("letter first") << "x.3.1990" << false << QDate();
        QTest::newRow("sign") << "-1.1.2000" << false << QDate();
        QTest::newRow("blank inside a part") << "1 2.03.1990" << false << QDate();
        QTest::newRow("one-digit year") << "3.4.5" << false << QDate();
        QTest::newRow("three-digit year") << "12.03.198_" << false << QDate();
        QTest::newRow("four digits that read as two") << "1.1.0029" << false << QDate();
        QTest::newRow("third dot") << "1.2.1990.7" << false << QDate();
        QTest::newRow("empty mask") << "__.__.____" << false << QDate();
        QTest::newRow("one dot") << "3.1985" << false << QDate();
        QTest::newRow("day of three digits") << "001.01.2024" << false << QDate();
        QTest::newRow("empty") << "" << false << QDate();
    }
    void datumPruefen() {
        QFETCH(QString, text);
        QFETCH(bool, gilt);
        QFETCH(QDate, gespeichert);
        QCOMPARE(DatumPruefen(text), gilt);
        QCOMPARE(GetipptesDatum(text), gespeichert);
    }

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

QTEST_GUILESS_MAIN(TstTextHelfer)
#include "tst_texthelfer.moc"
