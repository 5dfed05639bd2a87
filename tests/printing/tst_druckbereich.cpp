#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "../lists/ListenDatei.h"
#include "layout/engine/LayoutFeld.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/db/Recordset.h"
#include "platform/print/Canvas.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/print/SystemPrinter.h"
#include "platform/print/TextRoom.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printing/Blattinhalt.h"
#include "printing/HauptListen.h"
#include "printing/Spaltenliste.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "store/KolSchema.h"

using namespace ZelModul;
using print::DrawOp;

namespace {

// A text column's longest value: its size less the blank every stored text
// ends in, made of `wort` repeated.
QString langerText(int zeichen, const QString& wort) {
    QString t;
    while (t.size() < zeichen) t += wort;
    return t.left(zeichen);
}

QVariant gespeichert(const QString& t) { return t + u' '; }

// A club database whose texts are as long as its columns allow: two clubs,
// two shooters with memberships in both, one of them with ten start rights
// of 35-character disciplines.
struct BereichDatei {
    QTemporaryDir dir;
    db::ConnectionPtr c;
    QString foto;

    BereichDatei() {
        const QString pfad = dir.filePath("lang.kol");
        c = leereVereinsdatei(pfad);
        foto = dir.filePath("foto.png");
        QImage bild(30, 40, QImage::Format_RGB32);
        bild.fill(Qt::gray);
        bild.save(foto);
        const int a = verein(QStringLiteral("Wöllmershausen-")),
                  b = verein(QStringLiteral("Zimmermannsdorf-"));
        const int erster =
            schuetze(QStringLiteral("Zimmermann-Schröder-"), QStringLiteral("Gisela-"));
        const int zweiter =
            schuetze(QStringLiteral("Wachsmuth-Übermann-"), QStringLiteral("Wilhelmine-"));
        mitglied(erster, a, true);
        const int zweit = mitglied(erster, b, false);
        mitglied(zweiter, b, true);
        mitglied(zweiter, a, false);
        for (int i = 0; i < 10; ++i)
            c->execute(
                "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES (?, ?, ?)",
                {zweit, gespeichert(langerText(19, QStringLiteral("ST.10.1%1.").arg(i))),
                 gespeichert(
                     langerText(35, QStringLiteral("Kleinkaliber Sportgewehr %1 ").arg(i)))});
        Verbindung = c;
        VereinAbfrage =
            std::make_unique<db::Recordset>(*c, "SELECT * FROM Vereinsliste ORDER BY VereinsID");
        SchuetzenAbfrage = std::make_unique<db::Recordset>(
            *c,
            "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mgl_Schütze_ID = M_ID "
            "WHERE Mgl_Verein_ID = ? ORDER BY Mgl_ID",
            db::Params{b});
    }
    ~BereichDatei() {
        SchuetzenAbfrage.reset();
        VereinAbfrage.reset();
        Verbindung.reset();
    }
    int verein(const QString& wort) {
        QStringList spalten, werte;
        db::Params p;
        const std::pair<const char*, int> texte[] = {
            {"Ort", 41},     {"Vereinsname", 71}, {"VereinsAbk", 25}, {"Vorsitzender", 41},
            {"GStraße", 41}, {"GPlz", 11},        {"GOrt", 41},       {"GTel", 61},
            {"GeMail", 61},  {"GHomePage", 61},   {"AName", 41},      {"AFunktion", 41},
            {"AStraße", 41}, {"APlz", 11},        {"AOrt", 41},       {"ATel", 61},
            {"AeMail", 61},  {"VNummer", 21},     {"GName", 41}};
        for (const auto& [spalte, zeichen] : texte) {
            spalten << QString::fromUtf8(spalte);
            werte << QStringLiteral("?");
            p.push_back(gespeichert(langerText(zeichen, wort)));
        }
        c->execute("INSERT INTO Vereinsliste (" + spalten.join(", ") + ") VALUES (" +
                       werte.join(", ") + ")",
                   p);
        return int(c->lastInsertId());
    }
    int schuetze(const QString& name, const QString& vorname) {
        c->execute(
            "INSERT INTO Schuetzendaten (M_Titel, M_Name, M_Vorname, M_GebDat, M_Straße, M_Plz, "
            "M_Ort, M_Tel, M_Mail, M_Hochmeld, M_Bemerk, M_Bild) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {gespeichert(langerText(20, QStringLiteral("Prof. Dr. Dr. h.c. "))),
             gespeichert(langerText(20, name)), gespeichert(langerText(20, vorname)),
             QDate(1945, 6, 29), gespeichert(langerText(41, QStringLiteral("Wilhelm-Müller-Weg "))),
             gespeichert(langerText(11, QStringLiteral("98765-"))),
             gespeichert(langerText(41, QStringLiteral("Mömbris-Wüstenwöhlsdorf "))),
             gespeichert(langerText(61, QStringLiteral("0049 (0)6029 987654-"))),
             gespeichert(langerText(61, QStringLiteral("wilhelmine.wachsmuth@"))),
             gespeichert(langerText(21, QStringLiteral("WWMW"))),
             gespeichert(langerText(51, QStringLiteral("Wiedereintritt "))), gespeichert(foto)});
        return int(c->lastInsertId());
    }
    int mitglied(int schuetze, int verein, bool stamm) {
        c->execute(
            "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, Mgl_Eintritt, "
            "Mgl_Stamm) VALUES (?, ?, ?, ?, ?)",
            {schuetze, verein, gespeichert(langerText(20, QStringLiteral("23-003-9999-"))),
             QDate(1999, 12, 31), stamm});
        return int(c->lastInsertId());
    }
};

