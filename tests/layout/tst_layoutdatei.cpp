/*
 * Tests of the layout file store. They cover the kind and binding tables, creating, saving and
 * reading layout files, and how a read answers each kind of file and which questions it asks. They
 * also check that a failing save leaves the file byte for byte, how old-format certificate files
 * are converted and backed up, and the heading text and default pages. Each test builds a
 * LayoutFixture and queues the dialog answers it expects before the call. It then checks the
 * returned flag, the questions asked, the fields in memory and the file bytes. The tests that need
 * two logins fork a child that changes user and reports through its exit code.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include "../Abbrechen.h"
#include "../Fifo.h"
#include "../Nobody.h"
#include "LayoutDateien.h"
#include "LayoutFixture.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/StandardSeite.h"
#include "platform/db/Connection.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Schema.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// This is the title of read and write error messages, which the tests check as the last question's
// title.
const QString LesenTitel = QStringLiteral("Kolvadinwerk");
const QString Hinweis = QStringLiteral("Zelvon - Hinweis");
const QString FalschesLayout = QStringLiteral("Die Datei enthält nicht das erforderliche Layout!");

// Flattens every question the scripted dialogs asked into "title|text", the form in which the
// lesen rows give their expected messages.
QStringList titelUndTexte(const ui::ScriptedDialogs& d) {
    QStringList l;
    for (const ui::Question& q : d.asked()) l << q.title + u'|' + q.text;
    return l;
}

}  // namespace

class TestLayoutDatei : public QObject {
    Q_OBJECT
  private slots:
    void tabellen();
    void anlegenSchreibenLesen();
    void lesen_data();
    void lesen();
    void schreibenVerliertNichts_data();
    void schreibenVerliertNichts();
    void neueDateiErsetztErstZumSchluss();
    void zweiNamenBleiben();
    void schriftgroessen_data();
    void schriftgroessen();
    void fremdeDateiOhneAcl();
    void nurLesendeAnmeldung();
    void konvertieren();
    void konvertierenUnterNeuemNamen_data();
    void konvertierenUnterNeuemNamen();
    void langerName_data();
    void langerName();
    void konvertierenLaesstQuelleBeiFehler_data();
    void konvertierenLaesstQuelleBeiFehler();
    void kopfText_data();
    void kopfText();
    void standardSeite();
};

// Kinds are numbered 1 to 12, and each names a table found in its group; 0 and 13 give null.
void TestLayoutDatei::tabellen() {
    for (int art = 1; art <= 12; ++art) {
        const LayoutArt* a = layoutArt(art);
        QVERIFY(a);
        QCOMPARE(a->nummer, art);
        QVERIFY(a->gruppe.contains(a->tabelle));
    }
    QVERIFY(!layoutArt(0) && !layoutArt(13));
    QCOMPARE(layoutArt(5)->name, QString("Adresse Schütze"));
    // There are 57 binding codes, yet numbers such as 17 and 40 have none, so the codes do not
    // form a dense range.
    QCOMPARE(bindungsCodes().size(), size_t(57));
    QCOMPARE(bindungsCode(13)->titel, QString("X. Platz/Kette 1. Pl."));
    QVERIFY(!bindungsCode(40) && !bindungsCode(17));
    // "keine" stores 0 in every menu but the protocol sheet's, which stores 80.
    QCOMPARE(bindungsMenue(BindungsMenue::Schuetze).first().code, 0);
    // The shooter menu is "keine" plus 19 codes.
    QCOMPARE(bindungsMenue(BindungsMenue::Schuetze).size(), 1 + 19);
    QCOMPARE(bindungsMenue(BindungsMenue::Protokoll).first().code, 80);
    QCOMPARE(bindungsMenue(BindungsMenue::UrkundeReduziert).size(), 17);
    // Code 13 is greyed out in the reduced certificate menu but not in the full one.
    QVERIFY(bindungAusgegraut(BindungsMenue::UrkundeReduziert, 13));
    QVERIFY(!bindungAusgegraut(BindungsMenue::Urkunde, 13));
    QCOMPARE(ankerArt(4).titel, QString("Zentrum-unten"));
    QCOMPARE(ankerArt(7).anker, qint16(1));
    QCOMPARE(ausrichtungTitel(3), QString("zentriert"));
}

void TestLayoutDatei::anlegenSchreibenLesen() {
    LayoutFixture fx;
    LayoutFeldListe felder = dreiTexte();
    // A picture of width 0 has no area, so the store drops it; the field after it must still be
    // written and read.
    felder.push_back(LayoutFixture::bild("/x.png", 0, 500));  // no area: dropped
    felder.push_back(LayoutFixture::text("danach"));
    const QString p = dateiMit(fx, "U.lay", 1, felder);
    QVERIFY(!p.isEmpty());
    // Saving records the file's folder, with a trailing slash, as the program's layout path.
    QCOMPARE(ZelModul::LayoutPfad, fx.ordner.path() + u'/');
    QVERIFY(!QFile::exists(fx.pfad("Kompdatei.lay")));

    {
        auto c = db::Connection::open(p, db::FileKind::Layout);
        // All three certificate tables exist with 12 columns, Typ being the first, although only
        // kind 1's table gets rows.
        for (const char* t : {"Einzelurkunde", "Mannschaftsurkunde", "Vereinsurkunde"}) {
            QVERIFY(c->hasTable(t));
            QCOMPARE(c->columns(t).size(), 12);
        }
        QCOMPARE(c->columns("Vereinsurkunde").first(), QString("Typ"));
        // There are five rows: the page and four fields, since the width-0 picture was dropped.
        QCOMPARE(c->scalar("SELECT count(*) FROM Einzelurkunde").toInt(), 5);
        QCOMPARE(c->scalar("SELECT count(*) FROM Mannschaftsurkunde").toInt(), 0);
        // The page row's Text holds the table's own name. Texts are stored with one space
        // appended: "Hallo" as "Hallo ", and the empty text as " ".
        QCOMPARE(c->scalar("SELECT Text FROM Einzelurkunde ORDER BY rowid").toString(),
                 QString("Einzelurkunde"));
        QCOMPARE(c->scalar("SELECT Text FROM Einzelurkunde WHERE rowid = 2").toString(),
                 QString("Hallo "));
        QCOMPARE(c->scalar("SELECT Text FROM Einzelurkunde WHERE rowid = 3").toString(),
                 QString(" "));
    }

    LayoutFeldListe gelesen;
    QString name = p;
    LeseFolgen folgen;
    // The table is found, so even with the question allowed nothing is asked, and "changed" is set
    // to false.
    QVERIFY(DateiLesen(name, 1, true, gelesen, &folgen));
    QCOMPARE(name, p);
    QVERIFY(folgen.tabelleGeoeffnet && !folgen.neuesLayout);
    QVERIFY(folgen.geaendertGesetzt && !folgen.geaendert);
    // The list holds five entries but the count is 4, so FeldAnzahlVon leaves out the page.
    QCOMPARE(FeldAnzahlVon(gelesen), qint16(4));
    // The read page's Text is the table name, so the expected page is adjusted to match. The
    // appended spaces are gone from the read texts.
    felder[0].Text = "Einzelurkunde";
    for (int i : {0, 1, 2, 3}) QCOMPARE(gelesen[size_t(i)], felder[size_t(i)]);
    // Index 4 is the field that followed the dropped picture.
    QCOMPARE(gelesen[4].Text, QString("danach"));
    QCOMPARE(fx.dialoge.asked().size(), 0);
}

// One row per way a read can go. The file: "A4" a kind-4 file, "A5" a
// kind-5 file, "U" a kind-1 file whose other tables are empty, "P" a
// protocol-sheet file holding only the portrait page, "Breite0" a kind-4
// file whose page has width 0, "Verein" a club database, "leer" no name.
void TestLayoutDatei::lesen_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("art");
    QTest::addColumn<bool>("uebernahme");
    QTest::addColumn<int>("antwort");  // 1 Yes, 2 No, 0 nothing asked
    QTest::addColumn<bool>("ergebnis");
    QTest::addColumn<QStringList>("meldungen");  // "title|text"
    QTest::addColumn<int>("feldAnzahl");         // -1: the layout before stays
    QTest::addColumn<int>("seitenTyp");
    QTest::addColumn<bool>("nameBleibt");
    QTest::addColumn<int>("geaendert");  // -1 not set, 0 False, 1 True

    const QStringList keine;
    // Only the start of the read error is fixed; the rest of the message names the cause.
    const QString leseFehler = LesenTitel + "|Fehler beim Lesen der Datei:\r\n";
    QTest::newRow("kind 4") << "A4" << 4 << false << 0 << true << keine << 2 << 9 << true << 0;
    QTest::newRow("width 0 is the printer's")
        << "Breite0" << 4 << false << 0 << true << keine << 2 << 9 << true << 0;
    // A kind-5 file read as kind 4 is refused with a notice. The name is cleared and a layout
    // holding only a page takes over.
    QTest::newRow("kind 5 read as 4")
        << "A5" << 4 << false << 0 << false << QStringList{Hinweis + u'|' + FalschesLayout} << 0
        << 9 << false << 0;
    // The kind-1 file's team certificate table is empty. Answering Yes keeps the layout in memory
    // (-1) and marks it changed. Answering No gives an empty layout whose page has Typ 0 and the
    // printer's width.
    QTest::newRow("empty certificate table, Yes")
        << "U" << 2 << true << 1 << true
        << QStringList{"Mannschaftsurkunde nicht vorhanden|Letztes Layout Übernehmen?"} << -1 << 9
        << true << 1;
    QTest::newRow("empty certificate table, No")
        << "U" << 2 << true << 2 << true
        << QStringList{"Mannschaftsurkunde nicht vorhanden|Letztes Layout Übernehmen?"} << 0 << 0
        << true << 0;
    // With no question allowed, the layout in memory stays and "changed" is left unset.
    QTest::newRow("empty certificate table, no question")
        << "U" << 2 << false << 0 << true << keine << -1 << 9 << true << -1;
    // Kind 9 on the protocol-sheet file finds its table empty and builds an empty layout on a
    // crosswise page.
    QTest::newRow("empty landscape table")
        << "P" << 9 << false << 0 << true << keine << 0 << 9 << true << -1;
    QTest::newRow("empty Layout table")
        << "leere4" << 4 << false << 0 << true << keine << -1 << 9 << true << -1;
    // Kind 4 on the protocol-sheet file brings two messages: first the read error, then the
    // wrong-layout notice.
    QTest::newRow("missing table")
        << "P" << 4 << false << 0 << false
        << QStringList{leseFehler, Hinweis + u'|' + FalschesLayout} << 0 << 9 << false << 0;
    QTest::newRow("club database")
        << "Verein" << 4 << false << 0 << false << QStringList{leseFehler} << 0 << 9 << false << 0;
    QTest::newRow("FIFO") << "FIFO" << 4 << false << 0 << false << QStringList{leseFehler} << 0 << 9
                          << false << 0;
    // A name made only of blanks is refused silently: nothing is asked, the name is kept and the
    // layout stays.
    QTest::newRow("blank name") << "leer" << 4 << false << 0 << false << keine << -1 << 9 << true
                                << -1;
}

void TestLayoutDatei::lesen() {
    QFETCH(QString, datei);
    QFETCH(int, art);
    QFETCH(bool, uebernahme);
    QFETCH(int, antwort);
    QFETCH(bool, ergebnis);
    QFETCH(QStringList, meldungen);
    QFETCH(int, feldAnzahl);
    QFETCH(int, seitenTyp);
    QFETCH(bool, nameBleibt);
    QFETCH(int, geaendert);

    LayoutFixture fx;
    LayoutFeldListe zwei{LayoutFixture::seite(), LayoutFixture::text("eins"),
                         LayoutFixture::text("zwei")};
    QString p;
    std::unique_ptr<Fifo> fifo;
    if (datei == "A4" || datei == "A5") {
        p = dateiMit(fx, datei + ".lay", datei == "A4" ? 4 : 5, zwei);
    } else if (datei == "Breite0") {
        // This page of width 0 must be read as having the printer's width.
        zwei[0].XPos = 0;
        p = dateiMit(fx, "B.lay", 4, zwei);
    } else if (datei == "U") {
        p = dateiMit(fx, "U.lay", 1, zwei);
    } else if (datei == "P") {
        // The "P" file is written as kind 8 and holds only the page.
        p = dateiMit(fx, "P.lay", 8, zwei);
    } else if (datei == "leere4") {
        p = fx.pfad("L.lay");
        QVERIFY(LayoutDateiAnlegen(p, 4));
    } else if (datei == "Verein") {
        p = fx.pfad("v.kol");
        db::Connection::create(p, db::FileKind::ClubDatabase)->close();
    } else if (datei == "FIFO") {
        p = fx.pfad("f.lay");
        // A FIFO under a layout name, which the read must reject without opening it.
        fifo = std::make_unique<Fifo>(p);
        QVERIFY(fifo->angelegt());
    } else {
        p = QStringLiteral("   ");
    }
    QVERIFY(!p.isEmpty());
    fx.drucker.setPaperSize(11);  // the printer as it is set: A5
    ZelModul::PapierFormat = 11;

    // The layout in memory before: one field on a page of its own.
    LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("vorher")};
    const LayoutFeldListe vorher = felder;
    // Answers are queued in the order the questions come: the Yes/No question first, then one Ok
    // for every message. Messages ending in "?" are questions and get no Ok.
    if (antwort) fx.dialoge.answerMessage(antwort == 1 ? ui::Answer::Yes : ui::Answer::No);
    for (const QString& m : meldungen)
        if (!m.endsWith("?")) fx.dialoge.answerMessage(ui::Answer::Ok);

    QString name = p;
    LeseFolgen folgen;
    QCOMPARE(DateiLesen(name, art, uebernahme, felder, &folgen), ergebnis);
    QCOMPARE(fx.dialoge.asked().size(), meldungen.size());
    const QStringList gefragt = titelUndTexte(fx.dialoge);
    // Only the start of each message is compared, since error texts go on with details.
    for (int i = 0; i < meldungen.size(); ++i)
        QVERIFY2(gefragt[i].startsWith(meldungen[i]), qPrintable(gefragt[i]));
    // A refused read clears the name and flags a new layout; every other row keeps both.
    QCOMPARE(name, nameBleibt ? p : QString());
    QCOMPARE(folgen.neuesLayout, !nameBleibt);
    // A feldAnzahl of -1 asks for the list to be exactly the one from before the read.
    if (feldAnzahl < 0)
        QCOMPARE(felder, vorher);
    else
        QCOMPARE(FeldAnzahlVon(felder), qint16(feldAnzahl));
    QCOMPARE(felder[0].Typ, qint16(seitenTyp));
    QCOMPARE(folgen.geaendertGesetzt, geaendert >= 0);
    if (geaendert >= 0) QCOMPARE(folgen.geaendert, geaendert == 1);

    // Pages built from the printer: A4 after "new" (the paper was set), the
    // printer's A5 after No, A4 crosswise for the empty landscape table.
    const QString zeile = QTest::currentDataTag();
    if (zeile == "width 0 is the printer's") {
        QCOMPARE(felder[0].XPos, 8391);  // A5 148 mm
        QCOMPARE(felder[0].YPos, 11906);
    }
    // The margins come from the recording printer: 360 at the sides and 240 at the top.
    if (!nameBleibt) {
        QCOMPARE(felder[0].XPos, 11906);
        QCOMPARE(felder[0].FontSize, 360);
        QCOMPARE(felder[0].Bindung, 240);
    }
    if (zeile == "empty certificate table, No") QCOMPARE(felder[0].XPos, 8391);
    if (zeile == "empty landscape table") {
        QCOMPARE(felder[0].XPos, 16838);
        QCOMPARE(felder[0].YPos, 11906);
        QCOMPARE(felder[0].Ausrichtung, qint16(1));
    }
    // Measuring a page never leaves the printer on another paper.
    QCOMPARE(fx.drucker.PaperSize(), 11);
    // A FIFO is told from its name alone: never opened, never replaced.
    if (fifo) {
        // The FIFO was never opened, its content is unchanged and no child process was left.
        QCOMPARE(fifo->geöffnet(), 0);
        QVERIFY(fifo->unverändert());
        QVERIFY(Fifo::keinKind());
    }
}

void TestLayoutDatei::schreibenVerliertNichts_data() {
    QTest::addColumn<QString>("fehler");
    QTest::addColumn<QString>("beschreibung");
    // Each row makes one save fail in a different way. beschreibung is the start of the text that
    // follows the write-error heading.
    QTest::newRow("255 characters") << "text"
                                    << "Feld 2: Der Text ist 255 Zeichen lang";
    QTest::newRow("top margin") << "oben"
                                << "Seite: Der obere Rand 40000 liegt nicht zwischen";
    QTest::newRow("binding") << "bindung"
                             << "Feld 1: Die Bindung -40000";
    // The hook throws at the step just before the new copy would replace the file.
    QTest::newRow("fault before the rename") << "umbenennen"
                                             << "simulierter Fehler";
    // Kind 4 is saved into a protocol-sheet file, which has no Layout table.
    QTest::newRow("table missing") << "tabelle"
                                   << "Die Tabelle \"Layout\"";
}

void TestLayoutDatei::schreibenVerliertNichts() {
    QFETCH(QString, fehler);
    QFETCH(QString, beschreibung);
    LayoutFixture fx;
    QString p = dateiMit(fx, "A.lay", 4, dreiTexte());
    // For this row the target is the kind-8 file, which lacks the Layout table.
    if (fehler == "tabelle") p = dateiMit(fx, "P.lay", 8, dreiTexte());
    QVERIFY(!p.isEmpty());
    // Cleared so the test can see that a failed save does not record the path.
    ZelModul::LayoutAusweis.clear();
    const QByteArray vorher = fx.inhalt(p);

    LayoutFeldListe neu = dreiTexte();
    // The message calls index 2 "Feld 2", so field numbers count the page as 0. Here 255
    // characters is one too many.
    if (fehler == "text") neu[2].Text = QString(255, u'x');
    // The page's Bindung is its top margin, reported as "Der obere Rand 40000".
    if (fehler == "oben") neu[0].Bindung = 40000;
    // The message calls index 1 "Feld 1".
    if (fehler == "bindung") neu[1].Bindung = -40000;
    if (fehler == "umbenennen")
        db::faultHook = [&](const char* stufe) {
            // The new copy is written and about to replace the file.
            if (QByteArray(stufe) == "replace-logs-removed")
                throw db::DbError(5, "simulierter Fehler");
        };
    // One Ok answers the single error message that each row shows.
    fx.dialoge.answerMessage(ui::Answer::Ok);
    const bool ok = LayoutSpeichern(p, 4, neu);
    // The hook is reset before any check, so a failing check cannot leave it set for the rows
    // after this one.
    db::faultHook = nullptr;
    QVERIFY(!ok);
    QCOMPARE(fx.dialoge.asked().last().title, LesenTitel);
    const QString text = fx.dialoge.messages().last();
    QVERIFY2(text.startsWith("Fehler beim Schreiben der Datei:\r\n" + beschreibung),
             qPrintable(text));
    // The file is byte for byte as before, and no Kompdatei.lay is left.
    QCOMPARE(fx.inhalt(p), vorher);
    QVERIFY(!QFile::exists(fx.pfad("Kompdatei.lay")));
    QVERIFY(ZelModul::LayoutAusweis.isEmpty());

    // 254 characters fit.
    if (fehler == "text") {
        neu[2].Text.chop(1);
        QVERIFY(LayoutSpeichern(p, 4, neu));
        // Only a successful save records the path in LayoutAusweis.
        QCOMPARE(ZelModul::LayoutAusweis, p);
    }
}

void TestLayoutDatei::neueDateiErsetztErstZumSchluss() {
    LayoutFixture fx;
    const QString p = dateiMit(fx, "A.lay", 5, dreiTexte());
    const QByteArray vorher = fx.inhalt(p);
    LayoutFeldListe zuLang = dreiTexte();
    // A 300-character font name makes the save fail. The old kind-5 file must stay and no ".neu"
    // file may remain.
    zuLang[1].Font = QString(300, u'f');
    fx.dialoge.answerMessage(ui::Answer::Ok);
    QVERIFY(!LayoutNeuSpeichern(p, 4, zuLang));
    QCOMPARE(fx.inhalt(p), vorher);
    QVERIFY(!QFile::exists(p + ".neu"));

    // A new save as kind 4 over the kind-5 file succeeds, and the read-back page's Text names the
    // kind-4 table.
    QVERIFY(LayoutNeuSpeichern(p, 4, dreiTexte()));
    LayoutFeldListe gelesen;
    QString name = p;
    QVERIFY(DateiLesen(name, 4, false, gelesen));
    QCOMPARE(gelesen[0].Text, QString("Ausweis"));

    fx.dialoge.answerMessage(ui::Answer::Ok);
    // Creating a file over an existing path fails with a message titled "FEHLER".
    QVERIFY(!LayoutDateiAnlegen(p, 4));
    QCOMPARE(fx.dialoge.asked().last().title, QString("FEHLER"));
    QVERIFY(fx.dialoge.messages().last().startsWith("Fehler beim Anlegen der Datei:\r\n"));
}

// A layout file of two names (a hard link) is not put apart by a save:
// both ways of saving refuse it, naming the reason.
void TestLayoutDatei::zweiNamenBleiben() {
    LayoutFixture fx;
    const QString p = dateiMit(fx, "A.lay", 5, dreiTexte()), zweiter = fx.pfad("B.lay");
    QVERIFY(::link(QFile::encodeName(p).constData(), QFile::encodeName(zweiter).constData()) == 0);
    // The inode is kept so the test can prove afterwards that neither name was given a new file.
    const quint64 inode = db::fileStamp(p)->inode;
    // Two Oks are queued, one for each refused save.
    fx.dialoge.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    QVERIFY(!LayoutSpeichern(p, 5, dreiTexte()));
    QVERIFY(!LayoutNeuSpeichern(p, 5, dreiTexte()));
    QCOMPARE(fx.dialoge.messages().size(), 2);
    for (const QString& m : fx.dialoge.messages())
        QVERIFY2(m.contains("mehr als einen Namen") && m.contains(p), qPrintable(m));
    QCOMPARE(db::fileStamp(p)->inode, inode);
    QCOMPARE(db::fileStamp(zweiter)->inode, inode);
}

namespace {

// An old-format file: the certificate tables without "Typ"; the first row's
// "Text" holds the background picture.
QString alteDatei(const QString& p, const QStringList& tabellen = {
                                        "Einzelurkunde", "Mannschaftsurkunde", "Vereinsurkunde"}) {
    // Each table is made from the current definition minus its first column, Typ. It then gets one
    // page row and one text row with padded strings.
    auto c = db::Connection::create(p, db::FileKind::Layout);
    for (const QString& t : tabellen) {
        db::TableDef d = LayoutTabelle(t);
        d.columns.erase(d.columns.begin());
        db::createTable(*c, d);
        const QString sql = QStringLiteral(
                                "INSERT INTO \"%1\" (XPos, YPos, Font, Fontsize, Fontbold, "
                                "Fontitalic, Forecolor, Text, Bindung, Anker, Ausrichtung) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?)")
                                .arg(t);
        // This is the page row. Its Text holds the background picture name with blanks around it,
        // which konvertieren expects to find trimmed into Font.
        c->execute(sql, {11906, 16838, " ", 500, 0, 0, 500, "  hinter.bmp ", 600, 600, 0});
        // A bold text anchored at 3, whose Text names its own table; it is padded as well.
        c->execute(sql, {1000, 2000, "Arial ", 12, 1, 0, 255, "  " + t + " Text ", 9, 3, 0});
    }
    c->close();
    return p;
}

}  // namespace

// Another login's layout file, on a file system without ACLs, saved by a
// clerk in its group: the new file would be the clerk's and its owner would
// lose it, so neither save replaces it; each says why.
void TestLayoutDatei::fremdeDateiOhneAcl() {
    if (::geteuid() != 0) QSKIP("two logins need root");
    LayoutFixture fx;
    const QByteArray ordner = QFile::encodeName(fx.ordner.path());
    // ramfs is mounted over the temporary folder as a file system without ACLs, and the guard
    // detaches it at the end.
    if (::mount("ramfs", ordner.constData(), "ramfs", 0, "mode=0777") != 0)
        QSKIP("no file system without ACLs to mount");
    const auto aushängen = qScopeGuard([&] { ::umount2(ordner.constData(), MNT_DETACH); });
    const QString p = dateiMit(fx, "G.lay", 4, dreiTexte());
    QVERIFY(!p.isEmpty());
    // The file gets owner 2001 and group 3000 with group write; the child runs as 2002 in group
    // 3000.
    QVERIFY(::chown(QFile::encodeName(p).constData(), 2001, 3000) == 0);
    QVERIFY(::chmod(QFile::encodeName(p).constData(), 0660) == 0);
    const QByteArray vorher = fx.inhalt(p);
    const pid_t kind = fork();
    if (kind == 0) {
        // The exit code tells the parent the outcome: 2 means the user change failed, 3 that a
        // save succeeded, 4 that the messages were wrong.
        if (!alsBenutzer(2002, {2002, 3000})) _exit(2);
        fx.dialoge.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
        LayoutFeldListe neu = dreiTexte();
        neu[1].Text = "neu";
        if (LayoutSpeichern(p, 4, neu) || LayoutNeuSpeichern(p, 4, neu)) _exit(3);
        const QStringList texte = fx.dialoge.messages();
        // Both messages must name ACLs as the reason.
        _exit(texte.size() == 2 && texte.filter("(ACL)").size() == 2 ? 0 : 4);
    }
    int status = 0;
    QCOMPARE(waitpid(kind, &status, 0), kind);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(fx.inhalt(p), vorher);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(p).constData(), &st) == 0);
    // The owner is still 2001, so no save put a file of the clerk's in its place.
    QCOMPARE(st.st_uid, uid_t(2001));
}

// A login that may only read layout files, in a folder it may write: its
// saves are refused, and an old-format file it opens is not converted (the
// conversion fails as any other); every file stays as it was, its owner's.
void TestLayoutDatei::nurLesendeAnmeldung() {
    if (::geteuid() != 0) QSKIP("two logins need root");
    LayoutFixture fx;
    // The folder is writable by everyone, so only the files' own rights can stop the child.
    QVERIFY(::chmod(QFile::encodeName(fx.ordner.path()).constData(), 0777) == 0);
    const QString g = dateiMit(fx, "G.lay", 4, dreiTexte());
    const QString a = alteDatei(fx.pfad("A.lay"));
    QVERIFY(!g.isEmpty());
    // Both files belong to 2001, and only the owner may write them.
    for (const QString& p : {g, a})
        QVERIFY(::chown(QFile::encodeName(p).constData(), 2001, 2001) == 0 &&
                ::chmod(QFile::encodeName(p).constData(), 0644) == 0);
    const QByteArray vorherG = fx.inhalt(g), vorherA = fx.inhalt(a);
    const QStringList dateien = QDir(fx.ordner.path()).entryList(QDir::Files);
    const pid_t kind = fork();
    if (kind == 0) {
        // The child runs as 2002 in group 100, so it may only read the files.
        if (!alsBenutzer(2002, 100, {100})) _exit(2);
        for (int i = 0; i < 6; ++i) fx.dialoge.answerMessage(ui::Answer::Ok);
        LayoutFeldListe neu = dreiTexte();
        neu[1].Text = "neu";
        if (LayoutSpeichern(g, 4, neu) || LayoutNeuSpeichern(g, 4, neu)) _exit(3);
        LayoutFeldListe felder;
        QString name = a;
        // A kind-1 read of the old-format file would convert it; here the conversion must fail,
        // and so must the read.
        if (DateiLesen(name, 1, false, felder)) _exit(4);
        const QStringList texte = fx.dialoge.messages();
        std::fprintf(stderr, "%s\n", qPrintable(texte.join('|')));
        // Exit 0 needs two read-only messages, one for each save, plus the layout error from the
        // failed conversion.
        _exit(texte.filter("schreibgeschützt").size() == 2 && texte.contains("Fehler im Layout!")
                  ? 0
                  : 5);
    }
    int status = 0;
    QCOMPARE(waitpid(kind, &status, 0), kind);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(fx.inhalt(g), vorherG);
    QCOMPARE(fx.inhalt(a), vorherA);
    for (const QString& p : {g, a}) {
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(p).constData(), &st) == 0);
        QCOMPARE(st.st_uid, uid_t(2001));
    }
    QStringList danach = QDir(fx.ordner.path()).entryList(QDir::Files);
    // Names ending in ".ldb" are removed first; every other name in the folder must be as before.
    danach.removeAll("G.ldb");
    danach.removeAll("A.ldb");
    QCOMPARE(danach, dateien);
}

void TestLayoutDatei::konvertieren() {
    LayoutFixture fx;
    const QString p = alteDatei(fx.pfad("A.lay"));
    // The emptied Einzelurkunde table marks this earlier backup, so the check below can tell it
    // was replaced.
    QFile::copy(p, fx.pfad("A.alt"));  // a backup of an earlier conversion
    {
        auto c = db::Connection::open(fx.pfad("A.alt"));
        c->execute("DELETE FROM Einzelurkunde");
    }
    const QByteArray alt = fx.inhalt(p);
    LayoutFeldListe felder;
    QString name = p;
    // Reading kind 2 converts the file in place and asks nothing.
    QVERIFY(DateiLesen(name, 2, false, felder));
    QCOMPARE(name, p);
    QCOMPARE(fx.dialoge.asked().size(), 0);

    // The backup holds the old file's content, the earlier backup is gone.
    auto b = db::Connection::open(fx.pfad("A.alt"));
    // Two rows and no Typ column: the backup now holds the old file as it was.
    QCOMPARE(b->scalar("SELECT count(*) FROM Einzelurkunde").toInt(), 2);
    QVERIFY(!b->columns("Einzelurkunde").contains("Typ"));
    QVERIFY(fx.inhalt(p) != alt);

    // There is one field besides the page. The page's Text is the table name, and its Font is the
    // trimmed picture name from the old first row.
    QCOMPARE(FeldAnzahlVon(felder), qint16(1));
    QCOMPARE(felder[0].Text, QString("Mannschaftsurkunde"));
    QCOMPARE(felder[0].Font, QString("hinter.bmp"));
    QCOMPARE(felder[0].Typ, qint16(0));
    QCOMPARE(felder[1].Text, QString("Mannschaftsurkunde Text"));
    QCOMPARE(felder[1].Anker, qint16(3));
    QVERIFY(felder[1].FontBold);
    auto c = db::Connection::open(p, db::FileKind::Layout);
    // Every converted table has Typ 0 on both of its rows.
    for (const char* t : {"Einzelurkunde", "Vereinsurkunde"})
        QCOMPARE(c->scalar(QString("SELECT count(*) FROM %1 WHERE Typ = 0").arg(t)).toInt(), 2);
}

// An old-format file of another ending becomes "<name>.lay" beside it: the
// new file has the old one's rights, not those any new file in the folder
// would get, and the old file keeps its own under the backup name.
void TestLayoutDatei::konvertierenUnterNeuemNamen_data() {
    QTest::addColumn<int>("rechte");
    QTest::newRow("private") << 0600;
    QTest::newRow("group may write") << 0660;
}

void TestLayoutDatei::konvertierenUnterNeuemNamen() {
    QFETCH(int, rechte);
    LayoutFixture fx;
    const QString p = alteDatei(fx.pfad("A.urk"));
    QVERIFY(::chmod(QFile::encodeName(p).constData(), mode_t(rechte)) == 0);
    // A umask of 022 would take group write from a plain new file. With rights 0660 the new file
    // must still have it, so the rights come from the old file. The guard restores the mask
    // afterwards.
    const mode_t maske = ::umask(022);
    const auto zurück = qScopeGuard([maske] { ::umask(maske); });
    LayoutFeldListe felder;
    QString name = p;
    QVERIFY(DateiLesen(name, 1, false, felder));
    // The name is changed to the ".lay" file beside the old one.
    QCOMPARE(name, fx.pfad("A.lay"));
    QCOMPARE(felder[1].Text, QString("Einzelurkunde Text"));
    for (const QString& f : {fx.pfad("A.lay"), fx.pfad("A.alt")}) {
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(f).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), rechte);
    }
    // The ".urk" file itself is gone; its content stays under the backup name checked above.
    QVERIFY(!QFile::exists(p));
}

// Names at the file system's limit of 255 bytes: "Speichern unter" and the
// conversion of an old-format certificate file fit the names of the files
// they build beside it, and leave nothing else.
void TestLayoutDatei::langerName_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("konvertieren");
    QTest::newRow("saved as, 252 bytes") << 252 << false;
    QTest::newRow("saved as, 255 bytes") << 255 << false;
    QTest::newRow("old certificate file, 255 bytes") << 255 << true;
}

void TestLayoutDatei::langerName() {
    QFETCH(int, bytes);
    QFETCH(bool, konvertieren);
    LayoutFixture fx;
    // The name is bytes - 4 letters plus ".lay", so it is exactly `bytes` bytes long; for 255 that
    // is 251 "n" plus ".lay".
    const QString name = QString(bytes - 4, u'n') + ".lay";
    const QString p = fx.pfad(name);
    QStringList soll{name};
    LayoutFeldListe felder;
    QString gelesen = p;
    if (konvertieren) {
        alteDatei(p);
        QVERIFY(DateiLesen(gelesen, 1, false, felder));
        QCOMPARE(felder[1].Text, QString("Einzelurkunde Text"));
        // The backup swaps "lay" for "alt" and keeps the length. It sorts before the ".lay" name,
        // hence prepend.
        soll.prepend(name.left(name.size() - 3) + "alt");
    } else {
        QVERIFY(LayoutNeuSpeichern(p, 4, dreiTexte()));
        QVERIFY(DateiLesen(gelesen, 4, false, felder));
        QCOMPARE(felder[1].Text, QString("Hallo"));
    }
    QCOMPARE(gelesen, p);
    QCOMPARE(fx.dialoge.asked().size(), 0);
    // Only these names remain in the folder.
    QCOMPARE(QDir(fx.ordner.path()).entryList(QDir::Files), soll);
}

void TestLayoutDatei::konvertierenLaesstQuelleBeiFehler_data() {
    QTest::addColumn<QString>("fall");
    QTest::newRow("backup name is the file itself") << "X.alt";
    QTest::newRow("group table missing") << "tabelle";
    QTest::newRow("fault before the rename") << "umbenennen";
    QTest::newRow("under a new name, a backup the user may only read") << "Sicherung";
}

void TestLayoutDatei::konvertierenLaesstQuelleBeiFehler() {
    QFETCH(QString, fall);
    LayoutFixture fx;
    // The cases: X.alt, where the old file already has the backup name; tabelle, where the team
    // table is missing; and Sicherung, an ".urk" file whose backup name is taken by a read-only
    // file.
    const QString p = fall == "X.alt"       ? alteDatei(fx.pfad("X.alt"))
                      : fall == "Sicherung" ? alteDatei(fx.pfad("A.urk"))
                      : fall == "tabelle"
                          ? alteDatei(fx.pfad("A.lay"), {"Einzelurkunde", "Vereinsurkunde"})
                          : alteDatei(fx.pfad("A.lay"));
    const QByteArray vorher = fx.inhalt(p);
    const QString sicherung = fx.pfad("A.alt");
    if (fall == "Sicherung") {
        QFile f(sicherung);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Sicherung") == 9);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    if (fall == "umbenennen")
        db::faultHook = [&](const char* stufe) {
            // The new file, after the old one was kept as the backup.
            if (QByteArray(stufe) == "replace-kept") throw db::DbError(5, "simulierter Fehler");
        };
    // Two Oks are queued: one for the layout error and one for the read error after it.
    fx.dialoge.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("vorher")};
    QString name = p;
    const bool ok = DateiLesen(name, 1, false, felder);
    db::faultHook = nullptr;
    QVERIFY(!ok);
    QCOMPARE(fx.dialoge.messages().first(), QString("Fehler im Layout!"));
    QCOMPARE(fx.dialoge.asked().first().title, QString("Zelvon - Fehler"));
    // The read after it cannot use the old file either.
    QVERIFY(fx.dialoge.messages()[1].startsWith("Fehler beim Lesen der Datei:\r\n"));
    QCOMPARE(fx.inhalt(p), vorher);
    // No half-built ".neu" file is left behind.
    QVERIFY(!QFile::exists(fx.pfad("A.lay.neu")));
    // The backup name the failed run gave the old file is gone with it.
    if (fall == "umbenennen") QVERIFY(!QFile::exists(fx.pfad("A.alt")));
    // A backup the user protected stays, and nothing takes the new name.
    if (fall == "Sicherung") {
        QCOMPARE(fx.inhalt(sicherung), QByteArray("Sicherung"));
        QVERIFY(!QFile::exists(fx.pfad("A.lay")));
    }
    // The failed read leaves an empty layout on a Typ-9 page and clears the name.
    QCOMPARE(FeldAnzahlVon(felder), qint16(0));
    QCOMPARE(felder[0].Typ, qint16(9));
    QVERIFY(name.isEmpty());
}

void TestLayoutDatei::kopfText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("kopf");
    // An empty name reads "(unbenannt)". Kind 13 lies outside the kind table and gives only that.
    QTest::newRow("11 unnamed") << "" << 11 << "Scheibenbeschriftung Probescheiben (unbenannt)";
    // Certificate kinds give the file name first and then the table.
    QTest::newRow("2") << "/d/U.lay" << 2 << "Urkundenlayout /d/U.lay - Mannschaftsurkunde";
    QTest::newRow("5") << "/l/Adressen.lay" << 5 << "Layout Adresse Schütze /l/Adressen.lay";
    QTest::newRow("outside") << "" << 13 << "(unbenannt)";
}

void TestLayoutDatei::kopfText() {
    QFETCH(QString, name);
    QFETCH(int, art);
    QFETCH(QString, kopf);
    QCOMPARE(KopfText(name, art), kopf);
}

void TestLayoutDatei::standardSeite() {
    LayoutFixture fx;
    fx.drucker.setPaperSize(11);
    ZelModul::PapierFormat = 11;
    // The "new" page is 11906 by 16838 although A5 is set. FontSize and ForeColor take the
    // printer's 360 side margins, and Bindung and Anker its 240 top and bottom margins.
    const LayoutFeld neu = StandardSeite(SeitenVariante::Neu);
    QCOMPARE(neu.Typ, qint16(9));
    QCOMPARE(neu.XPos, 11906);
    QCOMPARE(neu.YPos, 16838);
    QCOMPARE(neu.FontSize, 360);
    QCOMPARE(neu.ForeColor, 360);
    QCOMPARE(neu.Bindung, 240);
    QCOMPARE(neu.Anker, qint16(240));
    QCOMPARE(neu.Ausrichtung, qint16(0));
    QVERIFY(neu.Font.isEmpty() && neu.Text.isEmpty());
    QCOMPARE(fx.drucker.PaperSize(), 11);

    // Quer swaps width and height and sets Ausrichtung to 1.
    const LayoutFeld quer = StandardSeite(SeitenVariante::Quer);
    QCOMPARE(quer.XPos, 16838);
    QCOMPARE(quer.YPos, 11906);
    QCOMPARE(quer.Ausrichtung, qint16(1));
    QCOMPARE(quer.Typ, qint16(9));

    // The page as set follows the printer's A5 width and comes back with Typ 0.
    const LayoutFeld wie = StandardSeite(SeitenVariante::WieEingestellt);
    QCOMPARE(wie.Typ, qint16(0));
    QCOMPARE(wie.XPos, 8391);
}

// A text field's size read from a file is one the designer offers (1 to
// 1638 points); any other makes the layout damaged, and reading it changes
// nothing on disk.
void TestLayoutDatei::schriftgroessen_data() {
    QTest::addColumn<qint64>("groesse");
    QTest::addColumn<QString>("meldung");  // empty: read without a word
    // Field numbers count the page as 0, so the row at offset 2 is "Feld 2".
    const QString damaged =
        "Fehler beim Lesen der Datei:\r\nFeld 2: Die Schriftgröße %1 liegt "
        "nicht zwischen 1 und 1638.";
    QTest::newRow("1") << qint64(1) << QString();
    QTest::newRow("1638") << qint64(1638) << QString();
    QTest::newRow("0") << qint64(0) << damaged.arg(0);
    QTest::newRow("negative") << qint64(-12) << damaged.arg(-12);
    QTest::newRow("1639") << qint64(1639) << damaged.arg(1639);
    QTest::newRow("1000000") << qint64(1000000) << damaged.arg(1000000);
    QTest::newRow("2^31-1") << qint64(2147483647) << damaged.arg(2147483647);
    // 2^40 is reported as 2147483647, so the read clamps a size beyond 32 bits before the range
    // check.
    QTest::newRow("beyond 32 bits") << (qint64(1) << 40) << damaged.arg(2147483647);
}

void TestLayoutDatei::schriftgroessen() {
    QFETCH(qint64, groesse);
    QFETCH(QString, meldung);
    LayoutFixture fx;
    const QString p = dateiMit(fx, "A.lay", 4, dreiTexte());
    QVERIFY(!p.isEmpty());
    {
        auto c = db::Connection::open(p);
        // The third row by rowid is the empty text at index 2, after the page and "Hallo".
        c->execute(
            "UPDATE Layout SET Fontsize = ? WHERE rowid = (SELECT rowid FROM Layout "
            "ORDER BY rowid LIMIT 1 OFFSET 2)",
            {groesse});
    }
    const QByteArray vorher = fx.inhalt(p);
    if (!meldung.isEmpty()) fx.dialoge.answerMessage(ui::Answer::Ok);
    LayoutFeldListe felder;
    QString name = p;
    // The read succeeds exactly when no message is expected.
    QCOMPARE(DateiLesen(name, 4, false, felder), meldung.isEmpty());
    QCOMPARE(fx.dialoge.messages(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
    if (meldung.isEmpty()) QCOMPARE(felder[2].FontSize, qint32(groesse));
    // A read, failing or not, leaves the file's bytes as they were.
    QCOMPARE(fx.inhalt(p), vorher);
}

QTEST_MAIN(TestLayoutDatei)
#include "tst_layoutdatei.moc"
