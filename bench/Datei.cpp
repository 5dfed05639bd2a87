#include "Datei.h"
#include "Messen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "Listen.h"
#include "Speicher.h"
#include "app/Kolvadin.h"
#include "platform/db/Connection.h"
#include "state/ZelModulDaten.h"
#include "store/KolDatei.h"

namespace {

// A handle of its own: the compaction has put a new file under the name.
void rohVakuumInto(const QString& datei, const QString& ziel) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    QByteArray sql = "VACUUM INTO '" + QFile::encodeName(ziel) + "'";
    sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

}  // namespace

std::vector<DateiZeile> dateiMessungen(const QString& datei, sqlite3* roh, int runs,
                                       std::vector<SpeicherZeile>& speicher) {
    Kolvadin* k = benchFenster();
    k->DateiAbschließen();
    ZelModul::Verbindung.reset();
    const int ersterOrt = ersterVereinNachOrt(roh);
    const QString kopie = datei + QStringLiteral(".cp");
    const QString vakuum = datei + QStringLiteral(".vacuum");
    std::printf("file %s: %.1f MB\n", qPrintable(QFileInfo(datei).fileName()),
                double(QFileInfo(datei).size()) / 1e6);

    // Opening as the main window does it: conversion check, backup, the
    // connection, the clean-up, both lists and their first pages.
    auto oeffnen = [k, datei] {
        k->DateiName = datei;
        k->DateiConnect();
        k->DateiÖffnen();
    };
    oeffnen();  // warm-up; a first clean-up change is compacted away here
    k->DateiAbschließen();

    std::vector<double> auf, rohAuf, zu, zuNach, zuFrei, rohVakuum;
    double spitzeNach = 0, spitzeFrei = 0, basis = 0;
    for (int i = 0; i < runs; ++i) {
        auf.push_back(zeit(oeffnen));
        // The backup's way to the disk is not timed, but must not slow the
        // side it is compared with either.
        kol::sicherungAbwarten();
        rohAuf.push_back(zeit([&] {
            QProcess::execute(QStringLiteral("cp"), {datei, kopie});
            rohListenOeffnen(datei, ersterOrt);
        }));
        QFile::remove(kopie);
        zu.push_back(zeit([k] { k->DateiAbschließen(); }));

        oeffnen();
        kol::sicherungAbwarten();
        // A real change: the flag turned over (the region holds 0 in every
        // club, and writing the value a row holds writes nothing).
        ZelModul::Verbindung->execute(
            QStringLiteral(
                "UPDATE Vereinsliste SET V_update = ifnull(V_update, 0) = 0 WHERE VereinsID = ?"),
            {ersterOrt});
        spitzeZuruecksetzen();
        basis = residentMiB();
        zuNach.push_back(zeit([k] { k->DateiAbschließen(); }));
        spitzeNach = std::max(spitzeNach, spitzeMiB());

        // 20 MiB given back: the closing compacts.
        oeffnen();
        kol::sicherungAbwarten();
        for (const char* sql :
             {"CREATE TABLE Ballast (x)", "INSERT INTO Ballast VALUES (zeroblob(20971520))",
              "DROP TABLE Ballast"})
            ZelModul::Verbindung->execute(QString::fromLatin1(sql));
        spitzeZuruecksetzen();
        zuFrei.push_back(zeit([k] { k->DateiAbschließen(); }));
        spitzeFrei = std::max(spitzeFrei, spitzeMiB());
        rohVakuum.push_back(zeit([&] { rohVakuumInto(datei, vakuum); }));
        QFile::remove(vakuum);
    }
    speicher.push_back({"file: resident before closing", basis});
    speicher.push_back({"file: peak while closing after a change", spitzeNach});
    speicher.push_back({"file: peak while closing with 20 MiB free (compacts)", spitzeFrei});
    return {
        {"file: open as the program does, lists on their first page (vs cp + the lists' queries)",
         median(auf), median(rohAuf)},
        {"file: close without a change (target under 50 ms; no raw side)", median(zu), 0},
        {"file: close after a change (target under 100 ms when compacting gains nothing)",
         median(zuNach), 0},
        {"file: close with 20 MiB free, compacted (vs VACUUM INTO)", median(zuFrei),
         median(rohVakuum)},
    };
}
