#include "platform/ui/DialogService.h"

#include <QtDebug>

namespace ui {

namespace {

// Answers everything as cancelled: no window library is linked here, and a
// question nobody can see must change nothing.
class NoDialogs : public DialogService {
  public:
    Answer message(const QString& text, Buttons buttons, Icon, const QString& title) override {
        qWarning("Unanswered message \"%s\": %s", qPrintable(title), qPrintable(text));
        switch (buttons) {
            case Buttons::Ok:
                return Answer::Ok;
            case Buttons::YesNo:
                return Answer::No;
            default:
                return Answer::Cancel;
        }
    }
    QString openFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFile(const QString&, const QString&, const QString&, const QString&,
                     bool) override {
        return {};
    }
    QString folder(const QString&, const QString&) override { return {}; }
    bool color(const QString&, long&) override { return false; }
    bool font(const QString&, FontChoice&) override { return false; }
};

DialogService* installed = nullptr;
DialogService* standard = nullptr;

}  // namespace

DialogService& dialogs() {
    if (installed) return *installed;
    if (standard) return *standard;
    static NoDialogs none;
    return none;
}

void setDialogs(DialogService* service) { installed = service; }
void setStandardDialogs(DialogService* service) { standard = service; }

}  // namespace ui
