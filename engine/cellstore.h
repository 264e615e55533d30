#pragma once
// Rows of cells held at little more than their text. A million result rows as a million
// QStrings cost a header, a heap block and UTF-16 text each; here a row costs its text, a byte
// or two per cell and one 8-byte index entry:
// - a row's cells lie one after the other in large blocks, each behind a short length header,
//   as Latin-1 (one byte a character) when every character fits, else as UTF-16;
// - a cell equal to the last cell of its column that was held as text is held as a reference to
//   it, so the path of a file's many rows is held once;
// - a cell of kAdoptChars or more keeps the QString it came in: a long line is never copied.
// Cells are read as views into the blocks (QAnyStringView: Latin-1 or UTF-16), so a writer can
// append them to its output without a copy; a QString is made only for whoever needs one.
// Rows are appended and the store is cleared as a whole; nothing is changed in place. Rows and
// columns count from 0.
#include <QAnyStringView>
#include <QString>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace corvane {

class CellStore
{
public:
    static constexpr qsizetype kAdoptChars = qsizetype(1) << 20;

    explicit CellStore(int columns = 1);
    CellStore(CellStore &&other);
    CellStore &operator=(CellStore &&other);
    ~CellStore();

    int columnCount() const { return m_columns; }
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Appends one row of columnCount() cells. A cell of kAdoptChars or more is moved out of the
    // span and kept as it is; the others are copied.
    void appendRow(std::span<QString> cells);
    // Appends every row of the other store (same column count), which is left empty.
    void appendRows(CellStore &&other);
    // Room for `rows` rows in all. The index grows by half at least, so that asking before each
    // of many small batches stays linear.
    void reserveRows(qsizetype rows);
    void clear();

    // A view of the cell, valid until the store is cleared or moved. Out of range: undefined.
    QAnyStringView cell(qsizetype row, int column) const;
    // The cell as a QString: a kept cell is shared, not copied.
    QString text(qsizetype row, int column) const;
    // The cell's length in UTF-16 units, without making a QString.
    qsizetype length(qsizetype row, int column) const { return cell(row, column).size(); }

    // Whether any cell of the column holds text.
    bool columnHasText(int column) const { return m_hasText[size_t(column)]; }

    // The memory the store holds, in bytes (blocks, index and kept QStrings).
    qint64 heldBytes() const;

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        size_t used = 0;
        size_t capacity = 0;
    };
    struct Adopted
    {
        qsizetype row;
        int column;
        QString text;
    };
    // Room for a record of at most `bytes` at the end of a block; sets where it starts.
    char *room(size_t bytes, quint64 *start);
    const QString *kept(qsizetype row, int column) const;

    int m_columns;
    std::vector<quint64> m_plans; // scratch: the header of each cell of the row being appended
    std::vector<Block> m_blocks;
    size_t m_filling = 0;                 // the block that small records go to
    std::vector<quint64> m_rows;          // where each row's record starts: block << 40 | offset
    std::vector<Adopted> m_adopted;       // the cells kept as they came, in row order
    std::vector<qsizetype> m_lastTextRow; // per column: the last row whose cell is held as text
    // per column: that cell where it lies, so the repeat test does not look the row up again
    std::vector<QAnyStringView> m_lastText;
    std::vector<bool> m_hasText; // per column: whether any cell is not empty
};

// Appends a cell (or any text view) to a text without making a QString of it first.
inline void appendText(QString &out, QAnyStringView text)
{
    text.visit([&out](auto v) {
        if constexpr (std::is_same_v<decltype(v), QUtf8StringView>)
            out += QString::fromUtf8(v.data(), v.size());
        else
            out += v;
    });
}

} // namespace corvane