LayoutFeld textFeld(qint32 bindung, qint32 x, qint32 y, qint32 groesse, qint16 anker = 1,
                    const QString& fest = QString()) {
    LayoutFeld f;
    f.Font = QStringLiteral("Arial");
    f.FontSize = groesse;
    f.Bindung = bindung;
    f.Text = fest;
    f.XPos = x;
    f.YPos = y;
    f.Anker = anker;
    return f;
}

LayoutFeld seite(qint16 typ, qint32 breite, qint32 hoehe, qint32 rand) {
    LayoutFeld s;
    s.Typ = typ;
    s.XPos = breite;
    s.YPos = hoehe;
    s.FontSize = s.ForeColor = s.Bindung = rand;
    s.Anker = qint16(rand);
    return s;
}

// An ID card, a competition pass and address labels, each with fields side
// by side on a line, a passport photo beside lines of text and the
// start-right list and table.
LayoutFeldListe ausweis() {
    LayoutFeld foto = textFeld(61, 4553, 1300, 1000, 5);
    foto.Typ = 1;
    foto.ForeColor = 1300;
    return {seite(0, 4853, 3061, 300),
            textFeld(0, 300, 300, 12, 1, QStringLiteral("Schützenausweis")),
            textFeld(24, 300, 700, 10),
            textFeld(27, 3000, 700, 10),
            textFeld(32, 300, 1000, 9),
            textFeld(26, 4553, 1000, 9, 5),
            foto,
            textFeld(37, 300, 1350, 8),
            textFeld(38, 300, 1650, 8),
            textFeld(39, 300, 2100, 7)};
}

LayoutFeldListe wettkampfpass() {
    return {seite(11, 11906, 8391, 400),
            textFeld(0, 5953, 500, 16, 3, QStringLiteral("Wettkampfpass")),
            textFeld(25, 400, 1200, 12),
            textFeld(27, 8000, 1200, 12),
            textFeld(31, 400, 1700, 12),
            textFeld(33, 8000, 1700, 12),
            textFeld(35, 400, 2200, 10),
            textFeld(34, 11506, 2200, 10, 5),
            textFeld(39, 400, 3000, 11),
            textFeld(0, 9000, 3600, 10, 1, QStringLiteral("Stempel")),
            textFeld(38, 400, 7600, 10, 2)};
}

LayoutFeldListe adresseSchuetze() {
    return {seite(0, 5040, 2160, 200),   textFeld(25, 200, 200, 11),   textFeld(30, 200, 600, 11),
            textFeld(28, 200, 1000, 11), textFeld(29, 1000, 1000, 11), textFeld(38, 200, 1400, 8),
            textFeld(39, 200, 1700, 8)};
}

LayoutFeldListe adresseVerein() {
    return {seite(0, 5040, 2160, 200),     textFeld(41, 200, 200, 11),
            textFeld(44, 200, 600, 11),    textFeld(48, 200, 1000, 11),
            textFeld(46, 200, 1400, 11),   textFeld(47, 1000, 1400, 11),
            textFeld(43, 4840, 1900, 8, 6)};
}

// The border the test printer cannot print on, as in portrait.
const QMarginsF Rand(300, 280, 300, 280);

QRectF druckbereich(const print::PageSetup& s) {
    const QSizeF papier = s.sizeTwips();
    const QMarginsF m =
        s.orientation == 2 ? QMarginsF(Rand.top(), Rand.left(), Rand.bottom(), Rand.right()) : Rand;
    return QRectF(0, 0, papier.width() - m.left() - m.right(),
                  papier.height() - m.top() - m.bottom());
}

// The box a recorded text takes, measured as every surface measures.
QRectF box(const DrawOp& op) {
    print::Canvas messer;
    messer.setFontName(op.font.name);
    messer.setFontSize(op.font.size);
    messer.setFontBold(op.font.bold);
    messer.setFontItalic(op.font.italic);
    return print::textBox(messer, op.text, op.from.x(), op.from.y());
}

QString name(const DrawOp& op) {
    return QStringLiteral("\"%1\" at (%2, %3)").arg(op.text).arg(op.from.x()).arg(op.from.y());
}

bool ueber(double a1, double a2, double b1, double b2) {
    return std::min(a2, b2) - std::max(a1, b1) > print::RoomSlack;
}

