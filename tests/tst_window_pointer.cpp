// The pointer convention of the window, the pointer and progress bar on real widgets, and
// the reader of the pointer files beside the program.
#include "platform/qt/cursorfile.h"
#include "platform/qt/qtprogressbar.h"
#include "platform/qt/qtwindowpointer.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtEndian>
#include <QtTest>

using namespace corvane;
using corvane::test::WindowFixture;

namespace {

QByteArray shipped(const QString &name)
{
    QFile file(qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/resources/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 2x2 cursor of 1 bit per pixel: palette black and white, the top-left pixel clear.
QByteArray twoByTwoCursor()
{
    QByteArray out;
    auto put16 = [&out](quint16 v) { out.append(reinterpret_cast<const char *>(&v), 2); };
    auto put32 = [&out](quint32 v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    put16(0), put16(2), put16(1);
    out.append(char(2)).append(char(2)).append(char(2)).append(char(0));
    put16(1), put16(1); // hotspot
    put32(40 + 8 + 2 * 4 + 2 * 4), put32(22);
    put32(40), put32(2), put32(4), put16(1), put16(1), put32(0), put32(0), put32(0), put32(0),
        put32(2), put32(0);
    put32(0x00000000), put32(0x00ffffff); // palette: black, white
    put32(0x00000080), put32(0x00000040); // colour rows bottom-up: "10", then "01" on top
    put32(0x00000000), put32(0x00000080); // mask rows bottom-up: top row's first pixel clear
    return out;
}

// An icon of one entry holding a PNG of the given size.
QByteArray pngIcon(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QByteArray out(22, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2); // an icon
    qToLittleEndian<quint16>(1, out.data() + 4); // one entry
    qToLittleEndian<quint32>(quint32(png.size()), out.data() + 6 + 8);
    qToLittleEndian<quint32>(22, out.data() + 6 + 12);
    return out + png;
}

} // namespace

class tst_WindowPointer : public QObject
{
    Q_OBJECT
private slots:
    void hoverRules_data();
    void hoverRules();
    void windowPointerOnWidgets();
    void waitPointerStaysWhileAnEntryIsClicked();
    void progressBarKeepsFractionAndCaption();
    void readsShippedPointers();
    void readsPalettedCursorWithMask();
    void refusesWhatIsNoPicture_data();
    void refusesWhatIsNoPicture();
};

void tst_WindowPointer::hoverRules_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("button shows the hand") << "PushButton3" << 0 << 99;
    QTest::newRow("button while busy") << "PushButton9" << 11 << 11;
    QTest::newRow("frame takes the hand back") << "Frame7" << 99 << 0;
    QTest::newRow("frame while busy") << "Frame3" << 11 << 11;
    QTest::newRow("window background") << "Form1" << 99 << 0;
    QTest::newRow("file list") << "ListView1" << 99 << 0;
    QTest::newRow("results list") << "ListView2" << 99 << 0;
    QTest::newRow("results list while busy") << "ListView2" << 11 << 11;
    QTest::newRow("text box leaves it") << "Text1" << 99 << 99;
    QTest::newRow("option button leaves it") << "Option1" << 99 << 99;
    QTest::newRow("check box leaves it") << "Check1" << 99 << 99;
}

void tst_WindowPointer::hoverRules()
{
    QFETCH(QString, control);
    QFETCH(int, before);
    QFETCH(int, after);
    WindowFixture fx;
    Form1 &w = fx.open();
    QWidget *target = control == QLatin1String("Form1") ? &w : w.findChild<QWidget *>(control);
    QVERIFY(target);
    if (auto *list = qobject_cast<QTreeView *>(target))
        target = list->viewport();
    fx.fakes.pointer.set(before);
    // The window's own background: below the last button, right of the lists' edge.
    test::moveOver(target, target == &w ? QPoint(530, 698) : QPoint(3, 3));
    QCOMPARE(fx.fakes.pointer.value(), after);
}

void tst_WindowPointer::windowPointerOnWidgets()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    QtWindowPointer pointer;
    pointer.setWindow(&window);
    pointer.set(PointerHand);
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor); // no hand picture: the arrow
    QCOMPARE(edit->cursor().shape(), Qt::ArrowCursor);  // over the text box too
    pointer.setHandCursor(toCursor(readCursorData(shipped(QStringLiteral("HAND-M.CUR")))));
    QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(edit->cursor().shape(), Qt::BitmapCursor); // after a button, over a text box
    pointer.set(PointerDefault);
    QCOMPARE(edit->cursor().shape(), Qt::IBeamCursor); // the window's default: its own again
    pointer.set(PointerHand);
    QCOMPARE(edit->cursor().shape(), Qt::BitmapCursor);
    pointer.set(PointerBusy);
    QVERIFY(pointer.isBusy());
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(edit->cursor().shape(), Qt::WaitCursor); // also over controls with their own
    pointer.set(PointerDefault);
    QCOMPARE(edit->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

// Picking an entry of the file list sets the list's own pointer (the drag pointer, then the
// arrow on release); during a run the wait cursor must still show there until the run ends.
void tst_WindowPointer::waitPointerStaysWhileAnEntryIsClicked()
{
    test::FakeServices fake;
    QtWindowPointer pointer;
    QTemporaryDir dir;
    Services services{fake.dialogs,   fake.pump,    pointer,       fake.progress,
                      fake.clipboard, fake.desktop, fake.settings, dir.path()};
    Form1 w(services);
    w.Form_Load();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    pointer.setWindow(&w);
    for (int n = 1; n <= 3; ++n) {
        QFile file(dir.filePath(QStringLiteral("f%1.txt").arg(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("two\n");
        w.fileList().append(file.fileName());
    }
    QWidget *rows = w.ListView1->viewport();
    QList<Qt::CursorShape> during;
    fake.pump.onYield = [&] {
        if (fake.pump.count < 2) // the first file's yield comes before the wait cursor
            return;
        if (fake.pump.count == 2) {
            QTest::mouseClick(rows, Qt::LeftButton, {}, test::rowCentre(w.ListView1, 1));
            during << rows->cursor().shape();
        }
        during << rows->cursor().shape() << w.Text1->cursor().shape();
    };
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QCOMPARE(fake.dialogs.messages(), QStringList{"Done."});
    for (Qt::CursorShape shape : during)
        QCOMPARE(shape, Qt::WaitCursor);
    // After the run each control shows what it was last given: the list the arrow of the release.
    QCOMPARE(rows->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.Text1->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void tst_WindowPointer::progressBarKeepsFractionAndCaption()
{
    CaptionProgressBar bar;
    QtProgressBar progress;
    progress.setValue(12.5);
    progress.setText(QStringLiteral("Processing: 50% %p.txt"));
    progress.setBar(&bar); // values set before the bar exists show once it is attached
    QCOMPARE(progress.value(), 12.5);
    QCOMPARE(bar.value(), 1250);
    QCOMPARE(bar.caption(), QStringLiteral("Processing: 50% %p.txt"));
    progress.setValue(100);
    QCOMPARE(bar.value(), bar.maximum());
    // A screen reader reads the caption whole, as the bar's name, at rest and during a run.
    QCOMPARE(bar.accessibleName(), QStringLiteral("Processing: 50% %p.txt"));
    progress.setText(kIdleProgressCaption);
    QCOMPARE(QAccessible::queryAccessibleInterface(&bar)->text(QAccessible::Name),
             QStringLiteral("Progress Bar"));
}

void tst_WindowPointer::readsShippedPointers()
{
    const CursorImage hand = readCursorData(shipped(QStringLiteral("HAND-M.CUR")));
    QCOMPARE(hand.image.size(), QSize(32, 32));
    QCOMPARE(hand.hotspot, QPoint(12, 1));
    QCOMPARE(qAlpha(hand.image.pixel(0, 31)), 0);    // a corner is clear
    QVERIFY(qAlpha(hand.image.pixel(18, 22)) > 200); // the palm is solid
    const CursorImage drag = readCursorData(shipped(QStringLiteral("drag.ico")));
    QCOMPARE(drag.image.size(), QSize(32, 32));
    QCOMPARE(drag.hotspot, QPoint(16, 16));
    const CursorImage png = readCursorData(pngIcon(QSize(256, 256)));
    QCOMPARE(png.image.size(), QSize(256, 256));
    QCOMPARE(png.hotspot, QPoint(128, 128));
}

void tst_WindowPointer::readsPalettedCursorWithMask()
{
    const CursorImage picture = readCursorData(twoByTwoCursor());
    QCOMPARE(picture.hotspot, QPoint(1, 1));
    QCOMPARE(picture.image.pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(picture.image.pixel(1, 0), qRgb(255, 255, 255));
    QCOMPARE(picture.image.pixel(0, 1), qRgb(255, 255, 255));
    QCOMPARE(picture.image.pixel(1, 1), qRgb(0, 0, 0));
}

void tst_WindowPointer::refusesWhatIsNoPicture_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = twoByTwoCursor();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a cursor at all");
    QTest::newRow("no entries") << QByteArray("\0\0\2\0\0\0", 6);
    QTest::newRow("truncated") << good.left(good.size() - 9);
    QByteArray farOffset = good;
    qToLittleEndian<quint32>(0x7fffff00u, farOffset.data() + 18);
    QTest::newRow("offset past the end") << farOffset;
    QByteArray huge = good;
    qToLittleEndian<quint32>(100000u, huge.data() + 22 + 4);
    QTest::newRow("absurd width") << huge;
    QTest::newRow("PNG wider than an entry can declare") << pngIcon(QSize(257, 1));
    QTest::newRow("PNG taller than an entry can declare") << pngIcon(QSize(1, 5000));
}

void tst_WindowPointer::refusesWhatIsNoPicture()
{
    QFETCH(QByteArray, data);
    try {
        readCursorData(data);
        QFAIL("read a picture from bytes that hold none");
    } catch (const StepFailure &failure) {
        QCOMPARE(failure.description(), QStringLiteral("Invalid picture"));
    }
}

QTEST_MAIN(tst_WindowPointer)
#include "tst_window_pointer.moc"
