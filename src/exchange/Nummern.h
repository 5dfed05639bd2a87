#pragma once
#include <QString>

// The fixed-form codes of the member report: club codes from a club number
// and the club-number prefix, member codes from a member number. Pure text
// functions; every text has a result.
namespace ZelModul {

QString VereinsNrNormieren(const QString& Praefix, const QString& Nummer);
QString MitgliedsNrNormieren(const QString& Nummer);

}  // namespace ZelModul
