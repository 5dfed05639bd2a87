/*
 * Reads a line file whole, decodes it as UTF-8 or CP1252 and splits it into lines with
 * InputReader. Writes the lines as UTF-8 with CR LF through QSaveFile. On failure the read gives
 * nothing and the write false.
 */
#include "state/EinstellungenDatei.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/vb/Cp1252.h"
#include "platform/vb/InputReader.h"

namespace ZelModul {

std::optional<QStringList> ZeilenLesen(const QString& pfad) {
    // A FIFO or device would make the read wait or act: only a regular file.
    if (!QFileInfo(pfad).isFile()) return std::nullopt;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray inhalt = datei.readAll();
    // A read error after opening also gives nothing, never a part of the lines.
    if (datei.error() != QFileDevice::NoError) return std::nullopt;
    vb::InputReader leser(vb::fromUtf8OrCp1252(inhalt));
    QStringList zeilen;
    while (!leser.atEnd()) zeilen << leser.readLine();
    return zeilen;
}

bool ZeilenSchreiben(const QString& pfad, const QStringList& zeilen) {
    QByteArray inhalt;
    for (const QString& zeile : zeilen) inhalt += zeile.toUtf8() + "\r\n";
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) return false;
    // A short write is cancelled, so the file on disk stays as it was.
    if (datei.write(inhalt) != inhalt.size()) {
        datei.cancelWriting();
        return false;
    }
    return datei.commit();
}

}  // namespace ZelModul
