/*
 * Table-driven tests of ZelModul::VereinsNrNormieren, which turns a prefix and a club number into
 * a club code, and MitgliedsNrNormieren, which turns a member number into a member code. Each row
 * fixes one input and the exact string expected.
 */
#include <QtTest>

#include "exchange/Nummern.h"

// Club and member codes of the member report.
class TestNummern : public QObject {
    Q_OBJECT
  private slots:
    // Prefix and number fill nine digits: with prefix 1234 and number 567890, the prefix is cut to
    // 123, giving 123567890. A number of ten digits is kept whole. With a hyphen, the part after
    // it is padded to three digits: 56-7 becomes 56 and 007, and with 1234 in front this gives
    // 123456007. A hyphen at the end gives 000. Blanks are trimmed, and only blanks give an empty
    // code.
    void vereinsNummer_data() {
        QTest::addColumn<QString>("praefix");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("code");
        QTest::newRow("prefix and number fill nine") << "1234"
                                                     << "56789"
                                                     << "123456789";
        QTest::newRow("prefix shortened") << "1234"
                                          << "567890"
                                          << "123567890";
        QTest::newRow("long number never cut") << "12"
                                               << "1234567890"
                                               << "1234567890";
        QTest::newRow("no prefix") << ""
                                   << "4711"
                                   << "4711";
        QTest::newRow("hyphen, rest padded") << "1234"
                                             << "56-7"
                                             << "123456007";
        QTest::newRow("hyphen, prefix shortened") << "1234"
                                                  << "123-45"
                                                  << "123123045";
        QTest::newRow("hyphen, last three kept") << "1234"
                                                 << "12-3456"
                                                 << "123412456";
        QTest::newRow("hyphen at the end") << "1234"
                                           << "123-"
                                           << "123123000";
        QTest::newRow("long part before hyphen") << "987654"
                                                 << "12345-1"
                                                 << "912345001";
        QTest::newRow("two blanks") << "1234"
                                    << "  "
                                    << "";
        QTest::newRow("federation code") << "1234"
                                         << "BY12345"
                                         << "0412345";
        QTest::newRow("federation code alone") << "1234"
                                               << "BY"
                                               << "040000000";
        QTest::newRow("single letter") << "1234"
                                       << "X"
                                       << "000000000";
        QTest::newRow("unknown pair") << "1234"
                                      << "xy1"
                                      << "001";
        QTest::newRow("RP is 21") << ""
                                  << "RP7"
                                  << "217";
        QTest::newRow("SA is 14") << ""
                                  << "SA7"
                                  << "147";
        QTest::newRow("blanks around") << "1"
                                       << " 22 "
                                       << "122";
    }
    void vereinsNummer() {
        QFETCH(QString, praefix);
        QFETCH(QString, nummer);
        QFETCH(QString, code);
        QCOMPARE(ZelModul::VereinsNrNormieren(praefix, nummer), code);
    }

    // Padded with zeros to nine, and only the last nine digits are kept. With one hyphen, the
    // first part is cut to two digits and a short rest is padded: 1-2 becomes 010000002. A rest of
    // five or more digits is kept as it is. After a second hyphen, the end is padded to three or
    // keeps its last four digits: 12-345-6789 becomes 123456789.
    void mitgliedsNummer_data() {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("code");
        QTest::newRow("padded to nine") << "12345"
                                        << "000012345";
        QTest::newRow("last nine kept") << "1234567890"
                                        << "234567890";
        QTest::newRow("blanks around") << " 77 "
                                       << "000000077";
        QTest::newRow("short rest") << "1-2"
                                    << "010000002";
        QTest::newRow("first part cut to two") << "123-4567"
                                               << "230004567";
        QTest::newRow("long rest kept") << "12-34567"
                                        << "1234567";
        QTest::newRow("second hyphen, short end") << "12-345-6"
                                                  << "12345006";
        QTest::newRow("second hyphen, four") << "12-345-6789"
                                             << "123456789";
        QTest::newRow("second hyphen, five") << "12-345-67890"
                                             << "123457890";
        QTest::newRow("second hyphen at the end") << "12-34567-"
                                                  << "12567000";
        // Empty input stays empty instead of becoming nine zeros.
        QTest::newRow("empty") << ""
                               << "";
        // The letter pairs act as in club numbers: BY123 becomes 04123, while a single letter
        // gives only 000.
        QTest::newRow("federation code") << "BY123"
                                         << "04123";
        QTest::newRow("federation code alone") << "BY"
                                               << "040000000";
        QTest::newRow("single letter") << "X"
                                       << "000";
    }
    void mitgliedsNummer() {
        QFETCH(QString, nummer);
        QFETCH(QString, code);
        QCOMPARE(ZelModul::MitgliedsNrNormieren(nummer), code);
    }
};

QTEST_MAIN(TestNummern)
#include "tst_nummern.moc"
