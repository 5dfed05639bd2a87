#include "printing/FormularDruck.h"

#include <optional>

#include "common/UmwandelnHinweis.h"
#include "layout/designer/fenster/FormularLauf.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutFeld.h"
#include "platform/Ending.h"
#include "platform/db/Recordset.h"
#include "platform/print/PrintErrors.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "platform/ui/Waits.h"
#include "printing/Blattinhalt.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/Loeschen.h"

namespace druck {

namespace {

ui::Answer frage(const QString& text, ui::Buttons knoepfe) {
    return ui::msgBox(text, knoepfe, ui::Icon::Question, QStringLiteral("Zelvon - Abfrage"));
}

// "Sollen alle ... gedruckt werden?" when the list holds two or more rows:
// true for all rows, false for the current one, nothing on Cancel.
std::optional<bool> alleFragen(const QString& was, qint32 anzahl) {
    if (anzahl < 2) return false;
    switch (frage(QStringLiteral("Sollen alle ") + was + QStringLiteral(" gedruckt werden?"),
                  ui::Buttons::YesNoCancel)) {
        case ui::Answer::Yes:
            return true;
        case ui::Answer::No:
            return false;
        default:
            return std::nullopt;
    }
}

// "Drucken mit Einzelbestätigung?": nothing on Cancel.
std::optional<FormularLauf::Ausgabe> ausgabeFragen() {
    switch (frage(QStringLiteral("Drucken mit Einzelbestätigung?"), ui::Buttons::YesNoCancel)) {
        case ui::Answer::Yes:
            return FormularLauf::Ausgabe::Bestaetigen;
        case ui::Answer::No:
            return FormularLauf::Ausgabe::Drucken;
        default:
            return std::nullopt;
    }
}

// The records of a run. Database errors reach the run.
class Saetze {
  public:
    virtual ~Saetze() = default;
    // Selects the records, the first one current; the number of sheets.
    virtual qint32 waehlen() = 0;
    // Whether there is a current record to print.
    virtual bool da() = 0;
    // Fills the layout in memory from the current record.
    virtual void fuellen() = 0;
    // The membership an issued sheet marks as pass issued; 0 for none.
    virtual qint32 mitglied() = 0;
    virtual void weiter() = 0;
    // Puts the source back where it stood before the run.
    virtual void zurueck() {}
};

// Rows of a list of the main window: the current one, or all from the
// first on with the current row put back afterwards.
class ListenSaetze : public Saetze {
  public:
    using Fuellen = void (*)(db::Recordset& zeile);
    ListenSaetze(db::Recordset& liste, qint32 anzahl, bool alle, Fuellen f, bool markieren)
        : liste_(liste), anzahl_(anzahl), alle_(alle), fuellen_(f), markieren_(markieren) {}

    qint32 waehlen() override {
        if (!da()) return 0;
        if (!alle_) return 1;
        merk_ = liste_.bookmark();
        liste_.moveFirst();
        return anzahl_;
    }
    bool da() override { return !liste_.eof() && !liste_.bof(); }
    void fuellen() override { fuellen_(liste_); }
    qint32 mitglied() override {
        return markieren_ ? liste_.value(QStringLiteral("Mgl_ID")).toInt() : 0;
    }
    void weiter() override {
        if (alle_) liste_.moveNext();
    }
    void zurueck() override {
        if (merk_) liste_.setBookmark(*merk_);
    }

  private:
    db::Recordset& liste_;
    qint32 anzahl_;
    bool alle_;
    Fuellen fuellen_;
    bool markieren_;
    std::optional<db::Recordset::Bookmark> merk_;
};

// The memberships of a pass run with their shooters, by club, read once
// front to back; each record's club is read for its sheet.
class PassSaetze : public Saetze {
  public:
    PassSaetze(db::Connection& c, qint16 umfang, qint32 id) : c_(c), umfang_(umfang), id_(id) {}

