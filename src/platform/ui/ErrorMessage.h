#pragma once
#include <QString>
#include <exception>

// One way from a failure to the message a window shows: "sentence" CR LF
// "number - description".
namespace ui {

// The error part of a message: CR LF, the number, " - ", the description.
QString errorSuffix(long number, const QString& description);
// The same for a failure: a database or runtime error with its number and
// description, any other with 0 and its text.
QString errorSuffix(const std::exception& e);

// Shows the sentence with the failure's error part (OK, critical icon).
void showError(const QString& sentence, const std::exception& e, const QString& title);

// Runs work; true when it succeeded. A database or runtime error comes back
// in `suffix` as its error part; any other failure passes on.
template <typename Work>
bool succeeds(Work work, QString& suffix);

}  // namespace ui

#include "platform/NumberedError.h"

template <typename Work>
bool ui::succeeds(Work work, QString& suffix) {
    try {
        work();
        return true;
    } catch (const platform::NumberedError& e) {
        suffix = errorSuffix(e);
    }
    return false;
}
