#pragma once
// What the tests of the database layer share: a folder of small databases
// built in code, and the look at a database and its side files.
#include <signal.h>
#include <sys/stat.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "../platform/AndererBenutzer.h"
#include "platform/db/AclRights.h"
#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/db/TempFiles.h"
#include "platform/db/TextCompare.h"

using namespace db;

// What each of its tests keeps, and does before and after.
class DbFixture {
  protected:
    QTemporaryDir dir;
    QString path(const QString& name) { return dir.filePath(name); }

    // Two clubs, three people, four memberships.
    ConnectionPtr fixture(const QString& name) {
        auto c = Connection::create(path(name), FileKind::ClubDatabase);
        // The rows a test puts in need not outlast a power cut: on a disk
        // that other programs keep busy each commit's trip to it costs up
        // to seconds.
        c->execute("PRAGMA synchronous = OFF");
        createTable(*c, {"Verein",
                         {{"VereinsID", FieldType::AutoNumber}, {"Ort", FieldType::Text, 20}},
                         {{"IdxOrt", {"Ort"}}}});
        createTable(*c, {"Person",
                         {{"M_ID", FieldType::AutoNumber},
                          {"M_Name", FieldType::Text, 20},
                          {"M_GebDat", FieldType::Date},
                          {"M_Weiblich", FieldType::YesNo}},
                         {}});
        createTable(*c, {"Mitglied",
                         {{"Mgl_ID", FieldType::AutoNumber},
                          {"Mgl_Schütze_ID", FieldType::Long},
                          {"Mgl_Verein_ID", FieldType::Long}},
                         {}});
        for (const char* ort : {"bonn", "Berlin", "Ärzte", "Aachen"})
            c->execute("INSERT INTO Verein (Ort) VALUES (?)", {QString::fromUtf8(ort)});
        c->execute("INSERT INTO Person (M_Name, M_GebDat, M_Weiblich) VALUES (?,?,?)",
                   {"MÜLLER", QDate(1970, 5, 3), true});
        c->execute("INSERT INTO Person (M_Name, M_GebDat, M_Weiblich) VALUES (?,?,?)",
                   {"Schmidt", QVariant(), false});
        c->execute("INSERT INTO Mitglied (Mgl_Schütze_ID, Mgl_Verein_ID) VALUES (1,1),(2,1),(1,2)");
        return c;
    }
};
