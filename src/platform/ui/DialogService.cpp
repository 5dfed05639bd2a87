#include "platform/ui/DialogService.h"

#include "platform/ui/SilentDialogs.h"

namespace ui {

namespace {

DialogService* installed = nullptr;
DialogService* standard = nullptr;

}  // namespace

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
