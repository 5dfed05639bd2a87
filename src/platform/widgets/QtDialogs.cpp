#include "platform/widgets/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "platform/ui/FileFilter.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/FontColorDialog.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"

namespace ui {

namespace {

QPointer<QWidget>& eigner() {
    static QPointer<QWidget> w;
    return w;
}

// Dialogs belong to the window the user works in, never to a caller that
// stepped back (a disabled parent would disable the dialog).
QWidget* dialogParent() {
    QWidget* w = eigner();
    return w && w->isVisible() && w->isEnabled() ? w : frontWindow();
}

// The window a dialog belonged to is the active one again when the dialog
// has gone: the window system may choose another, even a disabled one.
class FokusZurueck {
  public:
    explicit FokusZurueck(QWidget* eltern) : eltern_(eltern) {}
    ~FokusZurueck() {
        if (eltern_ && eltern_->isVisible() && eltern_->isEnabled()) bringToFront(eltern_);
    }
    FokusZurueck(const FokusZurueck&) = delete;
    FokusZurueck& operator=(const FokusZurueck&) = delete;

  private:
    QPointer<QWidget> eltern_;
};

// Pixels of a title bar that are not its text (icon, buttons, margins).
constexpr int kTitleBarDecoration = 120;

QString existingFolder(const QString& dir) {
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) return dir;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    const char* text;
    Answer answer;
};

QList<ButtonSpec> buttonSpecs(Buttons buttons) {
    const ButtonSpec ok{QMessageBox::Ok, "OK", Answer::Ok};
    const ButtonSpec cancel{QMessageBox::Cancel, "Abbrechen", Answer::Cancel};
    const ButtonSpec yes{QMessageBox::Yes, "Ja", Answer::Yes};
    const ButtonSpec no{QMessageBox::No, "Nein", Answer::No};
    switch (buttons) {
        case Buttons::Ok:
            return {ok};
        case Buttons::OkCancel:
            return {ok, cancel};
        case Buttons::YesNo:
            return {yes, no};
        case Buttons::YesNoCancel:
            return {yes, no, cancel};
    }
    return {ok};
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void setUpMessageBox(QMessageBox& box, const QString& text, Buttons buttons, Icon icon,
                     const QString& title, std::optional<Answer> defaultButton) {
    box.setWindowTitle(title);
    // In front of everything of the program, the busy notices included.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Plain text: stored names may hold "<" and must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setIcon(qtIcon(icon));
    const QList<ButtonSpec> specs = buttonSpecs(buttons);
    QMessageBox::StandardButtons standard;
    for (const ButtonSpec& s : specs) standard |= s.button;
    box.setStandardButtons(standard);
    for (const ButtonSpec& s : specs) box.button(s.button)->setText(QString::fromUtf8(s.text));
    // At least as wide as its title: the window system's title bar takes the
    // title in a bold face beside its icon and buttons, which Qt does not
    // count in full.
    int titelBreite = 0;
    for (QFont titelSchrift :
         {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        titelSchrift.setBold(true);
        titelBreite = std::max(titelBreite, QFontMetrics(titelSchrift).horizontalAdvance(title));
    }
    titelBreite += kTitleBarDecoration;
    // A box narrower than that widens its text's room by what it lacks; the
    // room beside the text is the box's own (with or without an icon). A
    // wider text keeps the box's own measure, which wraps it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        label && box.layout()) {
        const bool umbruch = label->wordWrap();
        label->setWordWrap(false);
        // The buttons' row may be the wider one at first: a few steps.
        for (int schritt = 0; schritt < 4; ++schritt) {
            box.layout()->activate();
            const int fehlt = titelBreite - box.layout()->totalMinimumSize().width();
            if (fehlt <= 0) break;
            label->setMinimumWidth(std::max(label->minimumWidth(), label->sizeHint().width()) +
                                   fehlt);
        }
        label->setWordWrap(umbruch);
    }
    const Answer enter = defaultButton.value_or(firstButton(buttons));
    for (const ButtonSpec& s : specs)
        if (s.answer == enter) box.setDefaultButton(s.button);
}

// A dialog's own loop is a wait of the program.
static bool runModal(QDialog& dialog) {
    const Wait wait;
    return dialog.exec() == QDialog::Accepted;
}

Answer answerOf(const QMessageBox& box, Buttons buttons) {
    const QAbstractButton* clicked = box.clickedButton();
    for (const ButtonSpec& s : buttonSpecs(buttons))
        if (clicked && clicked == box.button(s.button)) return s.answer;
    return cancellingAnswer(buttons);
}

void setUpFileDialog(QFileDialog& dialog, bool save, const QString& title, const QString& filter,
                     const QString& initialDir, const QString& proposedName, bool askOverwrite) {
    dialog.setWindowTitle(title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The description is shown as the caller wrote it; the patterns we add
    // for Qt stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && askOverwrite));
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = qtNameFilters(parseFilter(filter));
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    // A proposed name with a folder of its own opens there when no start
    // folder is given.
    const QFileInfo proposed(proposedName);
    const bool ownFolder = !proposedName.isEmpty() && proposedName != proposed.fileName();
    dialog.setDirectory(
        existingFolder(initialDir.isEmpty() && ownFolder ? proposed.path() : initialDir));
    if (!proposedName.isEmpty()) dialog.selectFile(proposed.fileName());
}

DialogOwner::DialogOwner(QWidget* owner) : previous_(eigner()) { eigner() = owner; }

DialogOwner::~DialogOwner() { eigner() = previous_; }

Answer QtDialogs::message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                          Answer defaultButton) {
    if (terminating()) return cancellingAnswer(buttons);
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    QMessageBox box(eltern);
    setUpMessageBox(box, text, buttons, icon, title, defaultButton);
    runModal(box);
    return answerOf(box, buttons);
}

Answer QtDialogs::messageWithCheckBox(const QString& text, Buttons buttons, Icon icon,
                                      const QString& title, Answer defaultButton,
                                      const QString& checkBox, bool& checked) {
    if (terminating()) return cancellingAnswer(buttons);
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    QMessageBox box(eltern);
    auto* kasten = new QCheckBox(checkBox, &box);
    kasten->setChecked(checked);
    box.setCheckBox(kasten);
    setUpMessageBox(box, text, buttons, icon, title, defaultButton);
    runModal(box);
    checked = kasten->isChecked();
    return answerOf(box, buttons);
}

QString QtDialogs::openFile(const QString& title, const QString& filter, const QString& initialDir,
                            const QString& proposedName) {
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    QFileDialog dialog(eltern);
    setUpFileDialog(dialog, false, title, filter, initialDir, proposedName, false);
    if (terminating() || !runModal(dialog) || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(const QString& title, const QString& filter, const QString& initialDir,
                            const QString& proposedName, bool askOverwrite) {
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    QFileDialog dialog(eltern);
    setUpFileDialog(dialog, true, title, filter, initialDir, proposedName, askOverwrite);
    if (terminating() || !runModal(dialog) || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::folder(const QString& title, const QString& initialDir) {
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    if (terminating()) return QString();
    const Wait wait;
    return QFileDialog::getExistingDirectory(
        eltern, title, existingFolder(initialDir),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

bool QtDialogs::color(const QString& title, long& color) {
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    QColorDialog dialog(vbColor(color), eltern);
    dialog.setWindowTitle(title);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (terminating() || !runModal(dialog)) return false;
    color = toVbColor(dialog.selectedColor());
    return true;
}

bool QtDialogs::font(const QString& title, FontChoice& font) {
    QWidget* eltern = dialogParent();
    const FokusZurueck zurueck(eltern);
    FontColorDialog dialog(font, eltern);
    dialog.setWindowTitle(title);
    if (terminating() || !runModal(dialog)) return false;
    font = dialog.choice();
    return true;
}

}  // namespace ui
