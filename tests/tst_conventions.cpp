// The shared conventions: the numeric test, whole-number conversions and the error report.
#include "platform/numeric.h"
#include "platform/steps.h"
#include "support/fakes.h"

#include <QtTest>

using namespace corvane;

// Qt Test cases for the numeric test, the whole-number and boolean conversions, the error report
// text and the step runner; each _data slot feeds its namesake one row at a time.
class tst_Conventions : public QObject
{
    Q_OBJECT
private slots:
    void numericTest_data();
    void numericTest();
    void toInt32_data();
    void toInt32();
    void toInt16Range();
    void toBoolean_data();
    void toBoolean();
    void errorReportText();
    void stepRunnerReportsAndGoesOn();
};

// The rows draw the border of isNumeric. Blanks around a number are allowed, but blanks alone are
// not. A sign, a leading point and an exponent with its own sign are accepted, while a sign, point
// or exponent with no digits is refused. Digits of other scripts, here Arabic-Indic, do not count.
void tst_Conventions::numericTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("digits") << "12" << true;
    QTest::newRow("blanks around") << " 12 " << true;
    QTest::newRow("sign") << "-3" << true;
    QTest::newRow("plus") << "+3" << true;
    QTest::newRow("decimal") << "2.5" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("exponent sign") << "1.5E-2" << true;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("trailing letter") << "12a" << false;
    QTest::newRow("lone sign") << "-" << false;
    QTest::newRow("lone point") << "." << false;
    QTest::newRow("bare exponent") << "1e" << false;
    QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0662") << false;
}

void tst_Conventions::numericTest()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(isNumeric(text), numeric);
}

// An empty failure means the text converts; otherwise it names the StepFailure description. Halves
// round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is that of a
// signed 32-bit integer, so 2147483647 passes while 2147483648 overflows, as does 1e999. Text that
// is not a number is a type mismatch.
void tst_Conventions::toInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected"); // -1 stands for a failure below
    QTest::addColumn<QString>("failure");
    QTest::newRow("plain") << "7" << qint64(7) << "";
    QTest::newRow("leading zeros") << "007" << qint64(7) << "";
    QTest::newRow("half to even down") << "2.5" << qint64(2) << "";
    QTest::newRow("half to even up") << "3.5" << qint64(4) << "";
    QTest::newRow("negative half") << "-2.5" << qint64(-2) << "";
    QTest::newRow("max") << "2147483647" << qint64(2147483647) << "";
    // The minimum is written as a 64-bit literal, since 2147483648 does not fit an int before the
    // minus is applied.
    QTest::newRow("min") << "-2147483648" << qint64(-2147483648LL) << "";
    QTest::newRow("beyond max") << "2147483648" << qint64(0) << "Overflow";
    QTest::newRow("huge exponent") << "1e999" << qint64(0) << "Overflow";
    QTest::newRow("letters") << "x" << qint64(0) << "Type mismatch";
    QTest::newRow("empty") << "" << qint64(0) << "Type mismatch";
}

// Either branch checks the row. A returned value is right only when no failure was expected. A
// thrown StepFailure must carry exactly the expected description, so an unexpected throw fails on
// the comparison with empty text.
void tst_Conventions::toInt32()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QFETCH(QString, failure);
    try {
        const qint64 value = corvane::toInt32(text);
        QVERIFY2(failure.isEmpty(), "expected a failure");
        QCOMPARE(value, expected);
    } catch (const StepFailure &f) {
        QCOMPARE(f.description(), failure);
    }
}

// The same conversion rules over the signed 16-bit range: both ends convert, and 40000 throws
// StepFailure.
void tst_Conventions::toInt16Range()
{
    QCOMPARE(int(toInt16(QStringLiteral("32767"))), 32767);
    QCOMPARE(int(toInt16(QStringLiteral("-32768"))), -32768);
    QVERIFY_THROWS_EXCEPTION(StepFailure, toInt16(QStringLiteral("40000")));
}

// Both words and numbers convert; any nonzero number, -1 included, is true.
void tst_Conventions::toBoolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("false lower") << "false" << false;
    QTest::newRow("one") << "1" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("minus one") << "-1" << true;
}

void tst_Conventions::toBoolean()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(corvane::toBoolean(text), value);
}

// The report is the description, CR LF, "in" with the dotted location and "at line" with the
// number, then two bare CRs before the closing request, which ends in supportAddress(). location()
// puts its own leading part before the form and routine names.
void tst_Conventions::errorReportText()
{
    const QString text = corvane::errorReportText(
        QStringLiteral("File not found"),
        location(QStringLiteral("Form1"), QStringLiteral("PushButton3_Click")), 130);
    QCOMPARE(text,
             QStringLiteral(
                 "File not found\r\nin Corvane2021/08/31.Form1.PushButton3_Click at line 130\r\r"
                 "Please email screenshot of this message to ") +
                 supportAddress());
}

// The runner catches a StepFailure thrown by a step body, shows it in a warning box and returns
// false. The following step still runs and returns true, and only the failing step shows a box.
void tst_Conventions::stepRunnerReportsAndGoesOn()
{
    test::ScriptedDialogs dialogs;
    // The location given here is printed as is in each report, followed by the line number passed
    // to step().
    StepRunner steps(dialogs, QStringLiteral("X.Y.Z"));
    int ran = 0;
    QVERIFY(!steps.step(100, [] { throw StepFailure(QStringLiteral("boom")); }));
    QVERIFY(steps.step(102, [&] { ++ran; }));
    QCOMPARE(ran, 1);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Application Error"));
    QCOMPARE(dialogs.shown[0].icon, Icon::Warning);
    QVERIFY(dialogs.shown[0].text.startsWith(QStringLiteral("boom\r\nin X.Y.Z at line 100\r\r")));
    // The runner counts its failures and keeps the last description, for the file outcomes.
    QCOMPARE(steps.failureCount(), 1);
    QCOMPARE(steps.lastFailure(), QStringLiteral("boom"));
}

QTEST_GUILESS_MAIN(tst_Conventions)
#include "tst_conventions.moc"
