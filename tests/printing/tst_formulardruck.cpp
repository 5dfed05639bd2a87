// The form print runs of the main window: competition passes, ID cards,
// address labels of shooters and clubs, through the page view or straight
// on the printer, and the pass marks they leave.
#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "../lists/ListenFixture.h"
#include "common/ZelHinweis.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/db/Recordset.h"
#include "platform/print/PrintErrors.h"
#include "platform/widgets/PreviewPage.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

using namespace ZelModul;

namespace {

// A printer that refuses the page of the n-th sheet and every later one
// (`blattAb`), or every job when it is to be delivered (`auftrag`).
class StreikenderDrucker : public print::RecordingPrinter {
  public:
    int blattAb = 0;
    bool auftrag = false;

  protected:
    void beginPage(bool erste) override {
        if (blattAb > 0 && ++seiten_ >= blattAb) print::err::raise(print::err::PrinterError);
        RecordingPrinter::beginPage(erste);
    }
    void endJob() override {
        if (auftrag) print::err::raise(print::err::PrinterError);
        RecordingPrinter::endJob();
    }

  private:
    int seiten_ = 0;
};

// The sheets a printer printed, over all its jobs.
int blaetter(const print::RecordingPrinter& p) {
    int n = 0;
    for (const auto& job : p.jobs()) n += int(job.size());
    return n;
}

QStringList texte(const print::Canvas& c) {
    QStringList t;
    for (const print::DrawOp& op : c.ops())
        if (op.kind == print::DrawOp::Kind::Text) t << op.text;
    return t;
}

// Counts the windows of the run as they are shown.
struct Gezeigt : QObject {
    int urkunde = 0, hinweis = 0;
    Gezeigt() { qApp->installEventFilter(this); }
    ~Gezeigt() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            urkunde += qobject_cast<ZelUrkunde*>(o) != nullptr;
            hinweis += qobject_cast<ZelHinweis*>(o) != nullptr;
        }
        return false;
    }
};

// What the user does on each sheet the page view shows: "weiter"
// ("&Nächste"), "drucken" ("D&rucken", then "&Nächste") or "schliessen".
struct Benutzer : QObject {
    QStringList schritte;
    QList<QStringList> gesehen;
    QTimer timer;
    explicit Benutzer(QStringList s) : schritte(std::move(s)) {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] { schauen(); });
        timer.start();
    }
    void schauen() {
        ZelUrkunde* w = ZelUrkunde::geladen();
        if (!w || !w->isVisible() || SeiteWeiter || AusgabeBeendet || schritte.isEmpty()) return;
        const QStringList blatt = texte(*w->Urkunde);
        if (blatt.isEmpty()) return;  // no sheet drawn yet
        gesehen << blatt;
        const QString s = schritte.takeFirst();
        if (s == "drucken") {
            // The user clicks into the window first: its activation enables
            // "D&rucken" (offscreen, activation is not delivered reliably).
            QAction* drucken = w->eintrag(QStringLiteral("MenüDrucken"));
            if (!drucken->isEnabled()) w->Activate();
            drucken->trigger();
        }
        w->eintrag(s == "schliessen" ? QStringLiteral("MenüSchließen")
                                     : QStringLiteral("MenüNächste"))
            ->trigger();
    }
};

// Acts once during a straight run: when the run's open job holds `blaetter`
// sheets (the run lets the window's events through after each sheet).
struct ImLauf : QObject {
    QTimer timer;
    ImLauf(const print::RecordingPrinter& p, int blaetter, std::function<void(ZelUrkunde*)> tun) {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this, &p, blaetter, tun] {
            ZelUrkunde* w = ZelUrkunde::geladen();
            if (!w || !w->isVisible() || p.openPages().size() < blaetter) return;
            timer.stop();
            tun(w);
        });
        timer.start();
    }
};

