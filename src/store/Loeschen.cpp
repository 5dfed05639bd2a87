/*
 * Keeps memberships, start rights and shooters consistent by hand through explicit deletes and
 * pass-flag updates. deleteMembershipRows is the shared step; deleteMembership and deleteClub wrap
 * it in a Transaction and commit only after every statement ran.
 */
#include "store/Loeschen.h"

#include "platform/db/Recordset.h"

namespace kol {

void deleteMembershipRows(db::Connection& c, int mglId) {
    // Start rights go first, and they go even when no membership with this id exists.
    c.execute("DELETE FROM StartBerecht WHERE StB_Mgl_ID = ?", {mglId});
    QVariant shooter =
        c.scalar("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_ID = ?", {mglId});
    // An unknown id, or a membership without a shooter id, ends here with nothing else deleted.
    if (shooter.isNull()) return;
    c.execute("DELETE FROM Mitgliedschaft WHERE Mgl_ID = ?", {mglId});
    // Counted after the delete, so 0 means the membership just removed was the shooter's last.
    if (c.scalar("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ?", {shooter})
            .toInt() == 0)
        c.execute("DELETE FROM Schuetzendaten WHERE M_ID = ?", {shooter});
}

void deleteMembership(db::Connection& c, int mglId) {
    db::Transaction t(c);
    deleteMembershipRows(c, mglId);
    t.commit();
}

void deleteClub(db::Connection& c, int vereinsId) {
    db::Transaction t(c);
    std::vector<int> memberships;
    {
        // The ids are collected and the query closed in its own scope before any row is deleted.
        db::Query q(c, "SELECT Mgl_ID FROM Mitgliedschaft WHERE Mgl_Verein_ID = ?", {vereinsId});
        while (q.next()) memberships.push_back(q.value(0).toInt());
    }
    for (int id : memberships) deleteMembershipRows(c, id);
    c.execute("DELETE FROM Vereinsliste WHERE VereinsID = ?", {vereinsId});
    t.commit();
}

int startRightCount(db::Connection& c) {
    return c.scalar("SELECT count(*) FROM StartBerecht").toInt();
}

void deleteAllStartRights(db::Connection& c) {
    db::Transaction t(c);
    c.execute("DELETE FROM StartBerecht");
    t.commit();
}

void setPassFlag(db::Connection& c, int vereinsId, bool setzen) {
    db::Transaction t(c);
    // A negative id selects every membership of every club.
    if (vereinsId < 0)
        c.execute("UPDATE Mitgliedschaft SET Mgl_Pass = ?", {setzen});
    else
        c.execute("UPDATE Mitgliedschaft SET Mgl_Pass = ? WHERE Mgl_Verein_ID = ?",
                  {setzen, vereinsId});
    t.commit();
}

void markPassIssued(db::Connection& c, int mglId) {
    // No transaction of its own: it runs in whatever transaction the caller has open.
    c.execute("UPDATE Mitgliedschaft SET Mgl_Pass = 1 WHERE Mgl_ID = ?", {mglId});
}

}  // namespace kol
