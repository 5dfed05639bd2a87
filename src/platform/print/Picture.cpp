#include "platform/print/Picture.h"

#include <QFileInfo>
#include <QImageReader>

namespace print {

namespace {

QImage failed(QString* error, const QString& text) {
    if (error) *error = text;
    return QImage();
}

}  // namespace

QImage LoadPicture(const QString& path, QString* error) {
    if (error) error->clear();
    const QFileInfo info(path);
    if (!info.exists()) return failed(error, QStringLiteral("Die Datei wurde nicht gefunden."));
    if (!info.isFile()) return failed(error, QStringLiteral("Der Pfad nennt keine Datei."));
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return failed(error, QStringLiteral("Bilder im Format WMF können unter Linux nicht "
                                            "gelesen werden."));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
        return failed(error, QStringLiteral("Das Bild ist zu groß."));
    QImage image = reader.read();
    if (image.isNull())
        return failed(
            error,
            QStringLiteral("Die Datei ist kein lesbares Bild (%1).").arg(reader.errorString()));
    return image;
}

}  // namespace print
