#pragma once
// A run over two files, one with a hit at line 12 and one without, listed by names relative to
// the folder they are in (the working folder while the fixture lives), so the "File" cells and
// every byte written from them are known in advance. Find "needle", one line above, one below,
// hit included: rows l11, "needle here  " (two trailing blanks), after, and the closing row.
#include "support/engine_fixtures.h"

#include <QDir>

namespace corvane::test {

struct TwoFileRun
{
    QTemporaryDir dir;
    QString oldFolder = QDir::currentPath();
    RunFixture f;

    // `firstName`: the name of the file with the hit.
    explicit TwoFileRun(ResultColumns columns, const QString &firstName = QStringLiteral("one.txt"))
    {
        QByteArray one;
        for (int i = 1; i <= 11; ++i)
            one += "l" + QByteArray::number(i) + "\n";
        one += "needle here  \nafter\n";
        writeFile(dir, firstName, one);
        writeFile(dir, QStringLiteral("other.txt"), "nothing to see\n");
        QDir::setCurrent(dir.path());
        f.files.paths = QStringList{firstName, QStringLiteral("other.txt")};
        f.options.find = QStringLiteral("needle");
        f.options.above = QStringLiteral("1");
        f.options.below = QStringLiteral("1");
        f.options.include = 1;
        f.results.setHeaderText(QStringLiteral("Results"));
        f.results.setColumns(columns);
        f.run.PushButton3_Click();
    }
    ~TwoFileRun()
    {
        QDir::setCurrent(oldFolder);
        RemovedAtEnd first(dir.filePath(f.files.paths.first()));
    }
    TwoFileRun(const TwoFileRun &) = delete;
    TwoFileRun &operator=(const TwoFileRun &) = delete;
};

} // namespace corvane::test
