/*
 * Each row of the file list gets the outcome of the last run, stored in a vector where index r
 * holds entry r + 1. A run reports through runStarted, then fileStarted and fileDone for each
 * file. The model's insert, remove, reset and exchange signals keep the vector lined up with the
 * rows. The vector may be shorter than the list, and rows past its end have no outcome.
 */
#include "filelist/entryoutcomes.h"

#include "platform/paths.h"

namespace corvane {

EntryOutcomes::EntryOutcomes(TextListModel &list, QObject *parent) : QObject(parent), m_list(list)
{
    connect(&list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { inserted(first, last); });
    connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { removing(first, last); });
    connect(&list, &TextListModel::entriesAboutToBeRemoved, this,
            [this](const std::vector<int> &rows) { removingScattered(rows); });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { reset(); });
    connect(&list, &TextListModel::rowsExchanged, this, [this](int a, int b) { exchanged(a, b); });
}

FileOutcome EntryOutcomes::outcome(int entry) const
{
    // Entry 0, negative entries and entries past the vector's end all give a default FileOutcome.
    if (entry < 1 || size_t(entry) > m_outcomes.size())
        return {};
    return m_outcomes[size_t(entry - 1)];
}

std::vector<int> EntryOutcomes::entriesWith(FileOutcome::Kind kind) const
{
    std::vector<int> entries;
    for (size_t i = 0; i < m_outcomes.size(); ++i)
        if (m_outcomes[i].kind == kind)
            entries.push_back(int(i) + 1);
    return entries;
}

QString EntryOutcomes::clipboardText() const
{
    QString text;
    const int count = m_list.count();
    for (int entry = 1; entry <= count; ++entry) {
        const QString outcomeText = outcome(entry).text();
        text += shownPath(m_list.text(entry)) + QLatin1Char('\t') +
                (outcomeText.isEmpty() ? QStringLiteral("not searched") : outcomeText) +
                QStringLiteral("\r\n");
    }
    return text;
}

void EntryOutcomes::runStarted()
{
    m_outcomes.clear();
    m_current = QPersistentModelIndex();
}

void EntryOutcomes::fileStarted(int entry, const QString &path)
{
    m_current = QPersistentModelIndex(m_list.index(entry - 1));
    m_currentPath = path;
}

void EntryOutcomes::fileDone(const FileOutcome &outcome)
{
    // The entry may have gone, or been dragged elsewhere, while the run let the window work.
    const int row = m_current.isValid() ? m_current.row() : -1;
    m_current = QPersistentModelIndex();
    // The row's text must still be the path that was started. A persistent index that survived
    // while its row now holds another path gets no outcome.
    if (row < 0 || m_list.text(row + 1) != m_currentPath)
        return;
    // The vector grows with empty outcomes, so a first outcome for row 4 makes five slots, with
    // rows 0 to 3 empty.
    if (m_outcomes.size() <= size_t(row))
        m_outcomes.resize(size_t(row) + 1);
    m_outcomes[size_t(row)] = outcome;
}

void EntryOutcomes::inserted(int first, int last)
{
    // Rows inserted at or past the vector's end need nothing. Inside it, empty outcomes are
    // opened: inserting rows 2 to 3 into five outcomes moves the old rows 2 to 4 to rows 4 to 6.
    if (size_t(first) < m_outcomes.size())
        m_outcomes.insert(m_outcomes.begin() + first, size_t(last - first + 1), FileOutcome());
}

void EntryOutcomes::removing(int first, int last)
{
    // The end is clamped to the vector's size, since removed rows may lie past it.
    const size_t end = std::min(m_outcomes.size(), size_t(last) + 1);
    if (size_t(first) < end)
        m_outcomes.erase(m_outcomes.begin() + first, m_outcomes.begin() + qsizetype(end));
}

void EntryOutcomes::removingScattered(const std::vector<int> &rows)
{
    size_t out = 0;
    auto gone = rows.begin();
    // The rows must be ascending 1-based entries. Outcomes are compacted in place, so five
    // outcomes with rows {2, 4} gone keep indices 0, 2 and 4.
    for (size_t in = 0; in < m_outcomes.size(); ++in) {
        while (gone != rows.end() && size_t(*gone - 1) < in)
            ++gone;
        if (gone != rows.end() && size_t(*gone - 1) == in)
            continue;
        m_outcomes[out++] = std::move(m_outcomes[in]);
    }
    m_outcomes.resize(out);
}

void EntryOutcomes::reset()
{
    // After a scattered removal the outcomes were already taken out with their entries; any
    // other reset (clearing the list) leaves nothing to keep.
    if (m_outcomes.size() > size_t(m_list.count()) || m_list.count() == 0)
        m_outcomes.clear();
}

void EntryOutcomes::exchanged(int a, int b)
{
    // An empty vector means no run has reported, so there is nothing to swap. Otherwise the vector
    // grows to cover both entries: with three outcomes, exchanging 2 and 5 grows it to five and
    // moves entry 2's outcome to entry 5.
    const size_t need = size_t(std::max(a, b));
    if (m_outcomes.empty())
        return;
    if (m_outcomes.size() < need)
        m_outcomes.resize(need);
    std::swap(m_outcomes[size_t(a - 1)], m_outcomes[size_t(b - 1)]);
}

} // namespace corvane
