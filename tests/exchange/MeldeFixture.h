/*
 * Builds club databases for the member report tests from C-string tables, runs the export the way
 * its window does, and reads back the files a run wrote. datenbank fills a fresh file from
 * leereVereinsdatei with clubs, persons, memberships and start rights, in that order and each list
 * in list order. Later rows refer to earlier ones only by the integers given. Every datenbank,
 * grosseDatenbank and ordner call takes the next value of n, so names never clash within one test.
 * vorbereiten fixes ZelModul's date and time, and lauf passes a fixed date.
 */
#pragma once
// What the tests of the member report share: databases built in code,
// the settings file, and the look at the files a run wrote.
#include <sys/stat.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../Abbrechen.h"
#include "../lists/ListenDatei.h"
#include "exchange/KolExportLauf.h"
#include "exchange/Meldedatei.h"
#include "platform/db/Connection.h"
#include "platform/db/TempFiles.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulUhr.h"
#include "store/KolSchema.h"

using namespace kol::meldung;

// What each of its tests keeps, and does before and after.
class MeldeFixture {
  protected:
    // Holds every database and output folder the fixture makes.
    QTemporaryDir dir;
    // Shared by datenbank, grosseDatenbank and ordner and raised before each use: datenbank and
    // then ordner give m1.kol and aus2.
    int n = 0;

    // One Vereinsliste row; a null pointer becomes NULL through wert.
    struct Verein {
        const char *nummer, *name, *abk, *strasse, *plz, *ort;
    };
    // One Schuetzendaten row; weiblich is bound as a bool, all other fields go through wert.
    struct Person {
        const char *titel, *vorname, *name, *gebDat;
        bool weiblich;
        const char *strasse, *plz, *ort, *tel, *hochmeld, *hilfsmittel;
    };
    // person and verein are written unchanged as Mgl_Schütze_ID and Mgl_Verein_ID, and nothing
    // checks them, so a membership can point at a club that does not exist.
    struct Mitglied {
        int person, verein;
        const char* nummer;
        bool stamm;
    };
    // mitglied is written unchanged as StB_Mgl_ID.
    struct Recht {
        int mitglied;
        const char *nr, *bez;
    };

