#include "printing/Seitenlauf.h"

#include <QCoreApplication>
#include <QLabel>
#include <algorithm>

#include "common/ZelHinweis.h"
#include "platform/Ending.h"
#include "platform/db/DbError.h"
#include "platform/print/Fonts.h"
#include "platform/print/PrintErrors.h"
#include "platform/print/Printers.h"
#include "platform/ui/Waits.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/PreviewPage.h"
#include "printing/ZelVorschau.h"
#include "state/ZelModulDrucker.h"
#include "store/KolDatei.h"

namespace druck {

qint32 Runden(double twips) { return vb::CLng(twips); }

Seitenlauf::Seitenlauf(const Einstellung& e)
    : e_(e), aufrufer_(e.aufrufer), drucker_(print::Printer()), alteGroesse_(drucker_.FontSize()) {
    // A list is measured on the printer it is printed on: the one the print
    // server names, once it has answered. Without an answer a print ends at
    // its first page with the server's message; a preview goes on as it is.
    print::settlePrinter();
    if (e_.aufruferSperren && aufrufer_) aufrufer_->setEnabled(false);
}

Seitenlauf::~Seitenlauf() {
    if (!fertig_ && geoeffnet_) {
        if (e_.drucker)
            drucker_.KillDoc();
        else if (vorschau_)
            vorschau_->Schliessen();
    }
    if (hinweis_) {
        hinweis_->HinweisEnde = true;
        hinweis_->close();
        hinweis_.reset();
    }
    ZelModul::DruckerEinstellen();
    try {
        drucker_.setFontSize(e_.groesseGerundet ? double(vb::CInt(alteGroesse_)) : alteGroesse_);
    } catch (const vb::VbError&) {
        // The size was the printer's own a moment ago; nothing to report.
    }
    if (e_.aufruferSperren && aufrufer_) aufrufer_->setEnabled(true);
    print::forgetWidths();
}

bool Seitenlauf::Anpassen(float start, bool einmal, const std::function<qint32(float)>& breite) {
    ZelModul::SeitenMasse(e_.quer);
    // The printable part of the sheet in this orientation.
    druckBreite_ = e_.quer ? ZelModul::HochDruckHoehe : ZelModul::HochDruckBreite;
    druckHoehe_ = e_.quer ? ZelModul::HochDruckBreite : ZelModul::HochDruckHoehe;
    if (druckBreite_ <= 0) druckBreite_ = ZelModul::BlattBreite;
    if (druckHoehe_ <= 0) druckHoehe_ = ZelModul::BlattHoehe;
    drucker_.setFontName(e_.schrift);
    drucker_.setFontItalic(false);
    // Besides the sheet's 1000 twips, the table must stand inside the
    // printable width: a column beyond its edge has its head and its cells
    // cut, however they wrap.
    auto passt = [this] { return qint64(W) + 1000 <= ZelModul::BlattBreite && W <= druckBreite_; };
    float s = start;
    do {
        // The size steps in single precision, as the setting is held.
        s = float(double(s) - 0.2);
        platform::stopWhenEnding();
        W = breite(s);
    } while (!einmal && s >= 6.0f && !passt());
    Groesse = s;
    angepasst_ = drucker_.textFont();
    angepasstGesetzt_ = true;
    return passt();
}

void Seitenlauf::HinweisZeigen() {
    hinweis_ = std::make_unique<ZelHinweis>();
    hinweis_->HinweisEnde = false;
    hinweis_->Zeile1->setText(QStringLiteral("Listen werden erstellt"));
    hinweis_->Zeile2->setText(QStringLiteral("Bitte warten"));
    hinweis_->Zeile3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont fett(QStringLiteral("Arial"));
    fett.setPointSize(hinweis_->Zeile3->font().pointSize());
    fett.setBold(true);
    hinweis_->Zeile3->setFont(fett);
    hinweis_->zeigen(aufrufer_);
}

void Seitenlauf::Fortschritt(qint64 k, qint64 n) {
    platform::stopWhenEnding();
    if (!hinweis_ || n <= 0) return;
    const qint32 v = qint32(k * 19 / n);
    if (v != fortschritt_) {
        fortschritt_ = v;
        hinweis_->zeileSetzen(3, QString(v + 1, u'X'));
    }
    if (k >= n) hinweis_->nachziehen();
}

void Seitenlauf::schriftSetzen(print::Surface& s) {
    s.setFontName(e_.schrift);
    s.setFontItalic(false);
    s.setFontSize(Groesse);
}

void Seitenlauf::seiteMachen() {
    if (e_.drucker) {
        drucker_.NewPage();
    } else {
        qint32 n = 0;
        vorschau_->NeuSeite(n);
        print::PreviewPage& seite = vorschau_->Seite(n);
        seite.setWidth(ZelModul::BlattBreite);
        seite.setHeight(ZelModul::BlattHoehe);
        // The page as the printer prints it: the drawing starts inside its border.
        const qint64 oben =
            druckHoehe_ > 0 ? vb::IntDiv(qint64(ZelModul::BlattHoehe) - druckHoehe_, 2) : 0;
        seite.setOrigin(QPointF(ZelModul::RandLinks, double(std::max<qint64>(0, oben))));
        ziel_ = &seite;
    }
    schriftSetzen(*ziel_);
}

void Seitenlauf::Oeffnen() {
    Seite = 1;
    if (e_.drucker) {
        drucker_.setOrientation(e_.quer ? 2 : 1);
        ziel_ = &drucker_;
        schriftSetzen(drucker_);
    } else {
        vorschau_ = &ZelVorschau::Laden();
        vorschau_->AufrufForm = aufrufer_;
        vorschau_->VorschauEnde = false;
        // Closing an earlier preview gave its caller back; this run still holds it.
        if (e_.aufruferSperren && aufrufer_) aufrufer_->setEnabled(false);
        seiteMachen();
    }
    geoeffnet_ = true;
    x = ZelModul::RandLinks + qint32(vb::IntDiv(qint64(ZelModul::BlattBreite) - W, 2));
    // The table keeps inside the printable width where it can.
    x = std::max(0, std::min(x, druckBreite_ - W));
    y = 700;
    Kopf = false;
}

print::Surface& Seitenlauf::Ziel() {
    // The program ends: the run stops here, its unfinished output goes.
    platform::stopWhenEnding();
    if (umbruch_) {
        umbruch_ = false;
        seiteMachen();
    }
    return *ziel_;
}

void Seitenlauf::NeueSeite() {
    if (!umbruch_) ++Seite;
    umbruch_ = true;
    y = 700;
    Kopf = false;
}

bool Seitenlauf::Voll(int zeilen, qint32 zeilenHoehe, int folgende) const {
    return qint64(y) > qint64(ZelModul::BlattHoehe) - qint64(zeilen) * zeilenHoehe ||
           qint64(y) + qint64(folgende) * zeilenHoehe > druckHoehe_;
}

QRectF Seitenlauf::Druckbereich() const { return QRectF(0, 0, druckBreite_, druckHoehe_); }

QRectF Seitenlauf::raum(double von, double bis) const {
    const QRectF bereich = Druckbereich();
    const double links = std::max(von, bereich.left());
    return QRectF(QPointF(links, bereich.top()),
                  QPointF(std::max(links, std::min(bis, bereich.right())), bereich.bottom()));
}

void Seitenlauf::Text(double tx, double ty, const QString& text, double bis) {
    print::printInRoom(Ziel(), text, tx, ty, raum(tx, bis));
}

QRectF Seitenlauf::Text(double tx, double ty, const QString& text, double von, double bis,
                        print::Anchor anker) {
    return print::printInRoom(Ziel(), text, tx, ty, raum(von, bis), anker);
}

int Seitenlauf::Fliesstext(double tx, double ty, const QString& text, double zeilenHoehe) {
    return print::printCell(Ziel(), text, tx, ty, zeilenHoehe,
                            raum(tx, std::numeric_limits<double>::max()));
}

std::vector<print::MeasuredCell> Seitenlauf::messen(const print::Surface& s,
                                                    std::span<const Zelle> zeile) const {
    // The widths a list knows were taken on the printer in the fitted font.
    const bool bekannt = angepasstGesetzt_ && &s == &drucker_ && s.textFont() == angepasst_;
    std::vector<print::MeasuredCell> zellen;
    zellen.reserve(zeile.size());
    for (const Zelle& z : zeile)
        zellen.push_back(
            print::measureCell(s, z.text, z.x, raum(z.x, z.bis),
                               bekannt ? z.breite : std::numeric_limits<double>::infinity()));
    return zellen;
}

int Seitenlauf::Zeilen(std::span<const Zelle> zeile) const {
    platform::stopWhenEnding();
    // Measured where the row will be drawn; a page break still pending
    // changes neither font nor size.
    const print::Surface& messer = ziel_ ? *ziel_ : drucker_;
    gemessen_.flaeche = &messer;
    gemessen_.schrift = messer.textFont();
    gemessen_.zeile.assign(zeile.begin(), zeile.end());
    gemessen_.zellen = messen(messer, zeile);
    qsizetype n = 1;
    for (const print::MeasuredCell& c : gemessen_.zellen) n = std::max(n, c.lines.size());
    return int(n);
}

int Seitenlauf::Zeile(double ty, std::span<const Zelle> zeile, qint32 zeilenHoehe) {
    // A row without text leaves a pending page break pending.
    if (std::all_of(zeile.begin(), zeile.end(), [](const Zelle& z) { return z.text.isEmpty(); }))
        return 1;
    print::Surface& s = Ziel();
    // The measures of Zeilen hold for the same row on the same page in the
    // same font; a head drawn in between may have changed the page or font.
    const bool gleich = gemessen_.flaeche == &s && gemessen_.schrift == s.textFont() &&
                        std::equal(zeile.begin(), zeile.end(), gemessen_.zeile.begin(),
                                   gemessen_.zeile.end(), [](const Zelle& a, const Zelle& b) {
                                       return a.x == b.x && a.bis == b.bis && a.text == b.text;
                                   });
    const std::vector<print::MeasuredCell> zellen =
        gleich ? std::move(gemessen_.zellen) : messen(s, zeile);
    gemessen_ = {};
    int n = 1;
    for (size_t i = 0; i < zellen.size(); ++i)
        n = std::max(n, print::printCell(s, zellen[i], zeile[i].x, ty, zeilenHoehe,
                                         raum(zeile[i].x, zeile[i].bis)));
    return n;
}

bool Seitenlauf::VollVor(int zeilen, qint32 zeilenHoehe, int hoehe, int folgende) const {
    return Voll(zeilen + hoehe - 1, zeilenHoehe, folgende + hoehe - 1);
}

void Seitenlauf::Abschliessen() {
    if (hinweis_) {
        hinweis_->HinweisEnde = true;
        hinweis_->close();
        hinweis_.reset();
        ui::handlePending();
    }
    if (e_.drucker) {
        drucker_.EndDoc();
    } else {
        vorschau_->Zeigen();
        vorschau_->VorschauEnde = false;
        if (aufrufer_) aufrufer_->setEnabled(false);
    }
    fertig_ = true;
}

bool Ausfuehren(const std::function<void()>& lauf) {
    long nummer = 0;
    QString beschreibung;
    try {
        lauf();
        return true;
    } catch (const platform::RunStopped&) {
        // The program ends; the pager has cleaned up.
        return false;
    } catch (const platform::NumberedError& e) {
        nummer = e.number();
        beschreibung = e.description();
    } catch (const std::exception& e) {
        beschreibung = QString::fromLocal8Bit(e.what());
    }
    print::showPrintFailure(kol::errorSuffix(nummer, beschreibung));
    return false;
}

}  // namespace druck
