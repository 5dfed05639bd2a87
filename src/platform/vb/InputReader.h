#pragma once
#include <QString>

namespace vb {

// Reads a decoded text file the way VB's sequential input did, with
// "Line Input #" and "Input #" on one position.
class InputReader {
  public:
    explicit InputReader(QString text) : text_(std::move(text)) {}

    // True when nothing is left to read (VB's EOF).
    bool atEnd() const { return pos_ >= text_.size(); }

    // One line without its end. A line ends at CR, CR LF or LF (files
    // edited on Linux end their lines with LF alone). Past the end:
    // VbError 62.
    QString readLine();

    // One value as "Input #" reads it into a text: blanks and tabs before it
    // are skipped; a value in double quotes loses its quotes and may hold
    // commas; otherwise it ends at a comma or the end of the line and loses
    // trailing blanks. An empty line is an empty value. Past the end:
    // VbError 62.
    QString readValue();

  private:
    bool atLineEnd() const;
    void skipLineEnd();

    QString text_;
    qsizetype pos_ = 0;
};

}  // namespace vb
