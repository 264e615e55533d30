// The main window's start-up and option controls: defaults of a first start, the restore of
// stored options with its conversions and reports, every change stored at once, Help, the
// skin and pointer files beside the program, and the run started from the window.
#include "platform/qsettingsstore.h"
#include "shell/appshell.h"
#include "support/filelist_tree.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>

using namespace corvane;
using corvane::test::WindowFixture;

// Qt Test runs each private slot as a test. A slot ending in _data only builds a table, and the
// slot of the same name without that suffix runs once per row, reading that row's columns with
// QFETCH.
class tst_Form1 : public QObject
{
    Q_OBJECT
private slots:
    void firstStartWritesAndShowsDefaults();
    void restoreConverts_data();
    void restoreConverts();
    void restoreFailureReportsItsStep_data();
    void restoreFailureReportsItsStep();
    void storedOptionButtonsRestore();
    void typingStoresEveryKeystroke();
    void optionButtonsStoreBoth();
    void checkBoxStoresItsValue();
    void greyedCheckBoxRestoresAndLeavesGrey();
    void sampleCommandSetsAndStoresOptions();
    void layoutFollowsTheTable_data();
    void layoutFollowsTheTable();
    void tabOrder();
    void helpTextExactly();
    void applicationTitle_data();
    void applicationTitle();
    void fileExistsByDate();
    void skinAndPointerFiles_data();
    void skinAndPointerFiles();
    void fifosBesideTheProgramNeverBlock_data();
    void fifosBesideTheProgramNeverBlock();
    void startExtractingReachesTheRun();
    void runFromTheWindowAppendsRows();
    void lettersInACountAreAnsweredByTheRun();
    void sampleListRecordedWhileEmpty_data();
    void sampleListRecordedWhileEmpty();
    void windowIconFromTheProgramFolder();
    void closingRunsTheCloseAction();
    void unwritableSettingsReportedOnce();
    void handWrittenQtTypeRestoresAsText();
};

void tst_Form1::firstStartWritesAndShowsDefaults()
{
    // A new fixture starts with empty fake settings, which stands for a first start: the window
    // must fill in its defaults, store them and show no message box.
    WindowFixture fx;
    Form1 &w = fx.open();
    QVERIFY(fx.messages().isEmpty());
    QVERIFY(w.Option1->isChecked());
    QVERIFY(!w.Option2->isChecked());
    QCOMPARE(w.Text10->text(), QStringLiteral("two"));
    QCOMPARE(w.Text3->text(), QStringLiteral("3"));
    QCOMPARE(w.Text1->text(), QStringLiteral("1"));
    QCOMPARE(w.Text2->text(), QStringLiteral("0"));
    QCOMPARE(w.Check1->checkState(), Qt::Checked);
    // stored is the fake store's key-to-text map after start-up. Each default shown above must
    // also have been written there, with the checked box stored as "1".
    const auto &stored = fx.fakes.settings.values;
    QCOMPARE(stored.value(QStringLiteral("Text1")), QStringLiteral("1"));
    QCOMPARE(stored.value(QStringLiteral("Text2")), QStringLiteral("0"));
    QCOMPARE(stored.value(QStringLiteral("Text3")), QStringLiteral("3"));
    QCOMPARE(stored.value(QStringLiteral("Text10")), QStringLiteral("two"));
    QCOMPARE(stored.value(QStringLiteral("Check1")), QStringLiteral("1"));
    // The option buttons were already as stored: nothing changed, nothing written.
    QVERIFY(!stored.contains(QStringLiteral("Option1")));
    // The title must reach both the window and the services' application title, so each gets its
    // own check.
    QCOMPARE(w.windowTitle(), QStringLiteral("Corvane"));
    QCOMPARE(fx.fakes.services.appTitle, QStringLiteral("Corvane"));
    QCOMPARE(w.fileList().headerText(), QStringLiteral("Text File(s)"));
    QCOMPARE(w.results().headerText(), QStringLiteral("Results"));
    // Both list headers must start with the same first-column width.
    QCOMPARE(w.ListView1->header()->sectionSize(0), 467);
    QCOMPARE(w.ListView2->header()->sectionSize(0), 467);
}

