/*
 * Tests for the print preview window. The helper `vorschau` builds a preview in a fixed order:
 * `Laden` first, then pages through `NeuSeite`/`Seite`, then size and show, then `Form_Activate`.
 * The tests then drive it through its buttons, scroll bars, wheel messages, key and activation
 * handlers, and check the page counter, bar ranges and page positions. `cleanup` closes and really
 * deletes any loaded preview after each row, so every test starts from a fresh `Laden`.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/MsgHook.h"
#include "platform/widgets/PreviewPage.h"
#include "printing/ZelVorschau.h"

namespace {

using Seiten = QList<QSize>;  // page sizes in twips

// A preview with its pages, in a window of the given client size (twips),
// shown and activated the way a list shows it.
ZelVorschau& vorschau(const Seiten& seiten, QSize fenster, QWidget* aufrufer = nullptr) {
    ZelVorschau& v = ZelVorschau::Laden();
    v.AufrufForm = aufrufer;
    // Cleared because a deactivation can set it to true once the preview has ended, as the
    // `aktivierungsverlust` rows expect.
    v.VorschauEnde = false;
    for (const QSize& s : seiten) {
        qint32 n = 0;
        // `NeuSeite` writes the new page's number into n, and `Seite(n)` addresses that page; the
        // tests count pages from 1.
        v.NeuSeite(n);
        v.Seite(n).setWidth(s.width());
        v.Seite(n).setHeight(s.height());
    }
    v.resize(ui::twipsToPixels(fenster));
    v.show();
    // Lets the show and resize be handled before activation lays out the pages against the
    // window's real size.
    QCoreApplication::processEvents();
    v.Form_Activate();
    return v;
}

// One wheel notch: towards the user (down) or away (up).
void rad(ZelVorschau& v, bool runter) {
    int msg = MsgHook::MouseWheel, l = 0, ret = 0;
    // The wheel delta travels in the high 16 bits of the first message parameter, 120 per notch. A
    // notch down is -120 * 65536 = -7864320.
    int w = (runter ? -120 : 120) * 65536;
    v.Msg_Before(msg, w, l, ret);
}

void schliessen() {
    if (ZelVorschau* v = ZelVorschau::geladen()) v->Schliessen();
    // Without flushing deferred deletes, a preview closed with deleteLater would still exist when
    // the next row calls `Laden`.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestVorschau : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { schliessen(); }
    void seitenStapel_data();
    void seitenStapel();
    void verschiedeneBreiten();
    void resizeKehrtZurSeiteZurueck();
    void ohneSeitenVersteckt();
    void aktivierungsverlust_data();
    void aktivierungsverlust();
    void zweitausendSeiten();
    void neueListeSchliesstAlteVorschau();
};

void TestVorschau::seitenStapel_data() {
    QTest::addColumn<Seiten>("seiten");
    QTest::addColumn<QString>("zaehler");     // counter after showing
    QTest::addColumn<bool>("scrollt");        // vertical scrolling is live
    QTest::addColumn<QString>("nachRunter");  // counter after CmdRunter
    QTest::newRow("one short page") << Seiten{{3000, 2000}} << " 1 /  1" << false << " 1 /  1";
    // The counter names the page at the top, and CmdRunter the next page
    // even where the view cannot move.
    QTest::newRow("short pages all visible")
        << Seiten{{3000, 2000}, {3000, 2000}, {3000, 2000}} << " 1 /  3" << false << " 2 /  3";
    // Page 2's top lies beyond the scroll maximum: CmdRunter stops there.
    QTest::newRow("short last page")
        << Seiten{{3000, 5000}, {3000, 5000}, {3000, 300}} << " 1 /  3" << true << " 2 /  3";
    QTest::newRow("tall pages") << Seiten{{3000, 16838}, {3000, 16838}} << " 1 /  2" << true
                                << " 2 /  2";
}

void TestVorschau::seitenStapel() {
    QFETCH(Seiten, seiten);
    QFETCH(bool, scrollt);
    ZelVorschau& v = vorschau(seiten, QSize(12000, 9000));
    QTEST(v.AnzSeite->text(), "zaehler");
    QCOMPARE(v.VScroll->maximum() > 0, scrollt);

    // All pages fit in a 9000-twip-high view, so nothing may shift.
    if (!scrollt) {
        // Wheel, bar and buttons move nothing.
        rad(v, true);
        v.VScroll->setValue(5);
        v.CmdHoch->click();
        QCOMPARE(v.Seite(1).y(), 0);
    }
    // Starts from the top so the counter after `CmdRunter` depends on that click alone.
    v.VScroll->setValue(0);
    v.CmdRunter->click();
    QTEST(v.AnzSeite->text(), "nachRunter");
    // Even where the next page's top lies past the end, the bar is clamped to its maximum.
    QVERIFY(v.VScroll->value() <= v.VScroll->maximum());
    if (scrollt) {
        // The wheel moves one small step per notch, within the range.
        v.VScroll->setValue(0);
        rad(v, false);
        // A notch up at the top stays at the minimum instead of going negative.
        QCOMPARE(v.VScroll->value(), 0);
        rad(v, true);
        QCOMPARE(v.VScroll->value(), v.VScroll->singleStep());
    }
}

void TestVorschau::verschiedeneBreiten() {
    ZelVorschau& v = vorschau({{6000, 3000}, {20000, 3000}}, QSize(12000, 9000));
    QVERIFY(v.HScroll->isEnabled());
    // The range lets the widest page's right edge reach the view. The narrower page moves along
    // with it, so both sit 4000 twips left below.
    QCOMPARE(v.HScroll->maximum(), 20000 - v.flaecheBreite());
    v.HScroll->setValue(4000);
    QCOMPARE(v.Seite(1).x(), ui::twipsToPixelsX(-4000));
    QCOMPARE(v.Seite(2).x(), ui::twipsToPixelsX(-4000));
    // A new activation puts the pages and the bar back to the left edge.
    v.Form_Activate();
    QCOMPARE(v.HScroll->value(), 0);
    QCOMPARE(v.Seite(1).x(), 0);
}

void TestVorschau::resizeKehrtZurSeiteZurueck() {
    // Five pages of 11906 x 16838 twips, each taller than the 9000-twip view.
    ZelVorschau& v = vorschau(Seiten(5, QSize(11906, 16838)), QSize(12000, 9000));
    v.CmdRunter->click();
    v.CmdRunter->click();
    QCOMPARE(v.aktSeite(), 3);
    v.resize(ui::twipsToPixels(QSize(14000, 7000)));
    QCoreApplication::processEvents();
    QCOMPARE(v.aktSeite(), 3);
    // The bar counts in 100-twip steps. Page 3's top is at 33676 twips, so the value is 337, not
    // 336.
    QCOMPARE(v.VScroll->value(), 2 * 16838 / 100 + 1);  // 336.76 rounds to 337
    // 337 steps are 33700 twips, 24 twips past page 3's top, so the page sits 24 twips above the
    // view.
    QCOMPARE(v.Seite(3).y(), ui::twipsToPixelsY(2 * 16838 - 33700));
    v.CmdHoch->click();
    QCOMPARE(v.aktSeite(), 2);
    // Page 2's top at 16838 twips gives 168.38 steps, which becomes 168.
    QCOMPARE(v.VScroll->value(), 168);
    // Below the minimum size the window stays at it.
    v.resize(10, 10);
    QCoreApplication::processEvents();
    // The one-pixel allowance covers rounding in the twip-to-pixel conversion.
    QVERIFY(v.width() >= ui::twipsToPixelsX(4800) - 1);
}

void TestVorschau::ohneSeitenVersteckt() {
    ZelVorschau& v = vorschau({}, QSize(9000, 5535));
    QVERIFY(!v.isVisible());
    QCOMPARE(v.SeitenAnzahl, 0);
}

void TestVorschau::aktivierungsverlust_data() {
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("f1");
    QTest::addColumn<bool>("endet");
    QTest::newRow("before the tick") << false << false << false;
    QTest::newRow("after the tick") << true << false << true;
    QTest::newRow("to the help window") << true << true << false;
}

void TestVorschau::aktivierungsverlust() {
    QFETCH(bool, tick);
    QFETCH(bool, f1);
    QWidget aufrufer;
    // Disabled the way a calling list is while its preview is open; only an ended preview enables
    // it again.
    aufrufer.setEnabled(false);
    ZelVorschau& v = vorschau({{3000, 2000}}, QSize(9000, 5535), &aufrufer);
    QVERIFY(v.AnzeigeTimer->isActive());
    if (tick) v.AnzeigeTimer_Timer();
    if (f1) {
        int taste = ui::vk::F1;
        v.Form_KeyDown(taste, 0);
        // F1 is consumed, so the caller sees no key.
        QCOMPARE(taste, 0);
    }
    // Watches whether the preview object itself is deleted once deferred deletes run.
    QPointer<ZelVorschau> zeiger(&v);
    v.Form_Deactivate();
    QFETCH(bool, endet);
    QCOMPARE(v.VorschauEnde, endet);
    QCOMPARE(v.SeitenAnzahl, endet ? 0 : 1);
    QCOMPARE(aufrufer.isEnabled(), endet);
    QCOMPARE(ZelVorschau::geladen() == nullptr, endet);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(zeiger.isNull(), endet);
}

void TestVorschau::zweitausendSeiten() {
    ZelVorschau& v = vorschau(Seiten(2000, QSize(11906, 16838)), QSize(12000, 9000));
    QCOMPARE(v.SeitenAnzahl, 2000);
    // With 2000 pages of 168-plus steps each, the range must go past 16-bit values.
    QVERIFY(v.VScroll->maximum() > 32767);
    v.VScroll->setValue(v.VScroll->maximum());
    QCOMPARE(v.AnzSeite->text(), QStringLiteral(" 2000 /  2000"));
    QVERIFY(v.Seite(2000).isVisible());
    QVERIFY(!v.Seite(1).isVisible());
}

void TestVorschau::neueListeSchliesstAlteVorschau() {
    QWidget aufrufer;
    ZelVorschau& alt = vorschau({{3000, 2000}}, QSize(9000, 5535), &aufrufer);
    // The caller is disabled after the first preview is loaded, so re-enabling it can only come
    // from loading the next one.
    aufrufer.setEnabled(false);
    ZelVorschau& neu = ZelVorschau::Laden();
    QVERIFY(&neu != &alt);
    QCOMPARE(neu.SeitenAnzahl, 0);
    QVERIFY(aufrufer.isEnabled());
}

QTEST_MAIN(TestVorschau)
#include "tst_vorschau.moc"
