#pragma once
#include <QString>

namespace kol {

// Removes the copies of club databases and disciplines files in `ordner`
// that runs killed before their end left and no note of a run lists: an
// opening's new backup (also half written), a closing's compacted copy; and
// the lock files no program holds. A copy goes only while no program holds
// its database's lock, when it was not written for a minute (an opening
// takes its copy just before it takes the lock), and when it is a file of
// this program by its header: a file of the user's of that name stays.
void DatenbankOrdnerAufraeumen(const QString& ordner);

}  // namespace kol
