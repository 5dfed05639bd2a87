#include "store/WkAkUmwandeln.h"

#include <QFile>
#include <QFileInfo>

#include "platform/Ending.h"
#include "platform/db/DbError.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/vb/Conversion.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"

namespace ZelModul {

QString SpoNrBereinigen(const QString& spoNr) {
    QString s = spoNr;
    s.remove(u'.');
    // A colon among the first two characters stays.
    QString rest = s.mid(2);
    rest.remove(u':');
    s = s.left(2) + rest;
    s.remove(u',');
    s.replace(u'*', u'x');
    s.remove(u'/');
    return s;
}

namespace {

struct Ersatz {
    std::uint8_t scheibe1, scheibe2;
    float kaliber;
};

Ersatz ersatzFür(int schlüssel) {
    switch (schlüssel) {
        case 110:
        case 120:
            return {1, 0, 4.5f};
        case 130:
            return {2, 0, 4.65f};
        case 135:
            return {5, 0, 5.6f};
        case 140:
            return {3, 0, 5.6f};
        case 150:
            return {5, 0, 8.0f};
        case 156:
            return {3, 0, 11.63f};
        case 157:
            return {5, 0, 11.63f};
        case 158:
        case 159:
            return {5, 0, 8.0f};
        case 160:
            return {3, 0, 5.6f};
        case 170:
            return {5, 0, 8.0f};
        case 180:
            return {3, 0, 5.6f};
        case 190:
            return {5, 0, 8.0f};
        case 210:
            return {4, 0, 4.5f};
        case 220:
            return {5, 0, 5.6f};
        case 230:
        case 231:
            return {6, 0, 5.6f};
        case 240:
        case 241:
            return {5, 6, 5.6f};
        case 245:
            return {5, 6, 9.65f};
        case 250:
            return {5, 0, 11.0f};
        default:
            return {0, 0, 4.5f};
    }
}

}  // namespace

std::int16_t SpoNrSchlüssel(const QString& spoNr) {
    return vb::CInt(vb::Val(SpoNrBereinigen(spoNr)));
}

void ScheibenErsatz(std::int16_t schlüssel, DisziplinSatz& d) {
    const Ersatz e = ersatzFür(schlüssel);
    d.ScheibeNr1 = e.scheibe1;
    d.ScheibeNr2 = e.scheibe2;
    d.Kaliber = e.kaliber;
}

void WkAkUmwandeln(const QString& dateiWkAk) {
    // Through a link the file it points to is converted, its backup beside it.
    const QString datei = db::fileItself(dateiWkAk);
    const QString sicherung = db::sidePath(datei, QStringLiteral("alt"));
    // A file named "*.alt" would be its own backup.
    if (sicherung == datei) return;
    // Whatever keeps the file from being replaced leaves it in its older
    // form, read as it is, until a later start converts it: a login that may
    // only read it, another program that has it open, a name of the user's
    // where the new file is to be written.
    try {
        platform::stopWhenEnding();
        db::requireWritable(datei, sicherung);
        const db::SoleLock allein(datei);
        allein.require();
        // The new file is written completely under a side name first, so
        // that a failure never leaves the office without its disciplines
        // file.
        QString neu = datei + QStringLiteral(".neu");
        db::requireFreeName(neu);
        db::TempFiles temp(QStringLiteral("Umwandeln"));
        temp.add(neu);
        if (!WkAkAnlegen(neu, QString())) return;
        auto c = db::Connection::open(neu, db::FileKind::Disciplines);
        WkAkTabellenSchreiben(*c);
        c->close();
        // The program ends: the new file goes with the run, the file stays
        // in its older form until the next start.
        platform::stopWhenEnding();
        db::replaceDatabase(neu, datei, sicherung);
        temp.done(neu);
    } catch (const db::DbError&) {
    } catch (const platform::RunStopped&) {
    }
}

}  // namespace ZelModul
