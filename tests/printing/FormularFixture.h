#pragma once
// What the tests of form print runs share: the main window on a club file,
// the layouts, and printers that record or refuse.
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
inline int blaetter(const print::RecordingPrinter& p) {
    int n = 0;
    for (const auto& job : p.jobs()) n += int(job.size());
    return n;
}

inline QStringList texte(const print::Canvas& c) {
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
inline QList<QStringList> jeVereinSortiert(QList<QStringList> l) {
    for (qsizetype i = 0, j = 0; i < l.size(); i = j) {
        for (j = i; j < l.size() && l[j].last() == l[i].last(); ++j) {
        }
        std::sort(l.begin() + i, l.begin() + j);
    }
    return l;
}

inline LayoutFeld gebunden(qint32 bindung, qint32 y) {
    LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 1000, y);
    f.Bindung = bindung;
    return f;
}

}  // namespace

// What each of its tests keeps, and does before and after.
class FormularFixture {
  protected:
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

    void anfangen() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }

    void vorbereiten() {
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

    void aufraeumen() {
        if (ZelUrkunde* w = ZelUrkunde::geladen()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        k.reset();
        modulLeeren();
        d.reset();
        f.reset();
    }
};
