#pragma once
#include <QImage>
#include <QString>

// The one picture loader of the program (VB's LoadPicture), shared by the
// editors, the layout engine and the designer.
namespace print {

// Pictures larger than this are not decoded.
constexpr qint64 MaxPicturePixels = 30000000;

// Reads a BMP, JPG, GIF or PNG file with Qt's image readers. Only regular
// files are opened (no folder, device or pipe). On any failure the result is
// a null image and `error`, when given, holds a German description; a WMF
// file fails with a description saying that this format cannot be read.
// `number`, when given, gets the runtime's error number for the failure
// (53 no file, 75 not a file, 481 not a readable picture), 0 on success.
QImage LoadPicture(const QString& path, QString* error = nullptr, long* number = nullptr);

// The same for pictures drawn again and again (a photo on every sheet of a
// run): a file read lately is not read again while it stays as it was (the
// same file, size and times). The same picture comes back each time, so a
// printer writing PDF keeps one copy of it.
QImage LoadPictureKept(const QString& path);

}  // namespace print