    qint32 waehlen() override {
        QString bedingung = QStringLiteral("Mgl_ID = ?");
        db::Params werte{id_};
        if (umfang_ == 2) {
            bedingung = QStringLiteral("Mgl_Verein_ID = ? AND Mgl_Stamm <> 0");
        } else if (umfang_ == 3) {
            bedingung = QStringLiteral("Mgl_Stamm <> 0");
            werte.clear();
        }
        const QString von = QStringLiteral(
                                "FROM Schuetzendaten INNER JOIN Mitgliedschaft ON M_ID = "
                                "Mgl_Schütze_ID WHERE ") +
                            bedingung;
        const qint32 n = c_.scalar(QStringLiteral("SELECT count(*) ") + von, werte).toInt();
        abfrage_.emplace(c_,
                         QStringLiteral("SELECT * ") + von +
                             QStringLiteral(" ORDER BY Mitgliedschaft.Mgl_Verein_ID"),
                         werte);
        da_ = abfrage_->next();
        return n;
    }
    bool da() override { return da_; }
    void fuellen() override {
        db::Query& satz = *abfrage_;
        db::Query verein(c_, QStringLiteral("SELECT * FROM Vereinsliste WHERE VereinsID = ?"),
                         {satz.value(QStringLiteral("Mgl_Verein_ID"))});
        // A membership of a club that is gone prints no club texts.
        const bool vereinDa = verein.next();
        SchuetzenBlattFuellen(
            ZelModul::LayoutFelder, ZelModul::StartrechtZeilen,
            [&satz](const QString& s) { return satz.value(s); },
            [&](const QString& s) { return vereinDa ? verein.value(s) : QVariant(); }, c_);
    }
    qint32 mitglied() override { return abfrage_->value(QStringLiteral("Mgl_ID")).toInt(); }
    void weiter() override {
        if (umfang_ > 1) da_ = abfrage_->next();
    }
    void zurueck() override { abfrage_.reset(); }

  private:
    db::Connection& c_;
    qint16 umfang_;
    qint32 id_;  // the membership (1) or club (2)
    std::optional<db::Query> abfrage_;
    bool da_ = false;
};

// The busy notice of a straight run over more than one sheet.
class Fortschritt {
  public:
    explicit Fortschritt(qint32 n) : n_(n) {
        if (n_ < 2) return;
        anzeige_.emplace(nullptr);
        anzeige_->hinweisBeginnen(QStringLiteral("Formulare werden gedruckt"));
        anzeige_->hinweisZeile(2, QStringLiteral("Bitte warten"));
    }
    void blatt(qint32 k) {
        if (!anzeige_) return;
        anzeige_->hinweisZeile(
            3, QStringLiteral(" %1 von %2").arg(k).arg(n_));  // counts with a leading blank
        // The last sheet shows while the printer ends its document.
        if (k >= n_) anzeige_->hinweisNachziehen();
    }

