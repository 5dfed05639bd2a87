#pragma once
#include <QString>
#include <stdexcept>

namespace vb {

// A runtime error as VB raised it: a number and the German description the
// windows show after "number - ".
class VbError : public std::runtime_error {
  public:
    VbError(long number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description) {}
    long number() const { return number_; }
    const QString& description() const { return description_; }

  private:
    long number_;
    QString description_;
};

namespace err {
constexpr long InvalidCall = 5;
constexpr long Overflow = 6;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long PastEndOfFile = 62;
constexpr long InvalidUseOfNull = 94;
}  // namespace err

// Throws the error with the runtime's own German text for that number.
[[noreturn]] void raise(long number);

}  // namespace vb
