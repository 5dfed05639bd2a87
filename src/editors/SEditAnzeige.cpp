// The shooter editor's shown row and its field-by-field editing.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "editors/SEdit.h"
#include "editors/SchuetzeRegeln.h"
#include "lists/ListenHilfen.h"
#include "platform/db/Recordset.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulUhr.h"
#include "state/ZelModulZustand.h"
#include "text/TextHelfer.h"

using kol::listen::still;
using namespace kol::schuetze;

namespace {

// The date text shown by the date editor once closed, and by both date cells when there is no row
// or their stored date cannot be read.
const QString Standarddatum = QStringLiteral("01.01.1990");

}  // namespace

// Runs setzen while w is disabled and leaves w enabled afterwards, whatever it was before; if
// setzen throws, w stays disabled.
void SEdit::mitHaken(QWidget* w, const std::function<void()>& setzen) {
    w->setEnabled(false);
    setzen();
    w->setEnabled(true);
}

// The date comes in as text so that the class can follow a date still being typed (see
// ChkWeiblich_Click); the female box is read as it is checked now.
void SEdit::klasseZeigen(const QString& datum) {
    AnzAkString->setText(klasseText(ZelModul::DatumAusText(datum), ChkWeiblich->isChecked()));
}

// Closes every open editor before the row is read. AktFeld becomes 22, a number no case of
// FeldBearbeiten's switch handles, so the next FeldBearbeiten commits nothing from the closed
// editors into the cells.
void SEdit::DatensatzAnzeigen() {
    Eingabefeld->setEnabled(false);
    Eingabefeld->clear();
    Eingabefeld->hide();
    HochListe->hide();
    EinGebDat->hide();
    EinGebDat->setEnabled(false);
    EinGebDat->setText(Standarddatum);
    AktFeld = 22;

    // Without a row, or where a field cannot be read, a cell shows what it
    // shows for no row, so that a row without aids never shows (and stores)
    // the aids of the row before. A cell keeping its text is not drawn again.
    const QString keine = QStringLiteral(" 0 - keine");
    // Anz[5] is not among the cleared cells; the Hochmeldung cell gets keine and both boxes are
    // unticked through mitHaken, so each box ends enabled.
    const auto leeren = [&] {
        for (int n : {1, 2, 3, 14, 7, 8, 9, 10, 11, 12, 13}) Anz[size_t(n)]->clear();
        AnzAkString->clear();
        Anz[4]->setText(Standarddatum);
        Anz[15]->setText(Standarddatum);
        Anz[6]->setText(keine);
        mitHaken(ChkWeiblich, [this] { ChkWeiblich->setChecked(false); });
        mitHaken(ChkPass, [this] { ChkPass->setChecked(false); });
    };
    // still returns false when its lambda throws; then the cell shows sonst, or is cleared when
    // sonst is left as the null default. An empty but non-null sonst would set empty text rather
    // than clear.
    const auto zelle = [](QLabel* l, auto lesen, const QString& sonst = QString()) {
        if (still([&] { l->setText(lesen()); })) return;
        if (sonst.isNull())
            l->clear();
        else
            l->setText(sonst);
    };

    // A box already showing the row's value, taking clicks and without the
    // focus (which disabling moves on) is left as it is.
    const auto haken = [this](QCheckBox* k, bool an) {
        // Otherwise the box is set through mitHaken, which also enables it again.
        if (k->isEnabled() && !k->hasFocus() && k->isChecked() == an) return;
        mitHaken(k, [&] { k->setChecked(an); });
    };

    // Without a current row nothing is read; AnzID keeps its text here.
    if (!kol::listen::hatAktuelle(ZelModul::SchuetzenAbfrage)) {
        leeren();
        return;
    }

    // Reset first, so a Mgl_ID that cannot be read leaves 0 behind.
    AktMglID = 0;
    if (!still([&] {
            AktMglID = ZelModul::SchuetzenAbfrage->value(QStringLiteral("Mgl_ID")).toInt();
        })) {
        leeren();
        // The row was deleted meanwhile. The list is read anew, so that it
        // neither shows nor counts the row again, and the editor stands on
        // the row before it (the one after it when it was the first).
        AktMglID = 0;
        const qint32 ziel = std::max(1, ZelModul::SchuetzenPos - 1);
        still([&] {
            listeAufMitglied(0);
            // An empty list leaves AktMglID at 0, and the cells stay empty.
            if (ZelModul::SchuetzenAnzahl > 0) {
                db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
                ZelModul::SchuetzenPos = std::min(ziel, ZelModul::SchuetzenAnzahl);
                rs.setAbsolutePosition(ZelModul::SchuetzenPos);
                AktMglID = rs.value(QStringLiteral("Mgl_ID")).toInt();
            }
        });
        // When a row was reached, the code below shows it in place of the deleted one, and the
        // buttons are not set here.
        if (AktMglID == 0) KnoepfeSetzen();
    }
    // Also reached when a readable Mgl_ID is 0, since toInt yields 0 for it.
    if (AktMglID == 0) {
        leeren();
        AnzID->clear();
        return;
    }
    db::Recordset& rs = *ZelModul::SchuetzenAbfrage;

    // Position and count, for example "3 / 17".
    AnzID->setText(
        QStringLiteral("%1 / %2").arg(ZelModul::SchuetzenPos).arg(ZelModul::SchuetzenAnzahl));
    zelle(Anz[1], [&] { return rs.text(QStringLiteral("M_Titel")); });
    zelle(Anz[2], [&] { return rs.text(QStringLiteral("M_Name")); });
    zelle(Anz[3], [&] { return rs.text(QStringLiteral("M_Vorname")); });
    // A date without a value shows empty, so that no save invents one.
    zelle(
        Anz[4], [&] { return datumText(rs.value(QStringLiteral("M_GebDat")).toDate()); },
        Standarddatum);
    zelle(
        Anz[15], [&] { return datumText(rs.value(QStringLiteral("Mgl_Eintritt")).toDate()); },
        Standarddatum);
    zelle(Anz[14], [&] { return rs.text(QStringLiteral("Mgl_MglNr")); });
    // An empty path, or one naming a missing file, shows the placeholder picture, and BildPfad
    // takes that placeholder path, which a save then stores.
    still([&] {
        const QString bild = rs.text(QStringLiteral("M_Bild"));
        BildPfad =
            bild.isEmpty() || !ZelModul::Dateisystem.FileExists(bild) ? platzhalterBild() : bild;
        PassbildZeigen(BildPfad);
    });
    zelle(Anz[7], [&] { return rs.text(QStringLiteral("M_Hilfsmittel")); });
    bool weiblich = false;
    still([&] { weiblich = rs.value(QStringLiteral("M_Weiblich")).toBool(); });
    haken(ChkWeiblich, weiblich);
    // The class comes from the stored birth date and sex, not from the cells just set.
    zelle(AnzAkString, [&] {
        return klasseText(rs.value(QStringLiteral("M_GebDat")).toDate(),
                          rs.value(QStringLiteral("M_Weiblich")).toBool());
    });
    // Without a current club row AnzVerein keeps the club name it showed before.
    still([&] {
        if (kol::listen::hatAktuelle(ZelModul::VereinAbfrage))
            AnzVerein->setText(ZelModul::VereinAbfrage->text(QStringLiteral("Vereinsname")));
    });
    // A null Hochmeldung, and a value that cannot be read, both show keine.
    zelle(
        Anz[6],
        [&] {
            return rs.isNull(QStringLiteral("M_Hochmeld"))
                       ? keine
                       : hochmeldungText(rs.text(QStringLiteral("M_Hochmeld")));
        },
        keine);
    bool pass = false;
    still([&] { pass = rs.value(QStringLiteral("Mgl_Pass")).toBool(); });
    haken(ChkPass, pass);
    // Cell number paired with its column; the cells are filled in this order.
    static const std::pair<int, QString> rest[] = {
        {8, QStringLiteral("M_Bemerk")}, {9, QStringLiteral("M_Straße")},
        {10, QStringLiteral("M_Plz")},   {11, QStringLiteral("M_Ort")},
        {12, QStringLiteral("M_Tel")},   {13, QStringLiteral("M_Mail")}};
    for (const auto& [n, spalte] : rest) zelle(Anz[size_t(n)], [&] { return rs.text(spalte); });
}

