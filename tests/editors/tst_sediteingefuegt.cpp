/*
 * Gives the shooter editor's date fields text by five routes other than keys: Ctrl+V,
 * Shift+Insert, the context menu's Paste, middle click and drop. It then checks what the field
 * shows, whether it is marked refused, and what is stored. The data slot crosses each case with
 * each route. Mouse routes skip cases with no place, so 13 cases give 3×13 + 2×7 = 53 rows. Each
 * row opens the field through the fixture's datumOeffnen, delivers the text and compares.
 * datumVerlassen then checks the stored date against the row's expectation. anfangen runs once,
 * and vorbereiten runs before every row.
 */
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include "SchuetzenFixture.h"

using namespace ZelModul;

// The shooter editor's date fields given text every other way than keys:
// pasted, by the context menu, the middle click, dropped.
class TestSEditEingefuegt : public QObject, SEditFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }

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
        // weg is the null date, the marker for a refused entry in the gespeichert column.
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
            // Only the two mouse routes take their place from a mouse point. The key and menu
            // routes paste over whatever opening selected.
            const bool maus = QByteArray(art) == "Mittelklick" || QByteArray(art) == "Ablegen";
            for (const Fall& f : faelle) {
                // The mouse puts the cursor where it is.
                if (maus && f.platz < 0) continue;
                // Row names join route and case, e.g. "Strg+V, Komma", so each failure names both.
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
        // Opening selects the field's old text, which o.alt holds. The next check relies on this,
        // and the rows with place -1 paste over it.
        const OffenesDatum o = datumOeffnen(d, feld, vorher);
        QVERIFY(o.f);
        DatumEingabe* f = o.f;
        QCOMPARE(f->selectedText(), o.alt);
        // Where the mouse is for the place.
        QPoint stelle;
        if (platz >= 0) {
            f->setCursorPosition(platz);
            // The centre of the cursor rectangle at the wanted place is the point the mouse events
            // use. The check after it proves that this point maps back to the same place.
            stelle = f->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QCOMPARE(f->cursorPositionAt(stelle), platz);
            // Selecting all before a mouse route gives the press something to clear. The middle
            // click's check that no text is selected then proves the press moved the cursor
            // instead of keeping the selection.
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
            // The popup may not be active at once, so QTRY_VERIFY polls until the active popup is
            // a QMenu.
            QTRY_VERIFY((m = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QAction* einfuegen = nullptr;
            for (QAction* a : m->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste"))) einfuegen = a;
            QVERIFY(einfuegen);
            einfuegen->trigger();
            // Closing the menu leaves no popup active for the comparisons and the next row.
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
            // Without a primary selection the release pastes nothing. The field must still show
            // the old text before einfügen hands it the text directly.
            if (!ablage->supportsSelection()) {
                QCOMPARE(f->displayText(), o.alt);
                f->einfügen(text);
            }
        } else {
            QMimeData daten;
            daten.setText(text);
            // Copy and Move are both offered, so the drop action the field picks is the one that
            // gets checked below.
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
        // Every route ends in the same checks, so the table's gezeigt and markiert columns apply
        // alike to all five ways.
        QCOMPARE(f->displayText(), gezeigt);
        QCOMPARE(f->verworfen(), markiert);
        datumVerlassen(o, gespeichert);
    }
};

QTEST_MAIN(TestSEditEingefuegt)
#include "tst_sediteingefuegt.moc"
