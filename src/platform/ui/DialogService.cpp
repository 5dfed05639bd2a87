#include "platform/ui/DialogService.h"

#include "platform/ui/SilentDialogs.h"

namespace ui {

namespace {

DialogService* installed = nullptr;
DialogService* standard = nullptr;

}  // namespace

Answer firstButton(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
    }
    return Answer::Ok;
}

Answer cancellingAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

DialogService& dialogs() {
    if (installed) return *installed;
    if (standard) return *standard;
    // Nobody installed a service: a question nobody can see must change
    // nothing, and the message goes to stderr so that it is not lost.
    static SilentDialogs none(true);
    return none;
}

void setDialogs(DialogService* service) { installed = service; }
void setStandardDialogs(DialogService* service) { standard = service; }

}  // namespace ui