// Each row holds a stored text and what the box shows after the restore. The box's handler writes
// the shown text back, so the last column is also the new stored value.
void tst_Form1::restoreConverts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Numeric boxes round a half to the even neighbour, so 2.5 shows as 2 and 3.5 as 4, rather
    // than always rounding up.
    QTest::newRow("half to even down") << "Text1"
                                       << "2.5"
                                       << "2";
    QTest::newRow("half to even up") << "Text1"
                                     << "3.5"
                                     << "4";
    // The conversion drops leading zeros ("007" becomes 7) and blanks around the number (" 12 "
    // becomes 12).
    QTest::newRow("leading zeros") << "Text1"
                                   << "007"
                                   << "7";
    QTest::newRow("blanks") << "Text2"
                            << " 12 "
                            << "12";
    QTest::newRow("negative") << "Text3"
                              << "-4"
                              << "-4";
    // 32767 is the largest value that still passes. 40000 in the failure table below is reported
    // as an overflow.
    QTest::newRow("16-bit top") << "Text3"
                                << "32767"
                                << "32767";
    // Text10 is not converted, so its blanks and zeros survive both the restore and the
    // write-back.
    QTest::newRow("find text as it stands") << "Text10"
                                            << " 007 "
                                            << " 007 ";
    // A text box's default limit would cut this and write the cut text back.
    const QString longText(40000, u'x');
    QTest::newRow("find text beyond 32767 characters") << "Text10" << longText << longText;
}

void tst_Form1::restoreConverts()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    WindowFixture fx;
    fx.fakes.settings.values.insert(key, stored);
    Form1 &w = fx.open();
    QVERIFY(fx.messages().isEmpty());
    // findChild looks the control up by object name, so each key must be the object name of a
    // QLineEdit.
    QCOMPARE(w.findChild<QLineEdit *>(key)->text(), shown);
    QCOMPARE(fx.fakes.settings.values.value(key), shown); // written back by its handler
}

// Each row is a stored value the restore cannot convert, the step number the report must name, and
// the description text of the error.
void tst_Form1::restoreFailureReportsItsStep_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("description");
    // "2" is accepted for Check1 (the greyed test below), so "3" is reported as an invalid value.
    // Letters in the same key give a type mismatch instead.
    QTest::newRow("Check1 beyond greyed") << "Check1"
                                          << "3" << 140 << "Invalid property value";
    QTest::newRow("Check1 letters") << "Check1"
                                    << "yes" << 140 << "Type mismatch";
    QTest::newRow("Text1 letters") << "Text1"
                                   << "abc" << 142 << "Type mismatch";
    // An empty text is not read as zero: it fails as a type mismatch, just like letters.
    QTest::newRow("Text2 empty") << "Text2"
                                 << "" << 144 << "Type mismatch";
    QTest::newRow("Text3 beyond 16 bits") << "Text3"
                                          << "40000" << 146 << "Overflow";
    // The option buttons accept only truth values, so "maybe" and an empty text both fail.
    QTest::newRow("Option1 not a truth") << "Option1"
                                         << "maybe" << 150 << "Type mismatch";
    QTest::newRow("Option2 empty") << "Option2"
                                   << "" << 152 << "Type mismatch";
}