  private:
    qint32 n_;
    std::optional<kol::UmwandelnHinweis> anzeige_;
};

// Layout window, sheets and marks of one run, from loading the window to
// unloading it.
void laufen(QWidget* haupt, FormularLauf::Ausgabe ausgabe, QString& pfad, int art, Saetze& saetze) {
    const bool fehlt = !pfad.trimmed().isEmpty() && !ZelModul::Dateisystem.FileExists(pfad);
    FormularLauf lauf(haupt, ausgabe);
    if (!lauf.Oeffnen(pfad, art)) {
        if (fehlt)
            ui::msgBox(QStringLiteral("Layoutdatei nicht gefunden"), ui::Buttons::Ok,
                       ui::Icon::None, QStringLiteral("Zelvon - Hinweis"));
        return;
    }
    db::Connection& c = *ZelModul::Verbindung;
    const bool drucken = ausgabe == FormularLauf::Ausgabe::Drucken;
    print::err::forgetPrinterError();
    QString fehler;
    bool vollstaendig = false;
    bool gestoppt = false;  // a straight run the user ended before its last sheet
    bool endet = false;     // the program ends before the run's last sheet
    {
        // Straight on the printer, the marks wait for the printer's end of
        // the run: a "PDF-Datei" run's file comes out only then.
        std::optional<db::Transaction> marken;
        ui::succeeds(
            [&] {
                qint32 n = saetze.waehlen();
                if (drucken) marken.emplace(c);
                Fortschritt fortschritt(drucken ? n : 0);
                // The program's end is asked between sheets, also when it
                // closed the window.
                for (qint32 k = 1;
                     n > 0 && lauf.laeuft() && !platform::endRequested() && saetze.da(); ++k, --n) {
                    saetze.fuellen();
                    const FormularLauf::Ergebnis e = lauf.Blatt();
                    if (e == FormularLauf::Ergebnis::Fehler) fehler = print::printerErrorPart();
                    if (e != FormularLauf::Ergebnis::Bestaetigt) break;
                    if (const qint32 mgl = saetze.mitglied()) kol::markPassIssued(c, mgl);
                    fortschritt.blatt(k);
                    saetze.weiter();
                }
                const bool uebrig = fehler.isEmpty() && n > 0 && saetze.da();
                endet = uebrig && platform::endRequested();
                gestoppt = drucken && uebrig && !endet;
            },
            fehler);
        saetze.zurueck();
        if (endet) {
            // Nothing of the run stays: its job is given up (on "PDF-Datei"
            // no file), its marks go with their transaction, and nobody is
            // told. Sheets confirmed one by one stay marked.
            lauf.Verwerfen();
            // The run's window kept the program from ending while the run
            // held it; with the run over, the end goes on.
            if (haupt) ui::askToClose(haupt->window()->windowHandle());
            return;
        }
        vollstaendig = lauf.Ende();
        ui::succeeds(
            [&] {
                if (!marken) return;
                if (!vollstaendig) {
                    if (fehler.isEmpty()) fehler = print::printerErrorPart();
                    return;  // nothing came out: no sheet is marked
                }
                marken->commit();
            },
            fehler);
    }
    if (!fehler.isEmpty())
        print::showPrintFailure(fehler, lauf.gedruckt());
    else if (gestoppt)
        // The sheets drawn before went out and are marked: the user learns
        // how many, so that the rest can be printed without duplicates.
        ui::msgBox(QStringLiteral("Der Druck wurde vorzeitig beendet. ") +
                       print::sheetsPrintedText(lauf.gedruckt()),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
}

void schuetzeFuellen(db::Recordset& zeile) {
    SchuetzenBlattFuellen(ZelModul::LayoutFelder, ZelModul::StartrechtZeilen, zeileVon(zeile),
                          zeileVon(*ZelModul::VereinAbfrage), *ZelModul::Verbindung);
}

void vereinFuellen(db::Recordset& zeile) {
    VereinsBlattFuellen(ZelModul::LayoutFelder, zeileVon(zeile));
}

bool schuetzenListeDa(bool sListeOffen) {
    return ZelModul::DatenbankOffen && sListeOffen && ZelModul::Verbindung &&
           ZelModul::SchuetzenAbfrage && ZelModul::VereinAbfrage;
}

// The id of a column of a list's current row; 0 without one.
qint32 aktuelleId(db::Recordset* liste, const char* spalte) {
    if (!liste || liste->eof() || liste->bof()) return 0;
    return liste->value(QString::fromUtf8(spalte)).toInt();
}

}  // namespace

void WkPassDrucken(QWidget* haupt, bool sListeOffen, qint16 umfang) {
    if (!schuetzenListeDa(sListeOffen) || umfang < 1 || umfang > 3) return;
    const QString frageText = QStringLiteral("Sollen alle Wettkampfpässe") +
                              (umfang == 2 ? QStringLiteral(" für diesen Verein") : QString()) +
                              QStringLiteral(" gedruckt werden?");
    if (umfang > 1 && frage(frageText, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    const std::optional<FormularLauf::Ausgabe> ausgabe = ausgabeFragen();
    if (!ausgabe) return;
    const qint32 id = umfang == 1 ? aktuelleId(ZelModul::SchuetzenAbfrage.get(), "Mgl_ID")
                                  : aktuelleId(ZelModul::VereinAbfrage.get(), "VereinsID");
    PassSaetze saetze(*ZelModul::Verbindung, umfang, id);
    laufen(haupt, *ausgabe, ZelModul::LayoutWkPass, 4, saetze);
}

void SchuetzenFormularDrucken(QWidget* haupt, bool sListeOffen, qint16 art, QString& pfad) {
    if (!schuetzenListeDa(sListeOffen) || (art != 4 && art != 5)) return;
    const std::optional<bool> alle =
        alleFragen(art == 4 ? QStringLiteral("Ausweise") : QStringLiteral("Adressen"),
                   ZelModul::SchuetzenAnzahl);
    if (!alle) return;
    const std::optional<FormularLauf::Ausgabe> ausgabe = ausgabeFragen();
    if (!ausgabe) return;
    ListenSaetze saetze(*ZelModul::SchuetzenAbfrage, ZelModul::SchuetzenAnzahl, *alle,
                        &schuetzeFuellen, true);
    laufen(haupt, *ausgabe, pfad, art, saetze);
}

void VereinsAdressenDrucken(QWidget* haupt) {
    if (!ZelModul::DatenbankOffen || !ZelModul::Verbindung || !ZelModul::VereinAbfrage) return;
    const std::optional<bool> alle = alleFragen(QStringLiteral("Adressen"), ZelModul::VereinAnzahl);
    if (!alle) return;
    const std::optional<FormularLauf::Ausgabe> ausgabe = ausgabeFragen();
    if (!ausgabe) return;
    ListenSaetze saetze(*ZelModul::VereinAbfrage, ZelModul::VereinAnzahl, *alle, &vereinFuellen,
                        false);
    laufen(haupt, *ausgabe, ZelModul::LayoutAdrVerein, 6, saetze);
}

}  // namespace druck
