/*
 * Runs the data export to the sports database from a small tool window: three check boxes pick the
 * parts (clubs, members, start rights), Start asks for a folder and hands a Lauf to
 * kol::meldung::ExportLaufen. Callbacks from that run bind the namespace-level Anzeige to the
 * labels of the part now running, store its counts and show its tick when it ends. nachDatensatz
 * repaints and processes pending events at most once per EreignisAbstandMs, which is how an
 * Abbruch click reaches the Abgebrochen flag the run polls. laeuft_ blocks a second start and
 * closing while a run is active, and leerlauf restores the buttons on every path out of Start.
 */
#include "exchange/KolExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include "common/ZelHinweis.h"
#include "common/ZelModulHilfe.h"
#include "platform/Ending.h"
#include "platform/db/Connection.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/ui/Waits.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulUhr.h"
#include "store/KolDatei.h"

// startDetached reports only whether xdg-open could be started, not whether a program then showed
// the file.
std::function<bool(const QString&)> KolExport::ProtokollOeffnen = [](const QString& pfad) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {pfad});
};
// The counters repaint as often as a busy notice does.
int KolExport::EreignisAbstandMs = ZelHinweis::kMalAbstandMs;

namespace {

// The done mark: a green tick.
QPixmap haken(QSize groesse) {
    QPixmap bild(groesse);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing);
    // The tick's points and pen width are fractions of the size, so it scales with the label: for
    // 32×32 pixels the pen is 4.48 wide and the line runs (5.76,16.64), (13.44,24.32),
    // (26.88,7.68).
    const double b = groesse.width(), h = groesse.height();
    maler.setPen(QPen(QColor(0, 150, 0), b * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    maler.drawPolyline(QPolygonF(
        {QPointF(b * 0.18, h * 0.52), QPointF(b * 0.42, h * 0.76), QPointF(b * 0.84, h * 0.24)}));
    return bild;
}

// The counts a part shows while it runs.
struct Anzeige {
    // Null between parts, which makes zeigen a no-op; the two labels are always set together.
    QLabel* saetze = nullptr;
    QLabel* probleme = nullptr;
    kol::meldung::Zaehler zaehler;
    void zeigen() const {
        if (!saetze) return;
        saetze->setText(QString::number(zaehler.saetze));
        probleme->setText(QString::number(zaehler.probleme));
    }
};
// Namespace-level state shared by every KolExport window, so the captureless lambda in laufen can
// store counts into it.
Anzeige anzeige;
// Time since the last repaint; invalidated at the start of each part so the part's first record
// repaints at once.
QElapsedTimer ereignisUhr;

}  // namespace

KolExport::KolExport()
    : QWidget(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      LblBestandteil(new QLabel(QStringLiteral("zu exportierende Daten"), this)),
      LblSätze(new QLabel(QStringLiteral("Datensätze"), this)),
      LblProbleme(new QLabel(QStringLiteral("Probleme"), this)),
      LblFertig(new QLabel(QStringLiteral("fertig"), this)),
      ChkVereine(new QCheckBox(QStringLiteral("Vereinsdaten"), this)),
      ChkMitglieder(new QCheckBox(QStringLiteral("Mitgliederdaten"), this)),
      ChkStartBerecht(new QCheckBox(QStringLiteral("Startberechtigungen"), this)),
      AnzVSätze(new QLabel(QStringLiteral("0"), this)),
      AnzMSätze(new QLabel(QStringLiteral("0"), this)),
      AnzSSätze(new QLabel(QStringLiteral("0"), this)),
      AnzVProb(new QLabel(QStringLiteral("0"), this)),
      AnzMProb(new QLabel(QStringLiteral("0"), this)),
      AnzSProb(new QLabel(QStringLiteral("0"), this)),
      VFertig(new QLabel(this)),
      MFertig(new QLabel(this)),
      SFertig(new QLabel(this)),
      CmdHelp(new QPushButton(QStringLiteral("Hilfe"), this)),
      CmdStart(new QPushButton(QStringLiteral("Start"), this)),
      CmdAbbruch(new QPushButton(QStringLiteral("Abbruch"), this)),
      CmdEnde(new QPushButton(QStringLiteral("Ende"), this)) {
    setObjectName("KolExport");
    // The window deletes itself once closed; Zeigen creates a fresh one each time.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Datenexport zur Sportdatenbank"));
    setFont(QFont(QStringLiteral("Arial"), 9.75));

    const auto platz = [](QWidget* w, const char* name, int links, int oben, int breite,
                          int hoehe) {
        w->setObjectName(QString::fromUtf8(name));
        // All positions and sizes below are twips, converted to pixels here.
        w->setGeometry(ui::twipsToPixels(QRect(links, oben, breite, hoehe)));
    };
    platz(LblBestandteil, "LblBestandteil", 120, 120, 2400, 255);
    platz(LblSätze, "LblSätze", 2640, 120, 1215, 255);
    platz(LblProbleme, "LblProbleme", 4080, 120, 1095, 255);
    platz(LblFertig, "LblFertig", 5400, 120, 735, 255);
    platz(ChkVereine, "ChkVereine", 120, 600, 2400, 375);
    platz(ChkMitglieder, "ChkMitglieder", 120, 1200, 2400, 375);
    platz(ChkStartBerecht, "ChkStartBerecht", 120, 1800, 2400, 375);
    platz(AnzVSätze, "AnzVSätze", 2880, 720, 975, 255);
    platz(AnzMSätze, "AnzMSätze", 2880, 1320, 975, 255);
    platz(AnzSSätze, "AnzSSätze", 2880, 1920, 975, 255);
    platz(AnzVProb, "AnzVProb", 4200, 720, 975, 255);
    platz(AnzMProb, "AnzMProb", 4200, 1320, 975, 255);
    platz(AnzSProb, "AnzSProb", 4200, 1920, 975, 255);
    platz(VFertig, "VFertig", 5400, 600, 480, 480);
    platz(MFertig, "MFertig", 5400, 1200, 480, 480);
    platz(SFertig, "SFertig", 5400, 1800, 480, 480);
    platz(CmdHelp, "CmdHelp", 6600, 120, 1335, 375);
    platz(CmdStart, "CmdStart", 6600, 720, 1335, 375);
    platz(CmdAbbruch, "CmdAbbruch", 6600, 1320, 1335, 375);
    platz(CmdEnde, "CmdEnde", 6600, 1920, 1335, 375);
    setFixedSize(ui::twipsToPixels(QSize(8130, 2460)));

    for (QLabel* l : {LblBestandteil, LblSätze, LblProbleme, LblFertig}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    for (QLabel* l :
         {LblSätze, LblProbleme, AnzVSätze, AnzMSätze, AnzSSätze, AnzVProb, AnzMProb, AnzSProb})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One pixmap drawn at the tick labels' own 480-twip size is shared by all three.
    const QPixmap mark = haken(ui::twipsToPixels(QSize(480, 480)));
    for (QLabel* l : {VFertig, MFertig, SFertig}) {
        l->setPixmap(mark);
        l->hide();
    }
    for (QCheckBox* c : {ChkVereine, ChkMitglieder, ChkStartBerecht}) {
        // All parts start checked, so Start is enabled; each click on a box re-evaluates Start.
        c->setChecked(true);
        connect(c, &QCheckBox::clicked, this, &KolExport::StartFreigeben);
    }
    for (QPushButton* b : {CmdHelp, CmdStart, CmdAbbruch, CmdEnde}) b->setAutoDefault(false);
    connect(CmdStart, &QPushButton::clicked, this, &KolExport::CmdStart_Click);
    connect(CmdAbbruch, &QPushButton::clicked, this, &KolExport::CmdAbbruch_Click);
    connect(CmdEnde, &QPushButton::clicked, this, &KolExport::CmdEnde_Click);
    ui::escapeActsAs(this, CmdEnde);
    connect(CmdHelp, &QPushButton::clicked, this, &KolExport::CmdHelp_Click);
    // Key presses reach Form_KeyDown through this preview, ahead of the focused child.
    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    // Runs last because it recolors widgets that must already exist.
    Form_Load();
}

void KolExport::Zeigen(QWidget* aufruf) {
    auto* fenster = new KolExport();
    // A QPointer, so it reads null if the caller is destroyed before this window closes.
    fenster->AufrufForm = aufruf;
    ui::showChild(aufruf, fenster);
    ui::waitUntilEnabled(aufruf);
}

void KolExport::Form_Load() {
    const QColor hintergrund = ui::vbColor(ZelModul::FarbeHintergrund);
    const QColor schrift = ui::vbColor(ZelModul::FarbeSchrift);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, hintergrund);
    setPalette(p);
    // Only the font family changes, so the bold headings and the point size set in the constructor
    // survive.
    const auto faerben = [&](QWidget* w, bool text) {
        QPalette wp = w->palette();
        wp.setColor(QPalette::Window, hintergrund);
        if (text) {
            wp.setColor(QPalette::WindowText, schrift);
            wp.setColor(QPalette::Text, schrift);
        }
        w->setPalette(wp);
        QFont f = w->font();
        f.setFamily(ZelModul::SchriftName);
        w->setFont(f);
    };
    for (QWidget* w : std::initializer_list<QWidget*>{
             LblBestandteil, LblSätze, LblProbleme, LblFertig, ChkVereine, ChkMitglieder,
             ChkStartBerecht, AnzVSätze, AnzMSätze, AnzSSätze, AnzVProb, AnzMProb, AnzSProb})
        faerben(w, true);
    // Buttons keep their default palette; only their font family follows the module setting.
    for (QPushButton* b : {CmdHelp, CmdStart, CmdAbbruch, CmdEnde}) {
        QFont f = b->font();
        f.setFamily(ZelModul::SchriftName);
        b->setFont(f);
    }
    CmdAbbruch->setEnabled(false);
    CmdEnde->setEnabled(true);
    Abgebrochen = false;
}

void KolExport::StartFreigeben() {
    // During a run Start stays off whatever the boxes do.
    if (laeuft_) return;
    // For example, unchecking all three boxes disables Start; checking any one enables it again.
    CmdStart->setEnabled(ChkVereine->isChecked() || ChkMitglieder->isChecked() ||
                         ChkStartBerecht->isChecked());
}

void KolExport::CmdAbbruch_Click() {
    // Only sets the flag; the run checks it before each part and each record, so it stops at the
    // next record boundary.
    Abgebrochen = true;
    CmdAbbruch->setEnabled(false);
}

// close goes through closeEvent, which refuses while a run is active.
void KolExport::CmdEnde_Click() { close(); }

void KolExport::CmdHelp_Click() {
    ZelModul::HilfeZeigen(QStringLiteral("Mitgliedermeldung_Sportdatenbank.html"));
}

void KolExport::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    CmdHelp_Click();
}

void KolExport::closeEvent(QCloseEvent* event) {
    // Both the title bar's close button and Ende are refused during a run, so the run's state and
    // files are never left behind by a closed window.
    if (CmdAbbruch->isEnabled() || laeuft_) {
        event->ignore();
        return;
    }
    ui::returnToCaller(AufrufForm);
    event->accept();
}

QString KolExport::ExportOrdnerWählen() {
    const QString ordner =
        ui::dialogs().folder(QStringLiteral("Wählen Sie einen Ordner aus:"), QString());
    // A cancelled folder dialog yields an empty path and counts as an abort, so CmdStart_Click
    // skips the run.
    if (ordner.isEmpty()) {
        Abgebrochen = true;
        return QString();
    }
    // File names are appended directly later, e.g. "/data/out" becomes "/data/out/".
    return ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

void KolExport::CmdStart_Click() {
    // A guard beside the disabled button: nachDatensatz processes events in the middle of a run,
    // so the slot could be entered again.
    if (laeuft_) return;
    laeuft_ = true;
    // The folder, the closing question and the messages are this window's:
    // the focus comes back here, not to the caller waiting behind it.
    const ui::DialogOwner eigner(this);
    CmdStart->setEnabled(false);
    CmdHelp->setEnabled(false);
    CmdEnde->setEnabled(false);
    CmdAbbruch->setEnabled(true);
    // Clears counts and ticks left from an earlier run before the new one starts.
    for (QLabel* l : {AnzVSätze, AnzMSätze, AnzSSätze, AnzVProb, AnzMProb, AnzSProb})
        l->setText(QStringLiteral("0"));
    for (QLabel* l : {VFertig, MFertig, SFertig}) l->hide();
    Abgebrochen = false;

    const QString ordner = ExportOrdnerWählen();
    if (!Abgebrochen) {
        QString fehler;
        try {
            laufen(ordner);
        } catch (const platform::RunStopped&) {
            // The program ends: the run left nothing, and that needs no word.
        } catch (const vb::VbError& e) {
            fehler = kol::errorSuffix(e.number(), e.description());
        } catch (const db::DbError& e) {
            fehler = kol::errorSuffix(e);
        }
        // After an exception the part that was running is still bound, so its last counts get
        // painted; after a normal end laufen has already unbound it.
        anzeige.zeigen();
        anzeige = Anzeige();
        if (!fehler.isEmpty())
            ui::msgBox(
                QStringLiteral("Es ist ein Fehler beim Export der Daten aufgetreten") + fehler,
                ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
    }
    // Reached also when the folder dialog was cancelled.
    leerlauf();
}

void KolExport::leerlauf() {
    // Must precede StartFreigeben, which returns early while laeuft_ is set; that call then
    // disables Start again if no box is checked.
    laeuft_ = false;
    CmdStart->setEnabled(true);
    CmdHelp->setEnabled(true);
    CmdEnde->setEnabled(true);
    CmdAbbruch->setEnabled(false);
    StartFreigeben();
}

void KolExport::nachDatensatz() {
    // Records within EreignisAbstandMs of the last repaint return at once; the timer restarts
    // after event handling, so time spent there is not counted.
    if (ereignisUhr.isValid() && ereignisUhr.elapsed() < EreignisAbstandMs) return;
    anzeige.zeigen();
    ui::handlePending();
    ereignisUhr.start();
}

void KolExport::laufen(const QString& ordner) {
    using namespace kol::meldung;
    Lauf lauf;
    lauf.einstellung = EinstellungLesen(ZelModul::EinstellPfad);
    // Thrown as a DbError, so CmdStart_Click reports a missing connection like any export error.
    if (!ZelModul::Verbindung || !ZelModul::Verbindung->isOpen())
        throw db::DbError(3704, QStringLiteral("Es ist keine Datenbank geöffnet."));
    lauf.verbindung = ZelModul::Verbindung.get();
    lauf.ordner = ordner;
    lauf.datum = ZelModul::Heute().toString(QStringLiteral("yyyy.MM.dd"));
    // Reads the flag live, so an Abbruch click handled inside nachDatensatz takes effect at the
    // next check.
    lauf.abgebrochen = [this] { return Abgebrochen; };
    // Only stores the counts; painting waits for the throttled nachDatensatz or for the part's
    // end.
    lauf.anzeigen = [](const Zaehler& z) { anzeige.zaehler = z; };
    lauf.nachDatensatz = [this] { nachDatensatz(); };

    // Index i of the run's parts maps to these rows, so the order must match ExportLaufen's order:
    // clubs, members, start rights.
    const struct {
        QCheckBox* box;
        QLabel* saetze;
        QLabel* probleme;
        QLabel* fertig;
    } teile[] = {
        {ChkVereine, AnzVSätze, AnzVProb, VFertig},
        {ChkMitglieder, AnzMSätze, AnzMProb, MFertig},
        {ChkStartBerecht, AnzSSätze, AnzSProb, SFertig},
    };
    const int probleme = ExportLaufen(
        lauf,
        [&](int i) {
            if (!teile[i].box->isChecked()) return false;
            anzeige = Anzeige{teile[i].saetze, teile[i].probleme, {}};
            ereignisUhr.invalidate();
            return true;
        },
        [&](int i, const Zaehler& z) {
            anzeige.zaehler = z;
            anzeige.zeigen();
            teile[i].fertig->show();
        });
    // Unbinds the labels so the zeigen in CmdStart_Click repaints nothing once the run is over.
    anzeige = Anzeige();

    // The log is offered only when at least one record had a problem.
    if (probleme < 1) return;
    const QString pfad = ordner + QStringLiteral("Export.log");
    if (ui::msgBox(QStringLiteral("Beim Export sind Probleme in den Datensätzen erkannt worden.\r\n"
                                  "Soll die Protokolldatei ") +
                       pfad + QStringLiteral(" angezeigt werden?"),
                   ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Zelvon - Abfrage")) != ui::Answer::Yes)
        return;
    // A missing opener or a failed start both lead to a hint naming the path for the user to open.
    if (!ProtokollOeffnen || !ProtokollOeffnen(pfad))
        ui::msgBox(
            QStringLiteral("Protokolldatei konnte nicht geöffnet werden!\r\nBitte die Datei ") +
                pfad + QStringLiteral(" suchen und öffnen."),
            ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
}