void tst_Form1::restoreFailureReportsItsStep()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(int, step);
    QFETCH(QString, description);
    WindowFixture fx;
    fx.fakes.settings.values.insert(key, stored);
    Form1 &w = fx.open();
    // Exactly one box means the failing step was reported once and no later step raised a second
    // report.
    QCOMPARE(fx.fakes.dialogs.shown.size(), 1);
    const test::ShownBox &box = fx.fakes.dialogs.shown.first();
    QCOMPARE(box.title, QStringLiteral("Application Error"));
    QCOMPARE(box.icon, Icon::Warning);
    // errorReportText builds the expected text from the description, the procedure name and the
    // step number, so the test does not copy the report's layout.
    QCOMPARE(box.text, errorReportText(description,
                                       QStringLiteral("Corvane2021/08/31.Form1.Form_Load"), step));
    // The control keeps its initial state, nothing is written back, and start-up went on.
    if (auto *box = w.findChild<QLineEdit *>(key))
        QCOMPARE(box->text(), key);
    // The stored text is still the bad value as inserted, because a failed step never reaches the
    // write-back.
    QCOMPARE(fx.fakes.settings.values.value(key), stored);
    // No row uses Text10, so this always expects "two". The default showing there proves the steps
    // after the failure still ran.
    QCOMPARE(w.Text10->text(), key == QLatin1String("Text10") ? key : QStringLiteral("two"));
    QVERIFY(w.Option1->isChecked());
}

void tst_Form1::storedOptionButtonsRestore()
{
    WindowFixture fx;
    // Both capitalised "False" and lowercase "true" are accepted. The write log shows the values
    // written back as "False" and "True".
    fx.fakes.settings.values.insert(QStringLiteral("Option1"), QStringLiteral("False"));
    fx.fakes.settings.values.insert(QStringLiteral("Option2"), QStringLiteral("true"));
    Form1 &w = fx.open();
    QVERIFY(fx.messages().isEmpty());
    QVERIFY(!w.option1());
    QVERIFY(w.option2());
    // Only the button that became set fired its click: one pair of writes.
    const QStringList writes = fx.fakes.settings.writes.filter(QStringLiteral("Option"));
    QCOMPARE(writes,
             (QStringList{QStringLiteral("Option1=False"), QStringLiteral("Option2=True")}));
}

void tst_Form1::typingStoresEveryKeystroke()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // Clearing the box first is followed by resetting the log, so the write caused by the clear is
    // not counted.
    w.Text1->clear();
    fx.fakes.settings.writes.clear();
    // keyClicks sends one key per character, so "12" gives two writes: "1" after the first key and
    // "12" after the second.
    QTest::keyClicks(w.Text1, QStringLiteral("12"));
    QCOMPARE(fx.fakes.settings.writes,
             (QStringList{QStringLiteral("Text1=1"), QStringLiteral("Text1=12")}));
    // Letters are stored as typed; the run answers them, not the box.
    QTest::keyClicks(w.Text2, QStringLiteral("x"));
    // Text2 still holds its default "0", so the typed "x" is appended and stored as "0x".
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Text2")), QStringLiteral("0x"));
}

void tst_Form1::optionButtonsStoreBoth()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    fx.fakes.settings.writes.clear();
    // Clicking Option2 writes both buttons, the one being cleared first.
    QTest::mouseClick(w.Option2, Qt::LeftButton);
    QCOMPARE(fx.fakes.settings.writes,
             (QStringList{QStringLiteral("Option1=False"), QStringLiteral("Option2=True")}));
    QTest::mouseClick(w.Option1, Qt::LeftButton);
    // The first click left two entries in the log, so mid(2) keeps only the pair written by the
    // second click.
    QCOMPARE(fx.fakes.settings.writes.mid(2),
             (QStringList{QStringLiteral("Option1=True"), QStringLiteral("Option2=False")}));
    QVERIFY(w.option1());
    QVERIFY(!w.option2());
}

void tst_Form1::checkBoxStoresItsValue()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // Check1 starts checked by default, so one click clears it. check1() reports the state as a
    // number, 0 for clear.
    QTest::mouseClick(w.Check1, Qt::LeftButton);
    QCOMPARE(w.check1(), 0);
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Check1")), QStringLiteral("0"));
    QTest::mouseClick(w.Check1, Qt::LeftButton);
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Check1")), QStringLiteral("1"));
}

