// The designer window's context panels, binding menus and in-place editor.
// With KOL_BILDER set to a folder, the field menu, the shooter binding menu
// and a text edited in place are saved there as pictures.
#include <QLineEdit>
#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KontextBox.h"
#include "platform/widgets/PreviewPage.h"
#include "state/ZelModulFarben.h"

namespace {

// Converts a position in twips into the pixel point that mouse events on the page need.
QPoint px(double x, double y) { return QPoint(ui::twipsToPixelsX(x), ui::twipsToPixelsY(y)); }

// Does nothing unless KOL_BILDER names a folder. Pending events are processed first, so the
// grabbed picture shows the latest painting.
void kontextBild(ZelUrkunde* w, const char* name) {
    const QString ordner = qEnvironmentVariable("KOL_BILDER");
    if (ordner.isEmpty()) return;
    QCoreApplication::processEvents();
    w->grab().save(ordner + u'/' + QString::fromUtf8(name) + QStringLiteral(".png"));
}

// Sends a button-less mouse move at (2, 2) straight to the widget, which is enough to trigger the
// hover marking of a menu entry.
void bewegen(QWidget* ziel) {
    QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), ziel->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ziel, &e);
}

// A focus-out with the mouse reason, as happens when the user clicks elsewhere, which is what
// closes an open context panel.
void fokusWeg(QWidget* ziel) {
    QFocusEvent e(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(ziel, &e);
}

// A designer of kind 4 with a text at 3000, 3000 and a picture at 6000, 3000.
struct KontextFixture : LayoutFixture {
    // The designer loaded by the constructor; the destructor closes it.
    ZelUrkunde* w;
    KontextFixture() {
        w = ZelUrkunde::laden();
        // Kind 4 selects the shooter binding menu used by the tests below.
        w->modell.LayoutNummer = 4;
        ZelModul::LayoutFelder.assign(1, seite());
        ZelModul::LayoutFelder.push_back(text(QStringLiteral("Name"), 3000, 3000, 12));
        ZelModul::LayoutFelder.push_back(bild(QString(), 1500, 1500, 6000, 3000));
        w->SeiteAusgeben();
        w->show();
        // Waits until the window is exposed, so the pixel positions of the clicks match what is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    ~KontextFixture() {
        // Cleared before close, so closing meets an unchanged layout.
        w->modell.Geaendert = false;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looks the panel up by object name and returns nullptr if no child has that name.
    KontextBox* tafel(const char* name) const {
        return w->findChild<KontextBox*>(QString::fromUtf8(name));
    }
    KontextEintrag* eintrag(const char* tafelName, int i) const {
        return tafel(tafelName)->Eintrag(i);
    }
    // Right click on the text field: its menu.
    KontextBox* feldMenue() {
        // The point 3060, 3060 twips lies 60 twips inside the text field's corner, so the click
        // hits that field.
        QTest::mouseClick(w->Urkunde, Qt::RightButton, {}, px(3060, 3060));
        return tafel("KontextFeld");
    }
};

}  // namespace

class TestDesignKontext : public QObject {
    Q_OBJECT

  private slots:
    void feldMenue() {
        KontextFixture f;
        KontextBox* m = f.feldMenue();
        QVERIFY(m->isVisible());
        // The field menu is 1575 twips wide, and its captions are right-aligned within that width.
        QCOMPARE(m->Width(), 1575);
        QCOMPARE(f.eintrag("KontextFeld", 2)->text(), QStringLiteral("Position   links "));
        QVERIFY(f.eintrag("KontextFeld", 2)->alignment() & Qt::AlignRight);
        // Entry 9 starts 1080 twips from the panel's left edge.
        QCOMPARE(f.eintrag("KontextFeld", 9)->x(), ui::twipsToPixelsX(1080));
        // A text field: the picture entries greyed, no check marks.
        QVERIFY(!f.eintrag("KontextFeld", 18)->isEnabled());
        QVERIFY(f.eintrag("KontextFeld", 13)->isEnabled());
        // The check-mark display for the proportional setting is hidden because the field is no
        // picture.
        QVERIFY(!f.w->findChild<QWidget*>(QStringLiteral("AnzProp"))->isVisible());
        kontextBild(f.w, "feldmenue");

        // Hover: the marking follows the mouse and stays when it leaves;
        // "Anker" is never marked.
        KontextEintrag* kopieren = f.eintrag("KontextFeld", 0);
        KontextEintrag* loeschen = f.eintrag("KontextFeld", 1);
        bewegen(kopieren);
        QCOMPARE(kopieren->BackColor(), ZelModul::FarbeMenueMarkiert);
        bewegen(loeschen);
        QCOMPARE(kopieren->BackColor(), ZelModul::FarbeMenue);
        QCOMPARE(loeschen->BackColor(), ZelModul::FarbeMenueMarkiert);
        QCOMPARE(loeschen->ForeColor(), ZelModul::FarbeTabelle);
        bewegen(f.eintrag("KontextFeld", 6));
        // Entry 6, "Anker", keeps the plain menu colour even under the mouse.
        QCOMPARE(f.eintrag("KontextFeld", 6)->BackColor(), ZelModul::FarbeMenue);

        // "Anker": closed, nothing changed.
        f.w->modell.Geaendert = false;
        QTest::mouseClick(f.eintrag("KontextFeld", 6), Qt::LeftButton);
        QVERIFY(!m->isVisible());
        // Clicking "Anker" only hides the menu; the layout stays unchanged.
        QVERIFY(!f.w->modell.Geaendert);

        // Losing the focus hides the menu without a command.
        f.feldMenue();
        QVERIFY(m->isVisible());
        fokusWeg(m);
        // Losing the focus also clears the remembered context field, and the field count shows
        // that no command ran.
        QVERIFY(!m->isVisible() && !f.w->modell.KontextFeld);
        QCOMPARE(ZelModul::FeldAnzahl(), 2);

        // "löschen" runs the command.
        f.feldMenue();
        QTest::mouseClick(loeschen, Qt::LeftButton);
        QCOMPARE(ZelModul::FeldAnzahl(), 1);
        QVERIFY(!m->isVisible());
    }

    void seitenMenue() {
        KontextFixture f;
        // The point 2000, 8000 twips lies on empty page away from both fields, so the page menu
        // opens instead of the field menu.
        QTest::mouseClick(f.w->Urkunde, Qt::RightButton, {}, px(2000, 8000));
        KontextBox* m = f.tafel("KontextUrkunde");
        QVERIFY(m->isVisible());
        QVERIFY(!f.eintrag("KontextUrkunde", 1)->isEnabled());
        QVERIFY(!f.eintrag("KontextUrkunde", 3)->isEnabled());
        QTest::mouseClick(f.eintrag("KontextUrkunde", 0), Qt::LeftButton);
        QVERIFY(!m->isVisible());
        // Entry 0 of the page menu adds a text field as the third field, captioned "Text 2".
        QCOMPARE(ZelModul::FeldAnzahl(), 3);
        QCOMPARE(ZelModul::LayoutFelder[3].Text, QStringLiteral("Text 2"));
    }

    void bindungUndEbene() {
        KontextFixture f;
        KontextBox* m = f.feldMenue();
        // The position is kept because the binding submenu must open exactly where the field menu
        // was.
        const QPoint ort = m->pos();
        QTest::mouseClick(f.eintrag("KontextFeld", 15), Qt::LeftButton);
        KontextBox* sdb = f.tafel("KontextSDb");
        QVERIFY(sdb->isVisible());
        QCOMPARE(sdb->pos(), ort);
        QCOMPARE(f.eintrag("KontextSDb", 16)->text(), QStringLiteral("Datum (heute)"));
        bewegen(f.eintrag("KontextSDb", 2));
        kontextBild(f.w, "schuetzenbindung");
        QTest::mouseClick(f.eintrag("KontextSDb", 2), Qt::LeftButton);
        QVERIFY(!sdb->isVisible());
        // Entry 2 of the shooter binding menu binds the text field with value 22 and replaces its
        // text with the placeholder "[Name]".
        QCOMPARE(ZelModul::LayoutFelder[1].Bindung, 22);
        QCOMPARE(ZelModul::LayoutFelder[1].Text, QStringLiteral("[Name]"));

        // "anordnen": the stacking menu at the field menu's place.
        const QPoint ort2 = f.feldMenue()->pos();
        QTest::mouseClick(f.eintrag("KontextFeld", 17), Qt::LeftButton);
        KontextBox* ebene = f.tafel("KontextEbene");
        QVERIFY(ebene->isVisible());
        QCOMPARE(ebene->pos(), ort2);
        QTest::mouseClick(f.eintrag("KontextEbene", 3), Qt::LeftButton);
        QVERIFY(!ebene->isVisible());
        // After entry 3 of the stacking menu the field list order changes; the test reads it
        // through the Typ of element 2.
        QCOMPARE(ZelModul::LayoutFelder[2].Typ, qint16(0));

        // The certificate menu hides when it loses the focus.
        f.w->modell.LayoutNummer = 1;
        f.w->eintrag(QStringLiteral("MenüFeldBindung"))->trigger();
        KontextBox* urk = f.tafel("KontextBindung");
        QVERIFY(urk->isVisible());
        QCOMPARE(urk->pos(), px(2700, 0));
        fokusWeg(urk);
        QVERIFY(!urk->isVisible());
    }

    void textAufDerSeite() {
        KontextFixture f;
        // A double click on the text field opens the in-place line editor, filled with the field's
        // text.
        QTest::mouseDClick(f.w->Urkunde, Qt::LeftButton, {}, px(3060, 3060));
        auto* box = f.w->findChild<QLineEdit*>(QStringLiteral("EingabeFeld"));
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Name"));
        QTest::keyClicks(box, QStringLiteral("Vereinsmeister"));
        // Each keystroke is written through to the field at once, so the text and the changed flag
        // are set before Return.
        QCOMPARE(ZelModul::LayoutFelder[1].Text, QStringLiteral("Vereinsmeister"));
        QVERIFY(f.w->modell.Geaendert);
        kontextBild(f.w, "texteingabe");
        // Return hides the editor and keeps the text that was typed.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!box->isVisible());
        QCOMPARE(ZelModul::LayoutFelder[1].Text, QStringLiteral("Vereinsmeister"));
    }
};

QTEST_MAIN(TestDesignKontext)
#include "tst_designkontext.moc"
