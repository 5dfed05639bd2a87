/*
 * VB's trims, which remove only code-32 blanks from the ends; TrimView finds both ends and Trim
 * builds on it.
 */
#include "platform/vb/Text.h"

namespace vb {

QString LTrim(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    return text.mid(i);
}

QString RTrim(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

QStringView TrimView(QStringView text) {
    qsizetype von = 0, bis = text.size();
    while (bis > 0 && text[bis - 1] == u' ') --bis;
    while (von < bis && text[von] == u' ') ++von;
    return text.sliced(von, bis - von);
}

QString Trim(const QString& text) {
    const QStringView t = TrimView(text);
    // When nothing was cut, the original text is returned, sharing its data instead of copying it.
    return t.size() == text.size() ? text : t.toString();
}

}  // namespace vb
