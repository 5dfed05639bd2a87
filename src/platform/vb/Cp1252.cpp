#include "platform/vb/Cp1252.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>

namespace vb {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or -1 when the code page lacks it.
int byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

QString fromCp1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text += QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return text;
}

char* writeCp1252(char* p, QStringView text) {
    // One byte at most for each unit, written in place: report files have
    // millions of fields.
    const qsizetype n = text.size();
    const char16_t* u = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // A pair of surrogates is one character outside the code page.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            *p++ = '?';
            ++i;
            continue;
        }
        const int b = byteOf(c);
        *p++ = b < 0 ? '?' : char(b);
    }
    return p;
}

char* writeCp1252Utf8(char* p, QByteArrayView utf8) {
    // ASCII and two-byte letters (the umlauts) go straight across; a text
    // with anything else goes through Qt's decoder as a whole, so that
    // invalid bytes come out as they always have.
    char* const start = p;
    const qsizetype n = utf8.size();
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] < 0x80) {
            *p++ = char(b[i]);
            continue;
        }
        if (b[i] < 0xC2 || b[i] > 0xDF || i + 1 == n || (b[i + 1] & 0xC0) != 0x80)
            return writeCp1252(start, QString::fromUtf8(utf8));
        const int c = byteOf(char32_t(((b[i] & 0x1F) << 6) | (b[i + 1] & 0x3F)));
        *p++ = c < 0 ? '?' : char(c);
        ++i;
    }
    return p;
}

void appendCp1252(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    out.resize(writeCp1252(out.data() + start, text) - out.constData());
}

QByteArray toCp1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    appendCp1252(bytes, text);
    return bytes;
}

bool fitsCp1252(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    return std::all_of(codes.begin(), codes.end(), [](uint c) { return byteOf(c) >= 0; });
}

QString fromUtf8OrCp1252(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) return fromCp1252(bytes);
    return text;
}

}  // namespace vb
