#include "platform/print/Picture.h"

#include <sys/stat.h>

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <ctime>
#include <deque>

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

quint32 le32(QByteArrayView d, qsizetype i) {
    return quint32(quint8(d[i])) | quint32(quint8(d[i + 1])) << 8 |
           quint32(quint8(d[i + 2])) << 16 | quint32(quint8(d[i + 3])) << 24;
}
quint16 le16(QByteArrayView d, qsizetype i) {
    return quint16(quint8(d[i]) | quint8(d[i + 1]) << 8);
}

// The image readers draw what a cut-off JPG, GIF or BMP file lacks in grey
// or black without a word: these follow the file's structure to its end.

// Segments up to a scan, the coded data (where 0xFF is followed by 0 or a
// restart marker) up to the next marker, and so on to the end-of-image
// marker. Data after it (some cameras append more) is not looked at.
bool jpegGanz(QByteArrayView d) {
    const qsizetype n = d.size();
    qsizetype i = 2;  // after the start-of-image marker
    bool scan = false;
    while (i < n) {
        if (scan) {
            const qsizetype ff = d.indexOf('\xFF', i);
            if (ff < 0 || ff + 1 >= n) return false;
            const quint8 m = quint8(d[ff + 1]);
            if (m == 0x00 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF) {
                i = ff + (m == 0xFF ? 1 : 2);
                continue;
            }
            scan = false;
            i = ff;
        }
        if (quint8(d[i]) != 0xFF) return false;
        while (i < n && quint8(d[i]) == 0xFF) ++i;
        if (i >= n) return false;
        const quint8 m = quint8(d[i++]);
        if (m == 0xD9) return true;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without length
        if (i + 2 > n) return false;
        const qsizetype länge = quint8(d[i]) << 8 | quint8(d[i + 1]);
        if (länge < 2 || i + länge > n) return false;
        i += länge;
        scan = m == 0xDA;
    }
    return false;
}

// Blocks up to the first image (the one shown) and its data to the end.
bool gifGanz(QByteArrayView d) {
    const qsizetype n = d.size();
    if (n < 13) return false;
    qsizetype i = 13;
    const auto farbtabelle = [&](quint8 flags) {
        if (flags & 0x80) i += 3 * (qsizetype(1) << ((flags & 7) + 1));
    };
    const auto unterblöcke = [&] {
        while (i < n) {
            const quint8 länge = quint8(d[i++]);
            if (länge == 0) return true;
            i += länge;
        }
        return false;
    };
    farbtabelle(quint8(d[10]));
    while (i < n) {
        const quint8 art = quint8(d[i++]);
        if (art == 0x21) {  // extension: label, sub-blocks
            if (++i > n || !unterblöcke()) return false;
        } else if (art == 0x2C) {  // image: descriptor, colours, code size, data
            if (i + 9 > n) return false;
            const quint8 flags = quint8(d[i + 8]);
            i += 9;
            farbtabelle(flags);
            return ++i <= n && unterblöcke();
        } else {
            return false;  // the trailer or damage before any image
        }
    }
    return false;
}

// The pixel rows the header promises must be in the file.
bool bmpGanz(QByteArrayView d) {
    const qsizetype n = d.size();
    if (n < 26) return false;
    const qint64 daten = le32(d, 10), kopf = le32(d, 14);
    qint64 breite, höhe, bits, kompression = 0, größe = 0;
    if (kopf == 12) {
        breite = le16(d, 18);
        höhe = le16(d, 20);
        bits = le16(d, 24);
    } else {
        if (n < 38) return false;
        breite = qint32(le32(d, 18));
        höhe = qint32(le32(d, 22));
        bits = le16(d, 28);
        kompression = le32(d, 30);
        größe = le32(d, 34);
    }
    // Uncompressed rows are padded to 4 bytes; compressed data has its size.
    const bool roh = kompression == 0 || kompression == 3 || kompression == 6;
    const qint64 nötig = roh ? (qAbs(breite) * bits + 31) / 32 * 4 * qAbs(höhe) : größe;
    return daten + nötig <= n;
}

bool ganz(const QString& path, const QByteArray& format) {
    bool (*prüfen)(QByteArrayView) = format == "jpeg"  ? jpegGanz
                                     : format == "gif" ? gifGanz
                                     : format == "bmp" ? bmpGanz
                                                       : nullptr;
    if (!prüfen) return true;  // PNG: the reader itself refuses a cut-off file
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && prüfen(file.readAll());
}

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
    // Known before the read only: the reader forgets it afterwards.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return failed(
            InvalidPicture,
            QStringLiteral("Die Datei ist kein lesbares Bild (%1).").arg(reader.errorString()));
    if (!ganz(path, format))
        return failed(InvalidPicture,
                      QStringLiteral("Die Datei ist kein lesbares Bild (sie ist unvollständig "
                                     "oder beschädigt)."));
    return image;
}

QImage LoadPictureKept(const QString& path) {
    struct Kept {
        QString path;
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified, changed;
        QImage image;
        bool same(const struct stat& st) const {
            return device == st.st_dev && inode == st.st_ino && size == st.st_size &&
                   modified.tv_sec == st.st_mtim.tv_sec && modified.tv_nsec == st.st_mtim.tv_nsec &&
                   changed.tv_sec == st.st_ctim.tv_sec && changed.tv_nsec == st.st_ctim.tv_nsec;
        }
    };
    static std::deque<Kept> kept;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return LoadPicture(path);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->path == path) {
            if (it->same(st)) return it->image;
            kept.erase(it);
            break;
        }
    QImage image = LoadPicture(path);
    // Kept only when its times lie a clock tick back: a write in the same
    // tick could leave them as they are.
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    constexpr qint64 tick = 50'000'000;
    if (image.isNull() || ns(st.st_mtim) > ns(now) - tick || ns(st.st_ctim) > ns(now) - tick)
        return image;
    if (kept.size() >= 8) kept.pop_back();
    kept.push_front({path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, image});
    return image;
}

}  // namespace print