// Every text inside the printable area, no two texts over each other nor
// over a picture, and no text across a ruled cell edge.
void pruefen(const print::RecordingPrinter& p) {
    QVERIFY2(!p.jobs().isEmpty(), "nothing printed");
    for (const auto& job : p.jobs())
        for (const auto& seite : job) {
            const QRectF bereich = druckbereich(seite.setup);
            QList<std::pair<QRectF, DrawOp>> texte;
            QList<DrawOp> kanten;
            QList<QRectF> bilder;
            for (const DrawOp& op : seite.ops) {
                if (op.kind == DrawOp::Kind::Text) texte.append({box(op), op});
                if (op.kind == DrawOp::Kind::Line && op.from.x() == op.to.x()) kanten << op;
                if (op.kind == DrawOp::Kind::Picture) bilder << QRectF(op.from, op.size);
            }
            for (qsizetype i = 0; i < texte.size(); ++i) {
                const auto& [b, op] = texte[i];
                QVERIFY2(print::insideRoom(b, bereich),
                         qPrintable(name(op) + " leaves the printable area"));
                for (qsizetype j = i + 1; j < texte.size(); ++j) {
                    const QRectF& c = texte[j].first;
                    QVERIFY2(!(ueber(b.left(), b.right(), c.left(), c.right()) &&
                               ueber(b.top(), b.bottom(), c.top(), c.bottom())),
                             qPrintable(name(op) + " runs into " + name(texte[j].second)));
                }
                for (const QRectF& bild : bilder)
                    QVERIFY2(!(ueber(b.left(), b.right(), bild.left(), bild.right()) &&
                               ueber(b.top(), b.bottom(), bild.top(), bild.bottom())),
                             qPrintable(name(op) + " runs over a picture"));
                for (const DrawOp& k : kanten) {
                    const double kx = k.from.x();
                    const bool quer = kx > b.left() + print::RoomSlack &&
                                      kx < b.right() - print::RoomSlack &&
                                      ueber(b.top(), b.bottom(), std::min(k.from.y(), k.to.y()),
                                            std::max(k.from.y(), k.to.y()));
                    QVERIFY2(!quer, qPrintable(name(op) + " crosses a cell edge"));
                }
            }
        }
}

using Druck = std::function<void(BereichDatei&)>;

void blatt(BereichDatei& d, LayoutFeldListe felder, bool schuetze) {
    StartrechtZeilenSatz zeilen;
    db::Recordset& satz = *SchuetzenAbfrage;
    satz.moveFirst();
    // The first row: the shooter with the start rights, in the club that
    // holds them; the club sheet shows the first club.
    if (schuetze)
        druck::SchuetzenBlattFuellen(felder, zeilen, druck::zeileVon(satz),
                                     druck::zeileVon(*VereinAbfrage), *d.c);
    else
        druck::VereinsBlattFuellen(felder, druck::zeileVon(*VereinAbfrage));
    QVERIFY(ZielAusgabe(print::Printer(), felder, zeilen));
}

void spaltenliste(bool schuetzen, bool quer, std::initializer_list<int> inhalte,
                  bool geburtstage = false) {
    druck::SpaltenlisteAuftrag a;
    a.schuetzen = schuetzen;
    a.drucker = true;
    a.schrift = QStringLiteral("Arial");
    a.quer = quer;
    druck::Spalten spalten;
    int i = 1;
    for (int n : inhalte) spalten[i++].Inhalt = qint16(n);
    qint16 abstand = 0;
    if (geburtstage)
        druck::GeburtstagslisteDrucken(a, spalten, abstand);
    else
        druck::SpaltenlisteDrucken(a, spalten, abstand);
}

// Shooters born on one day, each a home member of the first club and a
// member of the second, once or more, with a start right in each of these
// (the discipline may be as long as its column allows: no stored blank
// after it).
struct NamenDatei {
    struct Name {
        QString titel, name, vorname;
        int imZweiten = 1;
    };
    QTemporaryDir dir;
    db::ConnectionPtr c;

