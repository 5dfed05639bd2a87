#pragma once
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/ui/DialogService.h"

#ifdef QT_TESTLIB_LIB
#include <QTest>
#endif

namespace ui {

enum class DialogKind { Message, OpenFile, SaveFile, Folder, Color, Font };

// One dialog as the program asked for it.
struct Question {
    DialogKind kind = DialogKind::Message;
    QString title;
    QString text;  // message text as given (CR LF kept)
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer defaultButton = Answer::Ok;  // the button Enter presses
    QString checkBox;                   // caption of the message's check box, if it has one
    QString filter;
    QString initialDir;
    QString proposedName;
    bool askOverwrite = false;
    long color = 0;   // colour dialog preset
    FontChoice font;  // font dialog preset
};

using DialogFailureHandler = std::function<void(const QString& message)>;

// The default failure: in a test program, QtTest's failure of the running
// test function; elsewhere a fatal error. Internal linkage on purpose: each
// program decides by its own build whether QtTest is there.
static inline DialogFailureHandler failRunningTest() {
#ifdef QT_TESTLIB_LIB
    return [](const QString& m) { QTest::qFail(qPrintable(m), __FILE__, __LINE__); };
#else
    return [](const QString& m) { qFatal("%s", qPrintable(m)); };
#endif
}

// The dialog service of the tests: it answers from a queue the test fills,
// in order, and records every question. A dialog that comes when none is
// queued, or of another kind than the next answer, or an answer the box
// does not offer, fails the test; so do answers left unused at the end.
// Constructing it installs it; destroying it returns to the standard service.
class ScriptedDialogs : public DialogService {
  public:
    explicit ScriptedDialogs(DialogFailureHandler onFailure = failRunningTest());
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers for the dialogs to come, in their order. An empty path
    // cancels a file or folder dialog.
    ScriptedDialogs& answerMessage(Answer answer);
    // For a message with a check box: the button and the box's state.
    ScriptedDialogs& answerMessage(Answer answer, bool checked);
    ScriptedDialogs& answerOpenFile(const QString& path);
    ScriptedDialogs& answerSaveFile(const QString& path);
    ScriptedDialogs& answerFolder(const QString& path);
    ScriptedDialogs& answerColor(long color);
    ScriptedDialogs& cancelColor();
    ScriptedDialogs& answerFont(const FontChoice& font);
    ScriptedDialogs& cancelFont();

    const QList<Question>& asked() const { return asked_; }
    // Texts of the message boxes asked so far, in order.
    QStringList messages() const;
    int pending() const { return int(queue_.size()); }
    const QStringList& failures() const { return failures_; }
    // Drops the answers not yet used.
    void clearPending() { queue_.clear(); }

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

  private:
    struct Reply {
        explicit Reply(DialogKind k = DialogKind::Message) : kind(k) {}
        DialogKind kind;
        Answer answer = Answer::Ok;
        QString path;
        bool chosen = false;
        std::optional<bool> checked;
        long color = 0;
        FontChoice font;
    };
    // The next answer when it is of the asked kind; records a failure
    // otherwise.
    const Reply* next(const Question& q);
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
               Answer defaultButton, const QString& checkBox, bool& checked);
    void fail(const QString& message);

    DialogFailureHandler onFailure_;
    QList<Reply> queue_;
    QList<Question> asked_;
    QStringList failures_;
    Reply current_;
};

}  // namespace ui
