/*
 * Both readers move one shared position through the decoded text, so readLine and readValue calls
 * can be mixed as VB's Line Input # and Input # were; CR, LF and CR LF each count as one line end.
 */
#include "platform/vb/InputReader.h"

#include "platform/vb/VbError.h"

namespace vb {

bool InputReader::atLineEnd() const {
    return pos_ < text_.size() && (text_[pos_] == u'\r' || text_[pos_] == u'\n');
}

void InputReader::skipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == u'\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == u'\n') ++pos_;
}

QString InputReader::readLine() {
    if (atEnd()) raise(err::PastEndOfFile);
    const qsizetype start = pos_;
    while (!atEnd() && !atLineEnd()) ++pos_;
    const QString line = text_.mid(start, pos_ - start);
    skipLineEnd();
    return line;
}

QString InputReader::readValue() {
    if (atEnd()) raise(err::PastEndOfFile);
    while (!atEnd() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) ++pos_;

    QString value;
    if (!atEnd() && text_[pos_] == u'"') {
        ++pos_;
        // An unclosed quote ends with its line, so a damaged file cannot
        // swallow the values after it.
        while (!atEnd() && !atLineEnd() && text_[pos_] != u'"') value += text_[pos_++];
        // Text between the closing quote and the next comma is dropped: "a"b, 3 reads a and then
        // 3.
        if (!atEnd() && text_[pos_] == u'"') ++pos_;
        while (!atEnd() && !atLineEnd() && text_[pos_] != u',') ++pos_;
    } else {
        while (!atEnd() && !atLineEnd() && text_[pos_] != u',') value += text_[pos_++];
        qsizetype n = value.size();
        while (n > 0 && (value[n - 1] == u' ' || value[n - 1] == u'\t')) --n;
        value.truncate(n);
    }
    // A comma ends only this value; otherwise the line end is consumed, so "a," before LF gives
    // "a" and then an empty value.
    if (!atEnd() && text_[pos_] == u',')
        ++pos_;
    else
        skipLineEnd();
    return value;
}

}  // namespace vb