    NamenDatei(const QList<Name>& namen, const QString& disziplin,
               const QString& zweiterVerein = QStringLiteral("SV Bedorf")) {
        const QString pfad = dir.filePath("namen.kol");
        c = leereVereinsdatei(pfad);
        const int a = verein("SV Adorf", "1"), b = verein(zweiterVerein, "2");
        int nummer = 0;
        for (const Name& n : namen) {
            c->execute(
                "INSERT INTO Schuetzendaten (M_Titel, M_Name, M_Vorname, M_GebDat) VALUES (?, ?, "
                "?, ?)",
                {n.titel.isEmpty() ? QVariant() : gespeichert(n.titel), gespeichert(n.name),
                 gespeichert(n.vorname), QDate(1945, 6, 29)});
            const int id = int(c->lastInsertId());
            for (int i = 0; i <= n.imZweiten; ++i) {
                c->execute(
                    "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                    "Mgl_Eintritt, Mgl_Stamm) VALUES (?, ?, ?, ?, ?)",
                    {id, i == 0 ? a : b, gespeichert(QString::number(++nummer)),
                     QDate(2001, 1, 1).addYears(i), i == 0});
                if (i > 0)
                    c->execute(
                        "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES "
                        "(?, ?, ?)",
                        {int(c->lastInsertId()), gespeichert(QStringLiteral("1.%1").arg(i)),
                         disziplin});
            }
        }
        Verbindung = c;
        VereinAbfrage =
            std::make_unique<db::Recordset>(*c, "SELECT * FROM Vereinsliste ORDER BY VereinsID");
    }
    ~NamenDatei() {
        VereinAbfrage.reset();
        Verbindung.reset();
    }
    int verein(const QString& abk, const QString& nummer) {
        c->execute(
            "INSERT INTO Vereinsliste (Ort, VereinsAbk, VNummer, Vereinsname) VALUES (?, ?, ?, ?)",
            {gespeichert(abk), gespeichert(abk), gespeichert(nummer), gespeichert(abk)});
        return int(c->lastInsertId());
    }
};

// A main-window list read back from the recording printer: per page, the
// texts below the column heads, and the name cells put together from their
// lines.
struct GedruckteListe {
    double groesse = 0;        // the list's font size: its heads'
    QList<QStringList> namen;  // per page: the name column's cells
    QStringList zellen;        // the cells of every column on every page
    double tiefste = 0;        // the lowest bottom of a text below the heads
    int seiten = 0;
    QStringList fehler;
};

// Checks every text below the heads against its column's room (up to one
// column gap before the next head) and its size: the list's, or, for a
// piece of a word of `zuBreit` (wider than its column), no less than 80 %.
GedruckteListe lesen(const print::RecordingPrinter& p, const QStringList& zuBreit = {}) {
    GedruckteListe l;
    if (p.jobs().isEmpty()) return l;
    for (const auto& seite : p.jobs().first()) {
        ++l.seiten;
        double kopfY = -1;
        QList<double> spalten;
        for (const DrawOp& op : seite.ops)
            if (op.kind == DrawOp::Kind::Text && op.text == QStringLiteral("Name, Vorname")) {
                kopfY = op.from.y();
                l.groesse = op.font.size;
            }
        if (kopfY < 0) continue;
        for (const DrawOp& op : seite.ops)
            if (op.kind == DrawOp::Kind::Text && op.from.y() == kopfY) spalten << op.from.x();
        std::sort(spalten.begin(), spalten.end());
        // Per column: its cells on the page, and the top of the last line.
        QList<QStringList> spaltenZellen(spalten.size());
        QList<double> letzteY(spalten.size(), -1);
        for (const DrawOp& op : seite.ops) {
            if (op.kind != DrawOp::Kind::Text || op.from.y() <= kopfY) continue;
            const QRectF b = box(op);
            l.tiefste = std::max(l.tiefste, b.bottom());
            qsizetype spalte = 0;
            while (spalte + 1 < spalten.size() && spalten[spalte + 1] <= op.from.x()) ++spalte;
            if (spalte + 1 < spalten.size())
                if (b.right() > spalten[spalte + 1] - SpaltenAbstand + print::RoomSlack)
                    l.fehler << name(op) + " leaves its column";
            const bool geschnitten = std::any_of(zuBreit.begin(), zuBreit.end(), [&](auto& w) {
                return w.startsWith(op.text) && op.font.size >= 0.8 * l.groesse - 0.01;
            });
            if (op.font.size != l.groesse && !geschnitten)
                l.fehler << name(op) + QStringLiteral(" in %1 pt").arg(op.font.size);
            // A cell's further lines follow one line height below.
            QStringList& zellen = spaltenZellen[spalte];
            if (!zellen.isEmpty() && op.from.y() == letzteY[spalte] + ZeilenHoehe)
                zellen.last() +=
                    (zellen.last().endsWith(u'-') ? QString() : QStringLiteral(" ")) + op.text;
            else
                zellen << op.text;
            letzteY[spalte] = op.from.y();
        }
        l.namen << spaltenZellen.value(0);
        for (const QStringList& z : spaltenZellen) l.zellen += z;
    }
    return l;
}

}  // namespace

Q_DECLARE_METATYPE(Druck)
Q_DECLARE_METATYPE(NamenDatei::Name)

class TestDruckbereich : public QObject {
    Q_OBJECT
  private slots:
    void einpassen_data();
    void einpassen();
    void umbrechen();
    void seiten_data();
    void seiten();
    void pdfRand_data();
    void pdfRand();
    void zelle_data();
    void zelle();
    void namen_data();
    void namen();
    void umbruch_data();
    void umbruch();
};

