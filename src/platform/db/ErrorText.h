#pragma once
#include <QString>

namespace db {

// The German description of an engine error (an SQLite result code, also
// extended) for the common ones: not a database, damaged, read-only, locked,
// disk full, cannot open or create, the file gone while open, an input or
// output error (naming `file`, what failed and the system's reason
// `systemError`, where given). `otherwise` for any other code.
QString errorDescription(long code, const QString& otherwise, const QString& file = {},
                         int systemError = 0);

// The German words for what a system call's error number `error` says
// (ENOENT, EACCES, ENOSPC, ...), as the messages of the file layer put it
// in brackets; the number itself for one without words here.
QString systemErrorText(int error);

}  // namespace db
