#pragma once
// The XML of a worksheet, written row by row into pieces that go on to be packed as they fill:
// text cells as inline strings (never shared strings or formulas), line numbers as numbers.
// A text goes in as writerText() made it; here XML's own escapes are added (&, <, >), every
// control character but TAB and LF becomes the spreadsheet escape _xHHHH_ (XML cannot carry it,
// and would turn a CR into LF), and a text that starts or ends in white space keeps it.
#include <QByteArray>
#include <QStringView>
#include <functional>
#include <vector>

namespace corvane {

class SheetXml
{
public:
    // `full` receives each piece of XML once it holds about kPieceBytes.
    explicit SheetXml(std::function<void(QByteArrayView)> full);

    // Before any row: the widths of the columns (0 keeps a column at the sheet's default).
    void begin(const std::vector<double> &widths);
    // Rows count from 0, columns from 0; cells of a row in column order, rows in order. A row
    // without cells is not written.
    void textCell(int row, int column, QStringView text);
    void numberCell(int row, int column, qint64 value);
    void end();

    // Rows that got at least one cell: the read-back check counts them.
    qint64 rowsWritten() const { return m_rowsWritten; }

    static constexpr qsizetype kPieceBytes = qsizetype(1) << 18;

private:
    // Room for n more bytes at the end of the piece; what is written there is kept by put().
    char *room(qsizetype n);
    void put(const char *end) { m_used = end - m_xml.data(); }
    void putText(const char *text);
    void cellStart(int row, int column);
    void flushIfFull();

    std::function<void(QByteArrayView)> m_full;
    QByteArray m_xml; // the piece being written: its first m_used bytes
    qsizetype m_used = 0;
    int m_row = -1; // the open row
    qint64 m_rowsWritten = 0;
};

} // namespace corvane