// Readies the cells for a new shooter: no texts, birth date 01.01.1900, entry date today,
// Hochmeldung none, both boxes unticked and the placeholder photo.
void SEdit::FelderLeeren() {
    AnzID->clear();
    for (int n : {1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14}) Anz[size_t(n)]->clear();
    Anz[4]->setText(QStringLiteral("01.01.1900"));
    AnzAkString->clear();
    mitHaken(ChkWeiblich, [this] { ChkWeiblich->setChecked(false); });
    // The clear comes first, so without a current club row the club cell stays empty.
    still([this] {
        AnzVerein->clear();
        if (kol::listen::hatAktuelle(ZelModul::VereinAbfrage))
            AnzVerein->setText(ZelModul::VereinAbfrage->text("Vereinsname"));
    });
    Anz[6]->setText(QStringLiteral("0 - keine"));
    Anz[15]->setText(datumText(ZelModul::Heute()));
    mitHaken(ChkPass, [this] { ChkPass->setChecked(false); });
    BildPfad = platzhalterBild();
    PassbildZeigen(BildPfad);
}

// Lays the date editor over the cell, as wide as the cell, and above it; it is enabled only after
// it has been moved and filled, just before it takes the focus.
void SEdit::datumOeffnen(QLabel* zelle, const QString& text, const QString& tipp) {
    EinGebDat->setEnabled(false);
    EinGebDat->move(zelle->pos());
    EinGebDat->resize(zelle->width(), EinGebDat->height());
    EinGebDat->show();
    EinGebDat->raise();
    EinGebDat->öffnen(text);
    EinGebDat->setToolTip(tipp);
    EinGebDat->setEnabled(true);
    EinGebDat->setFocus();
}

