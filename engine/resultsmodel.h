#pragma once
// The results list: the "Results" column, and before it the optional "File" and "Line"
// columns. Rows are texts; beside them, only once a row came with an origin, the file and
// line number of each row. The columns shown are numbered from 1 in the order File, Line,
// Results; with the optional columns off the model is the one-column list it always was.
#include "engine/resultcolumns.h"
#include "engine/textlistmodel.h"

#include <vector>

namespace corvane {

inline const QString kResultsHeader = QStringLiteral("Results");

// Every row counts as checked.
class ResultsModel : public TextListModel
{
    Q_OBJECT
public:
    explicit ResultsModel(QObject *parent = nullptr);

    ResultColumns columns() const { return m_columns; }
    void setColumns(ResultColumns columns);
    // Whether a run should gather where its rows came from.
    bool wantsOrigins() const { return m_columns.any(); }

    using TextListModel::append;
    // Appends the rows with their origins (one per row, or none at all); an origin's path is
    // kept only while the "File" column is on, its line only while "Line" is on.
    void append(std::vector<QString> texts, std::vector<RowOrigin> origins);
    // Results rows are never removed one by one or rewritten: only cleared as a whole.
    void removeAt(int row) = delete;
    void setText(int row, const QString &text) = delete;

    // The columns as shown, numbered from 1. Out of range throws StepFailure.
    int shownColumnCount() const { return 1 + int(m_columns.file) + int(m_columns.line); }
    QString shownHeader(int column) const;
    // A "File" cell is the path as shownPath writes it: one line, every byte readable.
    QString cellText(int row, int column) const;
    // The path of the row's file exactly as listed; empty when the row has none.
    QString rowPath(int row) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    enum class Kind { File, Line, Results };
    Kind kindAt(int column) const; // 1-based shown column; throws StepFailure out of range
    const RowOrigin *originAt(int row) const; // 0-based; null when the row has none
    void showColumn(bool &flag, bool on, int position);

    ResultColumns m_columns;
    // Entry r is the origin of row r + 1; rows past its end have none. It stays empty until a
    // row with an origin arrives.
    std::vector<RowOrigin> m_origins;
};

} // namespace corvane
