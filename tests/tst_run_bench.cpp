// corvane-bench extract: the headless run on a list file, its messages on stderr, its rows
// file and its closing figures line.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class tst_RunBench : public QObject
{
    Q_OBJECT
private slots:
    void extractMode();
};

void tst_RunBench::extractMode()
{
    // With CORVANE_BUILD_DIR unset the path becomes "/bench/corvane-bench", so the test skips
    // unless the binary exists there.
    const QString bench =
        qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/bench/corvane-bench");
    if (!QFileInfo::exists(bench))
        QSKIP("corvane-bench is not built");
    QTemporaryDir dir;
    // QVERIFY and QCOMPARE here return only from the lambda, so a failed write is recorded but the
    // test body keeps going.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    // Carriage-return line ends and a lowercase search term check that the rows come out with
    // plain newlines and that "Needle" still matches.
    write(QStringLiteral("a.txt"), "one\r\nNeedle a\r\nthree");
    write(QStringLiteral("b.txt"), "x\ny\n");
    // The list names a missing file between the two real ones, which should produce one error
    // message without stopping the run.
    write(QStringLiteral("list.txt"), (dir.filePath(QStringLiteral("a.txt")) + u'\n' +
                                       dir.filePath(QStringLiteral("missing.txt")) + u'\n' +
                                       dir.filePath(QStringLiteral("b.txt")) + u'\n')
                                          .toUtf8());
    QProcess p;
    p.start(bench, {"extract", "--find", "needle", "--above", "1", "--below", "0", "--include",
                    "--list", dir.filePath(QStringLiteral("list.txt")), "--out",
                    dir.filePath(QStringLiteral("rows.txt"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList messages = QString::fromUtf8(p.readAllStandardError())
                                     .split(u'\n', Qt::SkipEmptyParts)
                                     .filter(QStringLiteral("message: "));
    // Two message lines are expected: the not-found error, then "Done.".
    QCOMPARE(messages.size(), 2);
    // The doubled backslashes match literal backslash-n text in the message, not real line breaks.
    QVERIFY(messages[0].startsWith(
        QStringLiteral("message: File not found\\nin Corvane2021/08/31.Form1.PushButton3_Click at "
                       "line 130\\n\\n")));
    QCOMPARE(messages[1], QStringLiteral("message: Done."));
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Only the last stdout line is checked. files=3 counts the missing file too.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^rows=3 files=3 wall_s=[0-9.]+ peak_rss_mib=[0-9.]+ read_mib=[0-9.]+$"))
            .match(out.split(u'\n').last())
            .hasMatch(),
        qPrintable(out));
    QFile rows(dir.filePath(QStringLiteral("rows.txt")));
    QVERIFY(rows.open(QIODevice::ReadOnly));
    // With --above 1 and --below 0, "one" and "Needle a" are kept and "three" is dropped. The
    // trailing empty line makes the three rows reported as rows=3.
    QCOMPARE(rows.readAll(), QByteArray("one\nNeedle a\n\n"));
}

QTEST_GUILESS_MAIN(tst_RunBench)
#include "tst_run_bench.moc"