// The pass query orders by club only: each club's sheets sorted by name.
QList<QStringList> jeVereinSortiert(QList<QStringList> l) {
    for (qsizetype i = 0, j = 0; i < l.size(); i = j) {
        for (j = i; j < l.size() && l[j].last() == l[i].last(); ++j) {
        }
        std::sort(l.begin() + i, l.begin() + j);
    }
    return l;
}

LayoutFeld gebunden(qint32 bindung, qint32 y) {
    LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 1000, y);
    f.Bindung = bindung;
    return f;
}

}  // namespace

class TestFormularDruck : public QObject {
    Q_OBJECT
    std::unique_ptr<LayoutFixture> f;
    std::unique_ptr<ListenDatei> d;
    std::unique_ptr<Kolvadin> k;
    int aach = 0, berg = 0;
    QList<int> zell;

    // Aach: Adler, Becker, Cramer, Dietz at home (memberships 1-4), Engel
    // (5; at home in Zell 01, 6). Berg: Fuchs (7; at home in Zell 02, 8).
    // Zell 01..12 with club numbers 201..212.
    void datenAnlegen() {
        d = std::make_unique<ListenDatei>(f->pfad("region.kol"));
        aach = d->verein("Aach", "V1", "101", "SV Aach");
        berg = d->verein("Berg", "V2", "102", "SV Berg");
        for (int i = 1; i <= 12; ++i)
            zell << d->verein(QString("Zell %1").arg(i, 2, 10, QChar('0')), QString("VZ%1").arg(i),
                              QString::number(200 + i));
        auto mitglied = [&](int s, int v, bool stamm) {
            const int id = d->mitglied(s, v);
            d->c->execute("UPDATE Mitgliedschaft SET Mgl_Stamm = ?, Mgl_Pass = 0 WHERE Mgl_ID = ?",
                          {stamm, id});
            return id;
        };
        for (const char* n : {"Adler", "Becker", "Cramer", "Dietz"})
            mitglied(d->schuetze(n, "X"), aach, true);
        const int engel = d->schuetze("Engel", "X"), fuchs = d->schuetze("Fuchs", "X");
        mitglied(engel, aach, false);
        mitglied(engel, zell[0], true);
        mitglied(fuchs, berg, false);
        mitglied(fuchs, zell[1], true);
        // Adler's pass may be printed alone.
        d->c->execute("INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr) VALUES (1, '1.10 ')");
    }

    QString layout(const QString& name, int art, const LayoutFeldListe& felder) {
        const QString pfad = f->pfad(name);
        [&] { QVERIFY(LayoutNeuSpeichern(pfad, art, felder)); }();
        return pfad;
    }
    // Name and club abbreviation of a shooter; the club number of a club.
    QString schuetzenLayout(int art = 4) {
        return layout(QString("schuetze%1.lay").arg(art), art,
                      {LayoutFixture::seite(), gebunden(22, 1000), gebunden(33, 1400)});
    }
    QString vereinsLayout() {
        return layout("verein.lay", 6, {LayoutFixture::seite(), gebunden(43, 1000)});
    }

