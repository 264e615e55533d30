#include "engine/textlistmodel.h"

#include "platform/steps.h"

namespace corvane {

TextListModel::TextListModel(QString header, QObject *parent)
    : QAbstractListModel(parent), m_header(std::move(header))
{
}

const QString &TextListModel::text(int row) const
{
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return m_rows[size_t(row - 1)];
}

void TextListModel::setText(int row, const QString &text)
{
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    m_rows[size_t(row - 1)] = text;
    const QModelIndex at = index(row - 1);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void TextListModel::append(const QString &text)
{
    beginInsertRows(QModelIndex(), count(), count());
    m_rows.push_back(text);
    endInsertRows();
}

void TextListModel::append(std::vector<QString> texts)
{
    if (texts.empty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + int(texts.size()) - 1);
    if (m_rows.empty()) {
        m_rows = std::move(texts);
    } else {
        m_rows.reserve(m_rows.size() + texts.size());
        std::move(texts.begin(), texts.end(), std::back_inserter(m_rows));
    }
    endInsertRows();
}

void TextListModel::append(const QStringList &texts)
{
    append(std::vector<QString>(texts.begin(), texts.end()));
}

void TextListModel::removeAt(int row)
{
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_rows.erase(m_rows.begin() + (row - 1));
    endRemoveRows();
}

void TextListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

void TextListModel::setHeaderText(const QString &header)
{
    m_header = header;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int TextListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TextListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[size_t(index.row())];
    return {};
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_header;
    return {};
}

} // namespace corvane
