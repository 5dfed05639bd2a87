/*
 * Answers the program's dialogs from a queue that a test fills beforehand with the answer and
 * cancel calls, and records every question in asked_. Each dialog method builds a Question and
 * hands it to next, which takes the front Reply only when its kind matches. An empty queue or a
 * mismatch is reported through fail, and the dialog then returns its cancelling result.
 * Construction installs the object with setDialogs(this). Destruction clears the installed service
 * only if it is still this one, then fails on any answers left unused.
 */
#include "platform/ui/ScriptedDialogs.h"

namespace ui {

namespace {

QString kindName(DialogKind kind) {
    switch (kind) {
        case DialogKind::Message:
            return QStringLiteral("message box");
        case DialogKind::OpenFile:
            return QStringLiteral("open-file dialog");
        case DialogKind::SaveFile:
            return QStringLiteral("save-file dialog");
        case DialogKind::Folder:
            return QStringLiteral("folder dialog");
        case DialogKind::Color:
            return QStringLiteral("colour dialog");
        case DialogKind::Font:
            return QStringLiteral("font dialog");
    }
    // Reached only for a value outside the enumerators; failure messages then carry an empty kind
    // name.
    return QString();
}

// YesNoCancel counts every answer except Ok as offered, so Yes, No and Cancel all pass.
bool offers(Buttons buttons, Answer answer) {
    switch (buttons) {
        case Buttons::Ok:
            return answer == Answer::Ok;
        case Buttons::OkCancel:
            return answer == Answer::Ok || answer == Answer::Cancel;
        case Buttons::YesNo:
            return answer == Answer::Yes || answer == Answer::No;
        case Buttons::YesNoCancel:
            return answer != Answer::Ok;
    }
    return false;
}

// For a message titled "App" with text "Save?\r\nNow", this gives: message box "App": Save? / Now.
QString describe(const Question& q) {
    QString d = kindName(q.kind) + QStringLiteral(" \"") + q.title + QStringLiteral("\"");
    if (!q.text.isEmpty()) d += QStringLiteral(": ") + QString(q.text).replace("\r\n", " / ");
    return d;
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(DialogFailureHandler onFailure)
    : onFailure_(std::move(onFailure)) {
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    // A service installed after this one stays installed.
    if (&dialogs() == this) setDialogs(nullptr);
    if (!queue_.isEmpty())
        fail(QStringLiteral("%1 scripted dialog answer(s) never used; next: %2")
                 .arg(queue_.size())
                 .arg(kindName(queue_.first().kind)));
}

// The message is always kept in failures_. An empty handler only records it.
void ScriptedDialogs::fail(const QString& message) {
    failures_ << message;
    if (onFailure_) onFailure_(message);
}

const ScriptedDialogs::Reply* ScriptedDialogs::next(const Question& q) {
    // Recorded before any check, so asked() also lists the questions that failed.
    asked_ << q;
    if (queue_.isEmpty()) {
        fail(QStringLiteral("Unexpected ") + describe(q));
        return nullptr;
    }
    if (queue_.first().kind != q.kind) {
        // Used up all the same: the script is out of step already.
        const Reply wrong = queue_.takeFirst();
        fail(QStringLiteral("Expected a %1, got %2").arg(kindName(wrong.kind), describe(q)));
        return nullptr;
    }
    // Copied into current_ so the returned pointer outlives its removal from the queue; the next
    // call to next overwrites it.
    current_ = queue_.takeFirst();
    return &current_;
}

ScriptedDialogs& ScriptedDialogs::answerMessage(Answer answer) {
    // checked stays empty, so ask leaves the caller's check box state as it was.
    Reply r(DialogKind::Message);
    r.answer = answer;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerMessage(Answer answer, bool checked) {
    Reply r(DialogKind::Message);
    r.answer = answer;
    r.checked = checked;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerOpenFile(const QString& path) {
    Reply r(DialogKind::OpenFile);
    r.path = path;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerSaveFile(const QString& path) {
    Reply r(DialogKind::SaveFile);
    r.path = path;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFolder(const QString& path) {
    Reply r(DialogKind::Folder);
    r.path = path;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerColor(long color) {
    Reply r(DialogKind::Color);
    // chosen marks a real pick. The cancel variants leave it false, so color and font return
    // false.
    r.chosen = true;
    r.color = color;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelColor() {
    queue_.append(Reply(DialogKind::Color));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFont(const FontChoice& font) {
    Reply r(DialogKind::Font);
    r.chosen = true;
    r.font = font;
    queue_.append(r);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelFont() {
    queue_.append(Reply(DialogKind::Font));
    return *this;
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Question& q : asked_)
        if (q.kind == DialogKind::Message) texts << q.text;
    return texts;
}

Answer ScriptedDialogs::message(const QString& text, Buttons buttons, Icon icon,
                                const QString& title, Answer defaultButton) {
    // An empty caption means the box has no check box, so a scripted check state for it fails.
    bool unused = false;
    return ask(text, buttons, icon, title, defaultButton, QString(), unused);
}

Answer ScriptedDialogs::messageWithCheckBox(const QString& text, Buttons buttons, Icon icon,
                                            const QString& title, Answer defaultButton,
                                            const QString& checkBox, bool& checked) {
    return ask(text, buttons, icon, title, defaultButton, checkBox, checked);
}

Answer ScriptedDialogs::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                            Answer defaultButton, const QString& checkBox, bool& checked) {
    Question q;
    q.kind = DialogKind::Message;
    q.title = title;
    q.text = text;
    q.buttons = buttons;
    q.icon = icon;
    q.defaultButton = defaultButton;
    q.checkBox = checkBox;
    // next runs first so the question is recorded even when the default button check fails below.
    const Reply* r = next(q);
    if (!offers(buttons, defaultButton))
        fail(QStringLiteral("Default button is not a button of the ") + describe(q));
    // With no usable reply, the result is the cancelling answer of the box's buttons.
    if (!r) return cancellingAnswer(buttons);
    if (!offers(buttons, r->answer)) {
        fail(QStringLiteral("Scripted answer is not a button of the ") + describe(q));
        return cancellingAnswer(buttons);
    }
    // The state is written only when the reply carries one and the box has a caption.
    // answerMessage(Answer::Yes, true) against a box without one fails but still returns Yes.
    if (r->checked) {
        if (checkBox.isEmpty())
            fail(QStringLiteral("Scripted check box state for a box without one: ") + describe(q));
        else
            checked = *r->checked;
    }
    return r->answer;
}

QString ScriptedDialogs::openFile(const QString& title, const QString& filter,
                                  const QString& initialDir, const QString& proposedName) {
    Question q;
    q.kind = DialogKind::OpenFile;
    q.title = title;
    q.filter = filter;
    q.initialDir = initialDir;
    q.proposedName = proposedName;
    const Reply* r = next(q);
    // A missing reply and a scripted empty path both come back as an empty path, the same result
    // as a cancel.
    return r ? r->path : QString();
}

QString ScriptedDialogs::saveFile(const QString& title, const QString& filter,
                                  const QString& initialDir, const QString& proposedName,
                                  bool askOverwrite) {
    Question q;
    q.kind = DialogKind::SaveFile;
    q.title = title;
    q.filter = filter;
    q.initialDir = initialDir;
    q.proposedName = proposedName;
    q.askOverwrite = askOverwrite;
    const Reply* r = next(q);
    return r ? r->path : QString();
}

QString ScriptedDialogs::folder(const QString& title, const QString& initialDir) {
    Question q;
    q.kind = DialogKind::Folder;
    q.title = title;
    q.initialDir = initialDir;
    const Reply* r = next(q);
    return r ? r->path : QString();
}

bool ScriptedDialogs::color(const QString& title, long& color) {
    Question q;
    q.kind = DialogKind::Color;
    q.title = title;
    // The preset is only recorded in the question; the scripted reply ignores it.
    q.color = color;
    const Reply* r = next(q);
    // On cancel or failure the caller's colour stays unchanged.
    if (!r || !r->chosen) return false;
    color = r->color;
    return true;
}

bool ScriptedDialogs::font(const QString& title, FontChoice& font) {
    Question q;
    q.kind = DialogKind::Font;
    q.title = title;
    q.font = font;
    const Reply* r = next(q);
    // On cancel or failure the caller's font stays unchanged.
    if (!r || !r->chosen) return false;
    font = r->font;
    return true;
}

}  // namespace ui
