#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// A failure with an error number and the German description the windows
// show after "number - ". The database and runtime errors are kinds of it.
class NumberedError : public std::runtime_error {
  public:
    NumberedError(long number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description) {}
    long number() const { return number_; }
    const QString& description() const { return description_; }

  private:
    long number_;
    QString description_;
};

}  // namespace platform