void tst_Form1::greyedCheckBoxRestoresAndLeavesGrey()
{
    WindowFixture fx;
    // A stored "2" restores the box as greyed, and the handler writes the same "2" back.
    fx.fakes.settings.values.insert(QStringLiteral("Check1"), QStringLiteral("2"));
    Form1 &w = fx.open();
    QCOMPARE(w.check1(), 2);
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Check1")), QStringLiteral("2"));
    // From greyed, a click goes to checked (1), not to clear.
    QTest::mouseClick(w.Check1, Qt::LeftButton);
    QCOMPARE(w.check1(), 1);
    QTest::mouseClick(w.Check1, Qt::LeftButton);
    QTest::mouseClick(w.Check1, Qt::LeftButton);
    QCOMPARE(w.check1(), 1); // checked, clear, checked: never greyed again
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Check1")), QStringLiteral("1"));
}

void tst_Form1::sampleCommandSetsAndStoresOptions()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // PushButton8 fills in sample options (Text1 "2", Text2 "1", Text10 "three"). Each value also
    // reaches the store through the same handlers that typing uses.
    QTest::mouseClick(w.PushButton8, Qt::LeftButton);
    QCOMPARE(w.text1(), QStringLiteral("2"));
    QCOMPARE(w.text2(), QStringLiteral("1"));
    QCOMPARE(w.text10(), QStringLiteral("three"));
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Text1")), QStringLiteral("2"));
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Text2")), QStringLiteral("1"));
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Text10")), QStringLiteral("three"));
}

// Each row names a control, its rectangle in twips as x, y, width and height, and the caption it
// must show. The caption is empty for controls that carry no text.
void tst_Form1::layoutFollowsTheTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twipsRect");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Help") << "PushButton4" << QRect(120, 120, 7800, 405) << "Help";
    QTest::newRow("files") << "ListView1" << QRect(120, 630, 7800, 1815) << "";
    QTest::newRow("folder") << "PushButton1" << QRect(4080, 2535, 3840, 405)
                            << "Add All File(s) In Folder";
    QTest::newRow("Frame7") << "Frame7" << QRect(120, 3510, 7800, 1245) << "Find What Option";
    QTest::newRow("Text10") << "Text10" << QRect(2760, 265, 4815, 345) << "";
    QTest::newRow("Option2") << "Option2" << QRect(240, 750, 2535, 225) << "Find by line number:";
    QTest::newRow("Frame3") << "Frame3" << QRect(120, 4800, 3840, 765)
                            << "Extract this # of lines above 'Find What'";
    QTest::newRow("Check1") << "Check1" << QRect(240, 300, 2895, 225)
                            << "Include 'Find What' in results";
    QTest::newRow("start") << "PushButton3" << QRect(120, 6430, 7800, 405) << "Start Extracting";
    QTest::newRow("progress") << "ProgressBar1" << QRect(120, 6945, 7800, 405) << "";
    QTest::newRow("results") << "ListView2" << QRect(120, 7470, 7800, 1935) << "";
    QTest::newRow("results clear")
        << "PushButton9" << QRect(4080, 10010, 3840, 405) << "Clear List";
}

