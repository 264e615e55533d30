#include "engine/resultsmodel.h"

#include "engine/shownrow.h"
#include "platform/paths.h"
#include "platform/steps.h"

namespace corvane {

ResultsModel::ResultsModel(QObject *parent) : TextListModel(QString(), parent)
{
    // The origins follow the rows whichever way the list is emptied.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_origins.clear();
        m_origins.shrink_to_fit();
    });
}

void ResultsModel::showColumn(bool &flag, bool on, int position)
{
    if (flag == on)
        return;
    if (on) {
        beginInsertColumns(QModelIndex(), position, position);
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
    showColumn(m_columns.file, columns.file, 0);
    showColumn(m_columns.line, columns.line, m_columns.file ? 1 : 0);
}

void ResultsModel::append(std::vector<QString> texts, std::vector<RowOrigin> origins)
{
    if (!origins.empty() && wantsOrigins() && origins.size() == texts.size()) {
        for (RowOrigin &origin : origins) {
            if (!m_columns.file)
                origin.path.clear();
            if (!m_columns.line)
                origin.line = 0;
        }
        // Set before the rows arrive: the views read the new rows' cells as they are inserted.
        m_origins.resize(size_t(count()));
        m_origins.insert(m_origins.end(), std::make_move_iterator(origins.begin()),
                         std::make_move_iterator(origins.end()));
    }
    TextListModel::append(std::move(texts));
}

const RowOrigin *ResultsModel::originAt(int row) const
{
    return row >= 0 && size_t(row) < m_origins.size() ? &m_origins[size_t(row)] : nullptr;
}

ResultsModel::Kind ResultsModel::kindAt(int column) const
{
    int c = column;
    if (m_columns.file && --c == 0)
        return Kind::File;
    if (m_columns.line && --c == 0)
        return Kind::Line;
    if (c == 1)
        return Kind::Results;
    throw StepFailure(QStringLiteral("Index out of bounds"));
}

QString ResultsModel::shownHeader(int column) const
{
    switch (kindAt(column)) {
    case Kind::File:
        return kFileHeader;
    case Kind::Line:
        return kLineHeader;
    default:
        return headerText();
    }
}

QString ResultsModel::cellText(int row, int column) const
{
    const Kind kind = kindAt(column);
    const QString &text = TextListModel::text(row); // checks the row
    if (kind == Kind::Results)
        return text;
    const RowOrigin *origin = originAt(row - 1);
    if (!origin)
        return QString();
    if (kind == Kind::File)
        return shownPath(origin->path);
    return origin->line > 0 ? QString::number(origin->line) : QString();
}

QString ResultsModel::rowPath(int row) const
{
    TextListModel::text(row); // checks the row
    const RowOrigin *origin = originAt(row - 1);
    return origin ? origin->path : QString();
}

int ResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownColumnCount();
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= shownColumnCount())
        return {};
    const Kind kind = kindAt(index.column() + 1);
    if (kind == Kind::Results)
        return TextListModel::data(createIndex(index.row(), 0), role);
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
    return shownHeader(section + 1);
}

} // namespace corvane
