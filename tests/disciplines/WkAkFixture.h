/*
 * Builds a disciplines-and-classes file in a temporary directory from records given in code: it
 * fills the program's global ZelModul tables and counts, lets the program create and write the
 * file, and then points ZelModul::DateiWkAk and DatenPfad at it. After schreiben, bytes and zeilen
 * read the written file back, while the free helpers read the global tables and close any open
 * editor windows. pfad stays empty until schreiben has run, so both readers must come after it.
 */
#pragma once
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "disciplines/DisziplinRegeln.h"
#include "disciplines/WkAkListe.h"
#include "platform/db/Connection.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"

// A disciplines/classes file built in code, named by ZelModul::DateiWkAk.
struct WkAkDatei {
    // The directory and every file in it are deleted together with the fixture.
    QTemporaryDir dir;
    QString pfad;

    static DisziplinSatz disziplin(const QString& name, const QString& spoNr, int serien = 4,
                                   int schüsse = 10) {
        // Starts from NeueDisziplin's defaults; the counts are cast to std::uint8_t, so values
        // above 255 wrap.
        DisziplinSatz d = kol::wkak::NeueDisziplin();
        d.Name = name;
        d.SpoNr = spoNr;
        d.SerienAnzahl = std::uint8_t(serien);
        d.SchußProSerie = std::uint8_t(schüsse);
        return d;
    }

    static KlassenSatz klasse(const QString& nr, const QString& name, int rang = 10, int von = 21,
                              int bis = 45, bool weibl = false) {
        // The braced values go in the order name, number, from, to, female flag, rank.
        return {name, nr, std::int16_t(von), std::int16_t(bis), weibl, std::int16_t(rang)};
    }

    // Writes the file from these entries (the memory tables are left so).
    void schreiben(const std::vector<DisziplinSatz>& disziplinen,
                   const std::vector<KlassenSatz>& klassen, const QString& name = "wkak.pro") {
        pfad = dir.filePath(name);
        // Any earlier file of the same name is removed first, so WkAkAnlegen starts from nothing.
        QFile::remove(pfad);
        ZelModul::Disziplinen = disziplinen;
        ZelModul::DisziplinenAnzahl = std::int16_t(disziplinen.size());
        // An empty list still leaves one default record in the vector while the count stays 0.
        if (disziplinen.empty()) ZelModul::Disziplinen.resize(1);
        ZelModul::Klassen = klassen;
        ZelModul::KlassenAnzahl = std::int16_t(klassen.size());
        if (klassen.empty()) ZelModul::Klassen.resize(1);
        QString p = pfad;
        // If this check fails, QVERIFY returns from schreiben, leaving the tables unwritten and
        // DateiWkAk unchanged.
        QVERIFY(ZelModul::WkAkAnlegen(p, dir.path()));
        auto c = db::Connection::open(pfad, db::FileKind::Disciplines);
        ZelModul::WkAkTabellenSchreiben(*c);
        c->close();
        ZelModul::DateiWkAk = pfad;
        ZelModul::DatenPfad = dir.path();
    }

    QByteArray bytes() const {
        QFile f(pfad);
        // An unreadable or missing file gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The rows of a table as "column=value" texts of the given columns.
    QStringList zeilen(const QString& tabelle, const QString& spalten) const {
        auto c = db::Connection::open(pfad);
        db::Query q(*c,
                    QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(spalten, tabelle));
        QStringList out;
        while (q.next()) {
            QStringList werte;
            for (int i = 0; i < q.columnCount(); ++i) werte << q.value(i).toString();
            // Each row's values are joined by '|', in the order of the columns given.
            out << werte.join(u'|');
        }
        return out;
    }
};

// Reads the first KlassenAnzahl entries rather than the vector's size, so it follows the count the
// program keeps.
inline QStringList klassenNamen() {
    QStringList out;
    for (int i = 0; i < ZelModul::KlassenAnzahl; ++i) out << ZelModul::Klassen[size_t(i)].Name;
    return out;
}

inline QStringList disziplinNamen() {
    QStringList out;
    for (int i = 0; i < ZelModul::DisziplinenAnzahl; ++i)
        out << ZelModul::Disziplinen[size_t(i)].Name;
    return out;
}

// Closes the editors a test left open, without saving.
inline void editorenSchließen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<WkAkListe*>(w)) {
            // Cleared first so that close() finds nothing changed.
            f->Geändert = false;
            f->close();
        }
    // Runs pending deferred deletions now, so windows deleted on close are gone before the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
