#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include "SchuetzenFixture.h"
#include "app/FensterVerbinden.h"
#include "editors/SchuetzeRegeln.h"
#include "lists/Sl_Zeile.h"
#include "memberships/ZelMitgliedStart.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/VbColor.h"
#include "text/GetippteDaten.h"

using namespace ZelModul;
using namespace kol::schuetze;

// The shooter editor window: the shown row, field editing, the Hochmeldung
// list, dates, buttons, deleted rows, closing.
class TestSEdit : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    QTemporaryDir dir;
    int n = 0;

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void init() { modulLeeren(); }

    void anzeige_data() {
        QTest::addColumn<QDate>("geb");
        QTest::addColumn<bool>("weiblich");
        QTest::addColumn<QString>("hochmeld");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("hochText");
        QTest::newRow("Herren, keine Hochmeldung") << QDate(1990, 5, 1) << false << "0"
                                                   << "10 - Herren"
                                                   << " 0 - keine";
        QTest::newRow("Damen, Hochmeldung Senioren") << QDate(1990, 5, 1) << true << "12"
                                                     << "20 - Damen"
                                                     << "12 - Senioren";
        QTest::newRow("unbekannte Hochmeldung") << QDate(2015, 1, 1) << false << "77"
                                                << "14 - Jugend"
                                                << "77 - ?";
        QTest::newRow("keine Klasse passt") << QDate(1900, 1, 1) << false << "0"
                                            << "0 - ?"
                                            << " 0 - keine";
    }
    void anzeige() {
        QFETCH(QDate, geb);
        QFETCH(bool, weiblich);
        QFETCH(QString, hochmeld);
        QFETCH(QString, klasse);
        QFETCH(QString, hochText);
        SchuetzenDatei d(dir, n);
        d.mitglied("Müller & Söhne", "Jörg", geb, hochmeld, weiblich);
        SEdit* e = d.editor();
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->windowTitle(), QString("Schütze - Detail"));
        QCOMPARE(e->Anz[2]->text(), QString("Müller & Söhne"));
        QCOMPARE(e->Anz[4]->text(), geb.toString("dd.MM.yyyy"));
        QCOMPARE(e->Anz[15]->text(), QString());  // no entry date stored: empty
        QCOMPARE(e->AnzAkString->text(), klasse);
        QCOMPARE(e->Anz[6]->text(), hochText);
        QCOMPARE(e->ChkWeiblich->isChecked(), weiblich);
        QCOMPARE(e->AnzVerein->text(), QString("SV Eins"));
        QCOMPARE(e->AnzID->text(), QString("1 / 1"));
        QVERIFY(e->BildPfad.endsWith("/NoPassBild.bmp"));
        QVERIFY(!e->CmdÜbernehmen->isEnabled() && e->CmdEnde->isEnabled());
        QVERIFY(e->CmdVereineStartber->isEnabled() && e->CmdNext->isEnabled());
    }

    // A club without members: "verwerfen" of the new shooter clears to the
    // display's defaults with only "Neu" and "Ende".
    void leererVerein() {
        SchuetzenDatei d(dir, n);
        SEdit* e = d.editor(true);
        QVERIFY(e->NeuModus);
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1900"));
        QCOMPARE(e->Anz[15]->text(), Heute().toString("dd.MM.yyyy"));
        QVERIFY(!e->CmdEnde->isEnabled() && e->CmdAbbruch->isEnabled());
        QTest::mouseClick(e->CmdAbbruch, Qt::LeftButton);
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1990"));
        QCOMPARE(e->Anz[15]->text(), QString("01.01.1990"));
        QCOMPARE(e->Anz[6]->text(), QString(" 0 - keine"));
        QVERIFY(e->CmdNeu->isEnabled() && e->CmdEnde->isEnabled());
        for (QPushButton* k : {e->CmdAnfang, e->CmdNext, e->CmdÜbernehmen, e->CmdAbbruch,
                               e->CmdVereineStartber, e->CmdDruckPass})
            QVERIFY(!k->isEnabled());
    }

    void hochmeldung_data() {
        QTest::addColumn<bool>("ohneNull");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QStringList>("liste");
        QTest::newRow("Rang -2") << false << "14 - Jugend"
                                 << QStringList{" 0 - keine", "13 - Junioren", "12 - Senioren",
                                                "101 - Auflage"};
        QTest::newRow("Rang 2") << false << "10 - Herren"
                                << QStringList{" 0 - keine", "11 - Altersklasse", "12 - Senioren",
                                               "101 - Auflage"};
        QTest::newRow("Rang 0") << false << "12 - Senioren"
                                << QStringList{" 0 - keine", "101 - Auflage"};
        QTest::newRow("keine Klasse")
            << false << "0 - ?" << QStringList{" 0 - keine", "101 - Auflage"};
        QTest::newRow("ohne Rang 0, positiv")
            << true << "10 - Herren"
            << QStringList{" 0 - keine", "11 - Altersklasse", "101 - Auflage"};
        QTest::newRow("ohne Rang 0, negativ")
            << true << "13 - Junioren" << QStringList{" 0 - keine", "101 - Auflage"};
    }
    void hochmeldung() {
        QFETCH(bool, ohneNull);
        QFETCH(QString, klasse);
        QFETCH(QStringList, liste);
        if (ohneNull)
            klassenSetzen({::klasse("10", "Herren", 21, 45, 2),
                           ::klasse("11", "Altersklasse", 46, 55, 1),
                           ::klasse("13", "Junioren", 17, 20, -1)});
        else
            klassenSetzen();
        QCOMPARE(hochmeldungListe(klasse, false), liste);
    }

    void hochmeldungAuswahl_data() {
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("index");
        QTest::newRow("gleiche Nummer: die spätere") << "12 - x" << 2;
        QTest::newRow("keine") << " 0 - keine" << 0;
        QTest::newRow("unbekannt: die erste") << "77 - ?" << 0;
    }
    void hochmeldungAuswahl() {
        QFETCH(QString, gezeigt);
        QFETCH(int, index);
        const QStringList liste{" 0 - keine", "12 - A", "12 - B", "101 - C"};
        QCOMPARE(kol::schuetze::hochmeldungAuswahl(liste, gezeigt), index);
    }

    void datum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gilt");
        QTest::newRow("31. Februar") << "31.02.2024" << false;
        QTest::newRow("29. Februar") << "29.02.2024" << true;
        QTest::newRow("leere Maske") << "__.__.____" << false;
        QTest::newRow("nur Tag") << "12.__.____" << false;
        QTest::newRow("dreistelliges Jahr") << "12.03.198_" << false;
        QTest::newRow("Maskentext, zweistelliges Jahr") << "01.01.99__" << false;
        QTest::newRow("Maskentext, Lücke im Monat") << "13._4.1980" << false;
        QTest::newRow("Rücktaste im Jahr") << "13.04.19_0" << false;
        QTest::newRow("nur Ziffern") << "12032024" << true;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("zu groß") << "99999.01.2024" << false;
    }
    void datum() {
        QFETCH(QString, text);
        QFETCH(bool, gilt);
        QCOMPARE(DatumPruefen(text), gilt);
    }

    // Typed into the date input: accepted with carry, refused keeps the field.
    void datumEingabe() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Meier", "Hans", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        QTest::mouseClick(e->Anz[4], Qt::LeftButton);
        QVERIFY(e->EinGebDat->isVisible());
        QCOMPARE(e->EinGebDat->toolTip(),
                 QString("Das Geburtsdatum bitte in der Form TT.MM.JJJJ eingeben"));
        e->EinGebDat->selectAll();
        QTest::keyClicks(e->EinGebDat, "02032008");
        QVERIFY(editModus(e));
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->Anz[4]->text(), QString("02.03.2008"));
        QCOMPARE(e->AnzAkString->text(), QString("14 - Jugend"));
        QCOMPARE(e->AktFeld, qint16(5));

        // A date not stored as typed, or half typed, opens the field again.
        for (const char* getippt : {"12031", "31022008"}) {
            QTest::mouseClick(e->Anz[4], Qt::LeftButton);
            e->EinGebDat->selectAll();
            QTest::keyClicks(e->EinGebDat, getippt);
            QTest::keyClick(e->EinGebDat, Qt::Key_Return);
            QCOMPARE(e->AktFeld, qint16(4));
            QVERIFY(e->EinGebDat->isVisible());
            QCOMPARE(e->EinGebDat->text(), QString("02.03.2008"));
            QCOMPARE(e->Anz[4]->text(), QString("02.03.2008"));
        }

        // A two-digit year is read by the two-digit rule.
        QTest::mouseClick(e->Anz[4], Qt::LeftButton);
        e->EinGebDat->selectAll();
        QTest::keyClicks(e->EinGebDat, "010199");
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1999"));

        // An empty entry date opens as today.
        e->Anz[15]->clear();
        QTest::mouseClick(e->Anz[15], Qt::LeftButton);
        QCOMPARE(e->EinGebDat->text(), Heute().toString("dd.MM.yyyy"));
    }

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

    // Text pasted by every way, or dropped, passes the check that typing
    // passes, at the place (-1: over the date selected on opening), blanks
    // and line ends around it dropped. The middle click pastes the X
    // primary selection; where the platform has none (offscreen) the click
    // still places the cursor and the field is given the selection's text
    // as its release would give it.
    void datumEingefuegt_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QDate>("vorher");
        QTest::addColumn<int>("platz");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<bool>("markiert");
        QTest::addColumn<QDate>("gespeichert");  // null: refused
        struct Fall {
            const char* name;
            int feld;
            QDate vorher;
            int platz;
            const char* text;
            const char* gezeigt;
            bool markiert;
            QDate gespeichert;
        };
        const QDate d1954(1954, 6, 3), weg;
        const Fall faelle[] = {
            {"über der Auswahl", 4, d1954, -1, "1.5.2020", "1_.5_.2020", false, {2020, 5, 1}},
            {"Zeilenende", 4, d1954, -1, "12.05.1980\r\n", "12.05.1980", false, {1980, 5, 12}},
            {"Leerzeichen drumherum",
             4,
             d1954,
             -1,
             " \t12.05.1980  ",
             "12.05.1980",
             false,
             {1980, 5, 12}},
            {"mit Buchstabe", 4, d1954, -1, "1.5.2O2O", "1_.5_.2___", true, weg},
            {"Komma", 4, d1954, -1, "12,05,1980", "12.05.1980", false, {1980, 5, 12}},
            {"Leerzeichen innen", 4, d1954, -1, "12. 05.1980", "12.__.____", true, weg},
            {"am Anfang", 4, d1954, 0, "01.05.20", "01.05.20__", false, {2020, 5, 1}},
            {"am Anfang, fünfte Jahresziffer", 4, d1954, 0, "01.05.20200", "01.05.2020", true, weg},
            {"am Anfang, Buchstabe vorn", 4, d1954, 0, "x1.5.2020", "03.06.1954", true, weg},
            {"am Anfang, Plus vorn", 4, d1954, 0, "+1.5.2020", "03.06.1954", true, weg},
            {"am Anfang, zwei Punkte", 4, d1954, 0, "12..05.2020", "12.06.1954", true, weg},
            {"im Jahr", 4, d1954, 8, "01.05.20", "03.06.1901", true, weg},
            {"Eintritt am Anfang",
             15,
             QDate(2010, 12, 12),
             0,
             "01.05.20",
             "01.05.20__",
             false,
             {2020, 5, 1}},
        };
        for (const char* art :
             {"Strg+V", "Umschalt+Einfg", "Kontextmenü", "Mittelklick", "Ablegen"}) {
            const bool maus = QByteArray(art) == "Mittelklick" || QByteArray(art) == "Ablegen";
            for (const Fall& f : faelle) {
                // The mouse puts the cursor where it is.
                if (maus && f.platz < 0) continue;
                QTest::addRow("%s, %s", art, f.name)
                    << QString::fromUtf8(art) << f.feld << f.vorher << f.platz
                    << QString::fromUtf8(f.text) << QString::fromUtf8(f.gezeigt) << f.markiert
                    << f.gespeichert;
            }
        }
    }
    void datumEingefuegt() {
        QFETCH(QString, weg);
        QFETCH(int, feld);
        QFETCH(QDate, vorher);
        QFETCH(int, platz);
        QFETCH(QString, text);
        QFETCH(QString, gezeigt);
        QFETCH(bool, markiert);
        QFETCH(QDate, gespeichert);
        SchuetzenDatei d(dir, n);
        const OffenesDatum o = datumOeffnen(d, feld, vorher);
        QVERIFY(o.f);
        DatumEingabe* f = o.f;
        QCOMPARE(f->selectedText(), o.alt);
        // Where the mouse is for the place.
        QPoint stelle;
        if (platz >= 0) {
            f->setCursorPosition(platz);
            stelle = f->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QCOMPARE(f->cursorPositionAt(stelle), platz);
            if (weg == "Mittelklick" || weg == "Ablegen") f->selectAll();
        }
        QClipboard* ablage = QGuiApplication::clipboard();
        if (weg == "Strg+V" || weg == "Umschalt+Einfg") {
            ablage->setText(text);
            weg == "Strg+V" ? QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier)
                            : QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (weg == "Kontextmenü") {
            ablage->setText(text);
            QContextMenuEvent menue(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    f->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(f, &menue);
            QMenu* m = nullptr;
            QTRY_VERIFY((m = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QAction* einfuegen = nullptr;
            for (QAction* a : m->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste"))) einfuegen = a;
            QVERIFY(einfuegen);
            einfuegen->trigger();
            m->close();
        } else if (weg == "Mittelklick") {
            ablage->setText(text, QClipboard::Selection);
            const QPointF p(stelle), g(f->mapToGlobal(stelle));
            QMouseEvent druck(QEvent::MouseButtonPress, p, g, Qt::MiddleButton, Qt::MiddleButton,
                              Qt::NoModifier);
            QApplication::sendEvent(f, &druck);
            QCOMPARE(f->cursorPosition(), platz);
            QVERIFY(!f->hasSelectedText());
            QMouseEvent los(QEvent::MouseButtonRelease, p, g, Qt::MiddleButton, Qt::NoButton,
                            Qt::NoModifier);
            QApplication::sendEvent(f, &los);
            if (!ablage->supportsSelection()) {
                QCOMPARE(f->displayText(), o.alt);
                f->einfügen(text);
            }
        } else {
            QMimeData daten;
            daten.setText(text);
            const auto aktionen = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent hinein(stelle, aktionen, &daten, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f, &hinein);
            QVERIFY(hinein.isAccepted());
            QDragMoveEvent ueber(stelle, aktionen, &daten, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f, &ueber);
            QDropEvent ab(QPointF(stelle), aktionen, &daten, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f, &ab);
            QVERIFY(ab.isAccepted());
            // What the field refused stays where it came from.
            QCOMPARE(ab.dropAction(), Qt::CopyAction);
        }
        QCOMPARE(f->displayText(), gezeigt);
        QCOMPARE(f->verworfen(), markiert);
        datumVerlassen(o, gespeichert);
    }

    // The texts every date input takes alike, typed, on the numpad and
    // pasted into the birth date, one after the other.
    void datumTabelle_data() { datumWegeZeilen(); }
    void datumTabelle() {
        QFETCH(int, weg);
        SchuetzenDatei d(dir, n);
        OffenesDatum o = datumOeffnen(d, 4, QDate(1954, 6, 3));
        QVERIFY(o.f);
        for (const DatumFall& fall : getippteDaten()) {
            const QString text = QString::fromUtf8(fall.text);
            if (!datumWegPasst(DatumWeg(weg), text)) continue;
            const auto melden = qScopeGuard([&] {
                if (QTest::currentTestFailed()) qWarning("bei \"%s\"", fall.name);
            });
            QTest::mouseClick(o.e->Anz[4], Qt::LeftButton);
            o.alt = o.f->text();
            QCOMPARE(o.f->selectedText(), o.alt);
            datumGeben(o.f, DatumWeg(weg), text);
            // A dead key first is refused at once.
            if (totVorn(DatumWeg(weg), text)) QVERIFY(o.f->verworfen());
            datumVerlassen(o, fall.datum);
            if (QTest::currentTestFailed()) return;
        }
    }

    void enterFolge() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Meier", "Hans", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        QTest::mouseClick(e->Anz[14], Qt::LeftButton);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(15));
        QVERIFY(e->EinGebDat->isVisible());
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(1));
        QVERIFY(e->Eingabefeld->isVisible());
        QTest::mouseClick(e->Anz[4], Qt::LeftButton);
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(5));
        QTest::keyClick(e->ChkWeiblich, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(6));
        QVERIFY(e->HochListe->isVisible());
        QCOMPARE(e->HochListe->currentText(), QString(" 0 - keine"));
        QTest::keyClick(e->HochListe, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(7));
        // Opening fields and Enter change nothing: still browse mode.
        QVERIFY(e->CmdEnde->isEnabled());
    }

    void weiblichZweimal() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Meier", "Hans", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        QTest::mouseClick(e->ChkWeiblich, Qt::LeftButton);
        QCOMPARE(e->AnzAkString->text(), QString("20 - Damen"));
        QVERIFY(editModus(e));
        QTest::mouseClick(e->ChkWeiblich, Qt::LeftButton);
        QCOMPARE(e->AnzAkString->text(), QString("10 - Herren"));
        QVERIFY(editModus(e));
        // Edit mode: the close box does nothing.
        QVERIFY(!e->close());
        QVERIFY(e->isVisible());
        e->Form_Activate();
        QVERIFY(e->ChkWeiblich->isChecked() == false && editModus(e));
    }

    // The shown row deleted elsewhere: the list is read anew and the editor
    // stands on the row the rule names, with a count one lower.
    void geloeschteZeile_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("geloescht");
        QTest::addColumn<QString>("danach");
        QTest::addColumn<QString>("zaehler");
        QTest::newRow("mittlere: die vorige") << 3 << 2 << "A"
                                              << "1 / 2";
        QTest::newRow("erste: die nächste") << 3 << 1 << "B"
                                            << "1 / 2";
        QTest::newRow("letzte: die vorige") << 3 << 3 << "B"
                                            << "2 / 2";
        QTest::newRow("einzige: leer") << 1 << 1 << ""
                                       << "";
    }
    void geloeschteZeile() {
        QFETCH(int, zeilen);
        QFETCH(int, geloescht);
        QFETCH(QString, danach);
        QFETCH(QString, zaehler);
        SchuetzenDatei d(dir, n);
        QList<int> ids;
        for (int i = 0; i < zeilen; ++i)
            ids << d.mitglied(QString(QChar('A' + i)), "X", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        for (int i = 1; i < geloescht; ++i) QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        QCOMPARE(e->AktMglID, ids[geloescht - 1]);
        Verbindung->execute("DELETE FROM Mitgliedschaft WHERE Mgl_ID = ?", {ids[geloescht - 1]});
        e->Form_Activate();
        QCOMPARE(e->Anz[2]->text(), danach);
        QCOMPARE(e->AnzID->text(), zaehler);
        QCOMPARE(SchuetzenAnzahl, zeilen - 1);
        // No trap: ">" goes on to the end and stops there.
        for (int i = 0; i < zeilen; ++i) QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        if (zeilen > 1) {
            QCOMPARE(SchuetzenPos, zeilen - 1);
            QVERIFY(!e->CmdNext->isEnabled());
        }
    }

    // Closing: the main window back with the row shown last marked (a list
    // that fits on one page is shown whole); the first row when the filter
    // hides it.
    void schliessen_data() {
        QTest::addColumn<bool>("gefiltert");
        QTest::newRow("sichtbar") << false;
        QTest::newRow("gefiltert") << true;
    }
    // Escape in an open field closes it and its cell shows what it showed
    // before, also a new shooter's name, which goes into its cell as it is
    // typed; Alt+B saves with the open date checked and taken over.
    void tastenBeiOffenemFeld_data() {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("zelle");    // the cell afterwards
        QTest::addColumn<QString>("geboren");  // the stored birth date afterwards
        QTest::newRow("Escape in the date")
            << false << 4 << "02031985" << int(Qt::Key_Escape) << "01.05.1990"
            << "1990-05-01";
        QTest::newRow("Escape in a new name") << true << 2 << "Neu" << int(Qt::Key_Escape) << ""
                                              << "1990-05-01";
        QTest::newRow("Alt+B in the date")
            << false << 4 << "02031985" << int(Qt::Key_B) << "02.03.1985"
            << "1985-03-02";
    }
    void tastenBeiOffenemFeld() {
        QFETCH(bool, neu);
        QFETCH(int, feld);
        QFETCH(QString, text);
        QFETCH(int, taste);
        QFETCH(QString, zelle);
        QFETCH(QString, geboren);
        SchuetzenDatei d(dir, n);
        d.mitglied("Adam", "A", QDate(1990, 5, 1));
        SEdit* e = d.editor(neu);
        QVERIFY(QTest::qWaitForWindowActive(e));
        QTest::mouseClick(e->Anz[size_t(feld)], Qt::LeftButton);
        QWidget* offen = QApplication::focusWidget();
        QVERIFY(offen && offen->window() == e);
        QTest::keyClicks(offen, text);
        QVERIFY(e->CmdAbbruch->isEnabled());
        const auto k = Qt::Key(taste);
        QTest::keyClick(offen, k, k == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
        QTRY_VERIFY(offen->isHidden());
        QCOMPARE(e->Anz[size_t(feld)]->text(), zelle);
        // Escape leaves a shown shooter unchanged; a new one stays begun.
        QCOMPARE(e->Blaettermodus(), k != Qt::Key_Escape || !neu);
        QCOMPARE(Verbindung->scalar("SELECT M_GebDat FROM Schuetzendaten").toString().left(10),
                 geboren);
    }

    // Undo and redo give back what was typed with the text: a redone date
    // is taken as it was when first typed, by Enter and by Alt+B
    // ("übernehmen"); places emptied and given back by redo stay empty.
    void datumZurueck_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("tasten");  // as datumTasten reads them
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<bool>("altB");
        QTest::addColumn<QDate>("gespeichert");  // null: refused
        const QDate mai2020(2020, 5, 1);
        for (const int feld : {4, 15})
            for (const bool altB : {false, true}) {
                const auto zeile = [&](const char* name, const char* tasten, const char* gezeigt,
                                       QDate gespeichert) {
                    QTest::addRow("%s, %s, %s", feld == 4 ? "geboren" : "Eintritt", name,
                                  altB ? "Alt+B" : "Enter")
                        << feld << QString::fromUtf8(tasten) << QString::fromUtf8(gezeigt) << altB
                        << gespeichert;
                };
                zeile("zweistellig, Strg+Umschalt+Z", "1.5.20↶↷", "1_.5_.20__", mai2020);
                zeile("vierstellig, Strg+Umschalt+Z", "1.5.2020↶↷", "1_.5_.2020", mai2020);
                if (altB) continue;
                zeile("zweistellig, Strg+Z", "1.5.20↶", "03.06.1954", QDate(1954, 6, 3));
                zeile("zweistellig, Strg+Y", "1.5.20↶⟳", "1_.5_.20__", mai2020);
                zeile("verworfenes x", "15.08.77x↶⟳", "15.08.77__", {1977, 8, 15});
                zeile("Rücktaste, zurück und wieder", "⇥⌫⌫↶↶↷↷", "03.06.19__", QDate());
            }
    }
    void datumZurueck() {
        QFETCH(int, feld);
        QFETCH(QString, tasten);
        QFETCH(QString, gezeigt);
        QFETCH(bool, altB);
        QFETCH(QDate, gespeichert);
        SchuetzenDatei d(dir, n);
        const OffenesDatum o = datumOeffnen(d, feld, QDate(1954, 6, 3));
        QVERIFY(o.f);
        QVERIFY(QTest::qWaitForWindowActive(o.e));
        datumTasten(o.f, tasten);
        QCOMPARE(o.f->displayText(), gezeigt);
        QVERIFY(!o.f->verworfen());
        if (!altB) {
            datumVerlassen(o, gespeichert);
            return;
        }
        QTest::keyClick(o.f, Qt::Key_B, Qt::AltModifier);
        const QDate bleibt = gespeichert.isValid() ? gespeichert : QDate(1954, 6, 3);
        QTRY_COMPARE(datumGespeichert(o), bleibt);
        QCOMPARE(o.e->Anz[size_t(feld)]->text(), bleibt.toString("dd.MM.yyyy"));
    }

    // Alt+B in a date field only opened: "übernehmen" is grey, and the key
    // is no letter for the field; it stays open on its date, selected.
    void altBNurGeoeffnet_data() {
        QTest::addColumn<int>("feld");
        QTest::newRow("geboren am") << 4;
        QTest::newRow("Eintritt") << 15;
    }
    void altBNurGeoeffnet() {
        QFETCH(int, feld);
        SchuetzenDatei d(dir, n);
        const OffenesDatum o = datumOeffnen(d, feld, QDate(1954, 6, 3));
        QVERIFY(o.f);
        QVERIFY(QTest::qWaitForWindowActive(o.e));
        QVERIFY(!o.e->CmdÜbernehmen->isEnabled());
        QTest::keyClick(o.f, Qt::Key_B, Qt::AltModifier);
        QVERIFY(o.f->isVisible());
        QCOMPARE(o.f->displayText(), o.alt);
        QCOMPARE(o.f->selectedText(), o.alt);
        QVERIFY(!o.f->verworfen());
        QVERIFY(o.e->Blaettermodus());
        // The key was left to the window.
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_B, Qt::AltModifier, "b");
        QApplication::sendEvent(o.f, &alt);
        QVERIFY(!alt.isAccepted());
        QCOMPARE(o.f->displayText(), o.alt);
        datumVerlassen(o, QDate(1954, 6, 3));
    }

    void schliessen() {
        QFETCH(bool, gefiltert);
        SchuetzenDatei d(dir, n);
        for (const char* name : {"Adam", "Berg", "Christ", "Dorn"})
            d.mitglied(name, "X", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        QVERIFY(!d.haupt->isVisible());
        QTest::mouseClick(e->CmdLetzter, Qt::LeftButton);
        QCOMPARE(e->Anz[2]->text(), QString("Dorn"));
        if (gefiltert) d.haupt->sSuchKette = {"M_Name LIKE ?", {"%e%"}};
        QTest::mouseClick(e->CmdEnde, Qt::LeftButton);
        QVERIFY(d.haupt->isVisible());
        QCOMPARE(d.haupt->Sl_Zeile[0]->Sl_Name(),
                 gefiltert ? QString("Berg, X") : QString("Adam, X"));
        QCOMPARE(d.haupt->SMarkzeile, gefiltert ? 1 : 4);
        QCOMPARE(SchuetzenAbfrage->text("M_Name"), gefiltert ? QString("Berg") : QString("Dorn"));
    }

    // "weitere Mitgliedschaften / Startberechtigungen" opens the memberships
    // window on the shown shooter while the editor waits disabled; closing
    // it gives the editor back.
    void mitgliedschaften() {
        FensterVerbinden();
        SchuetzenDatei d(dir, n);
        const int mgl = d.mitglied("Müller", "Jörg", QDate(1970, 3, 4));
        const int schuetze =
            d.datei->c->scalar("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_ID = ?", {mgl})
                .toInt();
        d.datei->c->execute("UPDATE Schuetzendaten SET M_Titel = 'Dr. '");
        d.datei->mitglied(schuetze, d.datei->verein("Ort 2", "V2"));
        SEdit* e = d.editor();
        ZelMitgliedStart* fenster = nullptr;
        bool wartet = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<ZelMitgliedStart*>(t); m && m->isVisible()) fenster = m;
            if (!fenster) return;
            wartet = !e->isEnabled();
            QCOMPARE(fenster->SchützeID, schuetze);
            QCOMPARE(fenster->VereinID, d.verein);
            QCOMPARE(fenster->S_Name, QString("Dr. Müller"));
            QCOMPARE(fenster->S_Vorname, QString("Jörg"));
            QCOMPARE(fenster->S_GebDat, QDate(1970, 3, 4));
            QCOMPARE(fenster->MglAnzahl(), 2);
            fenster->CmdEnde_Click();
        });
        QTest::mouseClick(e->CmdVereineStartber, Qt::LeftButton);
        QVERIFY(fenster);
        QVERIFY(wartet);
        QVERIFY(e->isEnabled());
        QVERIFY(e->isVisible());
        QCOMPARE(e->Anz[2]->text(), QString("Müller"));
    }
};

QTEST_MAIN(TestSEdit)
#include "tst_sedit.moc"
