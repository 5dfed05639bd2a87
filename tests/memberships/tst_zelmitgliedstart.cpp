#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "MitgliedFixture.h"
#include "common/HilfeFenster.h"
#include "memberships/MglZeile.h"
#include "memberships/SelVereinDiszi.h"
#include "memberships/StBZeile.h"
#include "memberships/ZelMitgliedStart.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulUhr.h"
#include "text/DatumFormular.h"
#include "text/GetippteDaten.h"

namespace {

const QString Datumsmeldung =
    QStringLiteral("Das Eintrittsdatum bitte in der Form TT.MM.JJJJ eingeben");

// Answers the next chooser with the entry of that text; an empty text
// cancels it.
void antworte(const QString& text) {
    QTimer::singleShot(0, [text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* s = qobject_cast<SelVereinDiszi*>(w);
            if (!s || !s->isVisible()) continue;
            s->Form_Activate();
            const auto& liste = s->Liste();
            for (size_t i = 0; i < liste.size() && !text.isEmpty(); ++i)
                if (liste[i].text == text) {
                    s->VScroll->setValue(int(i));
                    s->OKButton_Click();
                    return;
                }
            s->CancelButton_Click();
            return;
        }
        QFAIL("no chooser open");
    });
}

QStringList spalte(ZelMitgliedStart* w, int zelle) {
    QStringList t;
    for (int r = 1; r <= 10; ++r) t << w->MglZeile[r]->zelle(zelle)->text();
    while (!t.isEmpty() && t.last() == " ") t.removeLast();
    return t;
}

QStringList stbSpalte(ZelMitgliedStart* w) {
    QStringList t;
    for (int r = 1; r <= 10; ++r) t << w->StBZeile[r]->StBNr();
    while (!t.isEmpty() && t.last() == " ") t.removeLast();
    return t;
}

QString knoepfe(ZelMitgliedStart* w) {
    QString s;
    for (QPushButton* b : {w->CmdMglStamm, w->CmdMglNeu, w->CmdMglLöschen, w->CmdStbNeu,
                           w->CmdStbLöschen, w->CmdStbAlleLöschen, w->CmdHelp, w->CmdEnde})
        s += b->isEnabled() ? '1' : '0';
    return s;
}

int startMarkiert(ZelMitgliedStart* w) {
    int n = 0;
    for (int r = 1; r <= 10; ++r)
        if (w->MglZeile[r]->BackColor() == ZelModul::FarbeMarkiert) n = n ? 99 : r;
    return n;
}

}  // namespace

