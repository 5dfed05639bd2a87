#include "layout/designer/fenster/FormularLauf.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutFeld.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/print/PrinterSurface.h"
#include "platform/print/Printers.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDrucker.h"

namespace {

// Steps 1 to 4 of a run: the window loaded for page view, the layout read.
ZelUrkunde* laden(QWidget* aufruf, QString& pfad, int art, bool& gelesen) {
    ZelUrkunde* w = ZelUrkunde::laden();
    w->AufrufForm = aufruf;
    w->VorbereitenSeitenansicht();
    gelesen = !pfad.trimmed().isEmpty() && ZelModul::Dateisystem.FileExists(pfad) &&
              w->DateiLesen(pfad, art, false);
    w->KopfSchreiben(pfad, art);
    return w;
}

}  // namespace

FormularLauf::FormularLauf(QWidget* aufruf, Ausgabe ausgabe) : aufruf_(aufruf), ausgabe_(ausgabe) {}

FormularLauf::~FormularLauf() { Ende(); }

bool FormularLauf::Oeffnen(QString& pfad, int art) {
    bool gelesen = false;
    fenster_ = laden(aufruf_, pfad, art, gelesen);
    if (!gelesen) {
        // Without a layout nothing is drawn, printed or confirmed.
        Ende();
        return false;
    }
    ui::showChild(aufruf_, fenster_);
    fenster_->AufrufForm = aufruf_;
    // A straight run's sheets go into one job: the sheet shown must not
    // join it a second time.
    if (ausgabe_ == Ausgabe::Drucken) fenster_->DruckSperren(true);
    ZelModul::AusgabeBeendet = false;
    offen_ = true;
    return true;
}

bool FormularLauf::laeuft() const { return offen_ && fenster_ && !ZelModul::AusgabeBeendet; }

FormularLauf::Ergebnis FormularLauf::Blatt() {
    if (!laeuft()) return Ergebnis::Beendet;
    if (ausgabe_ == Ausgabe::Drucken) {
        print::PrinterSurface& drucker = print::Printer();
        if (!druckLauf_) druckLauf_ = std::make_unique<print::PrintRun>(drucker);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = ZielAusgabe(drucker, &gemeldeteSchriften_);
        QGuiApplication::restoreOverrideCursor();
        // The window's commands given meanwhile count before the next sheet.
        ui::handlePending();
        if (!ok) return Ergebnis::Fehler;
        ++gezeichnet_;
        return Ergebnis::Bestaetigt;
    }
    ZelModul::SeiteWeiter = false;
    fenster_->SeiteZeigen(&gemeldeteSchriften_);
    // The caller's code runs the run: the caller stays until the sheet ends.
    ui::waitUntil([] { return ZelModul::SeiteWeiter || ZelModul::AusgabeBeendet; }, ui::Wait::Plain,
                  aufruf_);
    if (fenster_) {
        gedruckt_ = fenster_->modell.GedruckteBlaetter;
        if (!fenster_->modell.DruckFehler.isEmpty()) {
            fehler_ = fenster_->modell.DruckFehler;
            unbekannt_ = print::Printer().lastOutcome() == print::JobOutcome::Unknown;
            return Ergebnis::Fehler;
        }
    }
    return ZelModul::SeiteWeiter ? Ergebnis::Bestaetigt : Ergebnis::Beendet;
}

int FormularLauf::gedruckt() const {
    if (unbekannt_) return -1;
    if (ausgabe_ == Ausgabe::Bestaetigen) return gedruckt_;
    return geliefert_ ? gezeichnet_ : 0;
}

bool FormularLauf::Ende() {
    bool geliefert = true;
    if (druckLauf_) {
        if (verworfen_) {
            druckLauf_->abandon();
            geliefert = false;
        } else {
            geliefert = druckLauf_->finish();
            unbekannt_ = !geliefert && druckLauf_->outcome() == print::JobOutcome::Unknown;
        }
        druckLauf_.reset();
        geliefert_ = geliefert;
        // The sheets kept the job's paper; a later list print must not find it.
        ZelModul::DruckerEinstellen();
    }
    offen_ = false;
    // A window the user closed is gone; it gave the caller back itself.
    if (fenster_) fenster_->close();
    fenster_ = nullptr;
    return geliefert;
}

void FormularLauf::Verwerfen() {
    verworfen_ = true;
    Ende();
}

bool FormularLauf::EinzelBlatt(QString& pfad, int art, const std::function<void()>& fuellen) {
    bool gelesen = false;
    QPointer<ZelUrkunde> w = laden(nullptr, pfad, art, gelesen);
    bool ok = false;
    if (gelesen) {
        if (fuellen) fuellen();
        ok = ZielAusgabe(print::Printer());
    }
    if (w) w->close();
    return ok;
}
