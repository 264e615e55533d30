#pragma once
// Reads the CSV that a spreadsheet program exports: comma-separated, fields with special
// characters in double quotes, "" for a quote inside them, records ended by LF.
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane::test {

// `separator`: a comma, or a TAB for text pasted from the clipboard.
inline QList<QStringList> parseCsv(const QString &text, QChar separator = u',')
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            record << field;
            field.clear();
        } else if (c == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

} // namespace corvane::test
