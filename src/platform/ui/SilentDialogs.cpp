/*
 * Counts each message, prints its title and text to stderr when print_ is set, and returns the
 * cancelling answer.
 */
#include "platform/ui/SilentDialogs.h"

#include <cstdio>

namespace ui {

Answer SilentDialogs::message(const QString& text, Buttons buttons, Icon, const QString& title,
                              Answer) {
    ++messages_;
    if (print_) std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    return cancellingAnswer(buttons);
}

}  // namespace ui
