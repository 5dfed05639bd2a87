#include "layout/designer/DesignSeitenansicht.h"

#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/MenueStatus.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/print/Canvas.h"
#include "platform/print/PrintErrors.h"
#include "platform/print/Printers.h"

namespace {

const char* const ObereMenues[] = {"MenüUrkunde", "MenüEinstellung", "MenüBearbeiten", "MenüFeld"};

void seitenansichtMenues(Designer& d) {
    for (const char* n : ObereMenues) setzeEnabled(d, QString::fromUtf8(n), false);
    setzeEnabled(d, QStringLiteral("MenüSeitenansicht"), false);
    setzeEnabled(d, QStringLiteral("MenüDrucken"), ZelModul::FeldAnzahl() > 0);
    setzeVisible(d, QStringLiteral("MenüSchließen"), true);
    setzeEnabled(d, QStringLiteral("MenüSchließen"), true);
}

void steuerungenEntladen(Designer& d) {
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    ZelModul::TextFeldAnzahl = 0;
    ZelModul::BildFeldAnzahl = 0;
}

}  // namespace

void VorbereitenSeitenansicht(Designer& d) {
    ZelModul::AusgabeBeendet = false;
    d.RaenderSichtbar = false;
    d.Anker.Visible = false;
    seitenansichtMenues(d);
    setzeVisible(d, QStringLiteral("MenüNächste"), true);
    d.SeitenansichtAktiv = true;
    d.DruckLauf = true;
    KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
}

void SeiteZeigen(Designer& d, print::Canvas& Urkunde, QSet<QString>* gemeldeteSchriften) {
    ZielAusgabe(Urkunde, gemeldeteSchriften);
    d.UrkundeWidth = Urkunde.Width();
    d.UrkundeHeight = Urkunde.Height();
    RollbalkenEinrichten(d);
}

void MenüSeitenansicht_Click(Designer& d, print::Canvas& Urkunde) {
    setzeEnabled(d, QStringLiteral("MenüSeitenansicht"), false);
    KontextMenuesSchliessen(d);
    d.RaenderSichtbar = false;
    steuerungenEntladen(d);
    d.SeitenansichtAktiv = true;
    d.Anker.Visible = false;
    seitenansichtMenues(d);
    SeiteZeigen(d, Urkunde);
}

void MenüSchließen_Click(Designer& d) {
    if (ZelModul::AusgabeBeendet) {
        for (const char* n : ObereMenues) setzeEnabled(d, QString::fromUtf8(n), true);
        const bool felder = ZelModul::FeldAnzahl() > 0;
        setzeEnabled(d, QStringLiteral("MenüSeitenansicht"), felder);
        setzeEnabled(d, QStringLiteral("MenüDrucken"), felder);
        setzeVisible(d, QStringLiteral("MenüSchließen"), false);
        setzeEnabled(d, QStringLiteral("MenüSchließen"), false);
        d.RaenderSichtbar = true;
        d.SeitenansichtAktiv = false;
        SeiteAusgeben(d);
    }
    ZelModul::AusgabeBeendet = true;
}

void MenüNächste_Click(Designer&) { ZelModul::SeiteWeiter = true; }

bool MenüDrucken_Click(Designer& d) {
    print::err::forgetPrinterError();
    if (ZielAusgabe(print::Printer())) {
        ++d.GedruckteBlaetter;
        return true;
    }
    // Nothing was drawn (a sheet is being drawn already): nothing to say.
    if (print::err::lastPrinterError().isEmpty()) return false;
    if (d.DruckLauf) {
        // The run stops at this sheet and says how far it came.
        d.DruckFehler = print::printerErrorPart();
        ZelModul::AusgabeBeendet = true;
    } else {
        print::showPrintFailure(print::printerErrorPart());
    }
    return false;
}
