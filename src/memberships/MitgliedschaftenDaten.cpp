/*
 * Runs the memberships window's SQL on the given connection, one statement or query per function.
 * stammvereinSetzen is the exception: its delete and update share one transaction that is
 * committed only after both succeed. Text values pass through gespeichert before they are stored.
 */
#include "memberships/MitgliedschaftenDaten.h"

#include "platform/vb/Text.h"
#include "text/TextHelfer.h"

namespace kol::mitglieder {

namespace {

using ZelModul::gespeichert;

constexpr int StBBezLaenge = 40;  // StB_SpO_Bez, the blank included

}  // namespace

void stammvereinSetzen(db::Connection& c, int schuetzeId, int mglId) {
    db::Transaction t(c);
    c.execute("DELETE FROM StartBerecht WHERE StB_Mgl_ID = ?", {mglId});
    // Writes only rows whose flag changes. With memberships 7 (home) and 9, mglId 9 sets 7 to
    // false and 9 to true and leaves any others alone.
    c.execute(
        "UPDATE Mitgliedschaft SET Mgl_Stamm = (Mgl_ID = ?) WHERE Mgl_Schütze_ID = ? "
        "AND Mgl_Stamm IS NOT (Mgl_ID = ?)",
        {mglId, schuetzeId, mglId});
    t.commit();
}

bool vereinGehalten(db::Connection& c, int schuetzeId, int vereinId) {
    // Memberships whose club is gone from Vereinsliste are not counted, matching the list the
    // window shows.
    return c.scalar(
                "SELECT count(*) FROM Mitgliedschaft INNER JOIN Vereinsliste ON "
                "Mitgliedschaft.Mgl_Verein_ID = Vereinsliste.VereinsID "
                "WHERE Mgl_Schütze_ID = ? AND Mgl_Verein_ID = ?",
                {schuetzeId, vereinId})
               .toInt() > 0;
}

int mitgliedschaftAnlegen(db::Connection& c, int schuetzeId, int vereinId,
                          const QDateTime& eintritt) {
    c.execute(
        "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, Mgl_Eintritt, "
        "Mgl_Stamm, Mgl_Pass) VALUES (?, ?, ' ', ?, 0, 0)",
        {schuetzeId, vereinId, eintritt});
    // The id comes from the connection's last insert, so nothing may run on the connection between
    // the INSERT and this.
    return int(c.lastInsertId());
}

void mglNrSpeichern(db::Connection& c, int mglId, const QString& text) {
    c.execute("UPDATE Mitgliedschaft SET Mgl_MglNr = ? WHERE Mgl_ID = ?",
              {gespeichert(text), mglId});
}

void eintrittSpeichern(db::Connection& c, int mglId, const QDate& eintritt) {
    c.execute("UPDATE Mitgliedschaft SET Mgl_Eintritt = ? WHERE Mgl_ID = ?", {eintritt, mglId});
}

bool disziplinVergeben(db::Connection& c, int schuetzeId, const QString& nummer) {
    // rtrim/ltrim of blanks only, as the program trims; compared byte for byte.
    return c.scalar(
                "SELECT count(*) FROM StartBerecht INNER JOIN Mitgliedschaft ON "
                "StartBerecht.StB_Mgl_ID = Mitgliedschaft.Mgl_ID "
                "WHERE Mgl_Schütze_ID = ? AND trim(StB_SpO_Nr, ' ') = ? COLLATE BINARY",
                {schuetzeId, nummer})
               .toInt() > 0;
}

void startrechtAnlegen(db::Connection& c, int mglId, const QString& nummer, const QString& name) {
    // A 45-character name keeps its first 39 characters after trimming; with the blank added by
    // gespeichert it fills the 40 of the column.
    const QString bez = gespeichert(vb::Trim(name).left(StBBezLaenge - 1));
    c.execute("INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES (?, ?, ?)",
              {mglId, gespeichert(nummer), bez});
}

void startrechtLoeschen(db::Connection& c, int stbId) {
    c.execute("DELETE FROM StartBerecht WHERE StB_ID = ?", {stbId});
}

void startrechteLoeschen(db::Connection& c, int mglId) {
    c.execute("DELETE FROM StartBerecht WHERE StB_Mgl_ID = ?", {mglId});
}

}  // namespace kol::mitglieder
