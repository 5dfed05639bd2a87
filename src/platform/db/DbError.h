#pragma once
#include "platform/NumberedError.h"

namespace db {

// A database failure with an error number and a description, as the windows
// show them: sentence, line break, "number - description".
class DbError : public platform::NumberedError {
  public:
    using NumberedError::NumberedError;
};

// The error of a name beside a database that holds something the engine
// must not use as its journal or log (see useEngineFileLayer): the
// database itself is sound.
class SideFileError : public DbError {
  public:
    using DbError::DbError;
};

// Error numbers the layer raises itself (the rest are SQLite result codes).
namespace err {
constexpr long NoCurrentRecord = 3021;  // BOF or EOF, or the current row was deleted
constexpr long RowDeleted = 3167;       // the row was deleted by someone else
constexpr long FileNotFound = 3024;     // the database file does not exist
constexpr long FileExists = 3204;       // create: the file is already there
constexpr long NotADatabase = 3343;     // not a database, or not of the expected kind
constexpr long FieldNotFound = 3265;    // no field of that name
constexpr long NotUpdatable = 3027;     // field or recordset cannot be written
constexpr long CompactFailed = 3356;    // compaction or copy did not produce a sound file
constexpr long FileLocked = 3045;       // another program holds the file
constexpr long NoPermission = 3051;     // this user may not write the file or its lock
}  // namespace err

}  // namespace db