void TestDruckbereich::einpassen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("anteil");  // the room's width as a share of the text's
    QTest::addColumn<int>("anker");
    QTest::addColumn<double>("groesse");  // the size printed in
    QTest::addColumn<bool>("ganz");       // printed whole
    const QString name = QStringLiteral("Zimmermann-Schröder, Gisela");
    const int links = int(print::Anchor::Left), mitte = int(print::Anchor::Centre),
              rechts = int(print::Anchor::Right);
    QTest::newRow("fits") << name << 1.0 << links << 10.0 << true;
    QTest::newRow("smaller, left edge stays") << name << 0.9 << links << 9.0 << true;
    QTest::newRow("smaller, centre stays") << name << 0.9 << mitte << 9.0 << true;
    QTest::newRow("smaller, right edge stays") << name << 0.9 << rechts << 9.0 << true;
    QTest::newRow("80 %, then cut") << name << 0.5 << links << 8.0 << false;
    QTest::newRow("cut at a whole character")
        << QStringLiteral("Zoe\u0301 Zoe\u0301 Zoe\u0301 Zoe\u0301") << 0.5 << rechts << 8.0
        << false;
}

// One line into a room beside it: as it is, smaller with its anchor point
// in place, or at 80 % and cut after the last whole character that fits.
void TestDruckbereich::einpassen() {
    QFETCH(QString, text);
    QFETCH(double, anteil);
    QFETCH(int, anker);
    QFETCH(double, groesse);
    QFETCH(bool, ganz);
    print::Canvas c;
    c.setWidth(20000);
    c.setHeight(5000);
    c.setFontSize(10);
    const QRectF natuerlich(1000, 1000, c.TextWidth(text), c.TextHeight(text));
    const auto a = print::Anchor(anker);
    // The room ends where the text's fixed point leaves it space for the share.
    const double platz = natuerlich.width() * anteil;
    const double links = a == print::Anchor::Left    ? natuerlich.left()
                         : a == print::Anchor::Right ? natuerlich.right() - platz
                                                     : natuerlich.center().x() - platz / 2;
    const QRectF raum(links, 0, platz, 5000);
    const QRectF box = print::printInRoom(c, text, natuerlich.x(), natuerlich.y(), raum, a);

    QCOMPARE(c.FontSize(), 10.0);  // the surface keeps its size
    QCOMPARE(c.ops().size(), 1);
    const DrawOp op = c.ops().first();
    QVERIFY(qAbs(op.font.size - groesse) < 0.15);
    QVERIFY(print::insideRoom(box, raum));
    QCOMPARE(box.topLeft(), op.from);
    QCOMPARE(box.top(), natuerlich.top());
    if (a == print::Anchor::Left) QCOMPARE(box.left(), natuerlich.left());
    if (a == print::Anchor::Right) QVERIFY(qAbs(box.right() - natuerlich.right()) < 0.01);
    if (a == print::Anchor::Centre)
        QVERIFY(qAbs(box.center().x() - natuerlich.center().x()) < 0.01);
    QCOMPARE(op.text == text, ganz);
    if (!ganz) {
        QVERIFY(text.startsWith(op.text));
        QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, text);
        grenzen.setPosition(op.text.size());
        QVERIFY(grenzen.isAtBoundary());
        // One more character would not have fitted.
        grenzen.toNextBoundary();
        c.setFontSize(op.font.size);
        QVERIFY(c.TextWidth(text.left(grenzen.position())) > platz + print::RoomSlack);
    }
}

// Running text that does not fit at 80 % wraps at a blank; each line as
// large as the others, one step lower, and nothing of the text lost.
void TestDruckbereich::umbrechen() {
    const QString satz = QStringLiteral(
        "Um die Wettkampfprotokolle richtig erstellen und Ausschreibungen und Protokolle");
    print::Canvas c;
    c.setWidth(20000);
    c.setHeight(5000);
    c.setFontSize(14);
    c.setFontBold(true);
    const double w = c.TextWidth(satz);
    QCOMPARE(print::printWrapped(c, satz, 1000, 500, 340, QRectF(0, 0, 1000 + 0.95 * w, 5000)), 1);
    QVERIFY(c.ops().first().font.size < 14 && c.ops().first().font.size > 13);
    c.Cls();
    const QRectF raum(0, 0, 1000 + 0.6 * w, 5000);
    QCOMPARE(print::printWrapped(c, satz, 1000, 500, 340, raum), 2);
    QStringList zeilen;
    for (const DrawOp& op : c.ops()) {
        QVERIFY(qAbs(op.font.size - 14 * print::SmallestShare) < 0.001);
        QCOMPARE(op.from, QPointF(1000, 500 + 340 * zeilen.size()));
        QVERIFY(print::insideRoom(box(op), raum));
        zeilen << op.text;
    }
    QCOMPARE(zeilen.join(u' '), satz);
    QCOMPARE(c.FontSize(), 14.0);
}

