/*
 * Tests the dialog layer. ScriptedDialogs becomes the service returned by dialogs() for as long as
 * it exists. It answers queued questions in order, records each question with its arguments, and
 * reports unexpected dialogs or left-over answers as failures. Without a failure callback such a
 * failure fails the running test. The Qt side is covered through setUpMessageBox, answerOf,
 * setUpFileDialog and FontColorDialog. The checks include German button texts, the default button,
 * a width that fits the title, plain text, case-insensitive file filters, the overwrite option,
 * and font and colour presets.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/ScriptedDialogs.h"
#include "platform/widgets/FontColorDialog.h"
#include "platform/widgets/QtDialogs.h"

using namespace ui;
// Lets Icon and Buttons serve as QTest data columns.
Q_DECLARE_METATYPE(ui::Icon)
Q_DECLARE_METATYPE(ui::Buttons)

class TestUiDialogs : public QObject {
    Q_OBJECT
  private slots:
    void scriptedAnswersInOrderAndRecords();
    void scriptedFailsOnWrongDialogs_data();
    void scriptedFailsOnWrongDialogs();
    void scriptedDefaultFailureFailsTheTest();
    void scriptedUninstallsItself();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void messageBoxDefaultButton();
    void messageBoxAsWideAsItsTitle_data();
    void messageBoxAsWideAsItsTitle();
    void messageBoxTextIsPlainWithLineBreaks();
    void fileDialogFiltersIgnoreCase();
    void saveDialogAsksOverwriteOnlyWhenTold();
    void fontDialogKeepsPresetAndAlias();
    void fontDialogReturnsChangesAndColour();
};

void TestUiDialogs::scriptedAnswersInOrderAndRecords() {
    ScriptedDialogs d;
    FontChoice chosen;
    chosen.name = QStringLiteral("Arial");
    chosen.size = 12;
    chosen.color = 0xFF;
    // Answers are queued in the order the calls below ask. An empty save answer makes saveFile
    // return an empty name.
    d.answerMessage(Answer::No)
        .answerOpenFile(QStringLiteral("/tmp/a.kol"))
        .answerSaveFile(QString())
        .answerFolder(QStringLiteral("/tmp"))
        .answerColor(0x00FF00)
        .cancelFont();

    // msgBox goes through the installed script and returns the queued No.
    QCOMPARE(msgBox(QStringLiteral("Löschen?\r\nWirklich"), Buttons::YesNo, Icon::Question,
                    QStringLiteral("Zelvon - Frage")),
             Answer::No);
    QCOMPARE(dialogs().openFile(QStringLiteral("Öffnen"), QStringLiteral("Vereine|*.kol"),
                                QStringLiteral("/home"), QStringLiteral("x.kol")),
             QStringLiteral("/tmp/a.kol"));
    QCOMPARE(dialogs().saveFile(QStringLiteral("Speichern"), QString(), QString()), QString());
    QCOMPARE(dialogs().folder(QStringLiteral("Ordner"), QString()), QStringLiteral("/tmp"));
    // The colour is passed in and out. The preset is recorded in the question, and the answer
    // replaces it.
    long color = 0x123456;
    QVERIFY(dialogs().color(QStringLiteral("Farbe"), color));
    QCOMPARE(color, 0x00FF00L);
    FontChoice font = chosen;
    QVERIFY(!dialogs().font(QStringLiteral("Schrift"), font));
    QCOMPARE(font.size, 12.0);  // a cancelled dialog leaves the preset alone

    // pending 0 means every answer was used. messages() lists only the message-box texts out of
    // the six recorded questions.
    QCOMPARE(d.pending(), 0);
    QVERIFY(d.failures().isEmpty());
    const QList<Question>& q = d.asked();
    QCOMPARE(q.size(), 6);
    QCOMPARE(q[0].kind, DialogKind::Message);
    QCOMPARE(q[0].text, QStringLiteral("Löschen?\r\nWirklich"));
    QCOMPARE(q[0].title, QStringLiteral("Zelvon - Frage"));
    QCOMPARE(q[0].buttons, Buttons::YesNo);
    QCOMPARE(q[0].icon, Icon::Question);
    QCOMPARE(q[1].filter, QStringLiteral("Vereine|*.kol"));
    QCOMPARE(q[1].proposedName, QStringLiteral("x.kol"));
    QCOMPARE(q[4].color, 0x123456L);
    QCOMPARE(q[5].font.name, QStringLiteral("Arial"));
    QCOMPARE(d.messages(), QStringList{QStringLiteral("Löschen?\r\nWirklich")});
}

void TestUiDialogs::scriptedFailsOnWrongDialogs_data() {
    QTest::addColumn<int>("script");  // 0 nothing, 1 a file answer, 2 Yes
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expected");
    // Without a fitting answer a box gets its harmless answer: Ok for an OK box, and No or Cancel
    // where offered. A queued answer of the wrong kind or a button the box lacks counts as
    // unexpected.
    QTest::newRow("unexpected OK box") << 0 << int(Buttons::Ok) << int(Answer::Ok);
    QTest::newRow("unexpected Yes/No box") << 0 << int(Buttons::YesNo) << int(Answer::No);
    QTest::newRow("file answer for a box") << 1 << int(Buttons::OkCancel) << int(Answer::Cancel);
    QTest::newRow("Yes for an OK/Cancel box") << 2 << int(Buttons::OkCancel) << int(Answer::Cancel);
}

void TestUiDialogs::scriptedFailsOnWrongDialogs() {
    QFETCH(int, script);
    QFETCH(int, buttons);
    QFETCH(int, expected);
    QStringList failures;
    {
        // With a callback, failures are collected instead of failing the test.
        ScriptedDialogs d([&](const QString& m) { failures << m; });
        if (script == 1) d.answerOpenFile(QStringLiteral("/x"));
        if (script == 2) d.answerMessage(Answer::Yes);
        const Answer a =
            msgBox(QStringLiteral("Text"), Buttons(buttons), Icon::None, QStringLiteral("Titel"));
        // The box gets its harmless answer, and the failure names it.
        QCOMPARE(int(a), expected);
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(QStringLiteral("Titel")), qPrintable(failures[0]));
        QCOMPARE(d.asked().size(), 1);
    }
    // Destroying the script adds no second failure, even in rows where a queued answer did not
    // fit.
    QCOMPARE(failures.size(), 1);
}

void TestUiDialogs::scriptedDefaultFailureFailsTheTest() {
    ScriptedDialogs d;
    // The default handling fails the running test. QEXPECT_FAIL with Continue turns that into an
    // expected failure and lets the function go on.
    QEXPECT_FAIL("", "an unexpected dialog fails the running test", Continue);
    msgBox(QStringLiteral("Unerwartet"), Buttons::Ok, Icon::None, QStringLiteral("Zelvon"));
    QCOMPARE(d.failures().size(), 1);

    // Answers left over at the end are a failure too.
    QStringList failures;
    {
        // An answer never used is reported when the script is destroyed.
        ScriptedDialogs unused([&](const QString& m) { failures << m; });
        unused.answerMessage(Answer::Ok);
    }
    QCOMPARE(failures.size(), 1);
}

void TestUiDialogs::scriptedUninstallsItself() {
    DialogService* production = &dialogs();
    {
        ScriptedDialogs d;
        QCOMPARE(&dialogs(), static_cast<DialogService*>(&d));
    }
    // Destroying the script brings back the service that was installed before.
    QCOMPARE(&dialogs(), production);
}

void TestUiDialogs::messageBoxButtons_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("closing");
    // closing is what answerOf gives when no button was clicked.
    QTest::newRow("OK") << int(Buttons::Ok) << QStringList{"OK"} << int(Answer::Ok);
    QTest::newRow("OK/Abbrechen") << int(Buttons::OkCancel) << QStringList{"OK", "Abbrechen"}
                                  << int(Answer::Cancel);
    QTest::newRow("Ja/Nein") << int(Buttons::YesNo) << QStringList{"Ja", "Nein"} << int(Answer::No);
    QTest::newRow("Ja/Nein/Abbrechen")
        << int(Buttons::YesNoCancel) << QStringList{"Ja", "Nein", "Abbrechen"}
        << int(Answer::Cancel);
}

void TestUiDialogs::messageBoxButtons() {
    QFETCH(int, buttons);
    QFETCH(QStringList, texts);
    QFETCH(int, closing);
    QMessageBox box;
    setUpMessageBox(box, QStringLiteral("Frage"), Buttons(buttons), Icon::Warning,
                    QStringLiteral("Zelvon - Hinweis"));
    QStringList shown;
    for (QAbstractButton* b : box.buttons()) shown << b->text();
    // Both lists are sorted because the order of box.buttons() is not fixed.
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
    QCOMPARE(box.windowTitle(), QStringLiteral("Zelvon - Hinweis"));
    QCOMPARE(box.icon(), QMessageBox::Warning);
    QCOMPARE(int(answerOf(box, Buttons(buttons))), closing);

    // Clicking each button gives its answer.
    for (QAbstractButton* b : box.buttons()) {
        QMessageBox clicked;
        setUpMessageBox(clicked, QStringLiteral("Frage"), Buttons(buttons), Icon::None,
                        QStringLiteral("T"));
        QAbstractButton* same = nullptr;
        for (QAbstractButton* c : clicked.buttons())
            if (c->text() == b->text()) same = c;
        QVERIFY(same);
        // The zero timer fires only after exec has started its event loop, and the click then ends
        // exec.
        QTimer::singleShot(0, same, &QAbstractButton::click);
        clicked.exec();
        const Answer a = answerOf(clicked, Buttons(buttons));
        const QString t = b->text();
        const Answer want = t == "OK"     ? Answer::Ok
                            : t == "Ja"   ? Answer::Yes
                            : t == "Nein" ? Answer::No
                                          : Answer::Cancel;
        QCOMPARE(a, want);
    }
}

// Enter presses the first button unless the question names another.
void TestUiDialogs::messageBoxDefaultButton() {
    // Each case gives the buttons, an optional preset answer and the expected default button text.
    const struct {
        Buttons buttons;
        std::optional<Answer> vorgabe;
        const char* knopf;
    } faelle[] = {{Buttons::YesNo, std::nullopt, "Ja"},
                  {Buttons::YesNo, Answer::No, "Nein"},
                  {Buttons::OkCancel, std::nullopt, "OK"},
                  {Buttons::OkCancel, Answer::Cancel, "Abbrechen"},
                  {Buttons::YesNoCancel, Answer::Cancel, "Abbrechen"}};
    for (const auto& f : faelle) {
        QMessageBox box;
        setUpMessageBox(box, QStringLiteral("Frage"), f.buttons, Icon::Question,
                        QStringLiteral("T"), f.vorgabe);
        QVERIFY(box.defaultButton());
        QCOMPARE(box.defaultButton()->text(), QString::fromUtf8(f.knopf));
        // Return is pressed once exec runs, and it must click the default button.
        QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
        box.exec();
        QCOMPARE(box.clickedButton(), static_cast<QAbstractButton*>(box.defaultButton()));
    }
}

// A short question under a long title is as wide as the title needs, with
// an icon beside the text or without one.
void TestUiDialogs::messageBoxAsWideAsItsTitle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("titel");
    QTest::newRow("question") << "Ja?" << Icon::Question << Buttons::YesNo
                              << "Zelvon - Sicherheitsabfrage";
    QTest::newRow("notice without icon") << "13 Vereine erfolgreich gespeichert." << Icon::None
                                         << Buttons::Ok << "Kolvadinwerk - Hinweis";
    QTest::newRow("short notice without icon")
        << "OK?" << Icon::None << Buttons::Ok << "Kolvadinwerk - Hinweis";
}

void TestUiDialogs::messageBoxAsWideAsItsTitle() {
    QFETCH(QString, text);
    QFETCH(Icon, icon);
    QFETCH(Buttons, buttons);
    QFETCH(QString, titel);
    QMessageBox box;
    setUpMessageBox(box, text, buttons, icon, titel);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QFont fett = QApplication::font();
    fett.setBold(true);
    // The box must be at least as wide as the title in bold application font plus 100 pixels.
    QVERIFY2(box.width() >= QFontMetrics(fett).horizontalAdvance(titel) + 100,
             qPrintable(QString::number(box.width())));
}

void TestUiDialogs::messageBoxTextIsPlainWithLineBreaks() {
    QMessageBox box;
    setUpMessageBox(box, QStringLiteral("Verein <b>A</b>\r\n3021 - Fehler"), Buttons::Ok,
                    Icon::None, QStringLiteral("T"));
    // CRLF becomes LF, and the markup is kept as literal text.
    QCOMPARE(box.text(), QStringLiteral("Verein <b>A</b>\n3021 - Fehler"));
    QCOMPARE(box.textFormat(), Qt::PlainText);
    QCOMPARE(box.icon(), QMessageBox::NoIcon);
    // In front of the busy notices, which stay on top themselves.
    QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestUiDialogs::fileDialogFiltersIgnoreCase() {
    QTemporaryDir dir;
    for (const char* name : {"GROSS.KOL", "klein.kol", "anders.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog;
    // The filter string alternates description and pattern, giving two name filters.
    setUpFileDialog(dialog, false, QStringLiteral("Datei öffnen"),
                    QStringLiteral("Vereinsdatenbank (*.kol)|*.kol|Alle Dateien (*.*)|*.*"),
                    dir.path(), QString(), false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Datei öffnen"));
    QCOMPARE(dialog.nameFilters().size(), 2);
    QCOMPARE(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));

    // The listing loads asynchronously, so QTRY_COMPARE polls the tree view. *.kol shows both
    // files whatever their case, and *.* shows all three.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    const auto shown = [&] {
        QStringList names;
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            names << view->model()->index(r, 0, root).data().toString();
        names.sort();
        return names;
    };
    QTRY_COMPARE(shown(), (QStringList{"GROSS.KOL", "klein.kol"}));
    dialog.selectNameFilter(dialog.nameFilters().at(1));
    QTRY_COMPARE(shown().size(), 3);
}

void TestUiDialogs::saveDialogAsksOverwriteOnlyWhenTold() {
    QTemporaryDir dir;
    QFileDialog plain;
    // The proposed full path is split into the directory and the selected file. With the last
    // argument false, no overwrite question is asked.
    setUpFileDialog(plain, true, QStringLiteral("Speichern"), QStringLiteral("Alle|*.*"), QString(),
                    dir.filePath(QStringLiteral("Neu.kol")), false);
    QCOMPARE(plain.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(plain.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(plain.directory().absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(plain.selectedFiles().value(0), QDir(dir.path()).absoluteFilePath("Neu.kol"));
    QFileDialog asking;
    setUpFileDialog(asking, true, QStringLiteral("Speichern"), QStringLiteral("Alle|*.*"),
                    QString(), QString(), true);
    QVERIFY(!asking.testOption(QFileDialog::DontConfirmOverwrite));
}

void TestUiDialogs::fontDialogKeepsPresetAndAlias() {
    FontChoice preset;
    preset.name = QStringLiteral("Arial");
    preset.size = 9.75;
    preset.bold = true;
    preset.strikeout = true;
    preset.color = 0x800000;  // navy
    // With nothing touched, choice returns the preset unchanged, and the colour box names the
    // colour.
    FontColorDialog dialog(preset);
    const FontChoice c = dialog.choice();
    QCOMPARE(c.name, QStringLiteral("Arial"));
    QCOMPARE(c.size, 9.75);
    QVERIFY(c.bold && !c.italic && !c.underline && c.strikeout);
    QCOMPARE(c.color, 0x800000L);
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("Farbe"))->currentText(),
             QStringLiteral("Marineblau"));
}

void TestUiDialogs::fontDialogReturnsChangesAndColour() {
    FontChoice preset;
    preset.name = QStringLiteral("Liberation Serif");
    preset.color = 0x123456;  // not one of the sixteen
    FontColorDialog dialog(preset);
    auto* colors = dialog.findChild<QComboBox*>(QStringLiteral("Farbe"));
    // A colour outside the list shows as user-defined and keeps its exact value.
    QCOMPARE(colors->currentText(), QStringLiteral("Benutzerdefiniert"));
    QCOMPARE(dialog.choice().color, 0x123456L);

    // The controls are found by object name, and choice reads their current state.
    dialog.findChild<QFontComboBox*>(QStringLiteral("Schriftart"))
        ->setCurrentFont(QFont(QStringLiteral("Liberation Mono")));
    dialog.findChild<QComboBox*>(QStringLiteral("Schriftgrad"))->setCurrentText("14");
    dialog.findChild<QCheckBox*>(QStringLiteral("Kursiv"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("Unterstrichen"))->setChecked(true);
    colors->setCurrentIndex(colors->findText(QStringLiteral("Rot")));
    const FontChoice c = dialog.choice();
    QCOMPARE(c.name, QStringLiteral("Liberation Mono"));
    QCOMPARE(c.size, 14.0);
    QVERIFY(c.italic && c.underline && !c.bold);
    // Red comes back with red in the low byte. Bold stays off because the preset never set it.
    QCOMPARE(c.color, 0x0000FFL);
}

QTEST_MAIN(TestUiDialogs)
#include "tst_uidialogs.moc"
