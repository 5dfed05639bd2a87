/*
 * A window that shows one club of the main window's club recordset (ZelModul::VereinAbfrage) at a
 * time in 19 display cells and edits them through one shared input box. A fixed table gives, for
 * each field number 1..19, the cell's object name, the table column, the greatest typed length and
 * the place; captions are placed from those places. FeldBearbeiten writes the open box into its
 * cell before it opens the next one, so AktFeld names the cell the box belongs to. Values outside
 * 1..19 (0 or 22) mean that no cell is open. CmdÜbernehmen_Click commits the box, checks three
 * required cells and stores every cell through DatensatzSpeichern, adding a row first in new mode.
 */
#include "editors/VereinEdit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "lists/ListenHilfen.h"
#include "lists/Vl_Zeile.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"
#include "text/TextHelfer.h"

namespace {

// anzeige is the cell's object name, spalte the club table column, laenge the greatest typed
// length and platz the cell's place.
struct VereinFeld {
    const char* anzeige;
    const char* spalte;
    int laenge;
    QRect platz;
};

constexpr int Zeile = 285;
constexpr int ZellenLinks = 2220;  // left edge of the cells
constexpr int Breit = 6930;        // a full-width cell

// Rows are 360 apart, starting at 120: row 2 gives 840. Fields 6..12 sit a further 120 lower, and
// row 10 holds the contact caption.
int zeileOben(int zeile) { return 120 + zeile * 360; }

// Fields 1..19: cell, column, greatest typed length, design place.
const VereinFeld vereinFelder[VereinEdit::FeldAnzahl + 1] = {
    {"", "", 0, {}},
    {"AnzOrt", "Ort", 40, {ZellenLinks, zeileOben(0), Breit, Zeile}},
    {"AnzVerein", "Vereinsname", 70, {ZellenLinks, zeileOben(1), Breit, Zeile}},
    {"AnzVereinAbk", "VereinsAbk", 25, {ZellenLinks, zeileOben(2), 2880, Zeile}},
    {"AnzVNummer", "VNummer", 20, {6900, zeileOben(2), 2250, Zeile}},
    {"AnzVorsitzender", "Vorsitzender", 40, {ZellenLinks, zeileOben(3), Breit, Zeile}},
    {"AnzGName", "GName", 40, {ZellenLinks, zeileOben(4) + 120, Breit, Zeile}},
    {"AnzGStraße", "GStraße", 40, {ZellenLinks, zeileOben(5) + 120, Breit, Zeile}},
    {"AnzGPlz", "GPlz", 10, {ZellenLinks, zeileOben(6) + 120, 1200, Zeile}},
    {"AnzGOrt", "GOrt", 40, {4140, zeileOben(6) + 120, 5010, Zeile}},
    {"AnzGTel", "GTel", 60, {ZellenLinks, zeileOben(7) + 120, Breit, Zeile}},
    {"AnzGeMail", "GeMail", 60, {ZellenLinks, zeileOben(8) + 120, Breit, Zeile}},
    {"AnzHomePage", "GHomePage", 60, {ZellenLinks, zeileOben(9) + 120, Breit, Zeile}},
    {"AnzAName", "AName", 40, {ZellenLinks, zeileOben(11), Breit, Zeile}},
    {"AnzAFunktion", "AFunktion", 40, {ZellenLinks, zeileOben(12), Breit, Zeile}},
    {"AnzAStraße", "AStraße", 40, {ZellenLinks, zeileOben(13), Breit, Zeile}},
    {"AnzAPlz", "APlz", 10, {ZellenLinks, zeileOben(14), 1200, Zeile}},
    {"AnzAOrt", "AOrt", 40, {4140, zeileOben(14), 5010, Zeile}},
    {"AnzATel", "ATel", 60, {ZellenLinks, zeileOben(15), Breit, Zeile}},
    {"AnzAeMail", "AeMail", 40, {ZellenLinks, zeileOben(16), Breit, Zeile}},
};

// links selects left alignment; otherwise the caption is right-aligned against its cell.
struct Beschriftung {
    const char* text;
    QRect platz;
    bool links = false;
};

// The caption spans from 120 to 60 short of the cells: width 2220 - 180 = 2040, ending at 2160.
QRect vorZelle(int feld) {
    const QRect& z = vereinFelder[feld].platz;
    return {120, z.y(), ZellenLinks - 180, Zeile};
}
// A caption between two cells of one row.
QRect zwischen(int feld, int breite) {
    // Example: field 4 at x = 6900 with breite 1680 gives x = 5160, which ends 60 before the cell
    // and 60 after field 3's cell, which ends at 5100.
    const QRect& z = vereinFelder[feld].platz;
    return {z.x() - breite - 60, z.y(), breite, Zeile};
}

// A cell holding only blanks counts as empty.
bool leer(const QLabel* l) { return l->text().trimmed().isEmpty(); }

}  // namespace

