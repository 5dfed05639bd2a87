#include "app/Kolvadin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

#include "app/EinstellungenStart.h"
#include "app/KOLInform.h"
#include "common/DruckdienstHinweis.h"
#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "common/UmwandelnHinweis.h"
#include "common/ZelModulHilfe.h"
#include "lists/ListenHilfen.h"
#include "platform/Ending.h"
#include "platform/db/LockFile.h"
#include "platform/print/Printers.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/DesignScaler.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulZustand.h"
#include "store/KolDatei.h"

// A failing step of the load or the shutdown is skipped without a message:
// the window must come up (and go down) even over a damaged setting or file.
using kol::listen::still;

namespace {

const QSize designGroesse(11400, 7200);
constexpr int minBreite = 11520;
constexpr int minHoehe = 6855;

}  // namespace

Kolvadin::Kolvadin(const QString& befehlszeile, QWidget* parent) : QMainWindow(parent) {
    setObjectName("Kolvadin");
    setFont(QFont(QStringLiteral("Arial"), 9.75));
    MenueAnlegen();
    tasten_ = new ui::KeyPreview(this);
    tasten_->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    db::setLockWait([this](bool wartet) { sperreWarten(wartet); });
    kol::sicherungsFehlerMelden([](const QString& meldung) {
        ui::msgBox(meldung, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Kolvadinwerk"));
    });
    // Its close box closes the other windows first, then the window itself.
    ui::closesChildrenFirst(this);
    Form_Load(befehlszeile);
}

Kolvadin::~Kolvadin() {
    db::setLockWait(nullptr);
    kol::sicherungsFehlerMelden(nullptr);
}

void Kolvadin::FensterGroesseSetzen() {
    QSize groesse = designGroesse;
    const QScreen* bildschirm = screen();
    if (!bildschirm) bildschirm = QGuiApplication::primaryScreen();
    if (bildschirm) {
        const QSize schirm = ui::pixelsToTwips(bildschirm->size());
        // Large screens get three quarters of their width and height.
        if (schirm.width() > 15360) groesse.setWidth(int((qint64(schirm.width()) * 11520) / 15360));
        if (schirm.height() > 11520)
            groesse.setHeight(int((qint64(schirm.height()) * 6855) / 11520));
        // The first size fits the screen's free area, whatever it measured.
        groesse = groesse.boundedTo(ui::pixelsToTwips(bildschirm->availableGeometry().size()));
    }
    resize(ui::twipsToPixels(groesse));
}

void Kolvadin::Form_Load(const QString& befehlszeile) {
    FensterGroesseSetzen();
    still([this] { DateiZurücksetzen(); });

    SortNach = QStringLiteral("Ort");
    sSortNach = QStringLiteral("M_Name");
    still([this] { ListenKoepfeSetzen(); });

    ZelModul::HilfeGeladen = false;
    ZelModul::VereinAnzahl = 0;
    sListeOffen = false;
    ZelModul::SchuetzenAnzahl = 0;
    // The start does not wait for the print server: until it has named the
    // default printer, the metrics are those of "PDF-Datei", read again then.
    print::whenPrinterSettled([] { still([] { ZelModul::DruckerLesen(); }); });
    DruckdienstHinweisEinrichten();
    still([] { ZelModul::DruckerLesen(); });
    StartDatei = befehlszeile;
    startVomBenutzer_ = !befehlszeile.isEmpty();

    still([this] { ZelModul::EinstellungenBeimStart(StartDatei); });
    still([this] { SetzFarben(); });

    sTippKette.clear();
    vTippKette.clear();
    sTippZeit = 3;
    vTippZeit = 3;
    StatZielDrucker = false;

    ZelModul::MausradAktiv = true;
    Msg = std::make_unique<MsgHook>();
    connect(Msg.get(), &MsgHook::Before, this, &Kolvadin::Msg_Before);
    Msg->Hook(this, {MsgHook::MouseWheel});
}

void Kolvadin::Form_Resize() {
    if (imResize_ || isMinimized()) return;
    imResize_ = true;
    still([this] { KontextmenuesAusblenden(); });

    // First display: the start file. The argument arrives without the
    // quotes of the command line, so it is taken as it is. Not when the
    // program is asked to end meanwhile.
    if (platform::endRequested()) StartDatei.clear();
    if (!StartDatei.isEmpty()) {
        ZelModul::DatenbankOffen = false;
        const QString datei = StartDatei;
        StartDatei.clear();
        if (datei.contains(QStringLiteral("kol"))) {
            DateiName = datei;
            bool offen = false;
            still([&] { offen = DateiConnect(startVomBenutzer_); });
            if (offen)
                still([this] { DateiÖffnen(); });
            else
                still([this] { DateiZurücksetzen(); });
        }
    }

    ZelModul::TwipsJePixel = qMax(1, qRound(ui::twipsPerPixelY()));
    ui::keepMinimumSize(this, minBreite, minHoehe);
    still([this] { ListenAnordnen(); });
    imResize_ = false;
}

void Kolvadin::Form_Activate() {
    still([this] { MenuesAktualisieren(); });
    if (!FarbenGesetzt) still([this] { SetzFarben(); });
}

void Kolvadin::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    MnuInfoHelp_Click();
}

void Kolvadin::MnuDateiEnde_Click() { close(); }

void Kolvadin::MnuInfoHelp_Click() { ZelModul::HilfeZeigen(QStringLiteral("Kolvadinwerk.html")); }

void Kolvadin::MnuInfoInfo_Click() {
    auto* info = new KOLInform(this);
    ui::showChild(this, info);
}

void Kolvadin::Form_Unload(bool& Cancel) {
    Cancel = false;
    if (!DateiName.isEmpty()) {
        // Held until the compaction has ended (see DateiAbschließen).
        const db::HeldLock sperre(DateiName, true);
        still([] {
            if (ZelModul::VereinAbfrage) ZelModul::VereinAbfrage->close();
        });
        still([] {
            if (ZelModul::Verbindung) ZelModul::Verbindung->close();
        });
        still([this] { DatenbankKomprimieren(); });
    }
    ZelModul::VereinAbfrage.reset();
    ZelModul::Verbindung.reset();
    if (ZelModul::HilfeGeladen) {
        if (HelpDesk* fenster = HelpDesk::geladen()) fenster->close();
        ZelModul::HilfeGeladen = false;
    }
    // The help viewer belongs to the program and ends with it.
    if (HilfeFenster* hilfe = HilfeFenster::offen()) hilfe->close();
}

void Kolvadin::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Kolvadin::showEvent(QShowEvent* event) {
    // Asked to end during its first display (the start file's conversion
    // runs in it): the window closes without coming on the screen.
    if (platform::endRequested()) setAttribute(Qt::WA_DontShowOnScreen);
    QMainWindow::showEvent(event);
    if (gezeigt_) return;
    gezeigt_ = true;
    if (const QScreen* bildschirm = screen())
        move(bildschirm->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    ui::placeWindow(this);
}

void Kolvadin::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Kolvadin::closeEvent(QCloseEvent* event) {
    // No window of the program outlives the main window. One that must stay
    // (an edit or a run in progress, a busy notice) keeps the program going.
    if (!ui::closeOtherWindows(this)) {
        event->ignore();
        return;
    }
    // Code that waits below still uses this window (a menu command waiting
    // for the window it opened): the window closes once it has ended.
    if (ui::waiting()) {
        event->ignore();
        ui::closeLater(windowHandle());
        return;
    }
    bool abbrechen = false;
    Form_Unload(abbrechen);
    event->setAccepted(!abbrechen);
}
