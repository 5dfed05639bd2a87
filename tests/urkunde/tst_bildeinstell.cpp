// The picture properties dialog and the picture commands of the designer.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "layout/designer/fenster/ZelBildEinstell.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// Loads the designer and replaces the global field list with the fixture's page as element 0 and
// the given field as element 1, then draws and shows it. Because of that order, tests select the
// field under test with AktFeld = 1.
ZelUrkunde* designer(const LayoutFeld& feld) {
    ZelUrkunde* w = ZelUrkunde::laden();
    ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
    ZelModul::LayoutFelder.push_back(feld);
    w->SeiteAusgeben();
    w->show();
    return w;
}

// Searches the top-level widgets for a visible picture properties dialog and returns nullptr when
// none is open, which lets cleanup call it unconditionally.
ZelBildEinstell* dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ZelBildEinstell*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Writes a solid blue RGB32 picture of w by h pixels into the fixture's folder and returns its
// path. The preview and the width-to-height ratio the dialog derives come from this real file.
QString bild(const LayoutFixture& f, const QString& name, int w, int h) {
    QImage b(w, h, QImage::Format_RGB32);
    b.fill(Qt::blue);
    b.save(f.pfad(name));
    return f.pfad(name);
}

}  // namespace

class TestBildEinstell : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        ZelModul::ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR");
        // The German locale gives the decimal comma that the expected texts such as "5,29" rely
        // on.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void cleanup() {
        if (ZelBildEinstell* d = dialog()) d->close();
        if (ZelUrkunde* w = ZelUrkunde::geladen()) w->close();
        // Delivers pending deferred deletions, so objects scheduled with deleteLater are gone
        // before the next test loads a designer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void okSchreibtUndMarkiert() {
        LayoutFixture f;
        const QString datei = bild(f, QStringLiteral("a.png"), 300, 150);
        ZelUrkunde* w = designer(LayoutFixture::bild(datei, 3000, 2000));
        w->modell.AktFeld = 1;
        // Cleared first, so the check after OK shows that the dialog set it.
        w->modell.Geaendert = false;
        w->eintrag(QStringLiteral("MenüBildEinst"))->trigger();
        ZelBildEinstell* d = dialog();
        QVERIFY(d);
        // While the dialog is open the designer window stays disabled; OK or Cancel enables it
        // again.
        QVERIFY(!w->isEnabled());
        QCOMPARE(d->windowTitle(), QStringLiteral("Bildeigenschaften"));
        QCOMPARE(d->AnzDatNam->text(), datei);
        QCOMPARE(d->AnzMaß[0]->text(), QStringLiteral("cm"));
        // The field is 3000 twips wide, and 3000 / 567 twips per centimetre gives 5,29 cm.
        QCOMPARE(d->EinBreite->text(), QStringLiteral("5,29"));
        QVERIFY(d->EinBreite->isEnabled());
        QVERIFY(d->AnzBild->pixmap().isNull() == false);
        d->ChkProp->click();
        QVERIFY(d->einstellung().Proportional);
        // Enter shows the derived side.
        d->setTwipsProPixel(15, 15);
        d->EinBreite->setFocus();
        d->EinBreite->setText(QStringLiteral("10"));
        QTest::keyClick(d->EinBreite, Qt::Key_Return);
        QCOMPARE(d->EinHöhe->text(), QStringLiteral("5,00"));
        d->CmdOK->click();
        QVERIFY(w->isEnabled());
        QVERIFY(w->modell.Geaendert);
        // OK stores the width in twips in FontSize (10 × 567 = 5670), the height in ForeColor (5 ×
        // 567 = 2835) and the proportional switch in FontBold.
        QCOMPARE(ZelModul::LayoutFelder[1].FontSize, 5670);
        QCOMPARE(ZelModul::LayoutFelder[1].ForeColor, 2835);
        QVERIFY(ZelModul::LayoutFelder[1].FontBold);
    }

    void abbruchUndDateiwahl() {
        LayoutFixture f;
        const QString datei = bild(f, QStringLiteral("a.png"), 30, 30);
        ZelUrkunde* w = designer(LayoutFixture::bild(datei, 3000, 2000));
        w->modell.AktFeld = 1;
        w->modell.Geaendert = false;
        // The file chooser's proposed name is built from this folder.
        ZelModul::GrafikPfad = f.pfad(QStringLiteral("grafik/"));
        w->eintrag(QStringLiteral("MenüBildEinst"))->trigger();
        ZelBildEinstell* d = dialog();
        QVERIFY(d);
        // Cancelled: no message, empty preview, the path kept.
        f.dialoge.answerOpenFile(QString());
        d->AnzDatNam_DblClick();
        QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Bild laden"));
        QCOMPARE(f.dialoge.asked().at(0).proposedName, ZelModul::GrafikPfad + "*.jpg");
        QVERIFY(d->AnzBild->pixmap().isNull());
        // After a cancel the preview is cleared and the width box is disabled, but the setting
        // keeps the old file.
        QCOMPARE(d->einstellung().BildDatei, datei);
        QVERIFY(!d->EinBreite->isEnabled());
        // A file that is no picture: the message, its name shown.
        const QString kein = f.pfad(QStringLiteral("kein.jpg"));
        QFile t(kein);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("x");
        t.close();
        // The file chooser is asked first and the message second, so in the dialog log the error
        // message is entry 2, after entries 0 and 1 for the two choosers.
        f.dialoge.answerOpenFile(kein).answerMessage(ui::Answer::Ok);
        d->AnzDatNam_DblClick();
        QCOMPARE(f.dialoge.asked().at(2).title, QStringLiteral("Zelvon - Bildfehler"));
        QCOMPARE(d->AnzDatNam->text(), kein);
        QVERIFY(d->AnzBild->pixmap().isNull());
        // Cancel discards every change: the field's Font still holds the original picture path and
        // the layout stays unchanged.
        d->CmdAbbruch->click();
        QVERIFY(w->isEnabled());
        QCOMPARE(ZelModul::LayoutFelder[1].Font, datei);
        QVERIFY(!w->modell.Geaendert);
    }

    void passbildGebunden() {
        LayoutFixture f;
        // The named file is never written, so there is no picture to preview.
        LayoutFeld foto = LayoutFixture::bild(f.pfad(QStringLiteral("NoPassBild.bmp")), 1500, 2000);
        // With Bindung 61 the dialog locks the file name but keeps the size editable.
        foto.Bindung = 61;
        ZelUrkunde* w = designer(foto);
        w->modell.AktFeld = 1;
        w->eintrag(QStringLiteral("MenüBildEinst"))->trigger();
        ZelBildEinstell* d = dialog();
        QVERIFY(d);
        QVERIFY(!d->AnzDatNam->isEnabled());
        QVERIFY(d->EinBreite->isEnabled());
        QVERIFY(d->AnzBild->pixmap().isNull());
        d->close();
        QVERIFY(w->isEnabled());
    }

    void schalterImMenue() {
        LayoutFixture f;
        ZelUrkunde* w = designer(LayoutFixture::bild(QString(), 1000, 1000));
        w->modell.AktFeld = 1;
        // Sets the menu state for the selected picture field before its switches are triggered.
        w->MenueStatusSetzen();
        w->eintrag(QStringLiteral("MenüBildTransp"))->trigger();
        // Transparency toggles FontItalic and its menu check mark; the proportional entry toggles
        // FontBold.
        QVERIFY(ZelModul::LayoutFelder[1].FontItalic);
        QVERIFY(w->eintrag(QStringLiteral("MenüBildTransp"))->isChecked());
        w->eintrag(QStringLiteral("MenüBildProp"))->trigger();
        QVERIFY(ZelModul::LayoutFelder[1].FontBold);
        QVERIFY(w->modell.Geaendert);
    }
};

QTEST_MAIN(TestBildEinstell)
#include "tst_bildeinstell.moc"