void tst_Form1::layoutFollowsTheTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, twipsRect);
    QFETCH(QString, caption);
    WindowFixture fx;
    Form1 &w = fx.open();
    QCOMPARE(w.size(), QSize(536, 701));
    auto *control = w.findChild<QWidget *>(name);
    QVERIFY(control);
    // twips() turns the table's rectangle into pixels, so the geometry is compared in the window's
    // own units.
    QCOMPARE(control->geometry(),
             twips(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
    // qobject_cast returns null for other widget kinds, so captions are checked only on buttons
    // (push, option and check) and titles only on group-box frames.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        QCOMPARE(frame->title(), caption);
    const QFont font = control->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QVERIFY(font.bold());
    // Every control uses bold Arial, at 11.25 points for push buttons and 9 points for everything
    // else.
    QCOMPARE(font.pointSizeF(), name.startsWith(QLatin1String("PushButton")) ? 11.25 : 9.0);
}

void tst_Form1::tabOrder()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    const QList<QWidget *> expected = {w.PushButton6, w.PushButton1,  w.PushButton3, w.PushButton4,
                                       w.PushButton7, w.PushButton8,  w.ListView1,   w.ListView2,
                                       w.PushButton2, w.PushButton12, w.PushButton9, w.PushButton18,
                                       w.Option2,     w.Option1,      w.Text3,       w.Text10,
                                       w.Check1,      w.Text1,        w.Text2};
    // The walk starts at the first control and follows the focus chain. It skips widgets that
    // cannot take Tab focus and checks each stop against the next expected control.
    QWidget *at = w.PushButton6;
    for (QWidget *next : expected.mid(1)) {
        // The do-while always advances at least once, so the walk never stays on the control it
        // has just matched.
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus));
        // Object names are compared instead of pointers, so a failure shows which control was
        // reached.
        QCOMPARE(at->objectName(), next->objectName());
    }
}

void tst_Form1::helpTextExactly()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // PushButton4 is the Help button; its only effect checked here is a single message box.
    QTest::mouseClick(w.PushButton4, Qt::LeftButton);
    QCOMPARE(fx.fakes.dialogs.shown.size(), 1);
    const test::ShownBox &box = fx.fakes.dialogs.shown.first();
    // Paragraphs in the help text are separated by two bare CRs, and the text ends with the page
    // returned by contactPage().
    QCOMPARE(box.text,
             QStringLiteral("The software can be used on txt files or any files that are "
                            "text-based.\r\rQuestions? Please contact Team Quillory at ") +
                 contactPage());
    QCOMPARE(box.title, QStringLiteral("Corvane"));
    // The box must offer only OK and show no icon.
    QCOMPARE(box.buttons, Buttons::Ok);
    QCOMPARE(box.icon, Icon::None);
}

// Each row gives an application name and the title made from it.
void tst_Form1::applicationTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("no blank") << "Corvane"
                              << "Corvane";
    // A name with a blank always loses at least its last word, even when short: three words become
    // two.
    QTest::newRow("first cut always") << "Corvane Text Tool"
                                      << "Corvane Text";
    // A long name keeps losing words from the end while it is still long: this one drops its last
    // four words.
    QTest::newRow("cut while long") << "Corvane the extraordinarily capable extractor of text lines"
                                    << "Corvane the extraordinarily capable";
}

void tst_Form1::applicationTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(SetApplicationTitle(name), title);
}

// FileExistsByDate is checked against a file, a folder, a missing name, an empty path and a
// dangling link.
void tst_Form1::fileExistsByDate()
{
    WindowFixture fx;
    fx.writeProgramFile(QStringLiteral("d/a.txt"), "a");
    const QString dir = fx.programDir();
    QVERIFY(FileExistsByDate(dir + QStringLiteral("/d/a.txt")));
    QVERIFY(FileExistsByDate(dir + QStringLiteral("/d"))); // a folder counts too
    QVERIFY(!FileExistsByDate(dir + QStringLiteral("/d/b.txt")));
    // An empty path counts as not existing.
    QVERIFY(!FileExistsByDate(QString()));
    // QFile::link makes a symbolic link to a target that does not exist. Such a link counts as
    // missing.
    QVERIFY(QFile::link(dir + QStringLiteral("/gone"), dir + QStringLiteral("/dangling")));
    QVERIFY(!FileExistsByDate(dir + QStringLiteral("/dangling")));
}