void TestDruckbereich::seiten_data() {
    QTest::addColumn<Druck>("druck");
    QTest::newRow("Mehrfachmitgliedschaften")
        << Druck([](BereichDatei&) { druck::ListeMehrfachMgl(nullptr, true, true); });
    QTest::newRow("Startberechtigungen")
        << Druck([](BereichDatei&) { druck::ListeStartrechte(nullptr, true, true); });
    QTest::newRow("Statistik") << Druck(
        [](BereichDatei&) { druck::StatistikDrucken(nullptr, true, 3); });
    QTest::newRow("Fragebogen Verein")
        << Druck([](BereichDatei&) { druck::FragebogenLeer(QStringLiteral("Arial")); });
    QTest::newRow("Vereinsangaben")
        << Druck([](BereichDatei&) { druck::FragebogenVerein(QStringLiteral("Arial")); });
    QTest::newRow("Schützenliste hoch") << Druck([](BereichDatei&) {
        spaltenliste(true, false, {2, 3, 9});
    });
    QTest::newRow("Schützenliste quer") << Druck([](BereichDatei&) {
        spaltenliste(true, true, {1, 2, 3, 7, 11});
    });
    QTest::newRow("Vereinsliste hoch") << Druck([](BereichDatei&) {
        spaltenliste(false, false, {1, 3});
    });
    QTest::newRow("Vereinsliste quer") << Druck([](BereichDatei&) {
        spaltenliste(false, true, {2, 4, 6});
    });
    QTest::newRow("Geburtstagsliste") << Druck([](BereichDatei&) {
        spaltenliste(true, true, {2, 3, 4, 7, 11}, true);
    });
    QTest::newRow("Ausweis") << Druck([](BereichDatei& d) { blatt(d, ausweis(), true); });
    QTest::newRow("Wettkampfpass")
        << Druck([](BereichDatei& d) { blatt(d, wettkampfpass(), true); });
    QTest::newRow("Adresse Schütze")
        << Druck([](BereichDatei& d) { blatt(d, adresseSchuetze(), true); });
    QTest::newRow("Adresse Verein")
        << Druck([](BereichDatei& d) { blatt(d, adresseVerein(), false); });
}

void TestDruckbereich::seiten() {
    QFETCH(Druck, druck);
    ui::ScriptedDialogs dialoge;
    print::RecordingPrinter p;
    p.setUnprintable(Rand);
    print::setPrinter(&p);
    DruckerLesen();
    {
        BereichDatei d;
        druck(d);
    }
    print::setPrinter(nullptr);
    pruefen(p);
}

void TestDruckbereich::pdfRand_data() {
    QTest::addColumn<Druck>("druck");
    QTest::newRow("Fragebogen Verein")
        << Druck([](BereichDatei&) { druck::FragebogenLeer(QStringLiteral("Arial")); });
    QTest::newRow("Vereinsangaben")
        << Druck([](BereichDatei&) { druck::FragebogenVerein(QStringLiteral("Arial")); });
    QTest::newRow("Ausweis") << Druck([](BereichDatei& d) { blatt(d, ausweis(), true); });
}

// On "PDF-Datei" every word keeps an office printer's border free: read
// back from the file, each word's box lies 240 twips or more from every
// edge of the paper.
void TestDruckbereich::pdfRand() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(Druck, druck);
    ui::ScriptedDialogs dialoge;
    dialoge.answerMessage(ui::Answer::Ok);  // where the files go, once per run
    {
        BereichDatei d;
        print::setDataFolder(d.dir.filePath(QStringLiteral("daten")));
        print::SystemPrinter pdf(print::PdfPrinterName);
        print::setPrinter(&pdf);
        DruckerLesen();
        druck(d);
        print::setPrinter(nullptr);
        dialoge.clearPending();
        const QString datei = pdf.lastOutputFile();
        QVERIFY(!datei.isEmpty());
        QProcess lesen;
        lesen.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), datei, "-"});
        QVERIFY(lesen.waitForFinished());
        const QString html = QString::fromUtf8(lesen.readAllStandardOutput());
        print::setDataFolder(QString());

        // Points, as the file gives them; a twip of slack.
        const double rand = print::PdfBorder / 20, schlupf = print::RoomSlack / 20;
        const QRegularExpression seite(
            QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
        const QRegularExpression wort(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">([^<]*)</word>"));
        const auto s = seite.match(html);
        QVERIFY(s.hasMatch());
        const QRectF innen(rand, rand, s.captured(1).toDouble() - 2 * rand,
                           s.captured(2).toDouble() - 2 * rand);
        int woerter = 0;
        for (auto it = wort.globalMatch(html); it.hasNext(); ++woerter) {
            const auto w = it.next();
            const QRectF b(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                           QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            QVERIFY2(b.left() >= innen.left() - schlupf && b.right() <= innen.right() + schlupf &&
                         b.top() >= innen.top() - schlupf && b.bottom() <= innen.bottom() + schlupf,
                     qPrintable(QStringLiteral("\"%1\" at %2,%3-%4,%5 pt")
                                    .arg(w.captured(5), w.captured(1), w.captured(2), w.captured(3),
                                         w.captured(4))));
        }
        QVERIFY(woerter > 10);
    }
}

