#pragma once
#include <QByteArray>
#include <QString>

// Windows code page 1252, which Qt 6.4 does not ship: files a peer reads and
// files the old program wrote use it.
namespace vb {

// Every byte maps to one character; the five bytes the code page leaves
// undefined map to the control character of the same number, as Windows does.
QString fromCp1252(const QByteArray& bytes);

// A character the code page lacks becomes "?".
QByteArray toCp1252(const QString& text);
void appendCp1252(QByteArray& out, QStringView text);
// The same into a buffer with room for text.size() bytes, never more
// needed; gives the end of what it wrote.
char* writeCp1252(char* out, QStringView text);
// The same for a text given as UTF-8 (as the database hands it out), with
// the bytes of QString::fromUtf8(utf8); room for utf8.size() bytes.
char* writeCp1252Utf8(char* out, QByteArrayView utf8);
bool fitsCp1252(const QString& text);

// Settings files: UTF-8 (a byte order mark is dropped) when the bytes are
// valid UTF-8, otherwise CP1252, which is how older files were written.
QString fromUtf8OrCp1252(const QByteArray& bytes);

}  // namespace vb
