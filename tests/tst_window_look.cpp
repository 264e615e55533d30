// How the window looks, checked on its pixels and kept as screenshots under the build folder
// (screenshots/): the plain look's white backgrounds, the focus marks of the lists, the progress
// caption of a long file name, the Help box's address, and a very long result row.
#include "platform/qt/qtdialogs.h"
#include "platform/qt/qtprogressbar.h"
#include "shell/appshell.h"
#include "shell/listview.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

using namespace corvane;
using corvane::test::WindowFixture;

namespace {

QString screenshot(const QString &name)
{
    // Under the build folder; a run by hand without CTest's environment writes beside the test.
    const QString dir =
        qEnvironmentVariable("CORVANE_BUILD_DIR", QCoreApplication::applicationDirPath()) +
        QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

QImage keep(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    if (!image.save(screenshot(name)))
        qWarning("could not write the screenshot %s", qPrintable(name));
    return image;
}

// The colour at a point of a control, in a picture of the whole window.
QColor at(const QImage &window, const QWidget *control, const QPoint &point)
{
    return window.pixelColor(control->mapTo(control->window(), point));
}

// Colours that differ by a little blending only.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
}

void listEntries(Form1 &w, int count)
{
    QStringList rows;
    for (int n = 1; n <= count; ++n)
        rows << QStringLiteral("/data/entry %1.txt").arg(n);
    w.fileList().append(rows);
}

} // namespace

class tst_WindowLook : public QObject
{
    Q_OBJECT
private slots:
    void plainLookIsWhite();
    void focusedListIsMarked_data();
    void focusedListIsMarked();
    void longCaptionKeepsItsStart();
    void helpKeepsTheAddressWhole();
    void longRowShowsItsStart();
};

// Without a skin the option buttons and the check box sit on their white frame, no band.
void tst_WindowLook::plainLookIsWhite()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    const QImage window = keep(&w, QStringLiteral("plain-look.png"));
    QCOMPARE(window.pixelColor(w.width() - 3, w.height() - 3), QColor(Qt::white));
    for (QWidget *control : {static_cast<QWidget *>(w.Option1), static_cast<QWidget *>(w.Option2),
                             static_cast<QWidget *>(w.Check1)}) {
        // Right of the caption, inside the control, and just right of the control in its frame.
        const QPoint inside(control->width() - 3, control->height() / 2);
        const QColor own = at(window, control, inside);
        QCOMPARE(own, QColor(Qt::white));
        QCOMPARE(control->palette().color(control->backgroundRole()), QColor(Qt::white));
    }
}

void tst_WindowLook::focusedListIsMarked_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::newRow("plain look") << false;
    QTest::newRow("skin") << true;
}

// A focused list shows a frame of its own and a mark around its current row; the other list
// shows neither.
void tst_WindowLook::focusedListIsMarked()
{
    QFETCH(bool, skinned);
    WindowFixture fx;
    if (skinned)
        fx.copyResource(QStringLiteral("x/o.cjs"));
    Form1 &w = fx.open();
    QVERIFY(fx.messages().isEmpty());
    listEntries(w, 5);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ListView1->setFocus(Qt::TabFocusReason);
    w.ListView1->setCurrentIndex(w.fileList().index(1));
    w.ListView1->selectionModel()->clearSelection(); // the mark shows without a selection too
    QCoreApplication::processEvents();
    const QImage window =
        keep(&w, skinned ? QStringLiteral("focus-skin.png") : QStringLiteral("focus-plain.png"));
    // The frame: the left edge differs between the focused and the other list.
    const QPoint leftEdge(0, w.ListView1->height() - 6);
    const QColor focusedEdge = at(window, w.ListView1, leftEdge);
    const QColor otherEdge = at(window, w.ListView2, leftEdge);
    QVERIFY2(focusedEdge != otherEdge, qPrintable(focusedEdge.name()));
    if (!skinned)
        QCOMPARE(focusedEdge, w.ListView1->palette().color(QPalette::Highlight));
    // The current row: its top edge carries the mark (dots in the highlight colour), row 3's not.
    const QColor mark = w.ListView1->palette().color(QPalette::Highlight);
    auto markedPixels = [&](int row) {
        const QRect rect = w.ListView1->visualRect(w.fileList().index(row - 1));
        int marked = 0;
        for (int x = rect.left(); x < rect.right(); ++x)
            marked += near(at(window, w.ListView1->viewport(), QPoint(x, rect.top())), mark);
        return marked;
    };
    QVERIFY(markedPixels(2) >= 10);
    QCOMPARE(markedPixels(3), 0);
}

