// The ID card of the shown shooter: one sheet of the ID-card layout on the
// printer, then the pass of the shown membership marked as issued.
#include <QCheckBox>
#include <QPushButton>

#include "editors/SEdit.h"
#include "layout/engine/LayoutFeld.h"
#include "platform/db/Recordset.h"
#include "platform/print/PrintErrors.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "platform/widgets/WindowChain.h"
#include "printing/Blattinhalt.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Loeschen.h"

namespace {

constexpr int LayoutAusweisArt = 4;

void nichtGedruckt(const QString& suffix) {
    ui::msgBox(QStringLiteral("Der Ausweis konnte nicht gedruckt werden.") + suffix,
               ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
}

}  // namespace

void SEdit::CmdDruckPass_Click() {
    if (!einzelBlattDrucken || !listeHatZeile() || !ZelModul::Verbindung) return;
    const qint32 mitglied = AktMglID;
    bool gefuellt = false;
    QString fehler;
    // Off while it prints (the printer may let events through); the
    // buttons are set again at the end.
    CmdDruckPass->setEnabled(false);
    print::err::forgetPrinterError();
    // The layout engine shows its own messages on a layout it cannot use;
    // then nothing is filled, printed or marked.
    const bool gedruckt = einzelBlattDrucken(ZelModul::LayoutAusweis, LayoutAusweisArt, [&] {
        gefuellt = true;
        ui::succeeds(
            [&] {
                druck::SchuetzenBlattFuellen(ZelModul::LayoutFelder, ZelModul::StartrechtZeilen,
                                             druck::zeileVon(*ZelModul::SchuetzenAbfrage),
                                             druck::zeileVon(*ZelModul::VereinAbfrage),
                                             *ZelModul::Verbindung);
            },
            fehler);
    });
    if (gefuellt && !fehler.isEmpty()) {
        nichtGedruckt(fehler);
    } else if (gefuellt && !gedruckt) {
        print::showPrintFailure(print::printerErrorPart());
    } else if (gedruckt) {
        // Shown at once, so that a later save of the row keeps the mark.
        if (mitMeldung(QStringLiteral("Die Ausgabe des Passes konnte nicht vermerkt werden."),
                       [&] { kol::markPassIssued(*ZelModul::Verbindung, mitglied); }))
            mitHaken(ChkPass, [this] { ChkPass->setChecked(true); });
    }
    // A layout that could not be used is gone for the rest of the run.
    PassDruckMoeglich = PassDruckMoeglich && !ZelModul::LayoutAusweis.trimmed().isEmpty();
    ui::returnToCaller(this);
    KnoepfeSetzen();
}