// Made once: every shown row looks its fields up by these names.
const QString& VereinEdit::spalte(int feld) {
    // Built once, on the first call; entry 0 is empty, so the index equals the field number.
    static const auto namen = [] {
        std::array<QString, FeldAnzahl + 1> n;
        for (int i = 0; i <= FeldAnzahl; ++i)
            n[size_t(i)] = QString::fromUtf8(vereinFelder[i].spalte);
        return n;
    }();
    return namen[size_t(feld)];
}

// Pointers to the shared recordset, position and count are passed, so the base class moves the
// main list's own state.
VereinEdit::VereinEdit(EditorAufruf* aufruf)
    : EditorFenster(aufruf, QStringLiteral("VereinEdit"), QStringLiteral("Verein Detail"),
                    {QSize(9270, 7230), QSize(9390, 7740), QSize(9360, 7605), QSize(9390, 7740),
                     QStringLiteral("Datensatz_bearbeiten.html"), QRect(870, 6690, 1500, 375)},
                    {&ZelModul::VereinAbfrage, &ZelModul::VereinPos, &ZelModul::VereinAnzahl}) {
    CmdNeu->setToolTip(QStringLiteral("Neuen Datensatz anlegen"));
    // The first 16 captions stand before a cell, the section caption is left-aligned, and the last
    // three sit between two cells of one row.
    const Beschriftung texte[20] = {
        {"Ort: ", vorZelle(1)},
        {"Vereinsname: ", vorZelle(2)},
        {"Vereinsabkürzung: ", vorZelle(3)},
        {"Vorsitzender: ", vorZelle(5)},
        {"Geschäftsadresse: ", vorZelle(6)},
        {"Straße, Nummer: ", vorZelle(7)},
        {"PLZ: ", vorZelle(8)},
        {"Telefon: ", vorZelle(10)},
        {"e-Mail: ", vorZelle(11)},
        {"Homepage: ", vorZelle(12)},
        {"Name: ", vorZelle(13)},
        {"Funktion: ", vorZelle(14)},
        {"Straße, Nummer: ", vorZelle(15)},
        {"PLZ: ", vorZelle(16)},
        {"Telefon: ", vorZelle(18)},
        {"e-Mail: ", vorZelle(19)},
        {"Ansprechpartner für Wettkämpfe: ", {120, zeileOben(10) + 120, 5000, Zeile}, true},
        {"Vereinsnummer: ", zwischen(4, 1680)},
        {"Ort: ", zwischen(9, 600)},
        {"Ort: ", zwischen(17, 600)},
    };
    for (int i = 0; i < 20; ++i) {
        const Beschriftung& b = texte[i];
        BezFeld[size_t(i)] =
            bezeichnung(QString::fromUtf8(b.text), b.platz,
                        (b.links ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        BezFeld[size_t(i)]->setObjectName(QStringLiteral("BezFeld_%1").arg(i));
    }
    for (int n = 1; n <= FeldAnzahl; ++n) {
        AnzeigeFeld* f = anzeige(QString::fromUtf8(vereinFelder[n].anzeige), vereinFelder[n].platz,
                                 ZelModul::FarbeTabelle);
        // n is captured by value, so each cell's click opens its own field.
        connect(f, &AnzeigeFeld::Click, this, [this, n] { FeldBearbeiten(qint16(n)); });
        feldZelle(f, qint16(n));
        Anz[size_t(n)] = f;
    }
    // Only this cell reads "&" as an access-key marker.
    Anz[9]->setBuddy(Anz[9]);

    // The buttons share the row y = 6690 with the rectangle passed to the base class.
    const int unten = 6690;
    platzieren(CmdÜbernehmen, {3480, unten, 1335, 375});
    platzieren(CmdAbbruch, {4935, unten, 1335, 375});
    platzieren(CmdNeu, {6390, unten, 1335, 375});
    platzieren(CmdEnde, {7845, unten, 1305, 375});
    CmdNeu->setText(QStringLiteral("&neu"));

    // No cell is open at the start.
    AktFeld = 0;
    KnoepfeSetzen();
}

VereinEdit* VereinEdit::öffnen(EditorAufruf* aufruf, bool neu) {
    // Without an open database or a caller, no window is made and nullptr is returned.
    if (!ZelModul::DatenbankOffen || !aufruf) return nullptr;
    auto* fenster = new VereinEdit(aufruf);
    fenster->anzeigen(neu);
    return fenster;
}

void VereinEdit::FelderLeeren() {
    for (int n = 1; n <= FeldAnzahl; ++n) Anz[size_t(n)]->clear();
    AnzID->clear();
}

void VereinEdit::DatensatzAnzeigen() {
    // The box is closed without writing its text into a cell.
    Eingabefeld->setEnabled(false);
    Eingabefeld->clear();
    Eingabefeld->hide();
    // The emptied box must not be committed over a cell by the next opening.
    if (AktFeld >= 1 && AktFeld <= FeldAnzahl) AktFeld = 22;
    // Without a current row the cells keep what they show.
    if (!listeHatZeile()) return;
    db::Recordset& rs = *ZelModul::VereinAbfrage;
    kol::listen::still([&] {
        AktVereinsID = rs.value("VereinsID").toInt();
        // The position is shown as, for example, "3 / 12".
        AnzID->setText(
            QStringLiteral("%1 / %2").arg(ZelModul::VereinPos).arg(ZelModul::VereinAnzahl));
        // A cell keeping its text is not drawn again; a failed read leaves
        // the cells from there on empty.
        int n = 1;
        try {
            for (; n <= FeldAnzahl; ++n) Anz[size_t(n)]->setText(rs.text(spalte(n)));
        } catch (...) {
            for (; n <= FeldAnzahl; ++n) Anz[size_t(n)]->clear();
            throw;
        }
    });
}

void VereinEdit::DatensatzSpeichern() {
    db::Recordset& rs = *ZelModul::VereinAbfrage;
    // The phone cells (GTel, ATel) are reformatted in place, so the cell shows what is stored.
    for (int n : {10, 18})
        Anz[size_t(n)]->setText(ZelModul::TelefonFormatieren(Anz[size_t(n)]->text()));
    for (int n = 1; n <= FeldAnzahl; ++n) {
        const QString text = Anz[size_t(n)]->text();
        // The club number is stored trimmed, or as a single blank when empty; it does not pass
        // through Gespeichert like the other fields.
        if (n == 4) {
            const QString nummer = text.trimmed();
            rs.setValue(spalte(n), nummer.isEmpty() ? QStringLiteral(" ") : nummer);
        } else {
            rs.setValue(spalte(n), ZelModul::Gespeichert(text));
        }
    }
    rs.update();
    // The id is read after update, so a newly added row's id is known; zurueckgeben hands this id
    // on to the caller.
    AktVereinsID = rs.value("VereinsID").toInt();
}

void VereinEdit::KnoepfeSetzen() { knoepfeBlaettern(listeHatZeile()); }

void VereinEdit::FeldBearbeiten(qint16 n) {
    // The box is disabled before its text is taken, then reopened or hidden below.
    Eingabefeld->setEnabled(false);
    if (AktFeld >= 1 && AktFeld <= FeldAnzahl) {
        QLabel* l = Anz[size_t(AktFeld)];
        // The open cell takes the box's text before AktFeld moves; n = 0 thus only commits and
        // hides the box.
        l->setText(Eingabefeld->text());
        if (AktFeld == 10 || AktFeld == 18) l->setText(ZelModul::TelefonFormatieren(l->text()));
    }
    AktFeld = n;
    if (n >= 1 && n <= FeldAnzahl)
        eingabeOeffnen(Anz[size_t(n)], vereinFelder[n].laenge, Anz[size_t(n)]->text());
    else
        Eingabefeld->hide();
}

void VereinEdit::EingabeVerwerfen() {
    if (Eingabefeld->isVisible()) eingabeSchliessen();
    // 22 lies outside 1..19, so the next FeldBearbeiten writes nothing.
    AktFeld = 22;
}

QStringList VereinEdit::arbeitsKopie() const {
    QStringList texte;
    for (int n = 1; n <= FeldAnzahl; ++n) texte << Anz[size_t(n)]->text();
    return texte;
}

void VereinEdit::Eingabefeld_Change() {
    // Only the first change switches into edit mode; once Übernehmen is enabled, typing returns
    // here.
    if (CmdÜbernehmen->isEnabled()) return;
    // Typing with no club to write into starts a new one.
    if (!NeuModus && !listeHatZeile()) NeuModus = true;
    Bearbeitungsmodus();
}

// Wraps from 19 to 1; AktFeld 0 or 22 also leads to field 1.
void VereinEdit::Eingabefeld_Enter() { FeldBearbeiten(AktFeld >= FeldAnzahl ? 1 : AktFeld + 1); }

// Backwards from field 1 wraps to 19.
void VereinEdit::FeldZurueck() { FeldBearbeiten(AktFeld <= 1 ? FeldAnzahl : AktFeld - 1); }

void VereinEdit::CmdÜbernehmen_Click() {
    // The open box is committed first, so the check below sees the typed text.
    FeldBearbeiten(0);
    // Checked in the order Vereinsname, VereinsAbk, Ort; the first empty one is opened and nothing
    // is stored.
    for (int n : {2, 3, 1}) {
        if (leer(Anz[size_t(n)])) {
            FeldBearbeiten(qint16(n));
            return;
        }
    }
    const bool ok = mitMeldung(QStringLiteral("Der Verein konnte nicht gespeichert werden."), [&] {
        db::Recordset* rs = ZelModul::VereinAbfrage.get();
        // Editing needs an open recordset standing on a row; new mode needs only an open one.
        if (!rs || !rs->isOpen() || (!NeuModus && (rs->eof() || rs->bof())))
            throw db::DbError(db::err::NoCurrentRecord,
                              QStringLiteral("Kein aktueller Datensatz."));
        if (NeuModus) rs->addNew();
        try {
            DatensatzSpeichern();
        } catch (...) {
            // A failed store discards the pending row or change before the error goes on.
            rs->cancelUpdate();
            throw;
        }
    });
    // A failed store keeps the mode and every typed cell.
    if (!ok) return;
    if (NeuModus) {
        // A new club goes to the end of the list: with 12 clubs the count and position become 13,
        // shown as "13 / 13".
        ++ZelModul::VereinAnzahl;
        ZelModul::VereinPos = ZelModul::VereinAnzahl;
        AnzID->setText(
            QStringLiteral("%1 / %2").arg(ZelModul::VereinPos).arg(ZelModul::VereinAnzahl));
    }
    NeuModus = false;
    // Back to browsing: storing and cancelling are disabled, and moving, new and end are enabled.
    CmdAbbruch->setEnabled(false);
    CmdÜbernehmen->setEnabled(false);
    for (QPushButton* k : {CmdAnfang, CmdBack, CmdNext, CmdLetzter, CmdNeu, CmdEnde})
        k->setEnabled(true);
    Eingabefeld->hide();
}

void VereinEdit::zurueckgeben() {
    EditorAufruf* k = aufruf();
    if (!k) return;
    ui::returnToCaller(k->aufrufFenster());
    // The caller gets the last shown or stored club's id after its window has been brought back.
    k->VSuchID(AktVereinsID);
    k->ersteZeileFokussieren(false);
}
