// Deleting clubs, shooters and start rights from the main window, and the
// pass-issued flag. Each command is one transaction of the store: a failure
// is reported and leaves the file and the lists as they were.
#include "app/Kolvadin.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "state/ZelModulDaten.h"
#include "store/KolDatei.h"
#include "store/Loeschen.h"

namespace {

// Window title shared by the yes/no questions of the start-right and pass-flag commands.
const QString fragTitel = QStringLiteral("Zelvon - Sicherheitsabfrage");

// Every command here sends its caught exception through this, with a sentence naming what failed
// and the database-error title.
void datenbankFehler(const QString& satz, const std::exception& e) {
    ui::showError(satz, e, QStringLiteral("Zelvon - Datenbankfehler"));
}

// True only for an existing, open recordset standing on a row. An empty result is both bof and
// eof, so it gives false, and a null pointer is tested before it is dereferenced.
bool hatZeile(const std::unique_ptr<db::Recordset>& rs) {
    return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

}  // namespace

// Removes the membership row named by Mgl_ID of the current shooter row. It checks nothing itself
// and relies on SchuetzeLoeschen having tested the connection and the current row first.
void Kolvadin::MitgliedschaftLoeschen() {
    kol::deleteMembership(*ZelModul::Verbindung,
                          ZelModul::SchuetzenAbfrage->value("Mgl_ID").toInt());
}

void Kolvadin::SchuetzeLoeschen() {
    if (!ZelModul::Verbindung || !sListeOffen || !hatZeile(ZelModul::SchuetzenAbfrage)) return;
    try {
        db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
        // For a row with M_Name and M_Vorname the question reads "Eintrag >> Name, Vorname <<
        // endgültig löschen?".
        const QString frage = QStringLiteral("Eintrag >> ") + rs.text("M_Name") +
                              QStringLiteral(", ") + rs.text("M_Vorname") +
                              QStringLiteral(" << endgültig löschen?");
        // Any answer but Ok, including closing the box, returns before anything is written.
        if (ui::msgBox(frage, ui::Buttons::OkCancel, ui::Icon::Question,
                       QStringLiteral("Löschen bestätigen")) != ui::Answer::Ok)
            return;
        MitgliedschaftLoeschen();
    } catch (const std::exception& e) {
        // Returning here skips the reload below, so after a failure the list still shows the
        // shooter.
        datenbankFehler(QStringLiteral("Der Schütze konnte nicht gelöscht werden."), e);
        return;
    }
    // Closing before reopening reloads the shooter list, so the deleted entry disappears. This
    // runs only after a successful delete.
    STabSchließen();
    STabÖffnen();
}

void Kolvadin::VereinLoeschen() {
    if (!ZelModul::Verbindung || !hatZeile(ZelModul::VereinAbfrage)) return;
    db::Recordset& rs = *ZelModul::VereinAbfrage;
    qint32 zeigen = 0;
    try {
        // The name as stored, with its trailing blank.
        const QString frage = QStringLiteral("Eintrag >> ") + rs.value("VereinsName").toString() +
                              QStringLiteral(
                                  " << endgültig löschen?\r\n"
                                  "Alle zum Verein gehörenden Schützen werden ebenfalls gelöscht!");
        // Cancel is the default button, so pressing Enter does not delete the club and its
        // shooters.
        if (ui::msgBox(frage, ui::Buttons::OkCancel, ui::Icon::Question,
                       QStringLiteral("Löschen bestätigen"), ui::Answer::Cancel) != ui::Answer::Ok)
            return;
        // The ID is read before the cursor moves, since movePrevious changes the current row.
        const int id = rs.value("VereinsID").toInt();

        // The club before it becomes current; without one, the first club.
        const auto hier = rs.bookmark();
        // On the first club movePrevious reaches bof and no ID is read, so zeigen stays 0.
        rs.movePrevious();
        if (!rs.bof()) zeigen = rs.value("VereinsID").toInt();
        // Returning to the bookmark puts the cursor back on the chosen club, so if deleteClub
        // throws, the list is still where the user left it.
        rs.setBookmark(hier);

        kol::deleteClub(*ZelModul::Verbindung, id);
    } catch (const std::exception& e) {
        datenbankFehler(QStringLiteral("Der Verein konnte nicht gelöscht werden."), e);
        return;
    }
    // Reached only after a successful delete: the shooter table is closed, then VSuchID gets the
    // neighbour's ID, or 0.
    STabSchließen();
    VSuchID(zeigen);
}

void Kolvadin::MnuResetStB_Click() {
    // Context menus are hidden first, even when the command then does nothing.
    KontextmenuesAusblenden();
    if (!ZelModul::Verbindung) return;
    try {
        if (kol::startRightCount(*ZelModul::Verbindung) == 0) {
            ui::msgBox(QStringLiteral("Keine Startberechtigungen eingetragen"), ui::Buttons::Ok,
                       ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
            return;
        }
        if (ui::msgBox(QStringLiteral("Alle Sartberechtigungen löschen?"), ui::Buttons::YesNo,
                       ui::Icon::Question, fragTitel, ui::Answer::No) != ui::Answer::Yes)
            return;
        kol::deleteAllStartRights(*ZelModul::Verbindung);
    } catch (const std::exception& e) {
        datenbankFehler(QStringLiteral("Die Startberechtigungen konnten nicht gelöscht werden."),
                        e);
    }
}

// Sets or clears the pass-issued flag for all shooters (Alle) or for the current club only, and
// Setzen chooses which. For example, Alle false with Setzen true asks "... für alle Schützen des
// Vereins <Abk> setzen?" and passes the club's ID.
void Kolvadin::PassKennzeichenSetzen(bool Alle, bool Setzen) {
    KontextmenuesAusblenden();
    if (!ZelModul::Verbindung) return;
    try {
        // Stays -1 when Alle is true, and that value goes to setPassFlag in place of a club ID.
        int vereinsId = -1;
        QString frage = QStringLiteral("Kennzeichen 'Pass ausgegeben' für alle Schützen");
        if (!Alle) {
            // The per-club variant needs a current club row; without one it ends silently, with no
            // message.
            if (!hatZeile(ZelModul::VereinAbfrage)) return;
            // The abbreviation as stored, with its trailing blank.
            frage += QStringLiteral(" des Vereins ") +
                     ZelModul::VereinAbfrage->value("VereinsAbk").toString();
            vereinsId = ZelModul::VereinAbfrage->value("VereinsID").toInt();
        }
        frage += Setzen ? QStringLiteral(" setzen?") : QStringLiteral(" zurücksetzen?");
        if (ui::msgBox(frage, ui::Buttons::YesNo, ui::Icon::Question, fragTitel, ui::Answer::No) !=
            ui::Answer::Yes)
            return;
        kol::setPassFlag(*ZelModul::Verbindung, vereinsId, Setzen);
    } catch (const std::exception& e) {
        datenbankFehler(
            QStringLiteral("Das Kennzeichen 'Pass ausgegeben' konnte nicht geschrieben werden."),
            e);
    }
}

// The four entries map to (Alle, Setzen): reset all, reset club, set all, set club.
void Kolvadin::MnuResetPassAlle_Click() { PassKennzeichenSetzen(true, false); }
void Kolvadin::MnuResetPassVerein_Click() { PassKennzeichenSetzen(false, false); }
void Kolvadin::MnuSetPassAlle_Click() { PassKennzeichenSetzen(true, true); }
void Kolvadin::MnuSetPassVerein_Click() { PassKennzeichenSetzen(false, true); }