void tst_Form1::skinAndPointerFiles_data()
{
    QTest::addColumn<QString>("file");
    // Besides marking the shipped file, an empty byte array means the shipped file is copied from
    // the test resources instead of written.
    QTest::addColumn<QByteArray>("bytes"); // empty: the shipped file
    QTest::addColumn<int>("reportedStep"); // 0: no report
    QTest::newRow("shipped skin") << "x/o.cjs" << QByteArray() << 0;
    // Bytes that are not valid text, an unclosed rule and a rule Qt cannot parse are all reported
    // at step 100. A bad cursor file is reported at step 104.
    QTest::newRow("skin not text") << "x/o.cjs" << QByteArray("QWidget { \xff\xfe }") << 100;
    QTest::newRow("skin unclosed") << "x/o.cjs" << QByteArray("QWidget { color: red;") << 100;
    QTest::newRow("skin Qt cannot parse")
        << "x/o.cjs" << QByteArray("QPushButton { color: red; background: qlineargradient( }")
        << 100;
    QTest::newRow("shipped hand") << "HAND-M.CUR" << QByteArray() << 0;
    QTest::newRow("hand not a cursor") << "HAND-M.CUR" << QByteArray("not a cursor") << 104;
}

void tst_Form1::skinAndPointerFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, reportedStep);
    WindowFixture fx;
    // copyResource places the shipped file beside the program; otherwise the row's bytes are
    // written under the same name.
    if (bytes.isEmpty())
        fx.copyResource(file);
    else
        fx.writeProgramFile(file, bytes);
    Form1 &w = fx.open();
    if (reportedStep) {
        QCOMPARE(fx.messages().size(), 1);
        // The report must name the load procedure and the row's step, followed by two CRs.
        QVERIFY(fx.messages().first().contains(
            QStringLiteral("Form1.Form_Load at line %1\r\r").arg(reportedStep)));
    } else {
        QVERIFY(fx.messages().isEmpty());
    }
    // Whatever happened to the look, start-up went on to the options.
    QCOMPARE(w.Text1->text(), QStringLiteral("1"));
    // Only the files under x/ are skins. A stylesheet is set only when the skin loaded without a
    // report.
    const bool skinned = file.startsWith(QLatin1String("x/"));
    QCOMPARE(!w.styleSheet().isEmpty(), skinned && !reportedStep);
    const QColor frame = w.Frame7->palette().color(QPalette::Window);
    // Frame7 is white only when no skin file is present. A skin that fails to load still leaves
    // the frame some other colour.
    QCOMPARE(frame == QColor(Qt::white), !skinned);
    // The hand cursor exists only when a valid HAND-M.CUR was found.
    QCOMPARE(w.handCursor().has_value(), file == QLatin1String("HAND-M.CUR") && !reportedStep);
}

void tst_Form1::fifosBesideTheProgramNeverBlock_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("reportedStep"); // 0: no report
    // Of the four FIFOs, only the one in place of the hand cursor is reported, at step 104. The
    // others pass without any box.
    QTest::newRow("hand cursor") << "HAND-M.CUR" << 104;
    QTest::newRow("window icon") << "corvane.png" << 0;
    QTest::newRow("skin") << "x/o.cjs" << 0;
    QTest::newRow("drag pointer") << "drag.ico" << 0;
}

// A FIFO that nobody writes to would block its reader for good: start-up and the click that
// picks an entry for dragging take it as a file that cannot be read.
void tst_Form1::fifosBesideTheProgramNeverBlock()
{
    QFETCH(QString, file);
    QFETCH(int, reportedStep);
    WindowFixture fx;
    // Writing x/.keep creates the x folder, so mkfifo can make x/o.cjs inside it.
    fx.writeProgramFile(QStringLiteral("x/.keep"), QByteArray());
    // mkfifo returns 0 on success and replaces the named file with a FIFO that has read and write
    // rights for its owner.
    QVERIFY(mkfifo(QFile::encodeName(fx.programDir() + u'/' + file).constData(), 0644) == 0);
    Form1 &w = fx.open();
    if (reportedStep)
        QVERIFY(fx.messages().value(0).contains(
            QStringLiteral("Form1.Form_Load at line %1\r\r").arg(reportedStep)));
    else
        QVERIFY(fx.messages().isEmpty());
    QCOMPARE(w.Text1->text(), QStringLiteral("1"));
    // One entry is added so the click lands on a row. Picking that row for dragging is when the
    // drag pointer file is used.
    w.fileList().append(QStringLiteral("/data/a.txt"));
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, test::rowCentre(w.ListView1, 1));
    // draggedItem counts from 1, so 1 means the click picked the only entry even though the
    // pointer file could not be read.
    QCOMPARE(w.reorder().draggedItem(), 1);
}

