// The dialogs seam on real Qt dialogs: what the open dialog takes, and how a message box was
// closed. Boxes Qt would show by itself are recorded and closed as they appear, so a test that
// meets one fails instead of waiting for a click.
#include "platform/qt/qtdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
Q_DECLARE_METATYPE(corvane::Buttons)

namespace {

// Every message box that shows is recorded and answered with a key once it is up (by default
// Escape, which closes any box).
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(Qt::Key key = Qt::Key_Escape) : m_key(key) { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            texts << box->text();
            QMetaObject::invokeMethod(
                box,
                [box, key = m_key] {
                    QWidget *focus = QApplication::focusWidget();
                    QTest::keyClick(focus && focus->window() == box ? focus : box, key);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    Qt::Key m_key;
};

const QString kProductTitle = QStringLiteral("Corvane");
const QString kTitle = QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
const QString kFilter =
    QStringLiteral("Text/HTML Files (*.txt;*.htm;*.html)|*.txt;*.htm;*.html|All Files (*.*)|*.*|");

} // namespace

class tst_Dialogs : public QObject
{
    Q_OBJECT
private slots:
    void openDialogTakesTypedNames_data();
    void openDialogTakesTypedNames();
    void messageBoxTellsEscape_data();
    void messageBoxTellsEscape();
};

void tst_Dialogs::openDialogTakesTypedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("chosen"); // empty: the dialog stays open
    QTest::newRow("missing file") << "missing.txt" << QStringList{"missing.txt"};
    QTest::newRow("existing file") << "there.txt" << QStringList{"there.txt"};
    QTest::newRow("a folder opens it") << "sub" << QStringList{};
}

// A typed name of a file that does not exist is taken as typed: the command adds what the
// dialog returns, and the run reports the missing file.
void tst_Dialogs::openDialogTakesTypedNames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, chosen);
    QTemporaryDir dir;
    QFile there(dir.filePath(QStringLiteral("there.txt")));
    QVERIFY(there.open(QIODevice::WriteOnly));
    there.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    BoxWatch boxes;
    const std::unique_ptr<QFileDialog> dialog = QtDialogs::makeOpenDialog(kTitle, kFilter, nullptr);
    QCOMPARE(dialog->windowTitle(), kTitle);
    dialog->setDirectory(dir.path());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(typed);
    static_cast<QDialog *>(dialog.get())->accept(); // as the dialog's Open button does
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts, QStringList{});
    if (chosen.isEmpty()) {
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->directory().absolutePath(), dir.filePath(QStringLiteral("sub")));
        return;
    }
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QStringList expected;
    for (const QString &name : chosen)
        expected << dir.filePath(name);
    QCOMPARE(dialog->selectedFiles(), expected);
}

void tst_Dialogs::messageBoxTellsEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK box, Return") << int(Qt::Key_Return) << Buttons::Ok << int(Answer::Ok);
    QTest::newRow("OK box, Escape") << int(Qt::Key_Escape) << Buttons::Ok << int(Answer::Escape);
    QTest::newRow("question, Escape") << int(Qt::Key_Escape) << Buttons::YesNo << int(Answer::No);
}

// An OK box tells Escape from its button, so a run's warning can be the way out of the run.
void tst_Dialogs::messageBoxTellsEscape()
{
    QFETCH(int, key);
    QFETCH(Buttons, buttons);
    QFETCH(int, answer);
    BoxWatch boxes{Qt::Key(key)};
    QtDialogs dialogs;
    const Answer got =
        dialogs.messageBox(QStringLiteral("a.txt: a warning"), kProductTitle, buttons, Icon::None);
    QCOMPARE(boxes.texts, QStringList{"a.txt: a warning"});
    QCOMPARE(int(got), answer);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
