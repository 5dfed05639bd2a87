#include "store/WkAkUmwandeln.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/db/DbError.h"
#include "platform/db/FileMode.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Replaceable.h"
#include "platform/db/TempFiles.h"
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

bool umbenennen(const QString& von, const QString& nach) {
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) ==
           0;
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
    const QString sicherung = db::sidePath(dateiWkAk, QStringLiteral("alt"));
    // A file named "*.alt" would be its own backup.
    if (QFileInfo(sicherung).absoluteFilePath() == QFileInfo(dateiWkAk).absoluteFilePath()) return;
    // Replaced only while no other program has it open and this one could
    // tell; else it stays in its older form, read as it is, until a later
    // start converts it.
    const db::SoleLock allein(dateiWkAk);
    if (!allein.held()) return;

    // The new file is written completely under a side name first, so that a
    // failure never leaves the office without its disciplines file.
    QString neu = dateiWkAk + QStringLiteral(".neu");
    // Only an unfinished file of this program's there goes; anything else
    // keeps the file in its older form.
    try {
        db::clearForTempFile(neu);
    } catch (const db::DbError&) {
        return;
    }
    db::TempFiles temp(QStringLiteral("Umwandeln"));
    temp.add(neu);
    if (!WkAkAnlegen(neu, QString())) return;
    try {
        auto c = db::Connection::open(neu, db::FileKind::Disciplines);
        WkAkTabellenSchreiben(*c);
        c->close();
    } catch (const db::DbError&) {
        QFile::remove(neu);
        return;
    }

    // As shared as the file it replaces.
    if (db::takeModeOf(neu, dateiWkAk, db::ModeFor::Replacement) != 0) {
        QFile::remove(neu);
        return;
    }
    try {
        db::finishFile(neu);
    } catch (const db::DbError&) {
        QFile::remove(neu);
        return;
    }
    if (QFile::exists(sicherung) && !QFile::remove(sicherung)) {
        QFile::remove(neu);
        return;
    }
    // Nor one of two names (the old backup may have been the other): each
    // has a lock of its own.
    if (db::moreThanOneName(dateiWkAk)) {
        QFile::remove(neu);
        return;
    }
    const QByteArray alt = QFile::encodeName(dateiWkAk);
    if (::link(alt.constData(), QFile::encodeName(sicherung).constData()) == 0) {
        // The backup is a second name of the old file; the rename replaces
        // the file in one step.
        if (!umbenennen(neu, dateiWkAk)) QFile::remove(neu);
        return;
    }
    // Where the file system has no hard links: move, then put the new one in.
    if (!umbenennen(dateiWkAk, sicherung)) {
        QFile::remove(neu);
        return;
    }
    if (!umbenennen(neu, dateiWkAk)) {
        umbenennen(sicherung, dateiWkAk);
        QFile::remove(neu);
    }
}

}  // namespace ZelModul
