#pragma once
#include "platform/ui/DialogService.h"

namespace ui {

// The dialog service of a program that runs without a user (the benchmark,
// the build-time generators): every question gets the answer that changes
// nothing (Ok for a plain message, Cancel where it is offered, else No), every file, folder,
// colour and font dialog is cancelled. It counts the messages and, when
// asked to, prints each one to stderr.
class SilentDialogs : public DialogService {
  public:
    explicit SilentDialogs(bool print = false) : print_(print) {}

    int messageCount() const { return messages_; }

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                   Answer defaultButton) override;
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

  private:
    bool print_;
    int messages_ = 0;
};

}  // namespace ui
