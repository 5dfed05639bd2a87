#include "platform/ui/DialogService.h"

#include "platform/ui/QtDialogs.h"

namespace ui {

namespace {
DialogService* installed = nullptr;
}

DialogService& dialogs() {
    if (installed) return *installed;
    static QtDialogs qtDialogs;
    return qtDialogs;
}

void setDialogs(DialogService* service) { installed = service; }

}  // namespace ui
