/*
 * Checks the two row widgets MglZeile and StBZeile through the ZeilenSteuerung and EreignisZeile
 * interfaces they share. It covers the cell layout after Move at several sizes, the defaults,
 * property writes and reads, and the mouse and key signals. Each test builds its own row. The
 * mouse tests find a cell with zielBei at an x in design twips and send events straight to it,
 * logging each signal as text to compare with one expected string. The signal checks need an
 * enabled row, which a new MglZeile is not.
 */
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "../lists/ZeilenMaus.h"
#include "memberships/MglZeile.h"
#include "memberships/StBZeile.h"
#include "platform/ui/Twips.h"

class TstMglZeilen : public QObject {
    Q_OBJECT
  private slots:
    // Edges are twips from the row's left, checked to within 0.05. The height-limits case doubles
    // only the width: the edges follow the width, while the font stays at the design size of 10
    // because the height stays at 255.
    void anordnung_data() {
        QTest::addColumn<bool>("mgl");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QList<double>>("links");
        QTest::addColumn<QList<double>>("rechts");
        QTest::addColumn<double>("schrift");
        using L = QList<double>;
        QTest::newRow("Mgl design") << true << 5895.0 << 255.0 << L{0, 2985, 3465, 4785}
                                    << L{3255, 3495, 4835, 5895} << 10.0;
        QTest::newRow("Mgl double") << true << 11790.0 << 510.0 << L{0, 5985, 6945, 9585}
                                    << L{6510, 6990, 9670, 11790} << 20.0;
        QTest::newRow("Mgl height limits") << true << 11790.0 << 255.0 << L{0, 5985, 6945, 9585}
                                           << L{6510, 6990, 9670, 11790} << 10.0;
        // Scaled on 4250: a strip of the row shows at the right.
        QTest::newRow("StB design")
            << false << 4215.0 << 255.0 << L{0, 833.08} << L{966.97, 4180.29} << 10.0;
        // 8500 is twice 4250, so every design edge doubles (0, 840 and 975, 4215 become 0, 1680
        // and 1950, 8430). At 4215 wide each edge is instead scaled by 4215/4250, so 840 becomes
        // 833.08.
        QTest::newRow("StB double width")
            << false << 8500.0 << 255.0 << L{0, 1680} << L{1950, 8430} << 10.0;
    }
    void anordnung() {
        QFETCH(bool, mgl);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QList<double>, links);
        QFETCH(QList<double>, rechts);
        QFETCH(double, schrift);
        std::unique_ptr<ZeilenSteuerung> z;
        if (mgl)
            z = std::make_unique<MglZeile>();
        else
            z = std::make_unique<StBZeile>();
        // The row is never shown, so Move alone must lay out the cells in twips.
        z->Move(0, 0, w, h);
        QCOMPARE(z->zellenAnzahl(), links.size());
        for (int i = 0; i < z->zellenAnzahl(); ++i) {
            const QRectF r = z->zelle(i)->twipsRect();
            QVERIFY2(qAbs(r.left() - links[i]) < 0.05, qPrintable(QString::number(r.left())));
            QVERIFY2(qAbs(r.right() - rechts[i]) < 0.05, qPrintable(QString::number(r.right())));
            QCOMPARE(r.height(), h);
            QCOMPARE(z->zelle(i)->cellFont().pointSizeF(), schrift);
        }
        // The cell further right lies in front where they overlap.
        QPoint p;
        // The point is 20 twips right of cell 1's left edge. In the Mgl rows it also lies inside
        // cell 0, as 3005 does against the design right edge of 3255, so only the stacking order
        // makes cell 1 the hit.
        QWidget* vorn = zielBei(z.get(), links[1] + 20, &p);
        QCOMPARE(vorn, static_cast<QWidget*>(z->zelle(1)));
    }

    void neueZeilen() {
        MglZeile m;
        // A new membership row starts disabled, unlike a start-right row; maus enables it first
        // and gesperrt relies on it.
        QVERIFY(!m.Enabled());
        QCOMPARE(m.Verein(), QString());
        QCOMPARE(m.BackColor(), 0xFFFFFF);
        QCOMPARE(m.ForeColor(), qint32(0x80000008u));
        QCOMPARE(m.BackStyle(), qint16(1));
        QCOMPARE(m.FontName(), QString("Arial"));
        StBZeile s;
        QVERIFY(s.Enabled());
        QCOMPARE(s.StBNr(), QString("1.60"));
        QCOMPARE(s.StBBez(), QString("Liegendkampf"));
    }

    // Writes go to every cell, reads come from the date (name) cell.
    void eigenschaften() {
        MglZeile m;
        m.setBackColor(0x00FF00);
        m.setForeColor(0x0000FF);
        m.setFontName("Times New Roman");
        m.setFontSize(12);
        m.setBackStyle(0);
        m.setEnabled(true);
        // BackStyle 0 must make every cell non-opaque, and enabling must reach each cell too.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m.zelle(i)->backColor(), 0x00FF00);
            QCOMPARE(m.zelle(i)->foreColor(), 0x0000FF);
            QCOMPARE(m.zelle(i)->cellFont().family(), QString("Times New Roman"));
            QVERIFY(!m.zelle(i)->isOpaque());
            QVERIFY(m.zelle(i)->isCellEnabled());
        }
        QCOMPARE(m.BackColor(), 0x00FF00);
        QCOMPARE(m.FontSize(), 12.0f);
        QCOMPARE(m.BackStyle(), qint16(0));
        // Only cell 3 is changed, yet BackColor follows it, so the read comes from that one cell.
        m.zelle(3)->setBackColor(0x123456);
        QCOMPARE(m.BackColor(), 0x123456);

        // Texts stay exactly as written; "&" is no access key.
        m.setMglNr(" A&B ");
        QCOMPARE(m.MglNr(), QString(" A&B "));
        // The member number is held in cell 2.
        QCOMPARE(m.zelle(2)->text(), QString(" A&B "));

        // The name is wider than cell 0 at its font, yet the text is not shortened and the full
        // name becomes the cell's tooltip.
        const QString lang = QStringLiteral("SchützengesellschaftEdelweißHinterdemberg");
        m.setVerein(lang);
        QCOMPARE(m.Verein(), lang);
        QCOMPARE(m.zelle(0)->toolTip(), lang);
        QVERIFY(QFontMetrics(m.zelle(0)->cellFont()).horizontalAdvance(lang) > m.zelle(0)->width());

        StBZeile s;
        s.setBackColor(0x00FF00);
        s.setStBBez("Luftgewehr");
        QCOMPARE(s.zelle(0)->backColor(), 0x00FF00);
        QCOMPARE(s.BackColor(), 0x00FF00);
        QCOMPARE(s.StBBez(), QString("Luftgewehr"));
        // A short designation sets no tooltip on cell 1.
        QCOMPARE(s.zelle(1)->toolTip(), QString());
    }

    // What a row raises for a click, a double click and a move over a cell
    // at x twips of its design size.
    void maus_data() {
        QTest::addColumn<bool>("mgl");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("was");
        QTest::addColumn<QString>("ereignisse");
        // For Mgl rows the x argument carries the 1-based cell number. At 3200, cell 0 (to 3255)
        // and cell 1 (from 2985) overlap and the right one wins, giving 2. At 3490, cells 1 and 2
        // overlap, giving 3.
        QTest::newRow("home mark") << true << 3200.0 << "klick"
                                   << "Down(1,2) Up(1,2) Click(2)";
        QTest::newRow("club") << true << 100.0 << "doppelt"
                              << "Down(1,1) Up(1,1) Click(1) DblClick(1) Up(1,1)";
        QTest::newRow("number over home mark") << true << 3490.0 << "klick"
                                               << "Down(1,3) Up(1,3) Click(3)";
        QTest::newRow("date, moved") << true << 5500.0 << "bewegt"
                                     << "Move(0,4)";
        // StB signals carry no cell number, and their Click and DblClick take no arguments.
        QTest::newRow("StB number") << false << 300.0 << "doppelt"
                                    << "Down(1) Up(1) Click DblClick Up(1)";
        QTest::newRow("StB name, moved") << false << 2000.0 << "bewegt"
                                         << "Move(0)";
    }
    void maus() {
        QFETCH(bool, mgl);
        QFETCH(double, x);
        QFETCH(QString, was);
        QFETCH(QString, ereignisse);
        std::unique_ptr<EreignisZeile> z;
        QStringList log;
        // Returns one logging slot per signal name: the Mgl format logs the button and the x
        // argument, the StB format the button only.
        auto maus = [&log, mgl](const char* name) {
            return [&log, name, mgl](qint16 b, qint16, float x, float) {
                log << (mgl ? QStringLiteral("%1(%2,%3)").arg(name).arg(b).arg(x)
                            : QStringLiteral("%1(%2)").arg(name).arg(b));
            };
        };
        if (mgl) {
            auto* m = new MglZeile;
            z.reset(m);
            connect(m, &MglZeile::Click, [&log](qint16& s) { log << QString("Click(%1)").arg(s); });
            connect(m, &MglZeile::DblClick,
                    [&log](qint16& s) { log << QString("DblClick(%1)").arg(s); });
        } else {
            auto* s = new StBZeile;
            z.reset(s);
            connect(s, &StBZeile::Click, [&log] { log << "Click"; });
            connect(s, &StBZeile::DblClick, [&log] { log << "DblClick"; });
        }
        connect(z.get(), &ZeilenSteuerung::MouseDown, maus("Down"));
        connect(z.get(), &EreignisZeile::MouseUp, maus("Up"));
        connect(z.get(), &EreignisZeile::MouseMove, maus("Move"));
        z->setEnabled(true);
        z->show();
        QPoint p;
        QWidget* ziel = zielBei(z.get(), x, &p);
        // The point must land on a cell, not on the row's own area.
        QVERIFY(ziel != z.get());
        if (was == "bewegt") {
            sende(ziel, QEvent::MouseMove, Qt::NoButton, p, Qt::NoButton);
        } else {
            sende(ziel, QEvent::MouseButtonPress, Qt::LeftButton, p, Qt::LeftButton);
            sende(ziel, QEvent::MouseButtonRelease, Qt::LeftButton, p, Qt::NoButton);
        }
        // A double click follows Qt's real sequence, a DblClick event in place of the second press
        // and then its release, so no second Down is logged.
        if (was == "doppelt") {
            sende(ziel, QEvent::MouseButtonDblClick, Qt::LeftButton, p, Qt::LeftButton);
            sende(ziel, QEvent::MouseButtonRelease, Qt::LeftButton, p, Qt::NoButton);
        }
        QCOMPARE(log.join(' '), ereignisse);
    }

    // A disabled row raises nothing for the mouse.
    void gesperrt() {
        MglZeile m;
        m.show();
        int klicks = 0;
        connect(&m, &MglZeile::Click, [&](qint16&) { ++klicks; });
        // The row is left as constructed, hence disabled.
        QTest::mouseClick(m.zelle(1), Qt::LeftButton);
        QCOMPARE(klicks, 0);
    }

    // A key code set to 0 by the host swallows the key: no character follows.
    void tasten() {
        StBZeile s;
        s.show();
        QStringList log;
        bool schlucken = false;
        // k is a reference: setting it to 0 in the slot is what suppresses KeyPress, while KeyUp
        // still arrives with the original code.
        connect(&s, &EreignisZeile::KeyDown, [&](qint16& k, qint16&) {
            log << QString("Down(%1)").arg(k);
            if (schlucken) k = 0;
        });
        connect(&s, &EreignisZeile::KeyPress,
                [&](qint16& a) { log << QString("Press(%1)").arg(a); });
        connect(&s, &EreignisZeile::KeyUp,
                [&](qint16& k, qint16&) { log << QString("Up(%1)").arg(k); });
        QTest::keyClick(&s, Qt::Key_A);
        schlucken = true;
        QTest::keyClick(&s, Qt::Key_B);
        // 65 is the key code of A; 97 is the lowercase character it types.
        QCOMPARE(log.join(' '), "Down(65) Press(97) Up(65) Down(66) Up(66)");
    }
};

QTEST_MAIN(TstMglZeilen)
#include "tst_mglzeilen.moc"
