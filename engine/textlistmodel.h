#pragma once
// A one-column list model over a vector of texts, with one header. Both lists of the window
// are this model; a million rows stay cheap because rows are appended in one batch.
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvane {

class TextListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TextListModel(QString header = QString(), QObject *parent = nullptr);

    // Rows are numbered from 1 in the methods below, as the commands count them.
    int count() const { return int(m_rows.size()); }
    const QString &text(int row) const; // throws StepFailure outside 1..count
    void setText(int row, const QString &text);
    void append(const QString &text);
    void append(std::vector<QString> texts); // one insertion for the whole batch
    void append(const QStringList &texts);
    void removeAt(int row);
    // Removes the given rows (1-based, any order) at once: a run of neighbours as one removal,
    // scattered rows by one reset of the list, announced first by entriesAboutToBeRemoved.
    void removeEntries(std::vector<int> rows);
    // The two rows exchange their texts (1-based; both must exist).
    void exchange(int a, int b);
    void clear();
    const std::vector<QString> &rows() const { return m_rows; }

    QString headerText() const { return m_header; }
    void setHeaderText(const QString &header);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Emitted with the sorted rows (1-based) before a scattered removal resets the list.
    void entriesAboutToBeRemoved(const std::vector<int> &rows);
    void rowsExchanged(int a, int b); // 1-based, after the exchange

private:
    std::vector<QString> m_rows;
    QString m_header;
};

} // namespace corvane
