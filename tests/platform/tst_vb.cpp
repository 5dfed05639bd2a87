/*
 * Checks the VB-style number, date, text, input-reading and Windows-1252 helpers. Each
 * table-driven check pairs a `_data` slot that lists rows with a slot that fetches one row and
 * compares. `vbErrorOf` turns a thrown `VbError` into its number, so expected errors compare as
 * plain numbers, with 0 meaning none. `initTestCase` sets the German default locale before any
 * other slot runs, and the comma-decimal expectations in `numberTexts` and `formatNumber` depend
 * on it.
 */
#include <QLocale>
#include <QTest>
#include <cmath>

#include "platform/vb/Conversion.h"
#include "platform/vb/Cp1252.h"
#include "platform/vb/DateSerial.h"
#include "platform/vb/Format.h"
#include "platform/vb/InputReader.h"
#include "platform/vb/Text.h"
#include "platform/vb/VbError.h"

using namespace vb;

// Runs f and returns the VB error number it raised, 0 when none.
template <class F>
long vbErrorOf(F f) {
    // Only `VbError` is caught; any other exception leaves the test function and fails it.
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

class TstVb : public QObject {
    Q_OBJECT
  private slots:
    // German formatting uses a decimal comma, so "1,50" reads as 1.5 and `Format` writes "1,50".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The rows show that `Val` reads a leading number and stops at the first character it cannot
    // use, keeping what it had. Blanks, tabs and LF are skipped anywhere, CR ends the text, and a
    // text with no digit yields 0.
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "1985" << 1985.0;
        QTest::newRow("blanks, tabs, LF inside") << " 1 9\t8\n5" << 1985.0;
        QTest::newRow("CR ends") << "12\r3" << 12.0;
        QTest::newRow("decimal") << "1990.7" << 1990.7;
        QTest::newRow("point first") << "-.5" << -0.5;
        QTest::newRow("sign then blank") << "- 3" << -3.0;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("letter ends") << "12a" << 12.0;
        QTest::newRow("comma ends") << "1,5" << 1.0;
        QTest::newRow("no exponent") << "1e3" << 1.0;
        QTest::newRow("sign after digits ends") << "5-2" << 5.0;
        QTest::newRow("two signs") << "--5" << 0.0;
        QTest::newRow("no digit") << "__" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        // Four hundred zeros after the point underflow quietly to 0 instead of raising an error.
        QTest::newRow("tiny") << "0." + QString(400, u'0') + "1" << 0.0;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Val(text), expected);
    }

    void valHuge() {
        // Four hundred nines exceed the double range, so `Val` gives infinity, and `CInt` of that
        // raises Overflow instead of wrapping.
        QVERIFY(std::isinf(Val(QString(400, u'9'))));
        QCOMPARE(vbErrorOf([] { CInt(Val(QString(400, u'9'))); }), vb::err::Overflow);
    }

    // The rows show ties rounding to the even integer: 2.5 gives 2 and 3.5 gives 4. So 1.5 * 567 =
    // 850.5 gives 850 while 2.5 * 567 = 1417.5 gives 1418. 32767.5 rounds to 32768, which
    // overflows `CInt`, but -32768.5 rounds to the even -32768, which fits.
    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("cint");  // 0 with an error number means overflow
        QTest::addColumn<long>("cintError");
        QTest::addColumn<qint64>("clng");
        QTest::addColumn<long>("clngError");
        QTest::newRow("half down to even") << 2.5 << 2 << 0L << qint64(2) << 0L;
        QTest::newRow("half up to even") << 3.5 << 4 << 0L << qint64(4) << 0L;
        QTest::newRow("negative half") << -2.5 << -2 << 0L << qint64(-2) << 0L;
        QTest::newRow("zero half") << 0.5 << 0 << 0L << qint64(0) << 0L;
        QTest::newRow("cm to twips 1.50") << 1.5 * 567 << 850 << 0L << qint64(850) << 0L;
        QTest::newRow("cm to twips 2.50") << 2.5 * 567 << 1418 << 0L << qint64(1418) << 0L;
        QTest::newRow("int top") << 32767.4 << 32767 << 0L << qint64(32767) << 0L;
        QTest::newRow("int top half") << 32767.5 << 0 << vb::err::Overflow << qint64(32768) << 0L;
        QTest::newRow("int bottom half") << -32768.5 << -32768 << 0L << qint64(-32768) << 0L;
        QTest::newRow("int below") << -32769.0 << 0 << vb::err::Overflow << qint64(-32769) << 0L;
        QTest::newRow("long top half")
            << 2147483647.5 << 0 << vb::err::Overflow << qint64(0) << vb::err::Overflow;
        QTest::newRow("long bottom")
            << -2147483648.0 << 0 << vb::err::Overflow << qint64(-2147483648LL) << 0L;
        QTest::newRow("nan") << std::nan("") << 0 << vb::err::Overflow << qint64(0)
                             << vb::err::Overflow;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(int, cint);
        QFETCH(long, cintError);
        QFETCH(qint64, clng);
        QFETCH(long, clngError);
        // If the conversion throws, the inner compare never runs and the error number is returned.
        // If it does not throw, the inner compare checks the value and `vbErrorOf` yields 0.
        QCOMPARE(vbErrorOf([&] { QCOMPARE(CInt(value), cint); }), cintError);
        QCOMPARE(vbErrorOf([&] { QCOMPARE(CLng(value), clng); }), clngError);
    }

    // Texts follow the German locale, and `CInt("2,5")` gives 2 by the same tie-to-even rule as
    // above. A text with trailing words such as "12 Uhr" is a type mismatch, not a partial read
    // like `Val`.
    void numberTexts() {
        QVERIFY(IsNumeric(" 1,50 "));
        QCOMPARE(CDbl("1,50"), 1.5);
        QCOMPARE(CLng("-2147483630"), -2147483630);
        QCOMPARE(CInt("2,5"), qint16(2));
        QVERIFY(!IsNumeric(""));
        QVERIFY(!IsNumeric("abc"));
        QCOMPARE(vbErrorOf([] { CDbl("12 Uhr"); }), vb::err::TypeMismatch);
    }

    // `Str` puts a blank before non-negative numbers where the minus sign would go. `IntDiv`
    // truncates toward zero, so -7 / 2 is -3 and not -4.
    void strAndDivision() {
        QCOMPARE(Str(0), QString(" 0"));
        QCOMPARE(Str(16776960), QString(" 16776960"));
        QCOMPARE(Str(-2147483630), QString("-2147483630"));
        QCOMPARE(IntDiv(15360 * 3, 4), 11520);
        QCOMPARE(IntDiv(-7, 2), -3);
        QCOMPARE(IntDiv(7, -2), -3);
        QCOMPARE(vbErrorOf([] { IntDiv(1, 0); }), vb::err::DivisionByZero);
    }

    // Years 0–29 map to 2000–2029 and 30–99 to 1930–1999. Months and days past their range carry:
    // 2001-02-31 is three days past February 28, giving March 3. Month 0 is December of the year
    // before and day 0 the last day of the month before, so (2000, 0, 0) gives 1999-11-30.
    void dateSerial_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<QDate>("expected");  // invalid: VbError 5
        QTest::newRow("plain") << 1980 << 12 << 24 << QDate(1980, 12, 24);
        QTest::newRow("two-digit 29") << 29 << 12 << 31 << QDate(2029, 12, 31);
        QTest::newRow("two-digit 30") << 30 << 1 << 1 << QDate(1930, 1, 1);
        QTest::newRow("two-digit 0") << 0 << 1 << 1 << QDate(2000, 1, 1);
        QTest::newRow("day overflow") << 2001 << 2 << 31 << QDate(2001, 3, 3);
        QTest::newRow("month 13") << 2000 << 13 << 1 << QDate(2001, 1, 1);
        QTest::newRow("month 0 day 0") << 2000 << 0 << 0 << QDate(1999, 11, 30);
        QTest::newRow("month -11") << 2000 << -11 << 1 << QDate(1999, 1, 1);
        // 99 becomes 1999 before month 13 carries into 2000, so the two-digit mapping comes first.
        QTest::newRow("two-digit then carry") << 99 << 13 << 1 << QDate(2000, 1, 1);
        QTest::newRow("no leap 1900") << 1900 << 2 << 29 << QDate(1900, 3, 1);
        QTest::newRow("leap 2000") << 2000 << 2 << 29 << QDate(2000, 2, 29);
        QTest::newRow("big day") << 2000 << 1 << 32767 << QDate(2089, 9, 16);
        QTest::newRow("first date") << 100 << 1 << 1 << QDate(100, 1, 1);
        QTest::newRow("before first") << 100 << 1 << 0 << QDate();
        QTest::newRow("after last") << 9999 << 12 << 32 << QDate();
        // Year 10000 alone is out of range, but January -5 lands back in 9999, so only the final
        // date is checked against the range.
        QTest::newRow("back into range") << 10000 << 1 << -5 << QDate(9999, 12, 26);
        QTest::newRow("negative year") << -5 << 1 << 1 << QDate();
        QTest::newRow("year far out") << 32767 << 32767 << 32767 << QDate();
    }
    void dateSerial() {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(QDate, expected);
        QDate got;
        const long e = vbErrorOf([&] { got = DateSerial(y, m, d); });
        // For an invalid expected date the assignment never happens, so `got` stays a default
        // `QDate` and equals `expected`.
        QCOMPARE(e, expected.isValid() ? 0L : vb::err::InvalidCall);
        QCOMPARE(got, expected);
    }

    // "mm" reads as months except after "hh", where it is minutes: "dd.mm.yyyy-hh:mm" gives month
    // 03 and then minute 09.
    void formatDate_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shown") << "dd.mm.yyyy"
                               << "05.03.2001";
        QTest::newRow("query") << "mm-dd-yyyy"
                               << "03-05-2001";
        QTest::newRow("file name") << "yyyy.mm.dd"
                                   << "2001.03.05";
        QTest::newRow("stamp") << "dd.mm.yyyy-hh:mm"
                               << "05.03.2001-07:09";
        QTest::newRow("time") << "hh:mm:ss"
                              << "07:09:04";
        QTest::newRow("short") << "d.m.yy"
                               << "5.3.01";
    }
    void formatDate() {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Format(QDateTime(QDate(2001, 3, 5), QTime(7, 9, 4)), pattern), expected);
    }

    void formatDateOnly() {
        QCOMPARE(Format(QDate(1899, 12, 30), "dd.mm.yyyy"), QString("30.12.1899"));
        // An invalid date formats as an empty string, not as an error.
        QCOMPARE(Format(QDate(), "dd.mm.yyyy"), QString());
    }

    // 2.675 as a binary double lies slightly below 2.675, yet the row expects 2,68, so rounding
    // goes by the decimal digits. A whole-number half rounds away from zero (0.5 gives 1), unlike
    // `CInt`. A result of zero drops the minus sign. Literal blanks in the pattern are kept, and
    // "#" writes nothing for 0.
    void formatNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cm") << 850.0 / 567 << "0.00"
                            << "1,50";
        QTest::newRow("A4 width") << 11906.0 / 567 << "0.00"
                                  << "21,00";
        QTest::newRow("decimal half up") << 2.675 << "0.00"
                                         << "2,68";
        QTest::newRow("carry") << 9.995 << "0.00"
                               << "10,00";
        QTest::newRow("below one") << 0.125 << "0.00"
                                   << "0,13";
        QTest::newRow("negative") << -1.234 << "0.00"
                                  << "-1,23";
        QTest::newRow("negative to zero") << -0.001 << "0.00"
                                          << "0,00";
        QTest::newRow("zero") << 0.0 << "0.00"
                              << "0,00";
        QTest::newRow("age") << 42.0 << "  0"
                             << "  42";
        QTest::newRow("age one digit") << 7.0 << "  0"
                                       << "  7";
        QTest::newRow("whole half away") << 0.5 << "0"
                                         << "1";
        QTest::newRow("big") << 1234567.0 << "0"
                             << "1234567";
        QTest::newRow("optional digits") << 1.5 << "#.##"
                                         << "1,5";
        QTest::newRow("optional zero") << 0.0 << "#"
                                       << "";
    }
    void formatNumber() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Format(value, pattern), expected);
    }

    void trimBlanksOnly() {
        // Only spaces are removed; tabs and newlines at the ends stay.
        QCOMPARE(Trim("  \ta b\n  "), QString("\ta b\n"));
        QCOMPARE(LTrim("  a "), QString("a "));
        QCOMPARE(RTrim("  a "), QString("  a"));
        QCOMPARE(Trim("   "), QString());
    }

    void inputValues() {
        // Commas and line ends (CRLF, LF or a lone CR) separate values, and unquoted values lose
        // their surrounding blanks. A quoted value keeps its comma, and the text after the closing
        // quote up to the next separator is dropped. An empty line yields one empty value.
        InputReader in("x\r\n  ABC  \r\n\"Nord, Süd\" rest\r\n\r\n1,2\n3\r4");
        QCOMPARE(in.readValue(), QString("x"));
        QCOMPARE(in.readValue(), QString("ABC"));
        QCOMPARE(in.readValue(), QString("Nord, Süd"));
        QCOMPARE(in.readValue(), QString());  // the empty line
        QCOMPARE(in.readValue(), QString("1"));
        QCOMPARE(in.readValue(), QString("2"));
        QCOMPARE(in.readValue(), QString("3"));
        QCOMPARE(in.readValue(), QString("4"));
        QVERIFY(in.atEnd());
        QCOMPARE(vbErrorOf([&] { in.readValue(); }), vb::err::PastEndOfFile);
    }

    void inputOpenQuoteEndsWithLine() {
        // An unclosed quote ends at the line end instead of taking in the next line.
        InputReader in("\"offen\r\nB\r\n");
        QCOMPARE(in.readValue(), QString("offen"));
        QCOMPARE(in.readValue(), QString("B"));
        QVERIFY(in.atEnd());
    }

    void inputLines() {
        // `readLine` keeps blanks and commas, and each of CRLF, LF or CR ends a line. The final
        // CRLF gives no extra empty line, since the reader is at its end after "e".
        InputReader in(" a, b \r\n\r\nc\nd\re\r\n");
        QCOMPARE(in.readLine(), QString(" a, b "));
        QCOMPARE(in.readLine(), QString());
        QCOMPARE(in.readLine(), QString("c"));
        QCOMPARE(in.readLine(), QString("d"));
        QCOMPARE(in.readLine(), QString("e"));
        QVERIFY(in.atEnd());
        QCOMPARE(vbErrorOf([&] { in.readLine(); }), vb::err::PastEndOfFile);
    }

    void cp1252RoundTrip() {
        QByteArray all;
        // Every byte value from 0 to 255 is tried. Bytes with no Windows-1252 character, such as
        // 0x81, decode to the code point of equal value, so all 256 survive the round trip.
        for (int b = 0; b < 256; ++b) all += char(b);
        const QString text = fromCp1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text[0x80], QChar(0x20AC));
        QCOMPARE(text[0x9F], QChar(0x0178));
        QCOMPARE(text[0x81], QChar(0x0081));
        QCOMPARE(text[0xFC], QChar(u'ü'));
        QVERIFY(fitsCp1252(text));
        QCOMPARE(toCp1252(text), all);
    }

    void cp1252Unmappable() {
        // Each character with no Windows-1252 byte becomes one '?', including the emoji, which
        // takes two UTF-16 units.
        const QString text = QString::fromUtf8("Ω-€-😀");
        QVERIFY(!fitsCp1252(text));
        QCOMPARE(toCp1252(text), QByteArray("?-\x80-?"));
    }

    // Straight from UTF-8, the bytes the way through QString gives: every
    // pair of bytes after a letter, and longer and broken sequences.
    void cp1252FromUtf8() {
        // `writeCp1252Utf8` must give the same bytes as decoding to `QString` and encoding back,
        // including for a BOM, cut-off sequences, overlong forms and invalid bytes. The 65536 rows
        // built below add every two-byte tail after a letter.
        QList<QByteArray> texte = {"",
                                   "Stra\xC3\x9F"
                                   "e 1",
                                   "\xE2\x82\xAC 5",
                                   "\xEF\xBB\xBF"
                                   "a",
                                   "\xC3\xA4\xEF\xBB\xBF",
                                   "x\xF0\x9F\x98\x80y",
                                   "\xC3",
                                   "\xC0\xAF",
                                   "\xE2\x82",
                                   "\xC3\xBC\xC3(\xC3\xBC"};
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) texte << QByteArray("x") + char(a) + char(b);
        for (const QByteArray& t : std::as_const(texte)) {
            // The buffer is as long as the input; the returned end pointer marks how much was
            // written, and `truncate` keeps just those bytes.
            QByteArray direkt(t.size(), 'x');
            direkt.truncate(writeCp1252Utf8(direkt.data(), t) - direkt.constData());
            QCOMPARE(direkt, toCp1252(QString::fromUtf8(t)));
        }
    }

    // Valid UTF-8 decodes as UTF-8 with a leading BOM dropped. Bytes that are not valid UTF-8,
    // like a lone 0xFC, are read as Windows-1252. Plain ASCII comes out the same either way, line
    // ends included.
    void settingsDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-8") << QByteArray("Sch\xC3\xBCtzen") << "Schützen";
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFSch\xC3\xBCtzen") << "Schützen";
        QTest::newRow("cp1252") << QByteArray("Sch\xFCtzen \x80") << "Schützen €";
        QTest::newRow("ascii") << QByteArray("C:/Daten\r\n") << "C:/Daten\r\n";
    }
    void settingsDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(fromUtf8OrCp1252(bytes), expected);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstVb)
#include "tst_vb.moc"
