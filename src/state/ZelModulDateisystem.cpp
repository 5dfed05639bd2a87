/*
 * Answers existence questions about files and folders through std::filesystem, and creates folders
 * and copies files through Qt. The file and folder tests share one helper that tells three
 * outcomes apart: the path exists with the wanted type, it is absent or of another type, or the
 * test itself failed.
 */
#include "state/ZelModulDateisystem.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace ZelModul {

namespace {

DateisystemObjekt::Befund pruefen(const QString& pfad, std::filesystem::file_type art) {
    if (pfad.isEmpty()) return DateisystemObjekt::Befund::Nein;
    std::error_code fehler;
    // The path is passed in the platform's file-name encoding, and status reports errors into
    // fehler instead of throwing.
    const auto status = std::filesystem::status(QFile::encodeName(pfad).toStdString(), fehler);
    // not_found is tested before the error code, so a missing path counts as Nein and not as
    // Fehler.
    if (status.type() == std::filesystem::file_type::not_found)
        return DateisystemObjekt::Befund::Nein;
    if (fehler) return DateisystemObjekt::Befund::Fehler;
    return status.type() == art ? DateisystemObjekt::Befund::Ja : DateisystemObjekt::Befund::Nein;
}

}  // namespace

DateisystemObjekt::Befund DateisystemObjekt::DateiPruefen(const QString& pfad) const {
    return pruefen(pfad, std::filesystem::file_type::regular);
}

DateisystemObjekt::Befund DateisystemObjekt::OrdnerPruefen(const QString& pfad) const {
    return pruefen(pfad, std::filesystem::file_type::directory);
}

bool DateisystemObjekt::CreateFolder(const QString& pfad) const {
    // mkpath also succeeds when the folder already exists, so true means the folder is there
    // afterwards.
    return !pfad.isEmpty() && QDir().mkpath(pfad);
}

bool DateisystemObjekt::CopyFileNew(const QString& quelle, const QString& ziel) const {
    // QFile::copy refuses an existing target and writes through a temporary
    // file that is renamed only when complete.
    return QFile::copy(quelle, ziel);
}

}  // namespace ZelModul
