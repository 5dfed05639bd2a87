/*
 * Tests the list row widgets through their common ZeilenSteuerung interface: how a row lays out
 * its three cells after Move or resize, how cell text is shown and read back, single-line drawing,
 * the bold active column, mouse, key and enabled behaviour, and colours and fonts. neueZeile
 * builds a row for an Art. schreiben and lesen map cell index 0–2 onto each kind's text
 * properties, so one test can cover every kind. Protokoll connects to a row's signals and turns
 * them into one space-joined string that the tests compare with expected text. Each *_data slot
 * fills a Qt Test table, and its partner slot fetches the columns and runs once per row of that
 * table.
 */
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "ZeilenMaus.h"
#include "lists/NamenZeile.h"
#include "lists/Sl_Zeile.h"
#include "lists/Su_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/ui/Twips.h"

using Art = ZeilenSteuerung::Art;
// Registers Art with the meta-type system; without it Art could not be a QTest::addColumn type or
// be read back with QFETCH.
Q_DECLARE_METATYPE(Art)

namespace {

// Returns an owned, unshown row of the given kind. Namen, Mgl and StB all fall through the switch,
// so asking for a membership kind yields a NamenZeile.
std::unique_ptr<ZeilenSteuerung> neueZeile(Art art) {
    switch (art) {
        case Art::Vl:
            return std::make_unique<Vl_Zeile>();
        case Art::Sl:
            return std::make_unique<Sl_Zeile>();
        case Art::Su:
            return std::make_unique<Su_Zeile>();
        case Art::Namen:
        case Art::Mgl:  // the membership rows are tested with their window
        case Art::StB:
            break;
    }
    // Reached for Namen, Mgl and StB alike.
    return std::make_unique<NamenZeile>();
}

// The text properties of every kind, by cell index.
void schreiben(ZeilenSteuerung* z, int i, const QString& v) {
    // Picks the kind by dynamic_cast. Index 0 and 1 select the first two properties, and any other
    // index writes the third. A row of none of these kinds is left untouched.
    if (auto* r = dynamic_cast<Vl_Zeile*>(z))
        i == 0 ? r->setVL_Nummer(v) : i == 1 ? r->setVl_Ort(v) : r->setVl_Verein(v);
    else if (auto* r = dynamic_cast<Sl_Zeile*>(z))
        i == 0 ? r->setSl_MglNr(v) : i == 1 ? r->setSl_Name(v) : r->setSl_Gebu(v);
    else if (auto* r = dynamic_cast<Su_Zeile*>(z))
        i == 0 ? r->setS_Verein(v) : i == 1 ? r->setS_Name(v) : r->setS_Vorname(v);
    else if (auto* r = dynamic_cast<NamenZeile*>(z))
        i == 0 ? r->setF_Name(v) : i == 1 ? r->setF_VorName(v) : r->setF_GebDat(v);
}

// Mirrors schreiben: the same cast order and the same index mapping, with any index other than 0
// or 1 reading the third property.
QString lesen(ZeilenSteuerung* z, int i) {
    if (auto* r = dynamic_cast<Vl_Zeile*>(z))
        return i == 0 ? r->VL_Nummer() : i == 1 ? r->Vl_Ort() : r->Vl_Verein();
    if (auto* r = dynamic_cast<Sl_Zeile*>(z))
        return i == 0 ? r->Sl_MglNr() : i == 1 ? r->Sl_Name() : r->Sl_Gebu();
    if (auto* r = dynamic_cast<Su_Zeile*>(z))
        return i == 0 ? r->S_Verein() : i == 1 ? r->S_Name() : r->S_Vorname();
    auto* r = dynamic_cast<NamenZeile*>(z);
    return i == 0 ? r->F_Name() : i == 1 ? r->F_VorName() : r->F_GebDat();
}

// Writes every event a row raises as one line, X as a column for the rows
// that report columns.
struct Protokoll {
    // One entry per signal, in the order the row emitted them.
    QStringList zeilen;
    // Click, DblClick and MouseDown are connected for every row, while up, move and key signals
    // are connected only when the row is a SpaltenZeile. So the other rows can log at most
    // "Down(b,s)", "Click" and "DblClick". The lambdas capture this without a context object, so
    // the Protokoll must outlive any signal the row still emits.
    explicit Protokoll(ZeilenSteuerung* z) {
        const bool spalten = qobject_cast<SpaltenZeile*>(z) != nullptr;
        // Builds a slot that logs the given name with button and shift state, plus x for
        // column-reporting rows (e.g. "Down(1,0,2)"); y is ignored.
        auto maus = [this, spalten](const char* name) {
            return [this, name, spalten](qint16 b, qint16 s, float x, float) {
                zeilen << (spalten ? QStringLiteral("%1(%2,%3,%4)").arg(name).arg(b).arg(s).arg(x)
                                   : QStringLiteral("%1(%2,%3)").arg(name).arg(b).arg(s));
            };
        };
        QObject::connect(z, &ZeilenSteuerung::Click, [this] { zeilen << "Click"; });
        QObject::connect(z, &ZeilenSteuerung::DblClick, [this] { zeilen << "DblClick"; });
        QObject::connect(z, &ZeilenSteuerung::MouseDown, maus("Down"));
        if (auto* s = qobject_cast<SpaltenZeile*>(z)) {
            QObject::connect(s, &SpaltenZeile::MouseUp, maus("Up"));
            QObject::connect(s, &SpaltenZeile::MouseMove, maus("Move"));
            QObject::connect(s, &SpaltenZeile::KeyDown, [this](qint16 k, qint16 sh) {
                zeilen << QStringLiteral("KeyDown(%1,%2)").arg(k).arg(sh);
            });
            QObject::connect(s, &SpaltenZeile::KeyPress,
                             [this](qint16 a) { zeilen << QStringLiteral("KeyPress(%1)").arg(a); });
            QObject::connect(s, &SpaltenZeile::KeyUp, [this](qint16 k, qint16 sh) {
                zeilen << QStringLiteral("KeyUp(%1,%2)").arg(k).arg(sh);
            });
        }
    }
    // Single blanks between entries; an empty log gives an empty string, which the tests compare
    // against "" or QString().
    QString text() const { return zeilen.join(' '); }
};

}  // namespace

