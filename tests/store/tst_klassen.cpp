/*
 * Checks how KlasseErmitteln picks a class by age and sex from the global lists KlassenOffen and
 * KlassenWeibl, and how KlassenName finds a name by number in Klassen. Each test fills these
 * shared globals before every call, either through listen or directly. It then compares the
 * out-parameters or the returned name. Rows cover rank order between the two passes, inclusive age
 * bounds, empty lists, counts larger than the arrays, and ages outside 16 bits.
 */
#include <QtTest>

#include "store/KlasseErmitteln.h"
#include "store/Klassen.h"

using namespace ZelModul;

namespace {

// The year of reckoning passed to KlasseErmitteln; each age in the data becomes the birth year
// kJahr minus that age.
constexpr int kJahr = 2024;

// Name gets a "Klasse " prefix and number and name both a trailing blank, so the expected strings
// in the rows carry that blank too.
KlassenSatz klasse(const char* nr, std::int16_t von, std::int16_t bis, std::int16_t rang) {
    return {QStringLiteral("Klasse ") + nr + u' ',
            QString::fromLatin1(nr) + u' ',
            von,
            bis,
            false,
            rang};
}

// The derived lists as the load leaves them: highest rank first.
void listen(std::vector<KlassenSatz> offen, std::vector<KlassenSatz> weibl) {
    // Counts come from the real sizes before padding, so an empty list reports 0.
    KlassenOffenAnzahl = std::int16_t(offen.size());
    KlassenWeiblAnzahl = std::int16_t(weibl.size());
    // An empty list still gets one default record, so that a count larger than the list points at
    // existing storage rather than an empty vector.
    if (offen.empty()) offen.resize(1);
    if (weibl.empty()) weibl.resize(1);
    KlassenOffen = offen;
    KlassenWeibl = weibl;
}

}  // namespace

class TestKlassen : public QObject {
    Q_OBJECT

  private slots:
    void klasseErmitteln_data() {
        QTest::addColumn<QString>("liste");
        QTest::addColumn<int>("alter");
        QTest::addColumn<bool>("weiblich");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("name");

        // 10: rank 50, 21-45; 11: rank -10, 18-20.
        QTest::newRow("negative rank, first pass") << "rang" << 20 << false << "11 "
                                                   << "Klasse 11 ";
        // Age 30 lies outside 11's range 18 to 20, so only 10 can match.
        QTest::newRow("positive rank, second pass") << "rang" << 30 << false << "10 "
                                                    << "Klasse 10 ";
        QTest::newRow("lower bound inclusive") << "rang" << 21 << false << "10 "
                                               << "Klasse 10 ";
        QTest::newRow("upper bound inclusive") << "rang" << 45 << false << "10 "
                                               << "Klasse 10 ";
        // No match leaves nr "0" and name "?".
        QTest::newRow("too young") << "rang" << 17 << false << "0"
                                   << "?";
        // Age 124 is above every range.
        QTest::newRow("born 1900") << "rang" << kJahr - 1900 << false << "0"
                                   << "?";
        // A woman with an empty women's list gets no class, even though the open list has one that
        // fits.
        QTest::newRow("no women's class") << "rang" << 30 << true << "0"
                                          << "?";
        // 40: rank 40, 10-50; 30: rank 30, 20-60.
        QTest::newRow("overlap: higher rank wins") << "überlappend" << 30 << false << "40 "
                                                   << "Klasse 40 ";
        // Age 55 is above 40's upper bound 50 but inside 30's range 20 to 60.
        QTest::newRow("overlap: only the lower") << "überlappend" << 55 << false << "30 "
                                                 << "Klasse 30 ";
        // 20: rank 20, 0: rank 0, both 10-60.
        QTest::newRow("rank 0 before positive") << "null" << 30 << false << "0a "
                                                << "Klasse 0a ";
        // Equal ranks: the second pass takes the earlier, the first the later.
        QTest::newRow("equal positive ranks") << "gleich" << 30 << false << "a "
                                              << "Klasse a ";
        // Both women's classes have rank -5, and the later one, d, is expected.
        QTest::newRow("equal negative ranks") << "gleich" << 30 << true << "d "
                                              << "Klasse d ";
    }

    void klasseErmitteln() {
        QFETCH(QString, liste);
        QFETCH(int, alter);
        QFETCH(bool, weiblich);
        if (liste == "rang") {
            listen({klasse("10", 21, 45, 50), klasse("11", 18, 20, -10)}, {});
        } else if (liste == "überlappend") {
            listen({klasse("40", 10, 50, 40), klasse("30", 20, 60, 30)}, {});
        } else if (liste == "null") {
            listen({klasse("20", 10, 60, 20), klasse("0a", 10, 60, 0)}, {});
        } else {
            listen({klasse("a", 10, 60, 5), klasse("b", 10, 60, 5)},
                   {klasse("c", 10, 60, -5), klasse("d", 10, 60, -5)});
        }
        // Preset to "x" so that a call which leaves the strings untouched fails the comparison.
        QString nr = "x", name = "x";
        // Birth on 31 December: for alter 21 this is 2003-12-31, which must count as 21 in 2024.
        KlasseErmitteln(QDate(kJahr - alter, 12, 31), weiblich, nr, name, kJahr);
        QTEST(nr, "nr");
        QTEST(name, "name");
    }

    void klasseErmittelnOhneTabelle() {
        listen({}, {});
        QString nr, name;
        KlasseErmitteln(QDate(2000, 1, 1), false, nr, name, kJahr);
        QCOMPARE(nr, QString("0"));
        QCOMPARE(name, QString("?"));
        // A count beyond the array must not read past it.
        KlassenOffenAnzahl = 5;
        KlasseErmitteln(QDate(2000, 1, 1), false, nr, name, kJahr);
        QCOMPARE(name, QString("?"));
        // An age outside 16 bits.
        listen({klasse("10", -32768, 32767, 0)}, {});
        // The year -40000 gives an age of 42024, and the class spans the whole 16-bit range, so
        // "?" is expected only if that age is not squeezed into 16 bits.
        KlasseErmitteln(QDate(-40000, 1, 1), false, nr, name, kJahr);
        QCOMPARE(name, QString("?"));
    }

    void klassenName_data() {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks around") << 3 << " 12 "
                                       << "Klasse 12 ";
        QTest::newRow("first of equal numbers") << 3 << "10"
                                                << "Klasse 10 ";
        QTest::newRow("unknown") << 3 << "13"
                                 << "?";
        QTest::newRow("case-sensitive") << 3 << "A"
                                        << "?";
        QTest::newRow("single class") << 1 << "10"
                                      << "Klasse 10 ";
        QTest::newRow("beyond the count") << 1 << "12"
                                          << "?";
        QTest::newRow("no class loaded") << 0 << "10"
                                         << "?";
    }

    void klassenName() {
        QFETCH(int, anzahl);
        QFETCH(QString, nr);
        // The third record is changed into a second class "10" with another name, so that a lookup
        // stopping at the first match returns "Klasse 10 ".
        Klassen = {klasse("10", 21, 45, 50), klasse("12", 18, 20, 0), klasse("a", 1, 2, 0)};
        Klassen[2].Name = "zweite 10";
        Klassen[2].KlassenNr = "10";
        // The lookup sees only the first anzahl records: with 1, "12" lies beyond the count, and
        // with 0 nothing is found.
        KlassenAnzahl = std::int16_t(anzahl);
        // The stored number is "12 ", so " 12 " matches only if the blanks around it are ignored.
        QTEST(KlassenName(nr), "name");
    }
};

QTEST_GUILESS_MAIN(TestKlassen)
#include "tst_klassen.moc"
