// The main window's side of the two search windows: it opens them and takes
// what they found.
#include <utility>

#include "app/Kolvadin.h"
#include "lists/SuchSchuetze.h"
#include "lists/SuchVerein.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulZustand.h"

namespace {

// Opens a search window over the main window, or brings the open one to the
// front. A window that closed may wait for its deletion: only an open one counts.
template <typename Fenster, typename Rückruf>
void suchFensterZeigen(Kolvadin* haupt, QPointer<QWidget>& offen, Rückruf rückruf) {
    if (!ZelModul::DatenbankOffen) return;
    if (offen && offen->isVisible()) {
        ui::bringToFront(offen);
        return;
    }
    auto* fenster = new Fenster(haupt, std::move(rückruf));
    offen = fenster;
    ui::showChild(haupt, fenster);
}

}  // namespace

void Kolvadin::MnuSuchVerein_Click() {
    VereinSucheAufruf rückruf;
    rückruf.suchen = [this](const kol::ListenFilter& filter) {
        SuchKette = filter;
        DateiSchließen();
        DateiÖffnen();
        return ZelModul::VereinAnzahl;
    };
    rückruf.aufheben = [this](bool markieren) {
        SuchKette.leeren();
        DateiSchließen();
        DateiÖffnen();
        if (!markieren) return;
        qint16 marke = qint16(MarkZeile - 1);
        Vl_Zeile_Click(marke);
    };
    suchFensterZeigen<SuchVerein>(this, suchVerein_, std::move(rückruf));
}

void Kolvadin::MnuSuchSchütze_Click() {
    SchützenSucheAufruf rückruf;
    rückruf.dateiOffen = [this] { return !DateiName.isEmpty(); };
    rückruf.übernehmen = [this](const kol::ListenFilter& verein, const kol::ListenFilter& schütze,
                                qint32 vereinsID, qint32 mglID) {
        SuchKette = verein;
        sSuchKette = schütze;
        // The lists open on the found club and membership themselves, not on
        // the first ones whose names merely contain theirs.
        DateiSchließen();
        VSuchID(vereinsID);
        const bool gefunden = SSuchID(mglID);
        ui::bringToFront(this);
        setEnabled(true);
        if (gefunden) MnuBearbSchAktuell_Click();
    };
    suchFensterZeigen<SuchSchütze>(this, suchSchütze_, std::move(rückruf));
}
