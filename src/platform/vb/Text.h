#pragma once
#include <QString>

// VB's Trim family: only the blank (code 32) is removed; tabs and line
// breaks stay, unlike QString::trimmed.
namespace vb {

QString LTrim(const QString& text);
QString RTrim(const QString& text);
QString Trim(const QString& text);
// Trim without a copy.
QStringView TrimView(QStringView text);

}  // namespace vb