// Commits the editor of AktFeld into its cell, then opens the editor of Feld and makes Feld the
// current field. Feld 0 only commits. For the name fields the find list shows only when there are
// finds; with no finds it is left as it is.
void SEdit::FeldBearbeiten(qint16 Feld) {
    Eingabefeld->setEnabled(false);
    Eingabefeld->hide();
    if ((Feld == 2 || Feld == 3) && FundAnzahl > 0)
        FundRahmen->show();
    else if (Feld != 2 && Feld != 3)
        FundRahmen->hide();

    // Read before the switch, since only fields with a line editor use it.
    const QString text = Eingabefeld->text();
    // Fields 1, 2, 3, 9 and 11 get their spaces cleaned, 12 is formatted as a phone number, the
    // date fields read the date editor, and 6 takes the chosen list item only when one is chosen.
    switch (AktFeld) {
        case 1:
        case 2:
        case 3:
        case 9:
        case 11:
            Anz[size_t(AktFeld)]->setText(ZelModul::LeerzeichenBereinigen(text));
            break;
        case 7:
        case 8:
        case 10:
        case 13:
        case 14:
            Anz[size_t(AktFeld)]->setText(text);
            break;
        case 12:
            Anz[12]->setText(ZelModul::TelefonFormatieren(text));
            break;
        case 4:
        case 15: {
            const QDate datum = EinGebDat->datum();
            if (datum.isValid()) {
                Anz[size_t(AktFeld)]->setText(datumText(datum));
                // The class follows the new birth date at once.
                if (AktFeld == 4) klasseZeigen(Anz[4]->text());
            } else {
                // A refused date is never committed: its field opens again.
                Feld = AktFeld;
            }
            EinGebDat->setEnabled(false);
            EinGebDat->hide();
            break;
        }
        case 6:
            if (HochListe->currentIndex() >= 0) Anz[6]->setText(HochListe->currentText());
            HochListe->hide();
            break;
        default:
            break;
    }

    // The dates, the box and the list below are reached only when the field is out of range or its
    // feldLaenge is 0.
    if (Feld >= 1 && Feld <= FeldAnzahl && feldLaenge(Feld) > 0) {
        eingabeOeffnen(Anz[size_t(Feld)], feldLaenge(Feld), Anz[size_t(Feld)]->text());
    } else if (Feld == 4) {
        datumOeffnen(Anz[4], Anz[4]->text(),
                     QStringLiteral("Das Geburtsdatum bitte in der Form TT.MM.JJJJ eingeben"));
    } else if (Feld == 15) {
        // An empty entry date opens on today.
        const QString eintritt =
            Anz[15]->text().isEmpty() ? datumText(ZelModul::Heute()) : Anz[15]->text();
        datumOeffnen(Anz[15], eintritt,
                     QStringLiteral("Das Eintrittsdatum bitte in der Form TT.MM.JJJJ eingeben"));
    } else if (Feld == 5) {
        // Field 5 is the female box; it only takes the focus.
        ChkWeiblich->setFocus();
    } else if (Feld == 6) {
        // The list is filled before it shows, so it offers the items for the class and sex as they
        // are now.
        HochListe->setEnabled(false);
        HochListe->move(Anz[6]->pos());
        HochListe->resize(Anz[6]->width(), HochListe->sizeHint().height());
        HochListeFuellen();
        HochListe->show();
        HochListe->raise();
        HochListe->setEnabled(true);
        HochListe->setFocus();
    }
    // Set for every Feld, also for 0 and other numbers that open no editor.
    AktFeld = Feld;
}

// The items follow the class text and the female box; the item preselected is the one
// hochmeldungAuswahl picks for the cell's current text.
void SEdit::HochListeFuellen() {
    const QStringList liste = hochmeldungListe(AnzAkString->text(), ChkWeiblich->isChecked());
    HochListe->clear();
    HochListe->addItems(liste);
    HochListe->setCurrentIndex(hochmeldungAuswahl(liste, Anz[6]->text()));
}

// For a new shooter, each keystroke in a name field goes straight into its cell and searches
// stored shooters by name.
void SEdit::Eingabefeld_Change() {
    Bearbeitungsmodus();
    if (NeuModus && (AktFeld == 2 || AktFeld == 3)) {
        Anz[size_t(AktFeld)]->setText(Eingabefeld->text());
        NamenSuchen();
    }
}

// Steps to the next field, and from the last field FeldAnzahl round to 1; from 0 it goes to 1.
void SEdit::Eingabefeld_Enter() { FeldBearbeiten(AktFeld < FeldAnzahl ? AktFeld + 1 : 1); }

// Steps back, and from field 1 (or 0) round to FeldAnzahl.
void SEdit::FeldZurueck() { FeldBearbeiten(AktFeld <= 1 ? FeldAnzahl : AktFeld - 1); }

// While the birth date editor is open, the class uses the date as typed there, not the cell's
// older date.
void SEdit::ChkWeiblich_Click() {
    const QString datum =
        AktFeld == 4 && EinGebDat->isVisible() ? EinGebDat->displayText() : Anz[4]->text();
    klasseZeigen(datum);
    Bearbeitungsmodus();
}

// The pass box only puts the editor into edit mode.
void SEdit::ChkPass_Click() { Bearbeitungsmodus(); }
