#pragma once
#include <sqlite3.h>

#include <QString>
#include <vector>

namespace db {

// Name of the collation that sorts text as the office expects: case does not
// matter and umlauts sort with their base letter ("Ärzte" among the A's).
inline constexpr const char* kCollation = "JET";

// Registers the collation and a LIKE that folds case for every letter
// (umlauts included) on a connection.
void registerTextFunctions(sqlite3* db);

// The collation's comparison on UTF-8 bytes.
int jetCompareUtf8(const void* a, int na, const void* b, int nb);

// The collation's comparison, for code that sorts or searches in memory.
int jetCompare(const QString& a, const QString& b);

// Escapes %, _ and the escape character itself, so a stored value used in a
// LIKE pattern matches only itself. Use with "LIKE ? ESCAPE '\'".
QString likeEscape(const QString& text);

// The text as the registered LIKE compares it: every letter folded to lower
// case (umlauts included). Two texts match as "a LIKE b" without wildcards
// exactly when their folds are equal, so a map keyed by it stands in for a
// LIKE query per look-up.
QString likeFold(const QString& text);

// Ranges [from, to) in the plain binary order of an index that together hold
// every text beginning, as the registered LIKE compares, with `prefix`: the
// case variants of its first letters, as many letters as keep the number of
// ranges at or under `maxRanges`. Texts inside a range need not match the
// whole prefix, so the LIKE stays the filter. Empty for an empty prefix.
struct TextRange {
    QString from, to;
};
std::vector<TextRange> likePrefixRanges(const QString& prefix, int maxRanges = 16);

}  // namespace db
