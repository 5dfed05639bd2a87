/*
 * Keeps the club database's table layout in one place and derives text column sizes either from
 * that layout or from what an open file declares for its own columns. clubTables is built once on
 * first call and also feeds the name-to-size map of the const char* overload, so both agree with
 * the layout that DatenbankErstellen writes into a new file. textLängen reads a live file instead,
 * so a caller can respect sizes that differ from the layout.
 */
#include "store/KolSchema.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>

#include "platform/db/Connection.h"
#include "platform/db/NewFile.h"
#include "platform/db/WorkFolder.h"

using db::FieldType;

namespace kol {

const std::vector<db::TableDef>& clubTables() {
    // A function-local static: built once on the first call and returned by reference for the rest
    // of the run; each column's third value is its text size, and the bool after an index's column
    // list is passed through to db::TableDef as it stands.
    static const std::vector<db::TableDef> tables = {
        {"Vereinsliste",
         {{"VereinsID", FieldType::AutoNumber},  {"Ort", FieldType::Text, 42},
          {"Vereinsname", FieldType::Text, 72},  {"VereinsAbk", FieldType::Text, 26},
          {"Vorsitzender", FieldType::Text, 42}, {"GStraße", FieldType::Text, 42},
          {"GPlz", FieldType::Text, 12},         {"GOrt", FieldType::Text, 42},
          {"GTel", FieldType::Text, 62},         {"GeMail", FieldType::Text, 62},
          {"GHomePage", FieldType::Text, 62},    {"AName", FieldType::Text, 42},
          {"AFunktion", FieldType::Text, 42},    {"AStraße", FieldType::Text, 42},
          {"APlz", FieldType::Text, 12},         {"AOrt", FieldType::Text, 42},
          {"ATel", FieldType::Text, 62},         {"AeMail", FieldType::Text, 62},
          {"VNummer", FieldType::Text, 22},      {"GName", FieldType::Text, 42},
          {"V_update", FieldType::YesNo}},
         {{"IdxVNr", {"VNummer"}, true}, {"IdxOrt", {"Ort"}}, {"IdxAbk", {"VereinsAbk"}}}},
        {"Schuetzendaten",
         {{"M_ID", FieldType::AutoNumber},
          {"M_Titel", FieldType::Text, 21},
          {"M_Vorname", FieldType::Text, 21},
          {"M_Name", FieldType::Text, 21},
          {"M_GebDat", FieldType::Date},
          {"M_Weiblich", FieldType::YesNo},
          {"M_Straße", FieldType::Text, 42},
          {"M_Plz", FieldType::Text, 12},
          {"M_Ort", FieldType::Text, 42},
          {"M_Tel", FieldType::Text, 62},
          {"M_Mail", FieldType::Text, 62},
          {"M_Hochmeld", FieldType::Text, 22},
          {"M_Bemerk", FieldType::Text, 52},
          {"M_Bild", FieldType::Text, 255},
          {"M_Hilfsmittel", FieldType::Text, 72},
          {"M_update", FieldType::YesNo}},
         {{"IdxNamen", {"M_Name", "M_Vorname"}, true}}},
        {"Mitgliedschaft",
         {{"Mgl_ID", FieldType::AutoNumber},
          {"Mgl_Schütze_ID", FieldType::Long},
          {"Mgl_Verein_ID", FieldType::Long},
          {"Mgl_MglNr", FieldType::Text, 21},
          {"Mgl_Eintritt", FieldType::Date},
          {"Mgl_Stamm", FieldType::YesNo},
          {"Mgl_Pass", FieldType::YesNo},
          {"Mgl_update", FieldType::YesNo}},
         {{"IdxSchID", {"Mgl_Schütze_ID"}, true},
          {"IdxVereinID", {"Mgl_Verein_ID"}},
          {"IdxMglNr", {"Mgl_MglNr"}}}},
        {"StartBerecht",
         {{"StB_ID", FieldType::AutoNumber},
          {"StB_Mgl_ID", FieldType::Long},
          {"StB_SpO_Nr", FieldType::Text, 20},
          {"StB_SpO_Bez", FieldType::Text, 40},
          {"StB_update", FieldType::YesNo}},
         {{"IdxVSID", {"StB_Mgl_ID"}, true}}},
    };
    return tables;
}

QHash<QString, int> textLängen(db::Connection& c, const QString& tabelle) {
    QHash<QString, int> längen;
    // The table name is bound as a parameter; column 0 of each row is the column name and column 1
    // its declared type.
    db::Query q(c, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {tabelle});
    while (q.next()) {
        // Text(n) is declared "VARCHAR(n)".
        const QString typ = q.value(1).toString().trimmed();
        // Only types of the form VARCHAR(...) count; a column declared "TEXT" or "INTEGER" gets no
        // entry and so no limit later.
        if (!typ.startsWith(QLatin1String("VARCHAR("), Qt::CaseInsensitive) || !typ.endsWith(u')'))
            continue;
        bool ok = false;
        // Drops the eight characters "VARCHAR(" and the closing bracket: "VARCHAR(42)" has 11
        // characters, mid(8, 2) gives "42"; a part that is no integer leaves ok false and the
        // column out.
        const int n = typ.mid(8, typ.size() - 9).trimmed().toInt(&ok);
        // Keys are lower case so that the lookup below ignores the case in which the file spells
        // the name.
        if (ok) längen.insert(q.value(0).toString().toLower(), n);
    }
    return längen;
}

int textLänge(const QHash<QString, int>& längen, const QString& spalte) {
    // A column without an entry yields INT_MAX, which callers treat as no limit.
    return längen.value(spalte.toLower(), std::numeric_limits<int>::max());
}

int textLänge(const char* spalte) {
    // Built once from the layout; only columns with a size above zero enter, and names are UTF-8
    // so that literals such as "GStraße" match. A name found in two tables would keep the later
    // size.
    static const QHash<QByteArray, int> längen = [] {
        QHash<QByteArray, int> l;
        for (const db::TableDef& t : clubTables())
            for (const db::ColumnDef& c : t.columns)
                if (c.size > 0) l.insert(c.name.toUtf8(), c.size);
        return l;
    }();
    // Wraps the caller's NUL-terminated name without copying it, for the lookup only; unlike the
    // map overload, this match is case-sensitive.
    return längen.value(QByteArray::fromRawData(spalte, qsizetype(std::strlen(spalte))),
                        std::numeric_limits<int>::max());
}

}  // namespace kol

// Removal is tried only when heldMade is false, and only a regular file qualifies; a
// Removal::Foreign result becomes a FileLocked DbError, while any other result goes on to
// creation.
void DatenbankErstellen(const QString& DName) {
    // A file the program made under the name and holds is the new one.
    // Whatever regular file lies there is removed only while the name
    // still leads to it.
    if (!db::heldMade(DName) &&
        db::removeName(DName, [](const struct stat& st) { return S_ISREG(st.st_mode); }) ==
            db::Removal::Foreign)
        throw db::DbError(db::err::FileLocked,
                          QStringLiteral("Die Datei '%1' kann nicht gelöscht werden.").arg(DName));
    // The new file gets the ClubDatabase kind and all four tables of clubTables().
    db::createFile(DName, db::FileKind::ClubDatabase, kol::clubTables());
}
