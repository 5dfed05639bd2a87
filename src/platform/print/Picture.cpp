#include "platform/print/Picture.h"

#include <QFileInfo>
#include <QImageReader>

namespace print {

namespace {

// The runtime's numbers for a picture that cannot be loaded.
constexpr long FileNotFound = 53;
constexpr long PathFileAccess = 75;
constexpr long InvalidPicture = 481;

struct Failure {
    QString* error;
    long* number;
    QImage operator()(long n, const QString& text) const {
        if (error) *error = text;
        if (number) *number = n;
        return QImage();
    }
};

}  // namespace

QImage LoadPicture(const QString& path, QString* error, long* number) {
    if (error) error->clear();
    if (number) *number = 0;
    const Failure failed{error, number};
    const QFileInfo info(path);
    if (!info.exists())
        return failed(FileNotFound, QStringLiteral("Die Datei wurde nicht gefunden."));
    if (!info.isFile())
        return failed(PathFileAccess, QStringLiteral("Der Pfad nennt keine Datei."));
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return failed(InvalidPicture,
                      QStringLiteral("Bilder im Format WMF können unter Linux nicht "
                                     "gelesen werden."));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
        return failed(InvalidPicture, QStringLiteral("Das Bild ist zu groß."));
    QImage image = reader.read();
    if (image.isNull())
        return failed(
            InvalidPicture,
            QStringLiteral("Die Datei ist kein lesbares Bild (%1).").arg(reader.errorString()));
    return image;
}

}  // namespace print
