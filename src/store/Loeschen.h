#pragma once
#include "platform/db/Connection.h"

// Deletion rules of the club database. The file declares no relations, so
// these keep the links whole. Each command runs in one transaction: either
// everything it deletes is gone, or nothing is and the error is thrown.
namespace kol {

// Deletes a membership with its start rights, and the shooter when that was
// the shooter's last membership. Runs inside the caller's transaction.
void deleteMembershipRows(db::Connection& c, int mglId);

// One membership (the shooter list's delete), as its own transaction.
void deleteMembership(db::Connection& c, int mglId);

// A club with every membership in it; shooters who belonged to it alone go too.
void deleteClub(db::Connection& c, int vereinsId);

int startRightCount(db::Connection& c);
void deleteAllStartRights(db::Connection& c);

// Writes `setzen` into Mgl_Pass of every membership (vereinsId < 0) or of
// the memberships of one club.
void setPassFlag(db::Connection& c, int vereinsId, bool setzen);
// Marks the pass of one membership as issued: a card was printed for it.
void markPassIssued(db::Connection& c, int mglId);

}  // namespace kol
