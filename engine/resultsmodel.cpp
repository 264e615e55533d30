/*
 * Keeps the results list's rows in a three-cell store (path, line, text) and maps the one to three
 * shown columns onto those stored cells. Every append overload ends in the CellStore append, which
 * drops cells of columns that are now off and announces one insertion per batch. storeColumn turns
 * a 1-based shown column into a stored one, and cellText and shownHeader read through it. data and
 * headerData turn Qt's 0-based indexes into those 1-based numbers. setColumns inserts or removes
 * the File and Line columns in the view and leaves the stored cells of earlier rows untouched.
 */
#include "engine/resultsmodel.h"

#include "engine/shownrow.h"
#include "platform/paths.h"
#include "platform/steps.h"

namespace corvane {

namespace {

// A line number of zero or less becomes an empty cell: 0 gives "" and 7 gives "7".
QString lineText(qint64 line)
{
    return line > 0 ? QString::number(line) : QString();
}

} // namespace

ResultsModel::ResultsModel(QObject *parent) : QAbstractListModel(parent) {}

void ResultsModel::checkRow(int row) const
{
    // Rows are 1-based, so row 0 and row count() + 1 both throw, and on an empty model every row
    // throws.
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
}

QString ResultsModel::text(int row) const
{
    checkRow(row);
    // The store counts from 0, so row 1 is stored row 0.
    return m_rows.text(row - 1, ResultRows::Text);
}

std::vector<QString> ResultsModel::rows() const
{
    std::vector<QString> all;
    all.reserve(size_t(count()));
    for (qsizetype r = 0; r < m_rows.rowCount(); ++r)
        all.push_back(m_rows.text(r, ResultRows::Text));
    return all;
}

void ResultsModel::append(const QString &text)
{
    append(std::vector<QString>{text});
}

void ResultsModel::append(std::vector<QString> texts)
{
    append(std::move(texts), {});
}

void ResultsModel::append(const QStringList &texts)
{
    append(std::vector<QString>(texts.begin(), texts.end()));
}

void ResultsModel::append(std::vector<QString> texts, std::vector<RowOrigin> origins)
{
    // Origins are used only when there is exactly one per text; 3 texts with 2 origins get
    // text-only rows.
    const bool withOrigins = !origins.empty() && origins.size() == texts.size();
    CellStore rows(ResultRows::Columns);
    rows.reserveRows(qsizetype(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        QString cells[ResultRows::Columns];
        // A cell is filled only for a column shown now, so the CellStore append finds no hidden
        // cells to strip from this batch.
        if (withOrigins && m_columns.file)
            cells[ResultRows::File] = std::move(origins[i].path);
        if (withOrigins && m_columns.line)
            cells[ResultRows::Line] = lineText(origins[i].line);
        cells[ResultRows::Text] = std::move(texts[i]);
        rows.appendRow(cells);
        texts[i] = QString(); // each text is let go once it is stored
    }
    append(std::move(rows));
}

// Checked per column, so a batch whose hidden columns hold no text skips the copy in append.
bool ResultsModel::holdsHiddenCells(const CellStore &rows) const
{
    return (!m_columns.file && rows.columnHasText(ResultRows::File)) ||
           (!m_columns.line && rows.columnHasText(ResultRows::Line));
}

void ResultsModel::append(CellStore &&rows)
{
    // An empty batch returns before beginInsertRows, which would otherwise be told of a last row
    // one before its first.
    if (rows.isEmpty())
        return;
    if (holdsHiddenCells(rows)) {
        // A column was turned off while the run gathered its cells: they are not kept.
        CellStore kept(ResultRows::Columns);
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            QString cells[ResultRows::Columns];
            if (m_columns.file)
                cells[ResultRows::File] = rows.text(r, ResultRows::File);
            if (m_columns.line)
                cells[ResultRows::Line] = rows.text(r, ResultRows::Line);
            // The text is always kept; only the path and line depend on the current columns.
            cells[ResultRows::Text] = rows.text(r, ResultRows::Text);
            kept.appendRow(cells);
        }
        rows = std::move(kept);
    }
    // New rows go after the existing ones: with 10 rows and a batch of 3, the view is told of rows
    // 10 to 12 (0-based).
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(rows.rowCount()) - 1);
    m_rows.appendRows(std::move(rows));
    endInsertRows();
}

void ResultsModel::clear()
{
    // An empty list needs no reset, so views are not reset for nothing.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ResultsModel::setHeaderText(const QString &header)
{
    m_header = header;
    // The header text belongs to the last shown column, Results: section 2 with File and Line both
    // on, section 0 with both off.
    const int section = shownColumnCount() - 1;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

void ResultsModel::showColumn(bool &flag, bool on, int position)
{
    if (flag == on)
        return;
    if (on) {
        beginInsertColumns(QModelIndex(), position, position);
        // The flag changes between begin and end, so shownColumnCount already counts the new
        // column when views query at endInsertColumns.
        flag = true;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), position, position);
        flag = false;
        endRemoveColumns();
    }
}

void ResultsModel::setColumns(ResultColumns columns)
{
    // File goes first at position 0; Line's position is read after File's flag has changed, so
    // Line sits at 1 only when File is on by then.
    showColumn(m_columns.file, columns.file, 0);
    showColumn(m_columns.line, columns.line, m_columns.file ? 1 : 0);
}

int ResultsModel::storeColumn(int column) const
{
    // Counts c down once per shown optional column, in the order File, Line, Results: with only
    // Line on, column 1 is Line and 2 is Results; column 0, or one past the last, throws.
    int c = column;
    if (m_columns.file && --c == 0)
        return ResultRows::File;
    if (m_columns.line && --c == 0)
        return ResultRows::Line;
    if (c == 1)
        return ResultRows::Text;
    throw StepFailure(QStringLiteral("Index out of bounds"));
}

QString ResultsModel::shownHeader(int column) const
{
    switch (storeColumn(column)) {
    case ResultRows::File:
        return kFileHeader;
    case ResultRows::Line:
        return kLineHeader;
    default:
        return headerText();
    }
}

QString ResultsModel::cellText(int row, int column) const
{
    // The column is checked before the row, so a bad column throws whatever row is given.
    const int stored = storeColumn(column);
    checkRow(row);
    const QString text = m_rows.text(row - 1, stored);
    // Only File cells pass through shownPath; Line and Results cells come back as stored, and
    // rowPath gives the raw path.
    return stored == ResultRows::File ? shownPath(text) : text;
}

QString ResultsModel::rowPath(int row) const
{
    checkRow(row);
    return m_rows.text(row - 1, ResultRows::File);
}

int ResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int ResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownColumnCount();
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range indexes return an empty value here instead of reaching the throws in cellText.
    if (!index.isValid() || index.row() >= count() || index.column() >= shownColumnCount())
        return {};
    // Indexes are 0-based here and 1-based in cellText, hence the + 1 on both.
    if (role == Qt::AccessibleTextRole) // read as it is drawn
        return shownText(cellText(index.row() + 1, index.column() + 1));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return cellText(index.row() + 1, index.column() + 1);
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= shownColumnCount())
        return {};
    // Sections are 0-based, shownHeader's columns 1-based.
    return shownHeader(section + 1);
}

} // namespace corvane