void tst_Form1::startExtractingReachesTheRun()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // With an empty file list, Start Extracting reaches the run, which answers with a single box
    // titled with the application name.
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QCOMPARE(fx.messages(), QStringList{QStringLiteral("No files added.")});
    QCOMPARE(fx.fakes.dialogs.shown.first().title, QStringLiteral("Corvane"));
}

void tst_Form1::runFromTheWindowAppendsRows()
{
    WindowFixture fx;
    // a.txt uses CR LF and b.txt LF only. Both give the same kind of rows, so the line breaks
    // never show in the results.
    fx.writeProgramFile(QStringLiteral("data/a.txt"), "one\r\ntwo\r\nthree\r\n");
    fx.writeProgramFile(QStringLiteral("data/b.txt"), "zero\ntwo\n");
    Form1 &w = fx.open();
    w.fileList().append(fx.programDir() + QStringLiteral("/data/a.txt"));
    w.fileList().append(fx.programDir() + QStringLiteral("/data/b.txt"));
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    // Find "two", one line above, the hit included, none below; the run ends in an empty row.
    const std::vector<QString> expected = {QStringLiteral("one"), QStringLiteral("two"),
                                           QStringLiteral("zero"), QStringLiteral("two"),
                                           QString()};
    // Each file adds the line above and then the hit: "one" and "two" from a.txt, then "zero" and
    // "two" from b.txt, followed by the closing empty row.
    QCOMPARE(w.results().rows(), expected);
    // The view's model must hold the same five rows as the results object.
    QCOMPARE(w.ListView2->model()->rowCount(), 5);
    QCOMPARE(fx.messages().last(), QStringLiteral("Done."));
}

void tst_Form1::lettersInACountAreAnsweredByTheRun()
{
    WindowFixture fx;
    fx.writeProgramFile(QStringLiteral("a.txt"), "one\ntwo\n");
    Form1 &w = fx.open();
    w.fileList().append(fx.programDir() + QStringLiteral("/a.txt"));
    w.Text1->clear();
    // The box itself accepts letters, so "ab" is stored as typed. Only the run refuses it.
    QTest::keyClicks(w.Text1, QStringLiteral("ab"));
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Text1")), QStringLiteral("ab"));
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    // The refusal is the only message, and no row is added.
    QCOMPARE(fx.messages(), QStringList{QStringLiteral("You must use numbers for A and B.")});
    QCOMPARE(w.results().count(), 0);
}

void tst_Form1::sampleListRecordedWhileEmpty_data()
{
    // withSamples says whether a Samples folder with one file exists beside the program.
    // recordings is how many Snapshot writes start-up makes.
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<int>("recordings");
    QTest::newRow("samples found: recorded once") << true << 1;
    QTest::newRow("none found: recorded at both steps") << false << 2;
}

void tst_Form1::sampleListRecordedWhileEmpty()
{
    QFETCH(bool, withSamples);
    QFETCH(int, recordings);
    WindowFixture fx;
    if (withSamples)
        fx.writeProgramFile(QStringLiteral("Samples/a.txt"), "three\n");
    fx.open();
    // Only log entries for the Snapshot key are kept. The anchored pattern skips other keys that
    // merely contain the word.
    const QStringList writes =
        fx.fakes.settings.writes.filter(QRegularExpression(QStringLiteral("^Snapshot=")));
    QCOMPARE(writes.size(), recordings);
    // With samples the recorded list is filled in. With none it stays empty, which is why start-up
    // records it a second time.
    QCOMPARE(fx.fakes.settings.values.value(QStringLiteral("Snapshot")).isEmpty(), !withSamples);
    // A stored list is never recorded again.
    if (withSamples) {
        WindowFixture again;
        // The second start begins with the first one's stored values, so Snapshot is already
        // filled in.
        again.fakes.settings.values = fx.fakes.settings.values;
        again.open();
        QVERIFY(again.fakes.settings.writes.filter(QStringLiteral("Snapshot=")).isEmpty());
    }
}

