#pragma once
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

// The open club database: one connection and the two list recordsets.
namespace ZelModul {

inline db::ConnectionPtr Verbindung;
inline std::unique_ptr<db::Recordset> VereinAbfrage;
inline std::unique_ptr<db::Recordset> SchuetzenAbfrage;

}  // namespace ZelModul
