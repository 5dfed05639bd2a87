#pragma once
#include <QPointer>
#include <optional>

#include "platform/ui/DialogService.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace ui {

// The production dialogs: Qt's own widgets (not the desktop's native ones,
// so that button texts are German and file patterns ignore case) and our
// font dialog with its colour.
class QtDialogs : public DialogService {
  public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                   Answer defaultButton) override;
    Answer messageWithCheckBox(const QString& text, Buttons buttons, Icon icon,
                               const QString& title, Answer defaultButton, const QString& checkBox,
                               bool& checked) override;
    QString openFile(const QString& title, const QString& filter, const QString& initialDir,
                     const QString& proposedName = QString()) override;
    QString saveFile(const QString& title, const QString& filter, const QString& initialDir,
                     const QString& proposedName = QString(), bool askOverwrite = false) override;
    QString folder(const QString& title, const QString& initialDir) override;
    bool color(const QString& title, long& color) override;
    bool font(const QString& title, FontChoice& font) override;
};

// While one lives, the dialogs above belong to `owner` whichever window is
// active, as long as it is shown and takes input; otherwise to the window
// the user works in. A dialog's owner gets the focus back when it closes.
class DialogOwner {
  public:
    explicit DialogOwner(QWidget* owner);
    ~DialogOwner();
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

  private:
    QPointer<QWidget> previous_;
};

// The set-up steps of the dialogs above, apart so tests can look at a dialog
// without running it.
// Without a default button, the first one is the default.
void setUpMessageBox(QMessageBox& box, const QString& text, Buttons buttons, Icon icon,
                     const QString& title, std::optional<Answer> defaultButton = std::nullopt);
// The answer for the button that closed the box; nullptr (closed otherwise)
// gives the box's cancelling answer.
Answer answerOf(const QMessageBox& box, Buttons buttons);
void setUpFileDialog(QFileDialog& dialog, bool save, const QString& title, const QString& filter,
                     const QString& initialDir, const QString& proposedName, bool askOverwrite);

}  // namespace ui