void tst_Form1::windowIconFromTheProgramFolder()
{
    WindowFixture fx;
    // The icon comes from corvane.png copied into the program folder.
    fx.copyResource(QStringLiteral("corvane.png"));
    Form1 &w = fx.open();
    QVERIFY(!w.windowIcon().isNull());
    // pixmap(64) must give a 64-by-64 image, so the icon file was actually read.
    QCOMPARE(w.windowIcon().pixmap(64).size(), QSize(64, 64));
}

void tst_Form1::closingRunsTheCloseAction()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    int ended = 0;
    // The lambda counts its calls. close() must call the action exactly once.
    w.setCloseAction([&ended] { ++ended; });
    w.close();
    QCOMPARE(ended, 1);
}

// The settings file cannot be written: the first failed write (the restore writing back at
// start-up) is told once with the path and the reason; typing goes on without more boxes.
void tst_Form1::unwritableSettingsReportedOnce()
{
    QTemporaryDir dir;
    // A plain file named config stands where the settings folder should be. Any file under it
    // cannot be created, which gives the "Not a directory" reason.
    QFile blocker(dir.filePath(QStringLiteral("config")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString ini = dir.filePath(QStringLiteral("config/Corvane.ini"));
    // A real on-disk store is used instead of the fake, so the failure comes from the file system.
    QSettingsStore store(ini);
    test::FakeServices fake;
    fake.services.programDir = dir.path();
    // withSettings combines the fake services with this real store.
    Services services = test::withSettings(fake, store);
    Form1 w(services);
    // Form_Load is called directly, since the fixture is not used here.
    w.Form_Load();
    w.show();
    // Text1 starts with its default "1", so this typing makes it "123". The five keystrokes into
    // the two boxes each try to write, yet only one box may appear.
    QTest::keyClicks(w.Text1, QStringLiteral("23"));
    QTest::keyClicks(w.Text10, QStringLiteral("abc"));
    QCOMPARE(fake.dialogs.shown.size(), 1);
    const test::ShownBox &box = fake.dialogs.shown.first();
    QCOMPARE(box.text, QStringLiteral("The settings could not be saved to %1: Not a directory. "
                                      "Changes are kept until Corvane closes.")
                           .arg(ini));
    QCOMPARE(box.title, QStringLiteral("Corvane"));
    QCOMPARE(box.icon, Icon::Warning);
    // The store still returns the latest value even though the file could not be saved.
    QCOMPARE(store.read(QStringLiteral("Text1"), QString()), QStringLiteral("123"));
}

// "@Size(5 6)" typed into the settings file by hand is the find text, not a Qt size.
void tst_Form1::handWrittenQtTypeRestoresAsText()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Corvane.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is written by hand, so the value reaches the store in QSettings' own @Size form.
    file.write("[Corvane]\nText10=@Size(5 6)\n");
    file.close();
    QSettingsStore store(ini);
    test::FakeServices fake;
    fake.services.programDir = dir.path();
    Services services = test::withSettings(fake, store);
    Form1 w(services);
    w.Form_Load();
    // No box appears, so the restore treated the value as plain find text.
    QVERIFY(fake.dialogs.shown.isEmpty());
    QCOMPARE(w.Text10->text(), QStringLiteral("@Size(5 6)"));
    // A second store on the same file still reads the same text, so the write-back did not turn it
    // into a size value.
    QSettingsStore again(ini);
    QCOMPARE(again.read(QStringLiteral("Text10"), QString()), QStringLiteral("@Size(5 6)"));
}

// QTEST_MAIN creates the QApplication that the widgets need and then runs every slot.
QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
