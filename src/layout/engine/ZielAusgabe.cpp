#include "layout/engine/ZielAusgabe.h"

#include "layout/engine/AusgabeRahmen.h"
#include "layout/engine/LayoutArten.h"
#include "platform/print/Canvas.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/Picture.h"
#include "platform/print/PrinterSurface.h"
#include "platform/print/Printers.h"
#include "platform/ui/DialogService.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDrucker.h"

namespace {

constexpr float KleinsteSchrift = 7;
const QString Arial = QStringLiteral("Arial");

// Set while a sheet is drawn: a second call returns at once.
bool zeichnetGerade = false;

struct Sperre {
    Sperre() { zeichnetGerade = true; }
    ~Sperre() { zeichnetGerade = false; }
};

// Half the unprintable border, never negative.
qint32 versatz(double aussen, double innen) {
    const qint64 v = qint64(ganzeTwips(aussen - innen)) / 2;
    return v < 0 ? 0 : qint32(v);
}

// The paper and orientation of the page record on the printer.
void papierEinrichten(AusgabeRahmen& r, print::PrinterSurface& p, const LayoutFeld& seite) {
    const qint32 breite = seite.XPos, hoehe = seite.YPos;
    const int lage = breite > hoehe ? 2 : 1;
    if (seite.Typ >= 1 && seite.Typ <= 41) {
        r.schritt([&] { p.setPaperSize(seite.Typ); });
        r.schritt([&] { p.setOrientation(lage); });
    } else {
        if (!r.schritt([&] { p.setPaperSize(256); })) r.schritt([&] { p.setPaperSize(9); });
        // The paper's width is the shorter side, as in portrait.
        r.schritt([&] { p.setOrientation(lage); });
        r.schritt([&] { p.setHeight(lage == 2 ? breite : hoehe); });
        r.schritt([&] { p.setWidth(lage == 2 ? hoehe : breite); });
    }
}

void druckerEinrichten(AusgabeRahmen& r, print::PrinterSurface& p, const LayoutFeld& seite) {
    r.schritt([&] { p.setZoom(100); });
    papierEinrichten(r, p, seite);
    r.schritt([&] { p.setDrawStyle(0); });
    r.schritt([&] { p.setFontTransparent(true); });
}

void leinwandEinrichten(AusgabeRahmen& r, const LayoutFeld& seite) {
    if (auto* leinwand = dynamic_cast<print::Canvas*>(&r.ziel)) r.schritt([&] { leinwand->Cls(); });
    r.schritt([&] { r.ziel.setHeight(seite.YPos); });
    r.schritt([&] { r.ziel.setWidth(seite.XPos); });
    if (seite.Font.isEmpty() || !ZelModul::Dateisystem.FileExists(seite.Font)) return;
    const QImage hintergrund = print::LoadPictureKept(seite.Font);
    r.schritt(
        [&] { r.ziel.PaintPicture(hintergrund, 0, 0, r.ziel.ScaleWidth(), r.ziel.ScaleHeight()); });
}

// The field's font name; a font that is not installed becomes "Arial",
// with a message once per font when `melden`.
void schriftSetzen(AusgabeRahmen& r, const QString& name, bool melden) {
    try {
        r.ziel.setFontName(name);
        return;
    } catch (const std::exception&) {
    }
    if (melden && !r.gemeldeteSchriften.contains(name)) {
        r.gemeldeteSchriften.insert(name);
        ui::msgBox(QStringLiteral("Schriftart ") + name + QStringLiteral(" nicht gefunden"),
                   ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Fehler"));
    }
    r.schritt([&] { r.ziel.setFontName(Arial); });
}

bool istStartrecht(const LayoutFeld& f) {
    return f.Bindung == BindungStartrechtListe || f.Bindung == BindungStartrechtTabelle;
}

// Sets the field's font and returns the size it is drawn in.
float textSchrift(AusgabeRahmen& r, const LayoutFeld& f, bool melden) {
    schriftSetzen(r, f.Font, melden);
    r.schritt([&] { r.ziel.setFontBold(f.FontBold); });
    r.schritt([&] { r.ziel.setFontItalic(f.FontItalic); });
    float groesse = float(f.FontSize);
    if (istStartrecht(f)) {
        r.schritt([&] { r.ziel.setFontSize(groesse); });
        return r.ziel.FontSize();
    }
    // Shrunk until the text fits the usable width, but not below 7 points.
    groesse = SchriftstufeSuchen(groesse, KleinsteSchrift, double(r.nutzbreite), [&](float s) {
                  r.schritt([&] { r.ziel.setFontSize(s); });
                  return r.textBreite(f.Text);
              }).groesse;
    r.schritt([&] { r.ziel.setFontSize(groesse); });
    return r.ziel.FontSize();
}

// Where every field stands before anything is drawn: a text's room ends
// at the fields beside it.
void boxenMessen(AusgabeRahmen& r, const LayoutFeldListe& felder, qint16 anzahl) {
    r.boxen.assign(size_t(std::max<qint16>(anzahl, 0)) + 1, QRectF());
    r.groessen.assign(r.boxen.size(), 0.f);
    for (qint16 i = 1; i <= anzahl; ++i) {
        const LayoutFeld& f = felder[size_t(i)];
        if (f.Typ == 0) {
            r.groessen[size_t(i)] = textSchrift(r, f, false);
            if (f.Text.isEmpty()) continue;
            const double w = r.textBreite(f.Text);
            const double h = r.textHoehe(f.Text);
            r.boxen[size_t(i)] = QRectF(TextEcke(f.Anker, f.XPos, f.YPos, w, h), QSizeF(w, h));
        } else if (!f.Font.trimmed().isEmpty() && ZelModul::Dateisystem.FileExists(f.Font)) {
            const QPoint ecke = BildEcke(f.Anker, f.XPos, f.YPos, f.FontSize, f.ForeColor);
            r.boxen[size_t(i)] = QRectF(ecke, QSizeF(f.FontSize, f.ForeColor));
        }
    }
}

void textfeld(AusgabeRahmen& r, const LayoutFeld& f, qint16 i) {
    schriftSetzen(r, f.Font, true);
    r.schritt([&] { r.ziel.setFontBold(f.FontBold); });
    r.schritt([&] { r.ziel.setFontItalic(f.FontItalic); });
    r.schritt([&] { r.ziel.setForeColor(f.ForeColor); });
    r.schritt([&] { r.ziel.setFontSize(r.groessen[size_t(i)]); });
    if (f.Text.isEmpty()) return;
    const QRectF& box = r.boxen[size_t(i)];
    if (istStartrecht(f)) {
        StartrechtAusgabe(r, f, i, box);
        return;
    }
    const AnkerArt& a = ankerArt(f.Anker);
    const print::Anchor anker = a.mitteX   ? print::Anchor::Centre
                                : a.rechts ? print::Anchor::Right
                                           : print::Anchor::Left;
    r.textAn(f.Text, box.x(), box.y(), i, anker, a.unten);
}

}  // namespace

bool ZielAusgabe(print::Surface& Ziel, const LayoutFeldListe& felder,
                 const StartrechtZeilenSatz& startrechte, QSet<QString>* gemeldeteSchriften,
                 const std::optional<QRectF>& druckbereich) {
    if (zeichnetGerade || felder.empty()) return false;
    Sperre sperre;
    QSet<QString> eigene;
    AusgabeRahmen r{
        Ziel, 0, 0, 0, 0, startrechte, gemeldeteSchriften ? *gemeldeteSchriften : eigene};
    const LayoutFeld& seite = felder[0];

    auto* drucker = dynamic_cast<print::PrinterSurface*>(&Ziel);
    // The sheet is measured on the printer it is printed on: the one the
    // print server names, once it has answered.
    if (drucker == &print::Printer() && !drucker->jobOpen()) print::settlePrinter();
    if (drucker)
        druckerEinrichten(r, *drucker, seite);
    else
        leinwandEinrichten(r, seite);
    // The border of the page as set up: a landscape sheet has the printer's
    // border turned, which differs from the one it had before on most printers.
    r.schritt([&] {
        r.versatzX = versatz(Ziel.Width(), Ziel.ScaleWidth());
        r.versatzY = versatz(Ziel.Height(), Ziel.ScaleHeight());
    });

    const qint64 nutz = qint64(seite.XPos) - seite.FontSize - seite.ForeColor;
    r.nutzbreite = ganzeTwips(double(nutz));
    r.randLinks = seite.ForeColor;

    r.schritt([&] {
        r.druckbereich = QRectF(r.versatzX, r.versatzY, Ziel.ScaleWidth(), Ziel.ScaleHeight());
    });
    if (!drucker && druckbereich) r.druckbereich = *druckbereich;

    const qint16 anzahl = FeldAnzahlVon(felder);
    if (anzahl > 0) {
        r.schritt([&] { Ziel.setFontName(Arial); });
        Ziel.setFontItalic(false);
        Ziel.setForeColor(0);
        Ziel.setFontBold(false);
        r.schritt([&] { Ziel.setFontSize(10); });
        Ziel.setCurrentX(0);
        Ziel.setCurrentY(0);
    }
    boxenMessen(r, felder, anzahl);
    for (qint16 i = 1; i <= anzahl; ++i) {
        const LayoutFeld& f = felder[size_t(i)];
        if (f.Typ == 0)
            textfeld(r, f, i);
        else
            Bildausgabe(r, f);
        // A job that could not start ends the sheet here.
        if (r.druckerFehler) break;
    }

    if (!drucker) return true;
    r.schritt([&] { drucker->EndDoc(); });
    // A later list print must not find the sheet's paper; within a run the
    // sheets share one job, whose paper stays until the run ends.
    if (drucker == &print::Printer() && !drucker->inRun()) ZelModul::DruckerEinstellen();
    return !r.druckerFehler;
}

QRectF Druckbereich(print::PrinterSurface& drucker, const LayoutFeld& seite) {
    QSet<QString> keine;
    const StartrechtZeilenSatz ohne;
    AusgabeRahmen r{drucker, 0, 0, 0, 0, ohne, keine};
    const print::PageSetup vorher = drucker.pageSetup();
    papierEinrichten(r, drucker, seite);
    QRectF bereich;
    r.schritt([&] {
        bereich = QRectF(versatz(drucker.Width(), drucker.ScaleWidth()),
                         versatz(drucker.Height(), drucker.ScaleHeight()), drucker.ScaleWidth(),
                         drucker.ScaleHeight());
    });
    // The printer's own paper back, as it was.
    if (vorher.paperSize == print::PaperUser) {
        r.schritt([&] { drucker.setWidth(vorher.userSize.width()); });
        r.schritt([&] { drucker.setHeight(vorher.userSize.height()); });
    } else {
        r.schritt([&] { drucker.setPaperSize(vorher.paperSize); });
    }
    r.schritt([&] { drucker.setOrientation(vorher.orientation); });
    return bereich;
}

bool ZielAusgabe(print::Surface& Ziel, QSet<QString>* gemeldeteSchriften) {
    return ZielAusgabe(Ziel, ZelModul::LayoutFelder, ZelModul::StartrechtZeilen,
                       gemeldeteSchriften);
}