// Qt Test class; each private slot is one test, and a slot named X_data supplies the table for
// slot X.
class TstZeilen : public QObject {
    Q_OBJECT
  private slots:
    // Each row calls Move(120, 240, w, h) and gives the resulting twips size, the cells' left
    // edges and widths, the cell height and the three font sizes.
    void anordnung_data() {
        QTest::addColumn<Art>("art");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QSizeF>("groesse");  // the row's size afterwards
        QTest::addColumn<QList<double>>("links");
        QTest::addColumn<QList<double>>("breiten");
        QTest::addColumn<double>("zellHoehe");
        QTest::addColumn<QList<double>>("schrift");
        using L = QList<double>;
        // Against "Vl design" (8055 x 375), lefts and widths double exactly (1080 → 2160, 2535 →
        // 5070). The font doubles to 22 only because both width and height doubled.
        QTest::newRow("Vl double size")
            << Art::Vl << 16110.0 << 750.0 << QSizeF(16110, 750) << L{0, 2160, 7440}
            << L{5070, 7470, 8670} << 750.0 << L{22, 22, 22};
        // Doubling only the width leaves the font at 11, as doubling only the height does below,
        // so the font follows the smaller of the two scale factors.
        QTest::newRow("Vl double width")
            << Art::Vl << 16110.0 << 375.0 << QSizeF(16110, 375) << L{0, 2160, 7440}
            << L{5070, 7470, 8670} << 375.0 << L{11, 11, 11};
        QTest::newRow("Vl design")
            << Art::Vl << 8055.0 << 375.0 << QSizeF(8055, 375) << L{0, 1080, 3720}
            << L{2535, 3735, 4335} << 375.0 << L{11, 11, 11};
        QTest::newRow("Vl double height")
            << Art::Vl << 8055.0 << 750.0 << QSizeF(8055, 750) << L{0, 1080, 3720}
            << L{2535, 3735, 4335} << 750.0 << L{11, 11, 11};
        // Below one point the size is refused: the cells keep 11 from creation.
        QTest::newRow("Vl too narrow for a font")
            << Art::Vl << 300.0 << 375.0 << QSizeF(300, 375) << L{0, 40.22, 138.55}
            << L{94.41, 139.11, 161.45} << 375.0 << L{11, 11, 11};
        // Sl layout scales with width. At 6255 wide the left 4080 becomes 4080 × 6255 / 12450 ≈
        // 2049.8, a fraction, which is why anordnung compares with a tolerance.
        QTest::newRow("Sl double size")
            << Art::Sl << 12450.0 << 750.0 << QSizeF(12450, 750) << L{0, 4080, 9780}
            << L{4125, 7950, 2670} << 750.0 << L{22, 22, 22};
        QTest::newRow("Sl main window")
            << Art::Sl << 6255.0 << 375.0 << QSizeF(6255, 375) << L{0, 2049.8, 4913.57}
            << L{2079.9, 3994.16, 1341.43} << 375.0 << L{11, 11, 11};
        // The row refuses the requested 12000 x 500 and keeps 10340 x 375, and its cells keep
        // their own layout.
        QTest::newRow("Su fixed size")
            << Art::Su << 12000.0 << 500.0 << QSizeF(10340, 375) << L{0, 4800, 7800}
            << L{5295, 3015, 2535} << 375.0 << L{12, 12, 12};
        // The first cell's font stays at 10 while the others stay at 12, both when height and when
        // width is the limiting dimension.
        QTest::newRow("Namen height limits font")
            << Art::Namen << 14670.0 << 255.0 << QSizeF(14670, 255) << L{0, 5280, 10560}
            << L{5550, 5550, 4110} << 255.0 << L{10, 12, 12};
        QTest::newRow("Namen width limits font")
            << Art::Namen << 7335.0 << 510.0 << QSizeF(7335, 510) << L{0, 2640, 5280}
            << L{2775, 2775, 2055} << 510.0 << L{10, 12, 12};
    }
    // Checks the twips size, the widget's pixel size derived from it, and each cell's rectangle
    // and font. The row is never shown, so the layout comes from Move alone.
    void anordnung() {
        QFETCH(Art, art);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QSizeF, groesse);
        QFETCH(QList<double>, links);
        QFETCH(QList<double>, breiten);
        QFETCH(double, zellHoehe);
        QFETCH(QList<double>, schrift);
        auto z = neueZeile(art);
        z->Move(120, 240, w, h);
        QCOMPARE(QSizeF(z->Width(), z->Height()), groesse);
        // The widget's own pixel size must equal the twips size converted per axis, keeping twips
        // and pixel views consistent.
        QCOMPARE(z->size(),
                 QSize(ui::twipsToPixelsX(groesse.width()), ui::twipsToPixelsY(groesse.height())));
        for (int i = 0; i < 3; ++i) {
            const QRectF r = z->zelle(i)->twipsRect();
            // Scaled positions can be fractional (e.g. 40.22), so left and width are compared
            // within 0.05 twips. The failure message prints the actual value.
            QVERIFY2(qAbs(r.left() - links[i]) < 0.05, qPrintable(QString::number(r.left())));
            QVERIFY2(qAbs(r.width() - breiten[i]) < 0.05, qPrintable(QString::number(r.width())));
            QCOMPARE(r.top(), 0.0);
            QCOMPARE(r.height(), zellHoehe);
            QCOMPARE(z->zelle(i)->cellFont().pointSizeF(), schrift[i]);
        }
    }

    // A host that sizes the row in pixels gets the same layout.
    void pixelGroesse() {
        // Sizing in pixels to the converted twips of "Vl double size" must reach the same 22 pt
        // font as Move does.
        Vl_Zeile vl;
        vl.show();
        vl.resize(ui::twipsToPixelsX(16110), ui::twipsToPixelsY(750));
        // Width() is derived back from the pixel width rather than kept from the request.
        QCOMPARE(vl.Width(), ui::pixelsToTwipsX(vl.width()));
        QCOMPARE(vl.zelle(0)->cellFont().pointSizeF(), 22.0);
        // The fixed-size row ignores an 800 x 40 pixel resize and still reports 10340 x 375.
        Su_Zeile su;
        su.show();
        su.resize(800, 40);
        QCOMPARE(QSizeF(su.Width(), su.Height()), QSizeF(10340, 375));
    }

    // wert is written through the property, gezeigt is what the cell displays and gelesen is what
    // the getter returns.
    void texte_data() {
        QTest::addColumn<Art>("art");
        QTest::addColumn<int>("zelle");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<QString>("gelesen");
        // Vl and Sl cells display the value behind one leading blank. The getter strips blanks
        // from both ends, so "  Ort  " shows as "   Ort  " and reads back "Ort".
        QTest::newRow("Vl number") << Art::Vl << 0 << "123"
                                   << " 123"
                                   << "123";
        QTest::newRow("Vl blanks around") << Art::Vl << 1 << "  Ort  "
                                          << "   Ort  "
                                          << "Ort";
        // A single blank shows as two blanks but reads back empty, the same as an empty value.
        QTest::newRow("Vl single blank") << Art::Vl << 2 << " "
                                         << "  "
                                         << "";
        QTest::newRow("Vl empty") << Art::Vl << 2 << ""
                                  << " "
                                  << "";
        // Only blanks are stripped: the leading tab survives and only the trailing blank goes.
        QTest::newRow("Vl tab stays") << Art::Vl << 2 << "\tA "
                                      << " \tA "
                                      << "\tA";
        QTest::newRow("Sl date") << Art::Sl << 2 << "01.02.1990"
                                 << " 01.02.1990"
                                 << "01.02.1990";
        // Su and Namen rows show and return the value unchanged, blanks included.
        QTest::newRow("Su exact") << Art::Su << 1 << " Meier "
                                  << " Meier "
                                  << " Meier ";
        QTest::newRow("Namen exact") << Art::Namen << 0 << "  Jo "
                                     << "  Jo "
                                     << "  Jo ";
        // The ampersand is displayed literally, with no doubling.
        QTest::newRow("Namen ampersand") << Art::Namen << 2 << "A & B"
                                         << "A & B"
                                         << "A & B";
    }
    // After writing one cell, the two other cells must still have empty text, so each setter
    // touches only its own cell.
    void texte() {
        QFETCH(Art, art);
        QFETCH(int, zelle);
        QFETCH(QString, wert);
        QFETCH(QString, gezeigt);
        QFETCH(QString, gelesen);
        auto z = neueZeile(art);
        schreiben(z.get(), zelle, wert);
        QCOMPARE(z->zelle(zelle)->text(), gezeigt);
        QCOMPARE(lesen(z.get(), zelle), gelesen);
        for (int i = 0; i < 3; ++i)
            if (i != zelle) QCOMPARE(z->zelle(i)->text(), QString());
    }

    // A cell is one line, cut at its edge: what follows a blank stays on
    // the first line, and nothing is drawn below it, even in a cell tall
    // enough for two.
    void eineZeileJeZelle_data() {
        // The sizes are laid-out sizes from anordnung_data. The double-height Vl row is the case
        // that leaves room for a second line.
        QTest::addColumn<Art>("art");
        QTest::addColumn<int>("zelle");
        QTest::addColumn<QSizeF>("groesse");
        QTest::newRow("Sl name, main window") << Art::Sl << 1 << QSizeF(6255, 375);
        QTest::newRow("Vl club, design") << Art::Vl << 2 << QSizeF(8055, 375);
        QTest::newRow("Vl club, double height") << Art::Vl << 2 << QSizeF(8055, 750);
        QTest::newRow("Su name") << Art::Su << 1 << QSizeF(10340, 375);
        QTest::newRow("Namen first name") << Art::Namen << 1 << QSizeF(14670, 510);
    }
    // Renders the cell three times (first word only, first word plus a long second word, empty)
    // and compares pixel regions.
    void eineZeileJeZelle() {
        QFETCH(Art, art);
        QFETCH(int, zelle);
        QFETCH(QSizeF, groesse);
        auto z = neueZeile(art);
        // Lays the row out at the row's size first so the cell has its real pixel size before
        // grabbing.
        z->Move(0, 0, groesse.width(), groesse.height());
        ZeilenZelle* c = z->zelle(zelle);
        // Each call writes the text through the row's property and grabs the cell. c stays the
        // same cell object across all three calls.
        const auto bild = [&](const QString& text) {
            schreiben(z.get(), zelle, text);
            return c->grab().toImage();
        };
        // The second word alone is wider than the cell.
        const QImage erstesWort = bild(QStringLiteral("Schmidt"));
        const QImage beide = bild(QStringLiteral("Schmidt ") + QString(60, u'W'));
        const QImage leer = bild(QString());
        // One text line in pixels plus one pixel, taken from the cell's current font.
        const int zeile = 1 + QFontMetrics(c->cellFont()).height();
        // The first line shows more than the first word.
        QVERIFY(erstesWort.copy(0, 0, c->width(), zeile) != beide.copy(0, 0, c->width(), zeile));
        // Below it, only the empty cell.
        if (zeile < c->height()) {
            const QRect unten(0, zeile, c->width(), c->height() - zeile);
            QCOMPARE(beide.copy(unten), leer.copy(unten));
        }
    }

    // Sp_Aktiv(i) makes cell i the only bold cell. An index outside 0–2 (3 or -1) clears all bold,
    // even after a column was active.
    void spAktiv() {
        Sl_Zeile sl;
        auto fett = [&sl] {
            QString s;
            for (int i = 0; i < 3; ++i) s += sl.zelle(i)->cellFont().bold() ? '1' : '0';
            return s;
        };
        sl.Sp_Aktiv(1);
        QCOMPARE(fett(), "010");
        sl.Sp_Aktiv(0);
        QCOMPARE(fett(), "100");
        sl.Sp_Aktiv(2);
        QCOMPARE(fett(), "001");
        sl.Sp_Aktiv(3);
        QCOMPARE(fett(), "000");
        sl.Sp_Aktiv(2);
        sl.Sp_Aktiv(-1);
        QCOMPARE(fett(), "000");
        // The face changes, the weight stays.
        sl.Sp_Aktiv(1);
        // Changing the face on the row reaches the cells without resetting the bold of the active
        // column.
        sl.setFontName("Times New Roman");
        QCOMPARE(sl.zelle(1)->cellFont().family(), QString("Times New Roman"));
        QCOMPARE(fett(), "010");
    }

    // Which cell gets the mouse at x (twips from the row's left edge at its
    // designed size), and what the row raises for each kind of click.
    void maus_data() {
        // Each row gives the click position, the click kind, the object name of the cell expected
        // at that position, and the expected signal log.
        QTest::addColumn<Art>("art");
        QTest::addColumn<double>("x");  // negative: the row's background
        QTest::addColumn<QString>("klick");
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("ereignisse");
        QTest::newRow("Vl number") << Art::Vl << 500.0 << "links"
                                   << "Vl_Anz_Nr"
                                   << "Down(1,0,0) Up(1,0,0) Click";
        // Cases named "A over B" put x where two cells overlap, so the expected object name
        // records which cell sits on top there.
        QTest::newRow("Vl place over number") << Art::Vl << 2000.0 << "links"
                                              << "VL_Anz_Ort"
                                              << "Down(1,0,1) Up(1,0,1) Click";
        QTest::newRow("Vl club over place") << Art::Vl << 4000.0 << "links"
                                            << "Vl_Anz_Verein"
                                            << "Down(1,0,2) Up(1,0,2) Click";
        // A right click still raises Click, while the middle button below raises Down and Up but
        // no Click.
        QTest::newRow("Vl right click") << Art::Vl << 500.0 << "rechts"
                                        << "Vl_Anz_Nr"
                                        << "Down(2,0,0) Up(2,0,0) Click";
        QTest::newRow("Vl middle") << Art::Vl << 500.0 << "mitte"
                                   << "Vl_Anz_Nr"
                                   << "Down(4,0,0) Up(4,0,0)";
        QTest::newRow("Vl shift") << Art::Vl << 500.0 << "shift"
                                  << "Vl_Anz_Nr"
                                  << "Down(1,1,0) Up(1,1,0) Click";
        // A double click logs a second Up after DblClick but no second Down.
        QTest::newRow("Vl double") << Art::Vl << 7000.0 << "doppelt"
                                   << "Vl_Anz_Verein"
                                   << "Down(1,0,2) Up(1,0,2) Click DblClick Up(1,0,2)";
        // On the row's own background the Vl row reports column 4 and still logs the whole
        // sequence.
        QTest::newRow("Vl background") << Art::Vl << -1.0 << "doppelt"
                                       << ""
                                       << "Down(1,0,4) Up(1,0,4) Click DblClick Up(1,0,4)";
        QTest::newRow("Sl number over name") << Art::Sl << 2060.0 << "links"
                                             << "Sl_Anz_MglNr"
                                             << "Down(1,0,0) Up(1,0,0) Click";
        QTest::newRow("Sl name") << Art::Sl << 3000.0 << "links"
                                 << "Sl_Anz_Name"
                                 << "Down(1,0,1) Up(1,0,1) Click";
        QTest::newRow("Sl birth date over name") << Art::Sl << 5500.0 << "rechts"
                                                 << "Sl_Anz_Gebu"
                                                 << "Down(2,0,2) Up(2,0,2) Click";
        // The Sl background reports column 3 and logs no Up.
        QTest::newRow("Sl background") << Art::Sl << -1.0 << "doppelt"
                                       << ""
                                       << "Down(1,0,3) Click DblClick";
        QTest::newRow("Su name over club") << Art::Su << 5000.0 << "doppelt"
                                           << "Ss_Name"
                                           << "Down(1,0) Click DblClick";
        QTest::newRow("Su right click") << Art::Su << 9000.0 << "rechts"
                                        << "Ss_Vorname"
                                        << "Down(2,0) Click";
        // Su and Namen rows raise nothing for clicks on their background.
        QTest::newRow("Su background") << Art::Su << -1.0 << "doppelt"
                                       << ""
                                       << "";
        QTest::newRow("Namen first name over name") << Art::Namen << 2700.0 << "links"
                                                    << "AVorname"
                                                    << "Down(1,0) Click";
        QTest::newRow("Namen background") << Art::Namen << -1.0 << "links"
                                          << ""
                                          << "";
    }
    // Locates the target, checks it is the expected cell, and only then attaches the log, so
    // locating leaves no trace in the log.
    void maus() {
        QFETCH(Art, art);
        QFETCH(double, x);
        QFETCH(QString, klick);
        QFETCH(QString, zelle);
        QFETCH(QString, ereignisse);
        auto z = neueZeile(art);
        // The row is explicitly enabled because the Su row starts disabled (see enabled).
        z->setEnabled(true);
        z->show();
        // p is the press point inside the target. zielBei replaces it with a point inside the cell
        // it finds, and background cases keep (2, 2) on the row itself.
        QPoint p(2, 2);
        QWidget* ziel = x < 0 ? z.get() : zielBei(z.get(), x, &p);
        QCOMPARE(x < 0 ? QString() : ziel->objectName(), zelle);

        Protokoll log(z.get());
        const Qt::MouseButton knopf = klick == "rechts"  ? Qt::RightButton
                                      : klick == "mitte" ? Qt::MiddleButton
                                                         : Qt::LeftButton;
        const Qt::KeyboardModifiers mod = klick == "shift" ? Qt::ShiftModifier : Qt::NoModifier;
        // The press carries the button as held; the release carries NoButton as the buttons still
        // down, the way Qt reports a release.
        sende(ziel, QEvent::MouseButtonPress, knopf, p, knopf, mod);
        sende(ziel, QEvent::MouseButtonRelease, knopf, p, Qt::NoButton, mod);
        // Follows Qt's real order for a double click: press, release, double-click, release. The
        // last two events are sent without the modifier.
        if (klick == "doppelt") {
            sende(ziel, QEvent::MouseButtonDblClick, knopf, p, knopf);
            sende(ziel, QEvent::MouseButtonRelease, knopf, p, Qt::NoButton);
        }
        QCOMPARE(log.text(), ereignisse);
    }

    // The search and found-names rows pass the mouse position in twips.
    void mausPosition() {
        // The pixel point (7, 5) inside cell 2 comes back as the same point converted to twips, so
        // the position is relative to the cell, not the row.
        NamenZeile nz;
        nz.show();
        float x = -1, y = -1;
        connect(&nz, &ZeilenSteuerung::MouseDown, [&](qint16, qint16, float mx, float my) {
            x = mx;
            y = my;
        });
        const QPoint p(7, 5);
        sende(nz.zelle(2), QEvent::MouseButtonPress, Qt::LeftButton, p, Qt::LeftButton);
        QCOMPARE(x, float(ui::pixelsToTwipsX(7)));
        QCOMPARE(y, float(ui::pixelsToTwipsY(5)));
    }

    // A click released outside the cell it began on is no click.
    void losgelassenDaneben() {
        // The release at y = 500 lies below the cell. Up is still raised, but Click is not.
        Vl_Zeile vl;
        vl.show();
        Protokoll log(&vl);
        ZeilenZelle* nr = vl.zelle(0);
        sende(nr, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 3), Qt::LeftButton);
        sende(nr, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(3, 500), Qt::NoButton);
        QCOMPARE(log.text(), "Down(1,0,0) Up(1,0,0)");
    }

    // A release whose press went elsewhere (the click that closed the
    // information window over the list) is no click.
    void losgelassenOhneDruck() {
        // A release with no preceding press on the row raises Up only.
        Vl_Zeile vl;
        vl.show();
        Protokoll log(&vl);
        ZeilenZelle* ort = vl.zelle(1);
        sende(ort, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(3, 3), Qt::NoButton);
        QCOMPARE(log.text(), "Up(1,0,1)");
    }

    // The tooltip is set before MouseMove is raised.
    void tooltips_data() {
        // Before each move the tooltip is preset to "alt", and tip is the tooltip seen inside the
        // MouseMove handler.
        QTest::addColumn<Art>("art");
        QTest::addColumn<int>("zelle");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("tip");
        // Number and place cells take the displayed text as tip. A written blank gives an empty
        // number tip, while an empty place shows " ".
        QTest::newRow("Vl number") << Art::Vl << 0 << "123"
                                   << " 123";
        QTest::newRow("Vl blank number") << Art::Vl << 0 << " "
                                         << "";
        QTest::newRow("Vl blank place") << Art::Vl << 1 << ""
                                        << " ";
        QTest::newRow("Vl club") << Art::Vl << 2 << "SV Eiche"
                                 << " SV Eiche";
        QTest::newRow("Sl number") << Art::Sl << 0 << "7"
                                   << " 7";
        QTest::newRow("Sl name") << Art::Sl << 1 << ""
                                 << " ";
        // Left as it was.
        QTest::newRow("Sl birth date") << Art::Sl << 2 << "01.01.1990"
                                       << "alt";
    }
    // Only SpaltenZeile rows raise MouseMove, so the table lists only Vl and Sl rows. s would be
    // null for any other kind.
    void tooltips() {
        QFETCH(Art, art);
        QFETCH(int, zelle);
        QFETCH(QString, wert);
        QFETCH(QString, tip);
        auto z = neueZeile(art);
        auto* s = qobject_cast<SpaltenZeile*>(z.get());
        z->show();
        schreiben(z.get(), zelle, wert);
        ZeilenZelle* c = z->zelle(zelle);
        c->setToolTip("alt");
        QString beimEreignis = "none";
        float spalte = -1;
        connect(s, &SpaltenZeile::MouseMove, [&](qint16, qint16, float x, float) {
            beimEreignis = c->toolTip();
            spalte = x;
        });
        // For these rows the x of MouseMove is the cell's column index, so it must equal zelle.
        sende(c, QEvent::MouseMove, Qt::NoButton, QPoint(3, 3), Qt::NoButton);
        QCOMPARE(spalte, float(zelle));
        QCOMPARE(beimEreignis, tip);
    }

    // Each row gives the Qt key, the event text and the expected log. The reported codes are the
    // row's own and do not always equal Qt's key value; Return, for example, is reported as 13.
    void tasten_data() {
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ereignisse");
        QTest::newRow("letter") << int(Qt::Key_A) << "a"
                                << "KeyDown(65,0) KeyPress(97) KeyUp(65,0)";
        QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << "ä"
                                << "KeyDown(222,0) KeyPress(228) KeyUp(222,0)";
        QTest::newRow("enter") << int(Qt::Key_Return) << "\r"
                               << "KeyDown(13,0) KeyPress(13) KeyUp(13,0)";
        // Keys with no text raise no KeyPress. Delete raises none either, despite carrying text.
        QTest::newRow("arrow") << int(Qt::Key_Down) << ""
                               << "KeyDown(40,0) KeyUp(40,0)";
        QTest::newRow("delete") << int(Qt::Key_Delete) << "\x7f"
                                << "KeyDown(46,0) KeyUp(46,0)";
    }
    // Events go straight to an unshown row. Sl_Zeile is a SpaltenZeile, so the log includes the
    // key signals.
    void tasten() {
        QFETCH(int, taste);
        QFETCH(QString, text);
        QFETCH(QString, ereignisse);
        Sl_Zeile sl;
        Protokoll log(&sl);
        QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, text);
        QKeyEvent los(QEvent::KeyRelease, taste, Qt::NoModifier, text);
        QApplication::sendEvent(&sl, &druck);
        QApplication::sendEvent(&sl, &los);
        QCOMPARE(log.text(), ereignisse);
    }

    // zellenAmAnfang is cell 1's enabled state at creation, and zellenNachAus is every cell's
    // state after the row is disabled. Su starts disabled with disabled cells, Sl cells follow the
    // row, and Vl, Namen and Su cells stay enabled after it.
    void enabled_data() {
        QTest::addColumn<Art>("art");
        QTest::addColumn<bool>("zellenAmAnfang");
        QTest::addColumn<bool>("zellenNachAus");
        QTest::newRow("Vl") << Art::Vl << true << true;
        QTest::newRow("Sl") << Art::Sl << true << false;
        QTest::newRow("Su") << Art::Su << false << true;
        QTest::newRow("Namen") << Art::Namen << true << true;
    }
    // However the cells end up, a disabled row must raise no mouse or key signal at all, so the
    // log stays empty.
    void enabled() {
        QFETCH(Art, art);
        QFETCH(bool, zellenAmAnfang);
        QFETCH(bool, zellenNachAus);
        auto z = neueZeile(art);
        QCOMPARE(z->Enabled(), art != Art::Su);
        QCOMPARE(z->zelle(1)->isCellEnabled(), zellenAmAnfang);
        z->setEnabled(false);
        QVERIFY(!z->Enabled());
        for (int i = 0; i < 3; ++i) QCOMPARE(z->zelle(i)->isCellEnabled(), zellenNachAus);
        // A disabled row takes no input.
        z->show();
        Protokoll log(z.get());
        sende(z->zelle(0), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2), Qt::LeftButton);
        sende(z->zelle(0), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2), Qt::NoButton);
        QKeyEvent taste(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(z.get(), &taste);
        QCOMPARE(log.text(), QString());
        // Re-enabling the row enables the cells again, checked here on cell 2.
        z->setEnabled(true);
        QVERIFY(z->Enabled());
        QVERIFY(z->zelle(2)->isCellEnabled());
    }

    // Defaults at creation, and which cell the getters read.
    void farbenUndSchrift_data() {
        // vorder and hinter are the defaults at creation. leseZelle is the one cell the row's
        // colour getters read from.
        QTest::addColumn<Art>("art");
        QTest::addColumn<qint32>("vorder");
        QTest::addColumn<qint32>("hinter");
        QTest::addColumn<int>("leseZelle");
        QTest::newRow("Vl") << Art::Vl << qint32(0x80000012u) << 0xFFFFFF << 0;
        QTest::newRow("Sl") << Art::Sl << qint32(0x80000012u) << 0xFFFFFF << 2;
        QTest::newRow("Su") << Art::Su << qint32(0x80000008u) << qint32(0x80000005u) << 1;
        QTest::newRow("Namen") << Art::Namen << qint32(0x80000008u) << qint32(0x80000005u) << 1;
    }
    // Row-level setters must reach all three cells. Colour getters then follow only the leseZelle
    // cell, so changing that cell alone changes what the row reports.
    void farbenUndSchrift() {
        QFETCH(Art, art);
        QFETCH(qint32, vorder);
        QFETCH(qint32, hinter);
        QFETCH(int, leseZelle);
        auto z = neueZeile(art);
        QCOMPARE(z->ForeColor(), vorder);
        QCOMPARE(z->BackColor(), hinter);
        z->setBackColor(0x00C0FFFF);
        z->setForeColor(0xFF);
        z->setFontName("Arial");
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(z->zelle(i)->backColor(), 0x00C0FFFF);
            QCOMPARE(z->zelle(i)->foreColor(), 0xFF);
            QCOMPARE(z->zelle(i)->cellFont().family(), QString("Arial"));
        }
        z->zelle(leseZelle)->setBackColor(1);
        z->zelle(leseZelle)->setForeColor(2);
        QCOMPARE(z->BackColor(), 1);
        QCOMPARE(z->ForeColor(), 2);
    }

    // The found-names row as the shooter editor sets it up.
    void namenSchrift() {
        // The font is set on the widget before Move. The layout then gives cell 0 the 10 pt of
        // anordnung, while FontSize still returns the widget's 9.75.
        NamenZeile nz;
        QFont f("Arial");
        f.setPointSizeF(9.75);
        nz.setFont(f);
        nz.Move(0, 0, 14670, 255);
        QCOMPARE(nz.zelle(0)->cellFont().pointSizeF(), 10.0);
        QCOMPARE(nz.FontSize(), 9.75f);
        // setFontSize overrides the layout's per-cell sizes with 9.75 in all three cells.
        nz.setFontSize(9.75f);
        for (int i = 0; i < 3; ++i) QCOMPARE(nz.zelle(i)->cellFont().pointSizeF(), 9.75);
        // FontName and Font follow cell 1, so a face set on that cell alone is what the row
        // reports.
        nz.zelle(1)->setFontName("Times New Roman");
        QCOMPARE(nz.FontName(), QString("Times New Roman"));
        QCOMPARE(nz.Font().family(), QString("Times New Roman"));
    }
};

// Generates the test program's main. Because the Q_OBJECT class is defined in this source, the
// .moc include that follows is needed for its meta-object code.
QTEST_MAIN(TstZeilen)
#include "tst_zeilen.moc"