// A long file name loses its middle, so "Processing: " and the end of the name show.
void tst_WindowLook::longCaptionKeepsItsStart()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    const QString name = QStringLiteral("a-very-long-file-name-") + QString(200, u'n') +
                         QStringLiteral("-that-ends-here.txt");
    w.ProgressBar1->setCaption(QStringLiteral("Processing: ") + name);
    keep(w.ProgressBar1, QStringLiteral("progress-caption.png"));
    const QString shown = w.ProgressBar1->text();
    QVERIFY2(shown.startsWith(QStringLiteral("Processing: a-very")), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("ends-here.txt")));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(w.ProgressBar1->fontMetrics().horizontalAdvance(shown) < w.ProgressBar1->width());
    QCOMPARE(w.ProgressBar1->caption(), QStringLiteral("Processing: ") + name);
    w.ProgressBar1->setCaption(kIdleProgressCaption); // a caption that fits stays whole
    QCOMPARE(w.ProgressBar1->text(), kIdleProgressCaption);
}

// The Help box is wide enough for its contact line, so the address is never broken.
void tst_WindowLook::helpKeepsTheAddressWhole()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    const std::unique_ptr<QMessageBox> box =
        QtDialogs::makeMessageBox(helpText(), kProductName, Buttons::Ok, Icon::None, &w);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    keep(box.get(), QStringLiteral("help-box.png"));
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const QString contactLine = QtDialogs::displayText(helpText()).split(u'\n').last();
    QVERIFY(contactLine.endsWith(contactPage()));
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(contactLine),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(label->width())
                            .arg(label->fontMetrics().horizontalAdvance(contactLine))));
    // Three lines: the first sentence, the empty line, the contact sentence, none wrapped.
    QCOMPARE(label->heightForWidth(label->width()) <= 3 * label->fontMetrics().lineSpacing() + 4,
             true);
}

// A row of 16 MB shows its start and an ellipsis; the list keeps the whole text for the outputs.
void tst_WindowLook::longRowShowsItsStart()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    const QString start = QStringLiteral("the start of a very long line ");
    QString row = start + QString(16 * 1024 * 1024, u'y');
    w.results().append(std::vector<QString>{row, QStringLiteral("a short row"), QString()});
    const QImage window = keep(&w, QStringLiteral("long-row.png"));
    Q_UNUSED(window);
    QCOMPARE(w.results().text(1).size(), row.size());
    const QString shown = shownText(row);
    QCOMPARE(shown.size(), kShownCharacters + 1);
    QVERIFY(shown.startsWith(start));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(shownText(QStringLiteral("a short row")), QStringLiteral("a short row"));
    // The list's delegate bounds the text before Qt looks at it (its line-break scan went over
    // all 16 MB at every paint); line breaks are drawn as line separators, as before.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(w.ListView2->itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(QVariant(row), QLocale()), shown);
    QCOMPARE(delegate->displayText(QVariant(QStringLiteral("a\nb")), QLocale()),
             QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"));
    QCOMPARE(delegate->displayText(QVariant(12), QLocale()), QStringLiteral("12"));
    // Half a surrogate pair is never drawn.
    const QString pairs =
        QString(kShownCharacters - 1, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80");
    QCOMPARE(shownText(pairs + QStringLiteral("zz")).size(), kShownCharacters);
}

QTEST_MAIN(tst_WindowLook)
#include "tst_window_look.moc"