    // nullptr gives a null QVariant, so the column gets SQL NULL rather than an empty text;
    // anything else is decoded as UTF-8 with its trailing blanks kept.
    static QVariant wert(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

    QString datenbank(const QList<Verein>& vereine, const QList<Person>& personen,
                      const QList<Mitglied>& mitglieder, const QList<Recht>& rechte) {
        // The number is raised first, so the first database of a test is m1.kol.
        QString p = dir.filePath(QString("m%1.kol").arg(++n));
        auto c = leereVereinsdatei(p);
        for (const Verein& v : vereine)
            c->execute(
                "INSERT INTO Vereinsliste (VNummer, Vereinsname, VereinsAbk, GStraße, GPlz, "
                "GOrt) VALUES (?,?,?,?,?,?)",
                {wert(v.nummer), wert(v.name), wert(v.abk), wert(v.strasse), wert(v.plz),
                 wert(v.ort)});
        for (const Person& s : personen)
            c->execute(
                "INSERT INTO Schuetzendaten (M_Titel, M_Vorname, M_Name, M_GebDat, "
                "M_Weiblich, M_Straße, M_Plz, M_Ort, M_Tel, M_Hochmeld, M_Hilfsmittel) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                {wert(s.titel), wert(s.vorname), wert(s.name), wert(s.gebDat), s.weiblich,
                 wert(s.strasse), wert(s.plz), wert(s.ort), wert(s.tel), wert(s.hochmeld),
                 wert(s.hilfsmittel)});
        for (const Mitglied& m : mitglieder)
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Stamm) VALUES (?,?,?,?)",
                {m.person, m.verein, wert(m.nummer), m.stamm});
        // Start rights go in last because they name memberships by number.
        for (const Recht& r : rechte)
            c->execute(
                "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
                "VALUES (?,?,?)",
                {r.mitglied, wert(r.nr), wert(r.bez)});
        return p;
    }

    // Edge cases in one file: a club with a blank number and one with no postcode; a tab inside a
    // name, a NULL birth date and 1900-01-01. Read as positions counted from 1, the rights go to
    // Anna's membership in club 2, Carl's in club 1 and Emil's in club 2.
    QString beispiel() {
        return datenbank(
            {{"4711 ", "Schützenverein Bärstadt ", "SV Bär ", "Hauptstraße 1 ", "12345 ",
              "Bärstadt "},
             {"12-345 ", "SG Nordheim ", "SG Nord ", " ", nullptr, "Nord "},
             {" ", "Ohne Nummer ", "Ohne ", "A ", "1 ", "B "},
             {"BY12 ", "Bayern ", "Bay ", "C ", "2 ", "D "}},
            {{"Dr. ", "Anna ", "Müller ", "1980-05-17", true, "Weg 1 ", "12345 ", "Bärstadt ",
              "0123/4567 ", "0 ", " "},
             {" ", "Bernd ", "Tab\tName ", "1900-01-01", false, nullptr, "1 ", "X ", nullptr, "3 ",
              "Brille "},
             {" ", "Carl ", "Clausen ", "1970-01-02", false, "S ", "3 ", "O ", nullptr, "0 ", " "},
             {" ", "Dora ", "Dietz ", nullptr, true, "S ", "4 ", "O ", nullptr, "0 ", " "},
             {" ", "Emil ", "Ernst ", "1990-12-31", false, "S ", "5 ", "O ", nullptr, "0 ", " "},
             {" ", "Fritz ", "Fuchs ", "1991-01-01", false, "S ", "6 ", "O ", nullptr, "0 ", " "}},
            {{1, 1, "100 ", true},
             {1, 2, "12-345-6 ", false},
             {2, 3, "7 ", true},
             {3, 4, "A55 ", true},
             {3, 1, "200 ", false},
             {4, 99, "300 ", true},  // its club is gone
             {5, 1, "400 ", true},
             {5, 2, "401 ", true},  // two home clubs
             {6, 1, "500 ", false},
             {6, 2, "501 ", false}},  // no home club
            {{2, "1.10 ", "Luftgewehr "},
             {2, "1.20 ", "KK "},
             {5, "2.10 ", "Pistole "},
             {8, "9.99 ", "Bogen "}});
    }

    // One run as the export window makes it, all three parts.
    static QString lauf(
        const QString& datei, const QString& ordner, QList<Zaehler>* zaehler = nullptr,
        const std::function<bool()>& abgebrochen = [] { return false; }) {
        // Lauf keeps only the raw pointer, so c has to live until ExportLaufen returns, which it
        // does as a local.
        auto c = db::Connection::open(datei);
        Lauf l;
        l.verbindung = c.get();
        l.ordner = ordner;
        l.einstellung = {"SND", "21"};
        // Fixed values, so the files of two runs can be compared byte for byte.
        l.datum = "2024.03.09";
        l.abgebrochen = abgebrochen;
        // The first callback says yes to every question. The second collects each Zaehler only
        // when a list was passed. The default abgebrochen never stops the run.
        ExportLaufen(
            l, [](int) { return true; },
            [&](int, const Zaehler& z) {
                if (zaehler) *zaehler << z;
            });
        // Returns the folder it was given, so a call can be nested straight into a path.
        return ordner;
    }

    // Clubs, members in two clubs each and their start rights, enough for
    // a run that takes a while.
    QString grosseDatenbank() {
        QString p = dir.filePath(QString("g%1.kol").arg(++n));
        auto c = leereVereinsdatei(p);
        // All inserts go through one transaction, committed once at the end.
        db::Transaction t(*c);
        // Forty clubs numbered 1001 to 1040, all with the same name and address.
        for (int v = 1; v <= 40; ++v)
            c->execute(
                "INSERT INTO Vereinsliste (VNummer, Vereinsname, VereinsAbk, GStraße, GPlz, "
                "GOrt) VALUES (?, 'Verein ', 'V ', 'S ', '1 ', 'O ')",
                {QString("%1 ").arg(1000 + v)});
        for (int i = 1; i <= 1000; ++i) {
            c->execute(
                "INSERT INTO Schuetzendaten (M_Vorname, M_Name, M_GebDat, M_Straße, M_Plz, "
                "M_Ort) VALUES ('Vor ', ?, '1980-01-01', 'S ', '1 ', 'O ')",
                {QString("Name%1 ").arg(i)});
            // Person i is a home member of club 1+i%40 and a plain member of club 1+(i+1)%40,
            // which is never the same club: i=39 gives 40 and 1, i=40 gives 1 and 2.
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Stamm) VALUES (?, ?, ?, 1), (?, ?, ?, 0)",
                {i, 1 + i % 40, QString("%1 ").arg(i), i, 1 + (i + 1) % 40,
                 QString("%1 ").arg(100000 + i)});
            // Counting memberships from 1 in insertion order, 2*i is person i's second, non-home
            // membership.
            c->execute(
                "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
                "VALUES (?, '1.10 ', 'LG ')",
                {2 * i});
        }
        t.commit();
        return p;
    }

    QString ordner() {
        QString o = dir.filePath(QString("aus%1").arg(++n));
        QDir().mkpath(o);
        // The trailing slash lets callers append a file name directly.
        return o + "/";
    }

    static QByteArray inhalt(const QString& p) {
        QFile f(p);
        // A missing file reads as "<fehlt>", so a comparison fails with a readable value instead
        // of an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // Line by line, so that a difference names its line; CR stays on each.
    static QByteArrayList teile(const QByteArray& b) { return b.split('\n'); }

    // Lines of tab-separated fields, CR LF after each.
    static QByteArray zeilen(const QList<QByteArrayList>& z) {
        QByteArray out;
        // Every line ends in CR LF, the last one too; an empty list gives an empty array.
        for (const QByteArrayList& felder : z) out += felder.join('\t') + "\r\n";
        return out;
    }

    void vorbereiten() {
        // The same date and time on every run, so anything the run takes from ZelModul's clock
        // comes out the same.
        ZelModul::HeuteSetzen(QDate(2024, 3, 9));
        ZelModul::UhrzeitSetzen(QTime(10, 15, 30));
    }
};