class TstZelMitgliedStart : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<MitgliedDatei> d;
    QPointer<ZelMitgliedStart> w;
    int schuetze = 0;

    // The window on the fixture's shooter, as the shooter editor opens it.
    ZelMitgliedStart* oeffnen(int id = 0) {
        w = new ZelMitgliedStart;
        w->SchützeID = id ? id : schuetze;
        w->S_Name = "Meier";
        w->S_Vorname = "Anna";
        w->S_GebDat = QDate(1980, 5, 17);
        w->show();
        w->MglTabÖffnen();
        return w;
    }
    // The window, the active one, for the keys.
    bool oeffnenAktiv() {
        oeffnen();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
    int verein(const QString& abk) { return d->verein("Ort " + abk, abk, abk.toLower()); }

  private slots:
    void initTestCase() {
        disziplinenDatei(dir.path(), {{"1.10", "Luftgewehr"},
                                      {"1.40", "KK 50m"},
                                      {"2.10", "Luftpistole"},
                                      {"10.10", "Bogen"}});
        ZelModul::HeuteSetzen(QDate(2026, 3, 1));
    }
    void init() {
        d = std::make_unique<MitgliedDatei>(dir.filePath(QStringLiteral("%1.kol").arg(
            QTest::currentTestFunction() + QString(QTest::currentDataTag()).remove(' '))));
        ZelModul::Verbindung = d->c;
        schuetze = d->schuetze("Meier", "Anna", QDate(1980, 5, 17));
    }
    void cleanup() {
        if (w) w->close();
        delete w.data();
        ZelModul::Verbindung.reset();
        d.reset();
    }

    void fenster() {
        const int v = verein("SV A");
        d->mitglied(schuetze, v, "12", true, QDate(2001, 2, 3));
        oeffnen();
        QCOMPARE(w->windowTitle(), QString("Mitgliedschaften und Startberechtigungen"));
        QCOMPARE(w->AnzName->text(), QString(" Meier"));
        QCOMPARE(w->AnzVorName->text(), QString(" Anna"));
        QCOMPARE(w->AnzGebDat->text(), QString(" 17.05.1980"));
        QCOMPARE(w->MglRahmen->title(), QString(" Mitgliedschaften "));
        QCOMPARE(w->StBRahmen->title(), QString(" Startberechtigungen "));
        QCOMPARE(w->MglZeile[0]->Stamm(), QString("St.V."));
        QCOMPARE(w->StBZeile[0]->StBNr(), QString("Spo-Nr."));
        QCOMPARE(w->CmdStbAlleLöschen->text(), QString("&alle löschen"));
        QCOMPARE(w->MglZeile[0]->BackColor(), ZelModul::FarbeKopf);
        QCOMPARE(w->MglZeile[1]->BackColor(), ZelModul::FarbeMarkiert);
        QCOMPARE(w->MglZeile[2]->BackColor(), ZelModul::FarbeTabelle);
        QCOMPARE(w->Eingabe->maxLength(), 20);
        QVERIFY(!w->Eingabe->isVisible());
        QCOMPARE(spalte(w, 0), QStringList{"SV A"});
        QCOMPARE(spalte(w, 2), QStringList{"12"});
        QCOMPARE(spalte(w, 3), QStringList{"03.02.2001"});
        QVERIFY(w->width() >= ui::twipsToPixelsX(11160) - 1);
        // Twice the design size: the rows and their fonts scale too.
        w->resize(ui::twipsToPixels(QSize(22080, 8850)));
        QTRY_COMPARE(w->MglZeile[1]->Width(), 11790.0);
        QCOMPARE(w->MglZeile[1]->zelle(0)->cellFont().pointSizeF(), 20.0);
        QCOMPARE(w->CmdEnde->font().pointSizeF(), 20.0);
        QCOMPARE(w->MglRahmen->font().pointSizeF(), 19.0);
    }

    // The home-club rule when the list loads, and the buttons it sets.
    void stammRegel_data() {
        QTest::addColumn<QList<bool>>("stamm");
        QTest::addColumn<QList<int>>("home");  // places of the home clubs afterwards
        QTest::addColumn<QString>("knoepfeErster");
        QTest::addColumn<QString>("knoepfeZweiter");
        QTest::newRow("one, not home") << QList<bool>{false} << QList<int>{0} << "01000011"
                                       << "";
        QTest::newRow("two, none home") << QList<bool>{false, false} << QList<int>{} << "11101111"
                                        << "11100011";
        QTest::newRow("two, second home") << QList<bool>{false, true} << QList<int>{1} << "11111111"
                                          << "01000011";
    }
    void stammRegel() {
        QFETCH(QList<bool>, stamm);
        QFETCH(QList<int>, home);
        QFETCH(QString, knoepfeErster);
        QFETCH(QString, knoepfeZweiter);
        QList<int> ids;
        for (int i = 0; i < stamm.size(); ++i)
            ids << d->mitglied(schuetze, verein(QString("V%1").arg(i)), {}, stamm[i]);
        d->startrecht(ids[0], "1.10");
        oeffnen();
        QList<int> erwartet;
        for (int i : home) erwartet << ids[i];
        QCOMPARE(d->stammvereine(schuetze), erwartet);
        for (int i = 0; i < stamm.size(); ++i)
            QCOMPARE(w->MglZeile[i + 1]->Stamm(), home.contains(i) ? QString("J") : QString());
        // A sole membership made home club loses its start rights.
        QCOMPARE(d->startrechte(ids[0]).size(), home.contains(0) ? 0 : 1);
        QCOMPARE(knoepfe(w), knoepfeErster);
        if (stamm.size() > 1) {
            w->MglZeileRunter();
            w->StBTabÖffnen();
            QCOMPARE(knoepfe(w), knoepfeZweiter);
        }
    }

    // Deleting one of two memberships of which neither is home makes the
    // other one home; the deleted one's start rights go with it.
    void loeschenMachtStamm() {
        const int a = d->mitglied(schuetze, verein("A"));
        const int b = d->mitglied(schuetze, verein("B"));
        d->startrecht(a, "1.10");
        oeffnen();
        w->CmdMglLöschen_Click();
        QCOMPARE(d->stammvereine(schuetze), QList<int>{b});
        QCOMPARE(d->zahl("SELECT count(*) FROM StartBerecht"), 0);
        QCOMPARE(w->MglAnzahl(), 1);
        QCOMPARE(spalte(w, 1), QStringList{"J"});
        QCOMPARE(knoepfe(w), "01000011");
    }

    void neuerStammverein_data() {
        QTest::addColumn<bool>("ja");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void neuerStammverein() {
        QFETCH(bool, ja);
        const int alt = d->mitglied(schuetze, verein("A"), {}, true);
        const int neu = d->mitglied(schuetze, verein("B"));
        d->startrecht(neu, "1.10");
        d->startrecht(neu, "2.10");
        oeffnen();
        w->MglZeileRunter();
        w->StBTabÖffnen();
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ja ? ui::Answer::Yes : ui::Answer::No);
        w->CmdMglStamm_Click();
        QCOMPARE(dialoge.asked()[0].text, QString("Neuen Stammverein festlegen?"));
        QCOMPARE(dialoge.asked()[0].title, QString("Kolvadin - Sicherheitsabfrage"));
        QCOMPARE(dialoge.asked()[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(d->stammvereine(schuetze), QList<int>{ja ? neu : alt});
        QCOMPARE(d->startrechte(neu).size(), ja ? 0 : 2);
        QCOMPARE(spalte(w, 1), ja ? (QStringList{"", "J"}) : (QStringList{"J", ""}));
        QCOMPARE(w->MglPos(), ja ? 1 : 2);
        // On the home club the button asks nothing.
        if (ja) {
            w->MglZeileRunter();
            w->CmdMglStamm_Click();
        }
    }

    // A club held twice: only the chosen membership becomes home.
    void vereinZweimal() {
        const int v = verein("A");
        const int erste = d->mitglied(schuetze, v, "1", true);
        const int zweite = d->mitglied(schuetze, v, "2");
        oeffnen();
        QCOMPARE(w->AktuelleMglID(), erste);
        w->MglZeileRunter();
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Yes);
        w->CmdMglStamm_Click();
        QCOMPARE(d->stammvereine(schuetze), QList<int>{zweite});
    }

    void hinzufuegen() {
        for (int i = 0; i < 12; ++i)
            d->mitglied(schuetze, verein(QString("M%1").arg(i, 2, 10, QChar('0'))), {}, i == 0);
        const int z = verein("Z");
        verein("AA");
        oeffnen();
        w->MglZeileRunter();
        const int vorher = d->zahl("SELECT count(*) FROM Mitgliedschaft");

        // Cancelled: nothing changes, the cursor stays.
        antworte(QString());
        w->CmdMglNeu_Click();
        QCOMPARE(w->MglPos(), 2);

        // Held already: the message, nothing written, the cursor on the first.
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        antworte("M05");
        w->CmdMglNeu_Click();
        QCOMPARE(dialoge.messages(),
                 QStringList{"Mitgliedschaft in diesem Verein bereits erfasst!"});
        QCOMPARE(dialoge.asked()[0].title, QString("Hinweis"));
        QCOMPARE(d->zahl("SELECT count(*) FROM Mitgliedschaft"), vorher);
        QCOMPARE(w->MglPos(), 1);

        // A new club sorts in at its place; beyond row 10 the rows scroll.
        antworte("Z");
        w->CmdMglNeu_Click();
        QCOMPARE(d->zahl("SELECT count(*) FROM Mitgliedschaft"), vorher + 1);
        QCOMPARE(w->MglAnzahl(), 13);
        QCOMPARE(w->MglPos(), 13);
        QCOMPARE(w->MglTop(), 4);
        QCOMPARE(startMarkiert(w), 10);
        QCOMPARE(w->MglScroll->value(), 13);
        QCOMPARE(w->MglZeile[10]->Verein(), QString("Z"));
        QCOMPARE(w->MglZeile[10]->Stamm(), QString());
        QCOMPARE(w->MglZeile[10]->MglNr(), QString());
        QCOMPARE(w->MglZeile[10]->Eintritt(), QString("01.03.2026"));
        QCOMPARE(d->zahl("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_Verein_ID = ? AND "
                         "Mgl_Stamm = 0 AND Mgl_MglNr = ' '",
                         {z}),
                 1);
        QCOMPARE(knoepfe(w), "11110011");

        antworte("AA");
        w->CmdMglNeu_Click();
        QCOMPARE(w->MglPos(), 1);
        QCOMPARE(w->MglZeile[1]->Verein(), QString("AA"));
    }

    void loeschenNachbar() {
        QList<int> ids;
        for (const char* v : {"A", "B", "C"}) ids << d->mitglied(schuetze, verein(v));
        d->c->execute("UPDATE Mitgliedschaft SET Mgl_Stamm = 1 WHERE Mgl_ID = ?", {ids[0]});
        oeffnen();
        w->MglZeileRunter();
        w->CmdMglLöschen_Click();  // B: the next one follows
        QCOMPARE(w->AktuelleMglID(), ids[2]);
        QCOMPARE(w->MglPos(), 2);
        const int d2 = d->mitglied(schuetze, verein("D"));
        w->MglTabÖffnen();
        w->MglZeileRunter();
        w->MglZeileRunter();
        w->CmdMglLöschen_Click();  // D, the last: the one before it
        QCOMPARE(w->AktuelleMglID(), ids[2]);
        QCOMPARE(d->zahl("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_ID = ?", {d2}), 0);
        // The home club is not deleted.
        w->MglZeileHoch();
        w->CmdMglLöschen_Click();
        QCOMPARE(w->MglAnzahl(), 2);
    }

    // Member number and entry date edited in place, left by Enter, Tab, a
    // click on another row, a click on the list's scroll bar or the focus
    // moved by the program: what was typed goes to its own membership. What
    // the date check refuses is stored nowhere: its message, and the box
    // stays open with what was typed (the click does not act).
    void inPlace_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<bool>("offen");
        QTest::newRow("number trimmed") << 3 << " A17 "
                                        << "Enter"
                                        << "A17 "
                                        << " A17 " << false;
        QTest::newRow("number emptied") << 3 << ""
                                        << "Fokus"
                                        << " "
                                        << "" << false;
        QTest::newRow("date") << 4 << "3.4.2005"
                              << "Enter"
                              << "2005-04-03"
                              << "03.04.2005" << false;
        QTest::newRow("date, Tab") << 4 << "3.4.2005"
                                   << "Tab"
                                   << "2005-04-03"
                                   << "03.04.2005" << false;
        QTest::newRow("date, click") << 4 << "3.4.2005"
                                     << "Klick"
                                     << "2005-04-03"
                                     << "03.04.2005" << false;
        QTest::newRow("date, left") << 4 << "3.4.2005"
                                    << "Fokus"
                                    << "2005-04-03"
                                    << "03.04.2005" << false;
        QTest::newRow("date, list scrolled") << 4 << "3.4.2005"
                                             << "Scroll"
                                             << "2005-04-03"
                                             << "03.04.2005" << false;
        QTest::newRow("number, list scrolled") << 3 << "A17"
                                               << "Scroll"
                                               << "A17 "
                                               << "A17" << false;
        QTest::newRow("two-digit year") << 4 << "3.4.05"
                                        << "Enter"
                                        << "2005-04-03"
                                        << "03.04.2005" << false;
        QTest::newRow("two-digit year of the last century") << 4 << "1.1.99"
                                                            << "Enter"
                                                            << "1999-01-01"
                                                            << "01.01.1999" << false;
        for (const char* weg : {"Enter", "Tab", "Klick", "Scroll", "Fokus"})
            for (const char* getippt : {"01.05.20200", "31.02.2001", "0.0.0", "abc", "3.4.198",
                                        "3.4.5", "", "13._4.1980"})
                QTest::addRow("%s, %s", getippt, weg) << 4 << getippt << weg << "2001-02-03"
                                                      << "03.02.2001" << true;
    }
    void inPlace() {
        QFETCH(int, spalte);
        QFETCH(QString, getippt);
        QFETCH(QString, weg);
        QFETCH(QString, gespeichert);
        QFETCH(QString, gezeigt);
        QFETCH(bool, offen);
        ui::ScriptedDialogs dialoge;
        if (offen) dialoge.answerMessage(ui::Answer::Ok);
        verein("A");
        const int m = d->mitglied(schuetze, verein("B"), "7", true, QDate(2001, 2, 3));
        d->mitglied(schuetze, 1);
        QVERIFY(oeffnenAktiv());
        qint16 s = qint16(spalte);
        w->MglZeile_Click(2, s);
        w->MglZeile_DblClick(2, s);
        QLineEdit* e = spalte == 3 ? w->Eingabe : w->EinDatum;
        QVERIFY(e->isVisible() && e->isEnabled());
        QCOMPARE(e->text(), spalte == 3 ? QString("7 ") : QString("03.02.2001"));
        QTRY_VERIFY(e->hasFocus());
        // Typed over the selected value where the gate takes it whole (a
        // two-digit year counts only typed); what it refuses is set.
        if (spalte == 4 && ZelModul::DatumFormular::nimmt(getippt) && !getippt.isEmpty())
            QTest::keyClicks(e, getippt);
        else
            e->setText(getippt);
        if (weg == "Enter")
            QTest::keyClick(e, Qt::Key_Return);
        else if (weg == "Tab")
            QTest::keyClick(e, Qt::Key_Tab);
        else if (weg == "Klick")
            QTest::mouseClick(w->MglZeile[1]->zelle(1), Qt::LeftButton);
        else if (weg == "Scroll")  // its arrow up
            QTest::mouseClick(w->MglScroll, Qt::LeftButton, {},
                              QPoint(w->MglScroll->width() / 2, 3));
        else
            w->MglZeile[0]->setFocus();
        const char* sql = spalte == 3 ? "SELECT Mgl_MglNr FROM Mitgliedschaft WHERE Mgl_ID = ?"
                                      : "SELECT Mgl_Eintritt FROM Mitgliedschaft WHERE Mgl_ID = ?";
        if (offen) QTRY_COMPARE(dialoge.messages(), QStringList{Datumsmeldung});
        QCOMPARE(d->c->scalar(sql, {m}).toString(), gespeichert);
        QCOMPARE(w->MglZeile[2]->zelle(spalte - 1)->text(), gezeigt);
        QCOMPARE(e->isVisible(), offen);
        // Only what was taken lets the click move the cursor; it went to
        // the membership it was typed for.
        QCOMPARE(w->MglPos(), (weg == "Klick" || weg == "Scroll") && !offen ? 1 : 2);
        if (!offen) {
            QCOMPARE(dialoge.messages(), QStringList());
            return;
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
        QCOMPARE(e->text(), getippt);
        QCOMPARE(e->selectedText(), getippt);
        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(!e->isVisible());
        QVERIFY(w->isVisible());
        QCOMPARE(d->c->scalar(sql, {m}).toString(), gespeichert);
    }

    // The entry date takes the texts the shooter editor's date fields take,
    // typed, on the numpad or pasted; what it stores, its cell shows. What
    // they refuse it names, and its box stays open with what was typed.
    void datumTabelle_data() { datumWegeZeilen(); }
    void datumTabelle() {
        QFETCH(int, weg);
        const int m = d->mitglied(schuetze, verein("A"), "7", true, QDate(2001, 2, 3));
        QVERIFY(oeffnenAktiv());
        DatumEingabe* e = w->EinDatum;
        const char* sql = "SELECT Mgl_Eintritt FROM Mitgliedschaft WHERE Mgl_ID = ?";
        for (const DatumFall& fall : getippteDaten()) {
            const QString text = QString::fromUtf8(fall.text);
            if (!datumWegPasst(DatumWeg(weg), text)) continue;
            const auto melden = qScopeGuard([&] {
                if (QTest::currentTestFailed()) qWarning("bei \"%s\"", fall.name);
            });
            ui::ScriptedDialogs dialoge;
            if (!fall.datum.isValid()) dialoge.answerMessage(ui::Answer::Ok);
            const QDate vorher = d->c->scalar(sql, {m}).toDate();
            qint16 s = 4;
            w->MglZeile_DblClick(1, s);
            QTRY_VERIFY(e->hasFocus());
            QCOMPARE(e->selectedText(), vorher.toString("dd.MM.yyyy"));
            datumGeben(e, DatumWeg(weg), text);
            if (totVorn(DatumWeg(weg), text)) QVERIFY(e->verworfen());
            const QString gezeigt = e->text();
            QTest::keyClick(e, Qt::Key_Return);
            const QDate gespeichert = fall.datum.isValid() ? fall.datum : vorher;
            QCOMPARE(d->c->scalar(sql, {m}).toDate(), gespeichert);
            QCOMPARE(w->MglZeile[1]->Eintritt(), gespeichert.toString("dd.MM.yyyy"));
            if (fall.datum.isValid()) {
                QVERIFY(e->isHidden());
                QCOMPARE(dialoge.messages(), QStringList());
                continue;
            }
            QCOMPARE(dialoge.messages(), QStringList{Datumsmeldung});
            QVERIFY(e->isVisible());
            QCOMPARE(e->text(), gezeigt);
            QTest::keyClick(e, Qt::Key_Escape);
            QVERIFY(e->isHidden());
        }
    }

    // A year counts as two digits only when both were typed in this edit: a
    // year left with two digits by deleting or by typing over part of it
    // is named in the message, and the box stays open with what was typed.
    // Undo and redo give back what was typed with the text: a redone date
    // is taken as it was when first typed.
    void eintrittGetippt_data() {
        QTest::addColumn<QDate>("vorher");
        QTest::addColumn<QString>("tasten");  // as datumTasten reads them
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<QDate>("gespeichert");  // null: refused
        const QDate weg, mai2020(2020, 5, 1);
        for (const int jahr : {1995, 2010}) {
            const QDate vorher(jahr, 12, 12);
            const QString j = QString::number(jahr), tm = QStringLiteral("12.12.");
            const auto zeile = [&](const char* name, const char* tasten, const QString& gezeigt,
                                   QDate gespeichert) {
                QTest::addRow("%d, %s", jahr, name)
                    << vorher << QString::fromUtf8(tasten) << gezeigt << gespeichert;
            };
            zeile("zweimal Rücktaste", "⇥⌫⌫", tm + j.left(2), weg);
            zeile("zweimal Entf", "⇥←←⌦⌦", tm + j.left(2), weg);
            zeile("Tag, Monat und Jahrhundert überschrieben", "⇥←←⇧⇤1.1.", "1.1." + j.right(2),
                  weg);
            zeile("eine Ziffer nach einer behaltenen", "⇥⌫⌫⌫5", tm + j.left(1) + "5", weg);
            zeile("letzte zwei neu", "⇥⌫⌫77", tm + j.left(2) + "77",
                  QDate(j.left(2).toInt() * 100 + 77, 12, 12));
            // Keys typed one after another are one step, as in every line edit.
            zeile("zweistellig, Strg+Z", "1.5.20↶", tm + j, vorher);
            zeile("zweistellig, Strg+Z, Strg+Umschalt+Z", "1.5.20↶↷", "1.5.20", mai2020);
            zeile("zweistellig, Strg+Z, Strg+Y", "1.5.20↶⟳", "1.5.20", mai2020);
            zeile("vierstellig, Strg+Z, Strg+Umschalt+Z", "1.5.2020↶↷", "1.5.2020", mai2020);
            zeile("verworfenes x, Strg+Z, Strg+Y", "15.08.77x↶⟳", "15.08.77", {1977, 8, 15});
            zeile("zweimal Rücktaste, zurück und wieder", "⇥⌫⌫↶↶↷↷", tm + j.left(2), weg);
            zeile("zweimal Rücktaste, zurück", "⇥⌫⌫↶↶", tm + j, vorher);
        }
    }
    void eintrittGetippt() {
        QFETCH(QDate, vorher);
        QFETCH(QString, tasten);
        QFETCH(QString, gezeigt);
        QFETCH(QDate, gespeichert);
        const int m = d->mitglied(schuetze, verein("A"), "7", true, vorher);
        QVERIFY(oeffnenAktiv());
        ui::ScriptedDialogs dialoge;
        if (!gespeichert.isValid()) dialoge.answerMessage(ui::Answer::Ok);
        qint16 s = 4;
        w->MglZeile_DblClick(1, s);
        DatumEingabe* e = w->EinDatum;
        QTRY_VERIFY(e->hasFocus());
        QCOMPARE(e->selectedText(), vorher.toString("dd.MM.yyyy"));
        datumTasten(e, tasten);
        QCOMPARE(e->text(), gezeigt);
        QTest::keyClick(e, Qt::Key_Return);
        const QDate bleibt = gespeichert.isValid() ? gespeichert : vorher;
        QCOMPARE(
            d->c->scalar("SELECT Mgl_Eintritt FROM Mitgliedschaft WHERE Mgl_ID = ?", {m}).toDate(),
            bleibt);
        QCOMPARE(w->MglZeile[1]->Eintritt(), bleibt.toString("dd.MM.yyyy"));
        QCOMPARE(dialoge.messages(),
                 gespeichert.isValid() ? QStringList() : QStringList{Datumsmeldung});
        QCOMPARE(e->isVisible(), !gespeichert.isValid());
        if (e->isVisible()) QCOMPARE(e->text(), gezeigt);
    }

    // The box's context menu, by a right click or the Menu key, works on
    // the box, which stays open under it: a date copied in one row's box
    // is pasted into another's through the date check, and stored.
    void kontextmenue() {
        const auto menueOeffnen = [](QWidget* feld, QContextMenuEvent::Reason wie) {
            QContextMenuEvent menue(wie, QPoint(2, 2), feld->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(feld, &menue);
        };
        d->mitglied(schuetze, verein("A"), "7", true, QDate(2001, 2, 3));
        const int b = d->mitglied(schuetze, verein("B"), "8", false, QDate(2002, 3, 4));
        QVERIFY(oeffnenAktiv());
        DatumEingabe* e = w->EinDatum;
        // Chooses the entry of the menu that opened; false when none did.
        const auto waehlen = [&](const QString& eintrag) {
            auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menue || !e->isVisible() || !e->isEnabled()) return false;
            bool gewaehlt = false;
            for (QAction* a : menue->actions())
                if (a->text().section(u'\t', 0, 0) == eintrag && a->isEnabled()) {
                    a->trigger();
                    gewaehlt = true;
                }
            menue->close();
            return gewaehlt;
        };
        QGuiApplication::clipboard()->clear();
        qint16 s = 4;
        w->MglZeile_DblClick(1, s);
        QTRY_VERIFY(e->hasFocus());
        QCOMPARE(e->selectedText(), QString("03.02.2001"));
        menueOeffnen(e, QContextMenuEvent::Mouse);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(waehlen(QLineEdit::tr("&Copy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("03.02.2001"));
        QTRY_VERIFY(e->hasFocus());
        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(e->isHidden());

        w->MglZeile_Click(2, s);
        w->MglZeile_DblClick(2, s);
        QTRY_VERIFY(e->hasFocus());
        QCOMPARE(e->selectedText(), QString("04.03.2002"));
        menueOeffnen(e, QContextMenuEvent::Keyboard);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(waehlen(QLineEdit::tr("&Paste")));
        QCOMPARE(e->text(), QString("03.02.2001"));
        QTRY_VERIFY(e->hasFocus());
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(e->isHidden());
        QCOMPARE(
            d->c->scalar("SELECT Mgl_Eintritt FROM Mitgliedschaft WHERE Mgl_ID = ?", {b}).toDate(),
            QDate(2001, 2, 3));
        QCOMPARE(w->MglZeile[2]->Eintritt(), QString("03.02.2001"));
    }

    // The window from the keyboard alone: each list is one Tab stop between
    // the buttons, every button has a letter of its own, F2 and Enter open
    // the marked cell's field, Tab goes from the number on to the date, and
    // what was typed is in the database.
    void tastatur() {
        d->mitglied(schuetze, verein("A"), "7", true, QDate(2001, 2, 3));
        const int b = d->mitglied(schuetze, verein("B"), "8", false, QDate(2002, 3, 4));
        d->startrecht(b, "1.10");
        d->mitglied(schuetze, verein("C"));
        QVERIFY(oeffnenAktiv());
        const auto fokus = [] { return QApplication::focusWidget(); };
        const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(fokus() ? fokus() : w.data(), k, m);
        };
        for (int i = 0; i < 20 && fokus() != w->MglZeile[0]; ++i) taste(Qt::Key_Tab);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->MglZeile[0]));
        taste(Qt::Key_Down);
        QCOMPARE(w->MglPos(), 2);
        QCOMPARE(w->StBAnzahl(), 1);

        // One stop per list, in the window's order, every button reached.
        const QList<QWidget*> folge{w->CmdMglStamm,       w->CmdMglNeu, w->CmdMglLöschen,
                                    w->StBZeile[1],       w->CmdStbNeu, w->CmdStbLöschen,
                                    w->CmdStbAlleLöschen, w->CmdHelp,   w->CmdEnde,
                                    w->MglZeile[0]};
        QList<QWidget*> erreicht;
        auto* stbRahmen = w->StBRahmen->findChild<QWidget*>("ListenFokus");
        for (int i = 0; i < folge.size(); ++i) {
            taste(Qt::Key_Tab);
            erreicht << fokus();
            // The start rights show their focus on their marked row.
            QCOMPARE(stbRahmen->isVisible(), fokus() == w->StBZeile[1]);
        }
        QCOMPARE(erreicht, folge);
        QSet<QChar> buchstaben;
        for (QPushButton* k : w->findChildren<QPushButton*>()) {
            const qsizetype i = k->text().indexOf(u'&');
            QVERIFY2(i >= 0, qPrintable(k->objectName()));
            buchstaben << k->text().at(i + 1).toLower();
        }
        QCOMPARE(buchstaben.size(), 8);

        // The list shows where the keys go: a frame around the marked cell.
        auto* rahmen = w->MglRahmen->findChild<QWidget*>("ListenFokus");
        QVERIFY(rahmen && rahmen->isVisible());
        ZeilenZelle* nummer = w->MglZeile[2]->zelle(2);
        QCOMPARE(rahmen->geometry().topLeft(), nummer->mapTo(w->MglRahmen, QPoint(0, 0)));

        // F2 opens the number, wholly selected: what is typed replaces it;
        // Tab stores it and opens the date, Enter stores the date and gives
        // the list the focus back.
        taste(Qt::Key_F2);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->Eingabe));
        QTest::keyClicks(fokus(), "A-42");
        taste(Qt::Key_Tab);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->EinDatum));
        QVERIFY(w->Eingabe->isHidden());
        QTest::keyClicks(fokus(), "3.4.2005");
        taste(Qt::Key_Return);
        QVERIFY(w->EinDatum->isHidden());
        QCOMPARE(fokus(), static_cast<QWidget*>(w->MglZeile[0]));
        const char* sql =
            "SELECT Mgl_MglNr || '|' || Mgl_Eintritt FROM Mitgliedschaft WHERE Mgl_ID = ?";
        QCOMPARE(d->c->scalar(sql, {b}).toString(), QString("A-42 |2005-04-03"));
        QCOMPARE(w->MglZeile[2]->MglNr(), QString("A-42"));

        // Enter now opens the date, the cell marked last; Shift+Tab goes
        // back to the number, Escape drops it.
        QCOMPARE(w->MarkSpalte(), 4);
        taste(Qt::Key_Return);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->EinDatum));
        taste(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->Eingabe));
        QTest::keyClicks(fokus(), "99");
        taste(Qt::Key_Escape);
        QVERIFY(w->Eingabe->isHidden());
        QVERIFY(w->isVisible());
        QCOMPARE(d->c->scalar(sql, {b}).toString(), QString("A-42 |2005-04-03"));

        // A button by its letter: the start right of this club goes.
        taste(Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(d->startrechte(b), QStringList());
        QCOMPARE(w->StBAnzahl(), 0);
    }

    // A new membership is filled in from its number, also when the date
    // was the cell edited last. A date that cannot be read gets the date
    // message at Tab as at Enter, stores nothing, and its field stays open
    // with what was typed.
    void neuAbNummerUndDatumsmeldung() {
        d->mitglied(schuetze, verein("A"), "7", true, QDate(2001, 2, 3));
        verein("B");
        QVERIFY(oeffnenAktiv());
        const auto fokus = [] { return QApplication::focusWidget(); };
        const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(fokus() ? fokus() : w.data(), k, m);
        };
        qint16 s = 4;
        w->MglZeile_DblClick(1, s);
        taste(Qt::Key_Escape);
        QCOMPARE(w->MarkSpalte(), 4);
        antworte("B");
        w->CmdMglNeu->click();
        QCOMPARE(w->MglZeile[2]->Verein(), QString("B"));
        QCOMPARE(w->MarkSpalte(), 3);
        const int neu = w->AktuelleMglID();
        QTRY_COMPARE(fokus(), static_cast<QWidget*>(w->MglZeile[0]));
        taste(Qt::Key_F2);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->Eingabe));
        QTest::keyClicks(fokus(), "B-1");
        taste(Qt::Key_Tab);
        QCOMPARE(fokus(), static_cast<QWidget*>(w->EinDatum));
        QTest::keyClicks(fokus(), "4711");
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        taste(Qt::Key_Tab);
        QCOMPARE(dialoge.messages(), QStringList{Datumsmeldung});
        QVERIFY(w->EinDatum->isVisible());
        QCOMPARE(fokus(), static_cast<QWidget*>(w->EinDatum));
        QCOMPARE(w->EinDatum->selectedText(), QString("4711"));
        const char* sql =
            "SELECT Mgl_MglNr || '|' || date(Mgl_Eintritt) FROM Mitgliedschaft WHERE Mgl_ID = ?";
        QCOMPARE(d->c->scalar(sql, {neu}).toString(), QString("B-1 |2026-03-01"));
        QTest::keyClicks(fokus(), "1.5.2020");
        taste(Qt::Key_Return);
        QVERIFY(w->EinDatum->isHidden());
        QCOMPARE(d->c->scalar(sql, {neu}).toString(), QString("B-1 |2020-05-01"));
    }

    void escapeSpeichertNichts() {
        const int m = d->mitglied(schuetze, verein("A"), "7", true);
        oeffnen();
        w->MglNrBearbeiten();
        w->Eingabe->setText("99");
        QTest::keyClick(w->Eingabe, Qt::Key_Escape);
        QVERIFY(!w->Eingabe->isVisible());
        QCOMPARE(d->c->scalar("SELECT Mgl_MglNr FROM Mitgliedschaft WHERE Mgl_ID = ?", {m}),
                 QVariant("7 "));
        QCOMPARE(w->MglZeile[1]->MglNr(), QString("7"));
    }

    void startrechte() {
        const int heim = d->mitglied(schuetze, verein("A"), {}, true);
        const int m = d->mitglied(schuetze, verein("B"));
        const int anders = d->mitglied(schuetze, verein("C"));
        d->startrecht(m, "2.10");
        d->startrecht(m, "1.10");
        d->startrecht(anders, "10.10");
        oeffnen();
        QCOMPARE(knoepfe(w), "01000011");  // the home club takes no start right
        w->MglZeileRunter();
        w->StBTabÖffnen();
        QCOMPARE(stbSpalte(w), (QStringList{"1.10", "2.10"}));
        QCOMPARE(knoepfe(w), "11111111");
        // A click below the last start right selects the last.
        w->StBZeile_Click(5);
        QCOMPARE(w->StBPos(), 2);
        QCOMPARE(w->StBScroll->value(), 2);

        ui::ScriptedDialogs dialoge;
        // Held in another membership: refused.
        dialoge.answerMessage(ui::Answer::Ok);
        antworte("Bogen");
        w->CmdStbNeu_Click();
        QCOMPARE(dialoge.messages(),
                 QStringList{"Für diesen Schützen ist bereits eine Startberechtigung in dieser "
                             "Disziplin vergeben!"});
        QCOMPARE(d->startrechte(m), (QStringList{"1.10", "2.10"}));

        // Sorted in as text, the cursor on the first.
        antworte("KK 50m");
        w->CmdStbNeu_Click();
        QCOMPARE(stbSpalte(w), (QStringList{"1.10", "1.40", "2.10"}));
        QCOMPARE(w->StBPos(), 1);
        QCOMPARE(d->c->scalar("SELECT StB_SpO_Bez FROM StartBerecht WHERE StB_SpO_Nr = '1.40 '"),
                 QVariant("KK 50m "));

        // Deleting: the next follows, after the last the one before.
        w->StBZeileRunter();
        w->CmdStbLöschen_Click();
        QCOMPARE(stbSpalte(w), (QStringList{"1.10", "2.10"}));
        QCOMPARE(w->StBPos(), 2);
        w->CmdStbLöschen_Click();
        QCOMPARE(w->StBPos(), 1);
        QCOMPARE(stbSpalte(w), QStringList{"1.10"});

        // "alle löschen": Cancel keeps, OK empties this membership only.
        d->startrecht(m, "2.10");
        w->StBTabÖffnen();
        dialoge.answerMessage(ui::Answer::Cancel);
        w->CmdStbAlleLöschen_Click();
        QCOMPARE(dialoge.asked().last().text,
                 QString("Alle Startberechtigungen für diesen Verein löschen?"));
        QCOMPARE(dialoge.asked().last().title, QString("Sicherheitsabfrage"));
        QCOMPARE(dialoge.asked().last().defaultButton, ui::Answer::Cancel);
        QCOMPARE(d->startrechte(m).size(), 2);
        dialoge.answerMessage(ui::Answer::Ok);
        w->CmdStbAlleLöschen_Click();
        QCOMPARE(d->startrechte(m).size(), 0);
        QCOMPARE(d->startrechte(anders), QStringList{"10.10"});
        QCOMPARE(knoepfe(w), "11110011");
        QCOMPARE(d->startrechte(heim).size(), 0);
    }

    // A write that fails halfway changes nothing; the message names it and
    // the window goes on.
    void schreibfehler() {
        const int alt = d->mitglied(schuetze, verein("A"), {}, true);
        const int neu = d->mitglied(schuetze, verein("B"));
        d->startrecht(neu, "1.10");
        d->c->execute(
            "CREATE TRIGGER kaputt BEFORE UPDATE OF Mgl_Stamm ON Mitgliedschaft "
            "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END");
        oeffnen();
        w->MglZeileRunter();
        w->StBTabÖffnen();
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Yes).answerMessage(ui::Answer::Ok);
        w->CmdMglStamm_Click();
        QCOMPARE(dialoge.asked()[1].title, QString("Zelvon - Datenbankfehler"));
        QVERIFY(dialoge.asked()[1].text.startsWith(
            "Die Änderung konnte nicht gespeichert werden.\r\n"));
        QVERIFY(dialoge.asked()[1].text.contains("Platte voll"));
        QCOMPARE(d->stammvereine(schuetze), QList<int>{alt});
        QCOMPARE(d->startrechte(neu), QStringList{"1.10"});
        QCOMPARE(w->MglAnzahl(), 2);
        QCOMPARE(spalte(w, 1), (QStringList{"J", ""}));
        QVERIFY(w->isEnabled());
    }

    void vieleZeilen() {
        for (int i = 0; i < 12; ++i)
            d->mitglied(schuetze, verein(QString("M%1").arg(i, 2, 10, QChar('0'))), {}, i == 0);
        const int m2 = d->zahl("SELECT Mgl_ID FROM Mitgliedschaft WHERE Mgl_Verein_ID = 2");
        d->startrecht(m2, "1.10");
        oeffnen();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->MglScroll->maximum(), 12);
        QCOMPARE(w->MglScroll->pageStep(), 1);
        auto taste = [this](int zeile, int code) {
            qint16 k = qint16(code), s = 0;
            w->MglZeile_KeyDown(zeile, k, s);
        };
        taste(1, 38);  // Up on the first: nothing
        QCOMPARE(w->MglPos(), 1);
        for (int i = 0; i < 10; ++i) taste(1, 40);
        QCOMPARE(w->MglPos(), 11);
        QCOMPARE(w->MglTop(), 2);
        QCOMPARE(w->MglZeile[10]->Verein(), QString("M10"));
        QCOMPARE(w->MglZeile[1]->Verein(), QString("M01"));
        QCOMPARE(startMarkiert(w), 10);
        QCOMPARE(w->MglScroll->value(), 11);
        taste(1, 40);
        taste(1, 40);  // Down on the last: nothing
        QCOMPARE(w->MglPos(), 12);
        QCOMPARE(w->MglScroll->value(), 12);

        // The bar moves the cursor and loads the start rights.
        w->MglScroll->setValue(2);
        QCOMPARE(w->MglPos(), 2);
        QCOMPARE(w->MglTop(), 2);
        QCOMPARE(spalte(w, 0), (QStringList{"M01", "M02", "M03", "M04", "M05", "M06", "M07", "M08",
                                            "M09", "M10"}));
        QCOMPARE(startMarkiert(w), 1);
        QCOMPARE(stbSpalte(w), QStringList{"1.10"});
        // Left and Right go over to the start rights only when there are any.
        taste(1, 39);
        QVERIFY(w->StBZeile[1]->hasFocus());
        qint16 links = 37, s = 0;
        w->StBZeile_KeyDown(1, links, s);
        QVERIFY(w->MglZeile[0]->hasFocus());
        taste(1, 40);
        taste(1, 37);
        QVERIFY(w->MglZeile[0]->hasFocus());

        // A click moves the cursor to its row; the bar follows.
        qint16 spalte = 1;
        w->MglScroll->setValue(12);
        QCOMPARE(w->MglTop(), 3);
        QCOMPARE(w->MglZeile[1]->Verein(), QString("M02"));
        QCOMPARE(w->MglZeile[10]->Verein(), QString("M11"));
        QCOMPARE(startMarkiert(w), 10);
        w->MglZeile_Click(1, spalte);
        QCOMPARE(w->MglPos(), 3);
        QCOMPARE(w->MglScroll->value(), 3);
    }

    void mausrad() {
        ZelModul::MausradAktiv = true;
        for (int i = 0; i < 3; ++i)
            d->mitglied(schuetze, verein(QString("M%1").arg(i)), {}, i == 0);
        const int m1 = d->zahl("SELECT Mgl_ID FROM Mitgliedschaft WHERE Mgl_Verein_ID = 2");
        d->startrecht(m1, "2.10");
        oeffnen();
        ZelModul::MausradAktiv = false;
        QCOMPARE(w->RadZiel(), w->MglScroll);
        QMouseEvent bewegt(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->StBZeile[3]->zelle(1), &bewegt);
        QCOMPARE(w->RadZiel(), w->StBScroll);
        QApplication::sendEvent(w->MglZeile[3]->zelle(0), &bewegt);
        QCOMPARE(w->RadZiel(), w->MglScroll);
        int msg = MsgHook::MouseWheel, wParam = int(quint32(quint16(qint16(-120))) << 16),
            lParam = 0, ret = 0;
        w->Msg_Before(msg, wParam, lParam, ret);  // towards the user: one down
        QCOMPARE(w->MglPos(), 2);
        QCOMPARE(stbSpalte(w), QStringList{"2.10"});
        wParam = 120 << 16;
        w->Msg_Before(msg, wParam, lParam, ret);
        w->Msg_Before(msg, wParam, lParam, ret);
        QCOMPARE(w->MglPos(), 1);
    }

    // Every membership's club is missing: only "neu", "Hilfe" and "Ende".
    void leereListe() {
        const int v = verein("A");
        d->mitglied(schuetze, v, {}, true);
        d->c->execute("DELETE FROM Vereinsliste");
        oeffnen();
        QCOMPARE(w->MglAnzahl(), 0);
        QCOMPARE(knoepfe(w), "01000011");
        qint16 s = 2, k = 40, sh = 0;
        w->MglZeile_Click(1, s);
        w->MglZeile_DblClick(1, s);
        w->MglZeile_KeyDown(1, k, sh);
        QCOMPARE(spalte(w, 0), QStringList{});
    }

    void hilfe() {
        QTemporaryDir hilfe;
        QFile seite(hilfe.filePath("Mitgliedschaften_Startberecht.html"));
        QVERIFY(seite.open(QIODevice::WriteOnly));
        seite.write("<html><body>Hilfe</body></html>");
        seite.close();
        ZelModul::HilfeDatei = hilfe.path();
        d->mitglied(schuetze, verein("A"));
        oeffnen();
        int f1 = 112;
        w->Form_KeyDown(f1, 0);
        QCOMPARE(f1, 0);
        QVERIFY(HilfeFenster::offen());
        QCOMPARE(HilfeFenster::offen()->aktuelleSeite(),
                 QString("Mitgliedschaften_Startberecht.html"));
        HilfeFenster::offen()->close();
        ZelModul::HilfeDatei.clear();
    }

    // Waiting for a chooser, the window keeps its look: no frame, row or cell
    // is repainted whole when it is disabled and enabled again (the greying
    // scroll bars overlap a strip of them).
    void wartenOhneNeuzeichnen() {
        d->mitglied(schuetze, verein("A"), "1", true);
        d->mitglied(schuetze, verein("B"), "2", false);
        oeffnen();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Every paint the showing asked for done before the count starts,
        // and each step's paints done before the next (not after a time).
        const auto alleMalen = [] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        };
        alleMalen();
        struct Zaehler : QObject {
            QStringList gemalt;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint &&
                    (qobject_cast<ZeilenSteuerung*>(o) || qobject_cast<ZeilenZelle*>(o) ||
                     qobject_cast<QGroupBox*>(o)) &&
                    static_cast<QPaintEvent*>(e)->rect() == static_cast<QWidget*>(o)->rect())
                    gemalt << o->objectName();
                return false;
            }
        } zaehler;
        qApp->installEventFilter(&zaehler);
        for (bool an : {false, true}) {
            w->setEnabled(an);
            alleMalen();
        }
        qApp->removeEventFilter(&zaehler);
        QCOMPARE(zaehler.gemalt, QStringList());
    }

    // Opened as the shooter editor opens it: the caller waits disabled and
    // comes back enabled when "Ende" closes the window; nothing is written.
    void oeffnenUndSchliessen() {
        d->mitglied(schuetze, verein("A"), {}, true);
        QWidget aufruf;
        aufruf.show();
        bool gewartet = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<ZelMitgliedStart*>(t); m && m->isVisible()) {
                    gewartet = !aufruf.isEnabled() && m->MglAnzahl() == 1;
                    m->CmdEnde_Click();
                }
        });
        MitgliedschaftenZeigen(&aufruf, {schuetze, 0, "Meier", "Anna", QDate(1980, 5, 17)});
        QVERIFY(gewartet);
        QVERIFY(aufruf.isEnabled());
    }
};

QTEST_MAIN(TstZelMitgliedStart)
#include "tst_zelmitgliedstart.moc"
