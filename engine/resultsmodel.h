#pragma once
// The results list: the "Results" column, and before it the optional "File" and "Line"
// columns. The rows live in a compact store of three cells each (the path, the line number and
// the row's text; see engine/cellstore.h), decoded only for what the view shows and the
// writers write. A row's path is kept only while the "File" column is on when it arrives, its
// line only while "Line" is on. The columns shown are numbered from 1 in the order File, Line,
// Results; with the optional columns off the model is the one-column list it always was.
#include "engine/cellstore.h"
#include "engine/resultcolumns.h"

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace corvane {

inline const QString kResultsHeader = QStringLiteral("Results");

// Every row counts as checked. Rows are never removed one by one or rewritten: only appended
// and cleared as a whole.
class ResultsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ResultsModel(QObject *parent = nullptr);

    // Rows are numbered from 1 in the methods below, as the commands count them.
    int count() const { return int(m_rows.rowCount()); }
    QString text(int row) const; // throws StepFailure outside 1..count
    // A copy of every row's text (for small lists: tests and checks).
    std::vector<QString> rows() const;
    void append(const QString &text);
    void append(std::vector<QString> texts); // one insertion for the whole batch
    void append(const QStringList &texts);
    // Appends the rows with their origins (one per row, or none at all).
    void append(std::vector<QString> texts, std::vector<RowOrigin> origins);
    // Appends the rows a run gathered (see ResultRows), which is left empty.
    void append(CellStore &&rows);
    void clear();

    // The cells as stored, for the writers (see ResultRows for the columns).
    const CellStore &store() const { return m_rows; }

    QString headerText() const { return m_header; }
    void setHeaderText(const QString &header);

    ResultColumns columns() const { return m_columns; }
    void setColumns(ResultColumns columns);
    // Which cells a run should fill beside each row's text.
    bool wantsOrigins() const { return m_columns.any(); }

    // The columns as shown, numbered from 1. Out of range throws StepFailure.
    int shownColumnCount() const { return 1 + int(m_columns.file) + int(m_columns.line); }
    QString shownHeader(int column) const;
    // A "File" cell is the path as shownPath writes it: one line, every byte readable.
    QString cellText(int row, int column) const;
    // The path of the row's file exactly as listed; empty when the row has none.
    QString rowPath(int row) const;
    // The stored column that the shown column shows (ResultRows::File, Line or Text).
    int storeColumn(int column) const;
    // Whether the shown column is "Line". Out of range throws StepFailure.
    bool holdsLineNumbers(int column) const { return storeColumn(column) == ResultRows::Line; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void checkRow(int row) const;
    void showColumn(bool &flag, bool on, int position);
    bool holdsHiddenCells(const CellStore &rows) const;

    CellStore m_rows{ResultRows::Columns};
    QString m_header;
    ResultColumns m_columns;
};

} // namespace corvane
