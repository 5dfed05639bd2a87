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

}  // namespace print
