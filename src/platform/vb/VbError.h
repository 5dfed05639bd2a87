#pragma once
#include "platform/NumberedError.h"

namespace vb {

// A runtime error as VB raised it: a number and the German description the
// windows show after "number - ".
class VbError : public platform::NumberedError {
  public:
    using NumberedError::NumberedError;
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