    static QString paesse() {
        return Verbindung
            ->scalar(
                "SELECT group_concat(Mgl_ID) FROM (SELECT Mgl_ID FROM Mitgliedschaft "
                "WHERE Mgl_Pass <> 0 ORDER BY Mgl_ID)")
            .toString();
    }
    // The texts of every printed sheet, job after job.
    QList<QStringList> blaetter() const {
        QList<QStringList> b;
        for (const auto& job : f->drucker.jobs())
            for (const auto& seite : job) {
                QStringList t;
                for (const print::DrawOp& op : seite.ops)
                    if (op.kind == print::DrawOp::Kind::Text) t << op.text;
                b << t;
            }
        return b;
    }
    static qint32 aktuell(db::Recordset& rs, const char* spalte) {
        return rs.value(QString::fromUtf8(spalte)).toInt();
    }
    void antworten(std::initializer_list<ui::Answer> a) {
        for (ui::Answer x : a) f->dialoge.answerMessage(x);
    }
    // Chooses a menu entry as the user would: it must be enabled.
    void waehlen(QAction* a) {
        k->MenuesAktualisieren();
        QVERIFY(a && a->isEnabled());
        a->trigger();
    }
    // After every run: the layout window gone, the main window usable.
    void danach() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ZelUrkunde::geladen());
        QVERIFY(k->isEnabled());
        QCOMPARE(f->dialoge.pending(), 0);
    }

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void init() {
        f = std::make_unique<LayoutFixture>();
        datenAnlegen();
        k = fensterAuf(*d, true);
        QVERIFY(k);
        // Opening the window read the settings: the layouts come after.
        LayoutAusweis = schuetzenLayout(4);
        LayoutWkPass = LayoutAusweis;
        LayoutAdrSchuetze = schuetzenLayout(5);
        LayoutAdrVerein = vereinsLayout();
    }
    void cleanup() {
        if (ZelUrkunde* w = ZelUrkunde::geladen()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        k.reset();
        modulLeeren();
        d.reset();
        f.reset();
    }

    // A No on a pass scope question or a Cancel ends the run before the
    // layout window is loaded (its file is missing: loading would say so).
    void abbrechen_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QStringList>("fragen");
        QTest::addColumn<QList<ui::Answer>>("antworten");
        using A = ui::Answer;
        const QString verein = "Sollen alle Wettkampfpässe für diesen Verein gedruckt werden?";
        const QString einzel = "Drucken mit Einzelbestätigung?";
        QTest::newRow("Pässe Verein, Nein")
            << "MnuDruckWkPassVerein" << QStringList{verein} << QList<A>{A::No};
        QTest::newRow("Pässe alle, Nein")
            << "MnuDruckWkPassAlle" << QStringList{"Sollen alle Wettkampfpässe gedruckt werden?"}
            << QList<A>{A::No};
        QTest::newRow("Pässe Verein, Einzelbestätigung abgebrochen")
            << "MnuDruckWkPassVerein" << QStringList{verein, einzel} << QList<A>{A::Yes, A::Cancel};
        QTest::newRow("Pass aktuell, Einzelbestätigung abgebrochen")
            << "MnuDruckWkPassSchütze" << QStringList{einzel} << QList<A>{A::Cancel};
        QTest::newRow("Ausweise abgebrochen")
            << "MnuDruckAusweis" << QStringList{"Sollen alle Ausweise gedruckt werden?"}
            << QList<A>{A::Cancel};
        QTest::newRow("Adressen Schütze, Einzelbestätigung abgebrochen")
            << "MnuDruckAdrSchuetze" << QStringList{"Sollen alle Adressen gedruckt werden?", einzel}
            << QList<A>{A::No, A::Cancel};
        QTest::newRow("Adressen Verein abgebrochen")
            << "MnuDruckAdrVerein" << QStringList{"Sollen alle Adressen gedruckt werden?"}
            << QList<A>{A::Cancel};
    }
    void abbrechen() {
        QFETCH(QString, eintrag);
        QFETCH(QStringList, fragen);
        QFETCH(QList<ui::Answer>, antworten);
        for (QString* p : {&LayoutAusweis, &LayoutWkPass, &LayoutAdrSchuetze, &LayoutAdrVerein})
            *p = f->pfad("fehlt.lay");
        for (ui::Answer a : antworten) f->dialoge.answerMessage(a);
        Gezeigt gezeigt;
        waehlen(k->findChild<QAction*>(eintrag));
        QCOMPARE(f->dialoge.messages(), fragen);
        for (const ui::Question& q : f->dialoge.asked())
            QCOMPARE(q.title, QStringLiteral("Zelvon - Abfrage"));
        QCOMPARE(gezeigt.urkunde, 0);
        QCOMPARE(paesse(), QString());
        danach();
    }

    // The current row only: with one row in the list no scope question,
    // with more the question answered No.
    void ausweisAktuelleZeile_data() {
        QTest::addColumn<bool>("eineZeile");
        QTest::newRow("eine Zeile") << true;
        QTest::newRow("alle? Nein") << false;
    }
    void ausweisAktuelleZeile() {
        QFETCH(bool, eineZeile);
        if (eineZeile) {
            k->VSuchID(berg);
            antworten({ui::Answer::No});
        } else {
            QVERIFY(k->SSuchID(3));
            antworten({ui::Answer::No, ui::Answer::No});
        }
        waehlen(k->MnuDruckAusweis);
        QCOMPARE(f->dialoge.messages().size(), eineZeile ? 1 : 2);
        QCOMPARE(blaetter(), (QList<QStringList>{eineZeile ? QStringList{"Fuchs", "V2"}
                                                           : QStringList{"Cramer", "V1"}}));
        QCOMPARE(paesse(), eineZeile ? QString("7") : QString("3"));
        danach();
    }

    // Single confirmation over five sheets, ended on the third: the two
    // confirmed are marked, whether printed from the page view or not; the
    // list's current row is as before.
    void schliessenBeimDritten() {
        QVERIFY(k->SSuchID(4));
        antworten({ui::Answer::Yes, ui::Answer::Yes});
        Gezeigt gezeigt;
        Benutzer benutzer({"weiter", "drucken", "schliessen"});
        waehlen(k->MnuDruckAusweis);
        QCOMPARE(benutzer.gesehen,
                 (QList<QStringList>{{"Adler", "V1"}, {"Becker", "V1"}, {"Cramer", "V1"}}));
        QCOMPARE(blaetter(), (QList<QStringList>{{"Becker", "V1"}}));
        QCOMPARE(paesse(), QString("1,2"));
        QCOMPARE(gezeigt.urkunde, 1);
        QCOMPARE(gezeigt.hinweis, 0);
        QCOMPARE(aktuell(*SchuetzenAbfrage, "Mgl_ID"), 4);
        danach();
    }

    // Closing the program while a confirmed run waits on its second sheet
    // ends the run there, unconfirmed; the program stays with its database.
    void programmEndeBeimZweiten() {
        QVERIFY(k->SSuchID(4));
        antworten({ui::Answer::Yes, ui::Answer::Yes});
        Benutzer benutzer({"weiter"});
        QTimer ende;
        ende.setInterval(5);
        connect(&ende, &QTimer::timeout, [&] {
            ZelUrkunde* w = ZelUrkunde::geladen();
            if (!w || !texte(*w->Urkunde).contains("Becker")) return;
            ende.stop();
            k->close();
        });
        ende.start();
        waehlen(k->MnuDruckAusweis);
        QVERIFY(k->isVisible());
        QCOMPARE(paesse(), QString("1"));
        QCOMPARE(aktuell(*SchuetzenAbfrage, "Mgl_ID"), 4);
        danach();
    }

    // "D&rucken" refused in a confirmed run: the run stops at that sheet,
    // unmarked, and says how many sheets were printed before.
    void druckenAbgelehnt() {
        QVERIFY(k->SSuchID(4));
        StreikenderDrucker streik;
        streik.blattAb = 2;
        print::setPrinter(&streik);
        antworten({ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Ok});
        Benutzer benutzer({"drucken", "drucken", "weiter"});
        waehlen(k->MnuDruckAusweis);
        print::setPrinter(&f->drucker);
        QCOMPARE(benutzer.gesehen, (QList<QStringList>{{"Adler", "V1"}, {"Becker", "V1"}}));
        QCOMPARE(::blaetter(streik), 1);
        QCOMPARE(f->dialoge.messages().last(),
                 QString("Beim Drucken ist ein Fehler aufgetreten! Es wurde 1 Blatt "
                         "gedruckt.\r\n482 - Druckerfehler"));
        QCOMPARE(f->dialoge.asked().last().title, QString("Zelvon - Fehler"));
        QCOMPARE(paesse(), QString("1"));
        danach();
    }

    // Straight printing: one job of the sheets in the list's order, every
    // sheet marked (address labels too), the busy notice over the run, the
    // list's current row kept.
    void geradeaus_data() {
        QTest::addColumn<bool>("adresse");
        QTest::newRow("Ausweise") << false;
        QTest::newRow("Adressen Schütze") << true;
    }
    void geradeaus() {
        QFETCH(bool, adresse);
        QVERIFY(k->SSuchID(4));
        antworten({ui::Answer::Yes, ui::Answer::No});
        Gezeigt gezeigt;
        waehlen(adresse ? k->MnuDruckAdrSchuetze : k->MnuDruckAusweis);
        QCOMPARE(f->dialoge.messages().first(),
                 adresse ? QString("Sollen alle Adressen gedruckt werden?")
                         : QString("Sollen alle Ausweise gedruckt werden?"));
        QCOMPARE(blaetter(), (QList<QStringList>{{"Adler", "V1"},
                                                 {"Becker", "V1"},
                                                 {"Cramer", "V1"},
                                                 {"Dietz", "V1"},
                                                 {"Engel", "V1"}}));
        QCOMPARE(f->drucker.jobs().size(), 1);
        QCOMPARE(paesse(), QString("1,2,3,4,5"));
        QCOMPARE(gezeigt.hinweis, 1);
        QCOMPARE(aktuell(*SchuetzenAbfrage, "Mgl_ID"), 4);
        danach();
    }

    // During a straight run "D&rucken" stays off, also after a click into
    // the window, and no sheet comes twice. Closing the run's window, or the
    // main window, ends the run after the sheet drawn: those sheets go out
    // and are marked, and the user is told how many.
    void geradeausEingreifen_data() {
        QTest::addColumn<QString>("tun");
        QTest::addColumn<bool>("alle");
        QTest::addColumn<QString>("markiert");
        QTest::addColumn<QString>("meldung");  // empty: none
        const QString zwei = "Der Druck wurde vorzeitig beendet. Es wurden 2 Blätter gedruckt.";
        QTest::newRow("Drucken") << "drucken" << true << "1,2,3,4,5" << QString();
        QTest::newRow("Fenster geschlossen") << "fenster" << true << "1,2" << zwei;
        QTest::newRow("Hauptfenster geschlossen") << "haupt" << true << "1,2" << zwei;
        QTest::newRow("Hauptfenster, ein Blatt") << "haupt" << false << "4" << QString();
    }
    void geradeausEingreifen() {
        QFETCH(QString, tun);
        QFETCH(bool, alle);
        QFETCH(QString, markiert);
        QFETCH(QString, meldung);
        QVERIFY(k->SSuchID(4));
        antworten({alle ? ui::Answer::Yes : ui::Answer::No, ui::Answer::No});
        if (!meldung.isEmpty()) antworten({ui::Answer::Ok});
        bool druckenAn = false;
        ImLauf imLauf(f->drucker, alle ? 2 : 1, [&](ZelUrkunde* w) {
            if (tun == "drucken") {
                w->Activate();
                druckenAn = w->eintrag("MenüDrucken")->isEnabled();
                w->BefehlAusfuehren("MenüDrucken");
            } else {
                (tun == "fenster" ? static_cast<QWidget*>(w) : k.get())->close();
            }
        });
        waehlen(k->MnuDruckAusweis);
        QVERIFY(!druckenAn);
        QCOMPARE(f->drucker.jobs().size(), 1);
        QCOMPARE(blaetter().size(), markiert.count(',') + 1);
        QCOMPARE(paesse(), markiert);
        if (meldung.isEmpty()) {
            QCOMPARE(f->dialoge.messages().size(), 2);
        } else {
            QCOMPARE(f->dialoge.messages().last(), meldung);
            QCOMPARE(f->dialoge.asked().last().title, QString("Zelvon - Hinweis"));
        }
        danach();
    }

    // The pass scopes: the current membership, the home members of the
    // current club, all home members by club, each with its own club.
    void passUmfang_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<bool>("berg");
        QTest::addColumn<QList<QStringList>>("erwartet");
        QTest::addColumn<QString>("markiert");
        QTest::newRow("aktueller Schütze")
            << "MnuDruckWkPassSchütze" << false << QList<QStringList>{{"Adler", "V1"}} << "1";
        QTest::newRow("aktueller Verein") << "MnuDruckWkPassVerein" << false
                                          << QList<QStringList>{{"Adler", "V1"},
                                                                {"Becker", "V1"},
                                                                {"Cramer", "V1"},
                                                                {"Dietz", "V1"}}
                                          << "1,2,3,4";
        QTest::newRow("Verein ohne Stammmitglieder")
            << "MnuDruckWkPassVerein" << true << QList<QStringList>{} << QString();
        QTest::newRow("alle") << "MnuDruckWkPassAlle" << false
                              << QList<QStringList>{{"Adler", "V1"},  {"Becker", "V1"},
                                                    {"Cramer", "V1"}, {"Dietz", "V1"},
                                                    {"Engel", "VZ1"}, {"Fuchs", "VZ2"}}
                              << "1,2,3,4,6,8";
    }
    void passUmfang() {
        QFETCH(QString, eintrag);
        QFETCH(bool, berg);
        QFETCH(QList<QStringList>, erwartet);
        QFETCH(QString, markiert);
        if (berg) k->VSuchID(this->berg);
        if (eintrag != "MnuDruckWkPassSchütze") antworten({ui::Answer::Yes});
        antworten({ui::Answer::No});
        Gezeigt gezeigt;
        waehlen(k->findChild<QAction*>(eintrag));
        QCOMPARE(jeVereinSortiert(blaetter()), erwartet);
        QCOMPARE(paesse(), markiert);
        QCOMPARE(gezeigt.urkunde, 1);
        danach();
    }

    // Club addresses: every club of the filtered list in its order, the
    // current club kept, nothing marked; one club asks no scope question.
    void vereine_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nummern");
        QStringList zwoelf;
        for (int i = 1; i <= 12; ++i) zwoelf << QString::number(200 + i);
        QTest::newRow("12 gefiltert") << "Zell%" << zwoelf;
        QTest::newRow("ein Verein") << "Berg%" << QStringList{"102"};
    }
    void vereine() {
        QFETCH(QString, filter);
        QFETCH(QStringList, nummern);
        k->SuchKette.bedingung = "Ort LIKE ? ESCAPE '\\'";
        k->SuchKette.werte = {filter};
        k->DateiÖffnen();
        if (nummern.size() > 1) {
            k->VSuchID(zell[4]);
            antworten({ui::Answer::Yes});
        }
        const qint32 vorher = aktuell(*VereinAbfrage, "VereinsID");
        antworten({ui::Answer::No});
        waehlen(k->MnuDruckAdrVerein);
        QList<QStringList> erwartet;
        for (const QString& n : nummern) erwartet << QStringList{n};
        QCOMPARE(blaetter(), erwartet);
        QCOMPARE(aktuell(*VereinAbfrage, "VereinsID"), vorher);
        QCOMPARE(paesse(), QString());
        danach();
    }

    // A layout that cannot be used, or a job the printer refuses, ends the
    // run with a message; no refused or unprinted sheet is marked.
    void fehler_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("layout");   // "fehlt", "art5" or "" (as set up)
        QTest::addColumn<int>("abgelehntAb");  // sheet the printer refuses, 0 none, -1 the job
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("gedruckt");
        QTest::addColumn<QString>("markiert");
        const QString fehlt = "Layoutdatei nicht gefunden";
        const QString abgelehnt =
            "Beim Drucken ist ein Fehler aufgetreten! %1\r\n482 - Druckerfehler";
        const QString keins = abgelehnt.arg("Es wurde kein Blatt gedruckt.");
        QTest::newRow("Ausweis, Datei fehlt")
            << "MnuDruckAusweis"
            << "fehlt" << 0 << fehlt << "Zelvon - Hinweis" << 0 << QString();
        QTest::newRow("Adresse Verein, Datei fehlt")
            << "MnuDruckAdrVerein"
            << "fehlt" << 0 << fehlt << "Zelvon - Hinweis" << 0 << QString();
        QTest::newRow("Ausweis, Datei der Art 5")
            << "MnuDruckAusweis"
            << "art5" << 0 << "Die Datei enthält nicht das erforderliche Layout!"
            << "Zelvon - Hinweis" << 0 << QString();
        QTest::newRow("Drucker lehnt ab")
            << "MnuDruckAusweis"
            << "" << 1 << keins << "Zelvon - Fehler" << 0 << QString();
        QTest::newRow("Drucker lehnt das dritte Blatt ab")
            << "MnuDruckAusweis"
            << "" << 3 << abgelehnt.arg("Es wurden 2 Blätter gedruckt.") << "Zelvon - Fehler" << 2
            << "1,2";
        QTest::newRow("Drucker lehnt den Auftrag ab")
            << "MnuDruckAusweis"
            << "" << -1 << keins << "Zelvon - Fehler" << 0 << QString();
        // The job went out and its answer did not come: it may print or
        // not; no sheet is marked, and none is said to be printed or not.
        QTest::newRow("Druckdienst antwortet nicht auf den Auftrag")
            << "MnuDruckAusweis"
            << "" << -2
            << "Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: Der "
               "Druckdienst hat nicht geantwortet; ob der Auftrag gedruckt wird, ist nicht "
               "bekannt."
            << "Zelvon - Fehler" << 0 << QString();
        // A job that cannot start ends the run at its first sheet, started once.
        QTest::newRow("Auftrag startet nicht")
            << "MnuDruckAusweis"
            << "" << -3
            << abgelehnt.arg("Es wurde kein Blatt gedruckt.") + ": Der Druckdienst antwortet nicht"
            << "Zelvon - Fehler" << 0 << QString();
    }
    void fehler() {
        QFETCH(QString, eintrag);
        QFETCH(QString, layout);
        QFETCH(int, abgelehntAb);
        QFETCH(QString, meldung);
        QFETCH(QString, titel);
        QFETCH(int, gedruckt);
        QFETCH(QString, markiert);
        StreikenderDrucker streik;
        QString& pfad = eintrag == "MnuDruckAdrVerein" ? LayoutAdrVerein : LayoutAusweis;
        if (layout == "fehlt") pfad = f->pfad("fehlt.lay");
        if (layout == "art5") pfad = LayoutAdrSchuetze;
        if (abgelehntAb != 0) {
            streik.blattAb = std::max(abgelehntAb, 0);
            streik.auftrag = abgelehntAb == -1;
            if (abgelehntAb == -2)
                streik.endJobsAs(print::JobOutcome::Unknown,
                                 QStringLiteral("Der Druckdienst hat nicht geantwortet; ob der "
                                                "Auftrag gedruckt wird, ist nicht bekannt."));
            if (abgelehntAb == -3)
                streik.refuseJobs(QStringLiteral("Der Druckdienst antwortet nicht"));
            print::setPrinter(&streik);
        }
        antworten({ui::Answer::Yes, ui::Answer::No, ui::Answer::Ok});
        waehlen(k->findChild<QAction*>(eintrag));
        print::setPrinter(&f->drucker);
        QCOMPARE(f->dialoge.messages().last(), meldung);
        QCOMPARE(f->dialoge.asked().last().title, titel);
        QCOMPARE(::blaetter(streik) + ::blaetter(f->drucker), gedruckt);
        QCOMPARE(paesse(), markiert);
        if (abgelehntAb == -3) QCOMPARE(streik.jobStarts(), 1);
        danach();
    }
};

QTEST_MAIN(TestFormularDruck)
#include "tst_formulardruck.moc"
