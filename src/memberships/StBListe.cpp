// The start-right list of the memberships window: the start rights of the
// current membership, their cursor, adding through the discipline chooser
// (one per discipline number across all the shooter's memberships) and
// deleting one or all.
#include <QPushButton>
#include <QScrollBar>

#include "lists/ListenHilfen.h"
#include "memberships/Meldungen.h"
#include "memberships/MglZeile.h"
#include "memberships/MitgliedschaftenDaten.h"
#include "memberships/StBZeile.h"
#include "memberships/ZelMitgliedStartListe.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "state/ZelModulDaten.h"

namespace {

// Ordered as text: 10.10 comes before 2.10.
const QString stbSql = QStringLiteral(
    "SELECT StB_ID, StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht "
    "WHERE StB_Mgl_ID = ? ORDER BY StB_SpO_Nr COLLATE JET, StB_ID");

}  // namespace

using kol::listen::still;
namespace daten = kol::mitglieder;

// Reopens the list for the current membership. With none, a null value is bound, and since
// comparing with NULL in SQL matches nothing, the list comes up empty. If reading fails, the list
// is closed, marked not live and its bar disabled, so the scroll handlers ignore input until it
// opens again.
void ZelMitgliedStart::StBTabÖffnen() {
    Liste& l = *stb_;
    const QVariant mgl = mgl_->hatAktuelle() ? QVariant(AktuelleMglID()) : QVariant();
    try {
        listeÖffnen(l, stbSql, mgl);
    } catch (const std::exception& e) {
        listeSchließen(l);
        l.live = false;
        l.scroll->setEnabled(false);
        daten::datenbankFehler(
            QStringLiteral("Die Startberechtigungen konnten nicht gelesen werden."), e);
    }
    // Runs whether or not reading failed, so the rows and buttons follow the list's state either
    // way.
    StBZeilenFuellen();
}

void ZelMitgliedStart::StBZeilenFuellen() {
    zeilenFuellen(*stb_);
    KnoepfeSetzen();
}

// Hook stored in the list's setzen slot. It fills the row from the recordset's current record; a
// blank row gets a single space in each cell.
void ZelMitgliedStart::stbZeileSetzen(int zeile, bool leer) {
    ::StBZeile* z = StBZeile[zeile];
    if (leer) {
        z->setStBNr(QStringLiteral(" "));
        z->setStBBez(QStringLiteral(" "));
        return;
    }
    db::Recordset& rs = *stb_->rs;
    z->setStBNr(rs.text("StB_SpO_Nr"));
    z->setStBBez(rs.text("StB_SpO_Bez"));
}

void ZelMitgliedStart::StBZeileHoch() {
    zeileHoch(*stb_);
    StBZeile[1]->setFocus();
}

void ZelMitgliedStart::StBZeileRunter() {
    zeileRunter(*stb_);
    StBZeile[1]->setFocus();
}

void ZelMitgliedStart::StBScroll_Change() {
    Liste& l = *stb_;
    // The flag stops a nested call while the cursor is being moved, for instance if moving sets
    // the bar's value again.
    if (!l.live || l.changeAktiv) return;
    l.changeAktiv = true;
    cursorNach(l, StBScroll->value());
    StBZeile[1]->setFocus();
    l.changeAktiv = false;
}

void ZelMitgliedStart::StBScroll_Scroll() {
    Liste& l = *stb_;
    if (!l.live || l.scrollAktiv) return;
    l.scrollAktiv = true;
    cursorNach(l, StBScroll->value());
    StBZeile[1]->setFocus();
    l.scrollAktiv = false;
}

void ZelMitgliedStart::StBZeile_Click(int Index) {
    Liste& l = *stb_;
    // Row 0 is the header. The target is capped at the count, so a click below the last entry
    // lands on it. Example: top 5, row 3 is entry 7; with 6 entries it becomes 6.
    if (Index == 0 || l.anzahl == 0 || l.klickAktiv) return;
    l.klickAktiv = true;
    cursorNach(l, std::min(l.top + Index - 1, l.anzahl));
    StBZeile[1]->setFocus();
    scrollNachCursor(l);
    l.klickAktiv = false;
}

void ZelMitgliedStart::StBZeile_KeyDown(int Index, qint16& KeyCode, qint16&) {
    Liste& l = *stb_;
    if (Index == 0 || l.anzahl == 0) return;
    const bool seitlich = KeyCode == ui::vk::Left || KeyCode == ui::vk::Right;
    // Left or Right hands the focus to the membership list's Tab stop, and then the focus is not
    // pulled back to this list.
    if (seitlich)
        MglZeile[0]->setFocus();
    else if (KeyCode == ui::vk::Up && l.pos > 1)
        StBZeileHoch();
    else if (KeyCode == ui::vk::Down && l.pos < StBScroll->maximum())
        StBZeileRunter();
    scrollNachCursor(l);
    if (!seitlich) StBZeile[1]->setFocus();
}

void ZelMitgliedStart::CmdStbNeu_Click() {
    if (!mgl_->hatAktuelle()) return;
    const int mglId = AktuelleMglID();
    auswählen(false);
    // An empty number or name ends here without writing anything.
    if (AntwortNummer.isEmpty() || AntwortKette.isEmpty()) return;
    bool vergeben = false;
    if (!schreiben([&] {
            // The check covers every membership of the shooter. Check and insert run in one write,
            // so a taken discipline is not inserted.
            vergeben = daten::disziplinVergeben(*ZelModul::Verbindung, SchützeID, AntwortNummer);
            if (!vergeben)
                daten::startrechtAnlegen(*ZelModul::Verbindung, mglId, AntwortNummer, AntwortKette);
        }))
        return;
    // The notice follows the write, and the list is reopened either way.
    if (vergeben)
        ui::msgBox(QStringLiteral("Für diesen Schützen ist bereits eine Startberechtigung in "
                                  "dieser Disziplin vergeben!"),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Hinweis"));
    StBTabÖffnen();
}

void ZelMitgliedStart::CmdStbLöschen_Click() {
    Liste& l = *stb_;
    if (!l.hatAktuelle()) return;
    int id = 0, nachbar = 0;
    still([&] {
        id = l.rs->value("StB_ID").toInt();
        // With two or more rows, the neighbour is the next row, or the previous one when on the
        // last. Example: 3 rows at pos 3 gives row 2. The bookmark is restored so the current row
        // is the one deleted.
        if (l.anzahl < 2) return;
        const auto hier = l.rs->bookmark();
        l.pos < l.anzahl ? l.rs->moveNext() : l.rs->movePrevious();
        nachbar = l.rs->value("StB_ID").toInt();
        l.rs->setBookmark(hier);
    });
    if (!schreiben([&] { daten::startrechtLoeschen(*ZelModul::Verbindung, id); })) return;
    StBTabÖffnen();
    // With a single row there is no neighbour, and the cursor stays where reopening puts it.
    if (nachbar != 0) cursorAuf(l, "StB_ID", nachbar);
    scrollNachCursor(l);
}

void ZelMitgliedStart::CmdStbAlleLöschen_Click() {
    if (!mgl_->hatAktuelle()) return;
    // Cancel is the default answer. Only the current membership's start rights are removed.
    if (ui::msgBox(QStringLiteral("Alle Startberechtigungen für diesen Verein löschen?"),
                   ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Sicherheitsabfrage"),
                   ui::Answer::Cancel) != ui::Answer::Ok)
        return;
    const int mglId = AktuelleMglID();
    if (!schreiben([&] { daten::startrechteLoeschen(*ZelModul::Verbindung, mglId); })) return;
    StBTabÖffnen();
}
