#include "platform/ui/SilentDialogs.h"

#include <cstdio>

namespace ui {

Answer SilentDialogs::message(const QString& text, Buttons buttons, Icon, const QString& title) {
    ++messages_;
    if (print_) std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            break;
    }
    return Answer::No;
}

}  // namespace ui