void TestDruckbereich::zelle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("breitestes");  // the room is as wide as this text
    QTest::addColumn<QStringList>("zeilen");  // as printed; "…": a word cut after its start
    const QString name = QStringLiteral("Dr. med. Zimmermann-Schröder, Gisela-Marie");
    QTest::newRow("fits") << name << name << QStringList{name};
    QTest::newRow("at a blank") << name << QStringLiteral("Dr. med. Zimmermann-Schröder,")
                                << QStringList{"Dr. med. Zimmermann-Schröder,", "Gisela-Marie"};
    // "Dr. med. Zimmermann-" would fit: a name breaks inside only when it
    // alone is too wide.
    QTest::newRow("between names")
        << name << QStringLiteral("Dr. med. Zimmermann-S")
        << QStringList{"Dr. med.", "Zimmermann-Schröder,", "Gisela-Marie"};
    QTest::newRow("after a hyphen of a name too wide")
        << QStringLiteral("Zimmermann-Schröder-Wachsmuth, Gisela")
        << QStringLiteral("Zimmermann-Schröder-W")
        << QStringList{"Zimmermann-Schröder-", "Wachsmuth, Gisela"};
    QTest::newRow("a word too wide")
        << QStringLiteral("Sportpistolenauflagemeisterschaftswertung Gisela")
        << QStringLiteral("Sportpistolenauflage")
        << QStringList{"Sportpistolenauflagemeisterschaftswertung…", "Gisela"};
    QTest::newRow("a stored line break")
        << QStringLiteral("Wiedereintritt\r\n2001")
        << QStringLiteral("Wiedereintritt 2001 und mehr") << QStringList{"Wiedereintritt", "2001"};
}

// A list cell breaks at blanks, inside a name only after a hyphen when the
// name alone is too wide; each line in the list's size, one line lower
// than the one before; only a single word wider than the room is set
// smaller (80 %) and cut.
void TestDruckbereich::zelle() {
    QFETCH(QString, text);
    QFETCH(QString, breitestes);
    QFETCH(QStringList, zeilen);
    print::Canvas c;
    c.setWidth(20000);
    c.setHeight(5000);
    c.setFontSize(10);
    const QRectF raum(1000, 0, c.TextWidth(breitestes), 5000);
    QCOMPARE(print::printCell(c, text, 1000, 500, 250, raum), int(zeilen.size()));
    QCOMPARE(print::cellLines(c, text, 1000, raum).size(), zeilen.size());
    const QList<DrawOp> ops = c.ops();
    QCOMPARE(ops.size(), zeilen.size());
    QCOMPARE(c.FontSize(), 10.0);
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const DrawOp& op = ops[i];
        QCOMPARE(op.from, QPointF(1000, 500 + 250 * i));
        QVERIFY2(print::insideRoom(box(op), raum), qPrintable(name(op)));
        if (zeilen[i].endsWith(u'…')) {
            QVERIFY2(zeilen[i].startsWith(op.text) && op.text.size() > 3 &&
                         op.text.size() + 1 < zeilen[i].size(),
                     qPrintable(name(op)));
            QCOMPARE(op.font.size, 10 * print::SmallestShare);
        } else {
            QCOMPARE(op.text, zeilen[i]);
            QCOMPARE(op.font.size, 10.0);
        }
    }
}

void TestDruckbereich::namen_data() {
    QTest::addColumn<bool>("startrechte");
    QTest::addColumn<QList<NamenDatei::Name>>("namen");
    QTest::addColumn<QString>("disziplin");
    QTest::addColumn<QStringList>("zuBreit");  // words wider than their column
    QTest::addColumn<QStringList>("zellen");   // name cells to be found whole; "…": cut there
    // The longest title, surname and first name the columns hold, and one
    // of the same surname and birth day whose first name is short.
    const QList<NamenDatei::Name> lang = {
        {"Dr. med.", "Wöllmershausen-Übele", "Annemarie-Friederike"},
        {"", "Wöllmershausen-Übele", "Gisela"},
        {"Prof. Dr. med. habil", "Zimmermann-Schröder", "Gisela-Marie"}};
    const QStringList ganz = {"Dr. med. Wöllmershausen-Übele, Annemarie-Friederike",
                              "Wöllmershausen-Übele, Gisela",
                              "Prof. Dr. med. habil Zimmermann-Schröder, Gisela-Marie"};
    // A surname of one word wider than the name column, and a discipline of
    // one word as long as its column holds (40 characters).
    const QString wort = QString(10, u'W') + QString(10, u'M');
    const QString disziplin = langerText(40, QStringLiteral("Sportpistolenauflage"));
    const QList<NamenDatei::Name> einWort = {{"", wort, "Annemarie-Friederike"}};
    for (const bool startrechte : {false, true}) {
        const QString liste = startrechte ? "Startberechtigungen" : "Mehrfachmitgliedschaften";
        QTest::newRow(qPrintable(liste + ", long names"))
            << startrechte << lang << QStringLiteral("Luftgewehr") << QStringList() << ganz;
        QTest::newRow(qPrintable(liste + ", one word too wide"))
            << startrechte << einWort << disziplin << QStringList{wort + ",", disziplin}
            << QStringList{"WW…Annemarie-Friederike"};
    }
}

