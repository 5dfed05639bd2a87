#include <QClipboard>
#include <QtTest>

#include "SchuetzenFixture.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/VbColor.h"
#include "text/GetippteDaten.h"

using namespace ZelModul;

// The shooter editor's date fields typed into, key by key: what the field
// shows, whether it is marked refused, and what is stored.
class TestSEditGetippt : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    QTemporaryDir dir;
    int n = 0;

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void init() { modulLeeren(); }

    // The date input driven by keys from its opened state, over a shown
    // date (vorher) or on a new shooter (null): what the field shows, whether
    // it is marked refused, and what is stored when it is left by Enter
    // (null: refused, the field opens again on its date and that is stored).
    // Keys: ⌫ Backspace, ⌦ Delete, ⇤ Home, ⇥ End, ← Left, → Right; ⎖ the
    // numpad's separator typing ","; ⌗ digits from the numpad from here on;
    // ⎇, ⌃ and ⇧ hold Alt, Ctrl or Shift for the next key; «…» is pasted by
    // Ctrl+V, ⟨…⟩ comes from an input method, ‸ is an input method's compose
    // begun; ^, ´ and ` are the German dead keys.
    void datumGetippt_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QDate>("vorher");
        QTest::addColumn<QString>("tasten");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<bool>("markiert");
        QTest::addColumn<QDate>("gespeichert");  // null: refused
        const QDate neu, weg, d1954(1954, 6, 3), d1980(1980, 4, 13), d2010(2010, 12, 12);
        const auto zeile = [](const char* name, int feld, QDate vorher, const char* tasten,
                              const char* gezeigt, bool markiert, QDate gespeichert) {
            QTest::newRow(name) << feld << vorher << QString::fromUtf8(tasten)
                                << QString::fromUtf8(gezeigt) << markiert << gespeichert;
        };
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
    void datumGetippt() {
        QFETCH(int, feld);
        QFETCH(QDate, vorher);
        QFETCH(QString, tasten);
        QFETCH(QString, gezeigt);
        QFETCH(bool, markiert);
        QFETCH(QDate, gespeichert);
        SchuetzenDatei d(dir, n);
        const OffenesDatum o = datumOeffnen(d, feld, vorher);
        QVERIFY(o.f);
        DatumEingabe* f = o.f;
        QCOMPARE(o.alt, vorher.isValid() ? vorher.toString("dd.MM.yyyy")
                        : feld == 4      ? QString("01.01.1900")
                                         : Heute().toString("dd.MM.yyyy"));
        QCOMPARE(f->selectedText(), o.alt);
        bool ziffernblock = false;
        Qt::KeyboardModifiers halten;
        for (qsizetype i = 0; i < tasten.size(); ++i) {
            const QChar c = tasten[i];
            const auto taste = [&](Qt::Key k) { QTest::keyClick(f, k, halten); };
            if (c == u'⎇' || c == u'⌃' || c == u'⇧') {
                halten = c == u'⎇'   ? Qt::AltModifier
                         : c == u'⌃' ? Qt::ControlModifier
                                     : Qt::ShiftModifier;
                continue;
            }
            if (c == u'⌫')
                taste(Qt::Key_Backspace);
            else if (c == u'⌦')
                taste(Qt::Key_Delete);
            else if (c == u'⇤')
                taste(Qt::Key_Home);
            else if (c == u'⇥')
                taste(Qt::Key_End);
            else if (c == u'←')
                taste(Qt::Key_Left);
            else if (c == u'→')
                taste(Qt::Key_Right);
            else if (c == u'⌗')
                ziffernblock = true;
            else if (c == u'⎖')
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key_Comma, QString(","),
                                    Qt::KeypadModifier);
            else if (c == u'«') {
                const qsizetype ende = tasten.indexOf(u'»', i);
                QGuiApplication::clipboard()->setText(tasten.mid(i + 1, ende - i - 1));
                QTest::keySequence(f, QKeySequence::Paste);
                i = ende;
            } else if (c == u'⟨') {
                const qsizetype ende = tasten.indexOf(u'⟩', i);
                QInputMethodEvent im;
                im.setCommitString(tasten.mid(i + 1, ende - i - 1));
                QApplication::sendEvent(f, &im);
                i = ende;
            } else if (c == u'^' || c == u'´' || c == u'`')
                datumGeben(f, DatumWeg::Tasten, QString(c));
            else if (c == u'‸') {
                QInputMethodEvent im(QStringLiteral("´"), {});
                QApplication::sendEvent(f, &im);
            } else if (ziffernblock && c.isDigit())
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key(Qt::Key_0 + c.digitValue()),
                                    QString(c), Qt::KeypadModifier);
            else
                QTest::keyClick(f, c.toLatin1(), halten);
            halten = {};
        }
        QCOMPARE(f->displayText(), gezeigt);
        QCOMPARE(f->verworfen(), markiert);
        QCOMPARE(f->property("verworfen").toBool(), markiert);
        // The mark is the colour of a problem value.
        QCOMPARE(f->palette().color(QPalette::Base) == ui::vbColor(FarbeProblem), markiert);
        datumVerlassen(o, gespeichert);
    }
};

QTEST_MAIN(TestSEditGetippt)
#include "tst_seditgetippt.moc"
