#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/Connection.h"

// The writes of the memberships window, without a window. Each one that
// changes more than one row runs in one transaction: it is done entirely or
// not at all, and the error is thrown.
namespace kol::mitglieder {

// Makes membership `mglId` the shooter's home club: every other membership
// of the shooter loses the flag, and the new home's start rights go.
void stammvereinSetzen(db::Connection& c, int schuetzeId, int mglId);

// True when the shooter holds the club in a membership whose club exists.
bool vereinGehalten(db::Connection& c, int schuetzeId, int vereinId);

// A new membership, not the home club, with an empty number, entered at
// `eintritt`. Returns its Mgl_ID.
int mitgliedschaftAnlegen(db::Connection& c, int schuetzeId, int vereinId,
                          const QDateTime& eintritt);

// Stores a member number as typed: trimmed plus one blank.
void mglNrSpeichern(db::Connection& c, int mglId, const QString& text);
void eintrittSpeichern(db::Connection& c, int mglId, const QDate& eintritt);

// True when one of the shooter's start rights, in any of his memberships,
// has this discipline number (trimmed, exact).
bool disziplinVergeben(db::Connection& c, int schuetzeId, const QString& nummer);

// A start right with the number and name plus one blank each; a name too
// long for its column is cut to fit.
void startrechtAnlegen(db::Connection& c, int mglId, const QString& nummer, const QString& name);
void startrechtLoeschen(db::Connection& c, int stbId);
// Every start right of one membership.
void startrechteLoeschen(db::Connection& c, int mglId);

}  // namespace kol::mitglieder
