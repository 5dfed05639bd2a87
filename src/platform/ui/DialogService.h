#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

// Every modal question, message box and file, folder, colour and font dialog
// of the program goes through the one dialog service, so tests can answer
// them in order and see what was asked. Cancel is an empty answer.
namespace ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };

// A font choice with its text colour (&HBBGGRR), as the font dialog edits it.
// The font sizes the font dialog offers, in points.
inline constexpr double kMinFontSize = 1, kMaxFontSize = 1638;

struct FontChoice {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    long color = 0;
};

// The button Enter presses when a question names none: its first one.
Answer firstButton(Buttons buttons);
// What a box answers when it is closed without a button: Cancel where it has
// one, else No, else OK. A question whose Yes deletes or overwrites more than
// the row the user is on makes this its default button.
Answer cancellingAnswer(Buttons buttons);

// Filters are written "description|pattern;pattern|description|pattern".
class DialogService {
  public:
    virtual ~DialogService() = default;
    // Text may hold CR LF; it is shown as line breaks. Enter presses the
    // default button, one of `buttons`.
    virtual Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                           Answer defaultButton) = 0;
    // The same with a check box under the text, captioned `checkBox`;
    // `checked` holds its state before and after. A service that shows no
    // check box leaves `checked` as it was.
    virtual Answer messageWithCheckBox(const QString& text, Buttons buttons, Icon icon,
                                       const QString& title, Answer defaultButton,
                                       const QString& checkBox, bool& checked) {
        (void)checkBox;
        (void)checked;
        return message(text, buttons, icon, title, defaultButton);
    }
    // The chosen path, or empty when cancelled.
    virtual QString openFile(const QString& title, const QString& filter, const QString& initialDir,
                             const QString& proposedName = QString()) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& initialDir,
                             const QString& proposedName = QString(),
                             bool askOverwrite = false) = 0;
    virtual QString folder(const QString& title, const QString& initialDir) = 0;
    // True when a colour was chosen; `color` holds the preset and the result (&HBBGGRR).
    virtual bool color(const QString& title, long& color) = 0;
    // True when a font was chosen; `font` holds the preset and the result.
    virtual bool font(const QString& title, FontChoice& font) = 0;
};

// The service in use: a test's double when one is installed, else the
// standard service (the program installs the Qt dialogs at start). Without
// either, every dialog is answered as cancelled and a warning is logged.
DialogService& dialogs();
// Installs a service (a test double); nullptr returns to the standard one.
void setDialogs(DialogService* service);
// The service used when no test double is installed.
void setStandardDialogs(DialogService* service);

// Shorthand for dialogs().message(...); without a default button, the first.
inline Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                     std::optional<Answer> defaultButton = std::nullopt) {
    return dialogs().message(text, buttons, icon, title,
                             defaultButton.value_or(firstButton(buttons)));
}

// A message or question handed to a routine that does not show it itself:
// the window passes the dialog service, a program without a user its own
// answer.
// It is called as msgBox is; a callable that takes no default button may
// stand for one.
class Ask {
  public:
    using Full = std::function<Answer(const QString& text, Buttons buttons, Icon icon,
                                      const QString& title, std::optional<Answer> defaultButton)>;
    Ask() = default;
    template <class F,
              std::enable_if_t<std::is_invocable_r_v<Answer, F&, const QString&, Buttons, Icon,
                                                     const QString&, std::optional<Answer>>,
                               int> = 0>
    Ask(F f) : ask_(std::move(f)) {}
    template <class F,
              std::enable_if_t<!std::is_invocable_r_v<Answer, F&, const QString&, Buttons, Icon,
                                                      const QString&, std::optional<Answer>> &&
                                   std::is_invocable_r_v<Answer, F&, const QString&, Buttons, Icon,
                                                         const QString&>,
                               int> = 0>
    Ask(F f)
        : ask_([f = std::move(f)](const QString& text, Buttons buttons, Icon icon,
                                  const QString& title, std::optional<Answer>) mutable {
              return f(text, buttons, icon, title);
          }) {}

    Answer operator()(const QString& text, Buttons buttons, Icon icon, const QString& title,
                      std::optional<Answer> defaultButton = std::nullopt) const {
        return ask_(text, buttons, icon, title, defaultButton);
    }
    explicit operator bool() const { return bool(ask_); }

  private:
    Full ask_;
};

}  // namespace ui