void listeDrucken(bool startrechte, print::RecordingPrinter& p) {
    ui::ScriptedDialogs dialoge;
    p.setUnprintable(Rand);
    print::setPrinter(&p);
    DruckerLesen();
    if (startrechte)
        druck::ListeStartrechte(nullptr, true, true);
    else
        druck::ListeMehrfachMgl(nullptr, true, true);
    print::setPrinter(nullptr);
}

// Titles and long names are printed whole on further lines of their row, in
// the list's size, inside their column and the printable area; only a word
// wider than its column is cut.
void TestDruckbereich::namen() {
    QFETCH(bool, startrechte);
    QFETCH(QList<NamenDatei::Name>, namen);
    QFETCH(QString, disziplin);
    QFETCH(QStringList, zuBreit);
    QFETCH(QStringList, zellen);
    NamenDatei d(namen, disziplin);
    print::RecordingPrinter p;
    listeDrucken(startrechte, p);
    pruefen(p);
    const GedruckteListe l = lesen(p, zuBreit);
    QVERIFY2(l.fehler.isEmpty(), qPrintable(l.fehler.join("; ")));
    QCOMPARE(l.seiten, 1);
    const QStringList gefunden = l.namen.value(0);
    for (const QString& z : zellen) {
        const QStringList teile = z.split(u'…');
        const bool da = std::any_of(gefunden.begin(), gefunden.end(), [&](const QString& g) {
            return teile.size() == 1
                       ? g == z
                       : g.startsWith(teile[0]) && g.endsWith(teile[1]) && g.size() > z.size();
        });
        QVERIFY2(da, qPrintable(z + " not among " + gefunden.join(" | ")));
    }
}

void TestDruckbereich::umbruch_data() {
    QTest::addColumn<bool>("startrechte");
    QTest::newRow("Mehrfachmitgliedschaften") << false;
    QTest::newRow("Startberechtigungen") << true;
}

// Rows grown to two or three lines (a shooter's first) and two (the
// others: a long club abbreviation, a long discipline) fill the pages: each
// goes to the next page whole, above the line test's reserve and inside the
// printable area.
void TestDruckbereich::umbruch() {
    QFETCH(bool, startrechte);
    QList<NamenDatei::Name> namen;
    QStringList ganz;
    for (int i = 0; i < 60; ++i) {
        const QString vorname =
            QStringLiteral("Annemarie-Friede") + QChar(u'a' + i / 26) + QChar(u'a' + i % 26);
        // Blocks of different heights, so that rows meet the page end
        // at every point.
        const QString titel = i % 3 ? QStringLiteral("Dr. med.") : QString();
        namen.append({titel, "Wöllmershausen-Übele", vorname, 1 + i % 4});
        ganz << (titel.isEmpty() ? QString() : titel + " ") + "Wöllmershausen-Übele, " + vorname;
    }
    NamenDatei d(namen, QStringLiteral("LUFTGEWEHR AUFLAGE SENIOREN MANNSCHAFT"),
                 QStringLiteral("SV WÖLLMERSHAUSEN-ÜBELE"));
    print::RecordingPrinter p;
    listeDrucken(startrechte, p);
    pruefen(p);
    const GedruckteListe l = lesen(p);
    QVERIFY2(l.fehler.isEmpty(), qPrintable(l.fehler.join("; ")));
    QVERIFY(l.seiten >= 3);
    QVERIFY(l.tiefste <= BlattHoehe - 2 * ZeilenHoehe + print::RoomSlack);
    // Every name cell whole on its page (a name repeated under the next
    // page's head as well), every name there.
    QStringList gefunden;
    for (const QStringList& seite : l.namen)
        for (const QString& zelle : seite) {
            QVERIFY2(ganz.contains(zelle), qPrintable(zelle));
            if (gefunden.isEmpty() || gefunden.last() != zelle) gefunden << zelle;
        }
    QCOMPARE(gefunden, ganz);
    // No line of a grown club or discipline cell lost at a page end (the
    // cells of a shooter's rows follow each other: taken as one text here).
    const QRegularExpression ganzeZelle(
        QStringLiteral("SV WÖLLMERSHAUSEN-ÜBELE|1\\.\\d - LUFTGEWEHR AUFLAGE SENIOREN MANNSCHAFT"));
    const QRegularExpression teil(QStringLiteral("WÖLLMERSHAUSEN|ÜBELE|LUFTGEWEHR|MANNSCHAFT"));
    for (QString zelle : l.zellen)
        QVERIFY2(!zelle.remove(ganzeZelle).contains(teil), qPrintable(zelle));
}

QTEST_MAIN(TestDruckbereich)
#include "tst_druckbereich.moc"
