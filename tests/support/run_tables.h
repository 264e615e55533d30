#pragma once
// Tables shared by the tests of the run, the readings and the command line: the extraction
// table (files, options, the rows and messages the run gives) and the byte fixtures of the
// readings.
#include "engine/options.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvane::test {

// The options the extraction table starts from: find "beta", line 1, A = 1, B = 1, include.
PlainOptions tableOptions();

struct RunCase
{
    QByteArray name;
    QStringList contents; // one file each, written as UTF-8, named f1.txt, f2.txt, ...
    PlainOptions options;
    QStringList rows;
    QStringList messages;
};
std::vector<RunCase> extractionCases();

QByteArray utf16(const QString &text, bool bigEndian);
QByteArray utf32(const QList<uint> &codes, bool bigEndian);

// Bytes of a file and the text it decodes to.
struct DecodingCase
{
    const char *name;
    QByteArray bytes;
    QString text;
};
std::vector<DecodingCase> decodingCases();

// Bytes of a file, the lines the search reading gives and the lines of its whole text.
struct ReadingCase
{
    const char *name;
    QByteArray bytes;
    QStringList searchLines;
    QStringList splitLines;
};
std::vector<ReadingCase> readingCases();

} // namespace corvane::test

Q_DECLARE_METATYPE(corvane::PlainOptions)
