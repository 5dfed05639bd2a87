/*
 * Settles where the PDF printer writes: the data folder set at start-up or a documents-folder
 * default, its "Ausdrucke" subfolder, and a timestamped file name not yet taken. A flag lets the
 * output-folder notice be shown once per run.
 */
#include "platform/print/PdfOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace print {

namespace {
QString& folderSetting() {
    static QString folder;
    return folder;
}
bool noticeGiven = false;
}  // namespace

void setDataFolder(const QString& folder) { folderSetting() = folder; }

QString dataFolder() {
    // An empty setting falls back to the default.
    if (!folderSetting().isEmpty()) return folderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Zelvon/Datenbanken");
}

QString outputFolder() { return dataFolder() + QStringLiteral("/Ausdrucke"); }

QString newOutputFile() {
    const QString stem =
        QStringLiteral("%1/Ausdruck %2")
            .arg(outputFolder(),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
    QString name = stem + QStringLiteral(".pdf");
    // A name is taken when neither the PDF nor its ".part" file exists; a second job within the
    // same second gets " (2).pdf", then " (3).pdf".
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral(".part"));
         ++n)
        name = QStringLiteral("%1 (%2).pdf").arg(stem).arg(n);
    return name;
}

bool takeFirstOutputNotice() {
    // The first call returns true, every later one false.
    if (noticeGiven) return false;
    noticeGiven = true;
    return true;
}

}  // namespace print
