#pragma once
// The outcome of the last run beside each entry of the file list. The outcomes follow their
// entries: a removed entry takes its outcome with it, entries exchanged by dragging exchange
// their outcomes, a cleared list and a new run start from nothing. Entries the last run did
// not reach (added since, or past a stop) have none.
#include "engine/fileoutcome.h"
#include "engine/textlistmodel.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <vector>

namespace corvane {

class EntryOutcomes : public QObject, public OutcomeSink
{
    Q_OBJECT
public:
    explicit EntryOutcomes(TextListModel &list, QObject *parent = nullptr);

    // The outcome of entry (1-based); "not searched" when it has none.
    FileOutcome outcome(int entry) const;
    // The entries (1-based, in list order) whose outcome is of the kind.
    std::vector<int> entriesWith(FileOutcome::Kind kind) const;
    // One line per entry: the path as shownPath writes it, a TAB, the outcome ("not searched"
    // when there is none), CR LF.
    QString clipboardText() const;

    void runStarted() override;
    void fileStarted(int entry, const QString &path) override;
    void fileDone(const FileOutcome &outcome) override;

private:
    void inserted(int first, int last);
    void removing(int first, int last);
    void removingScattered(const std::vector<int> &rows);
    void reset();
    void exchanged(int a, int b);

    TextListModel &m_list;
    // Entry r + 1's outcome; entries past its end have none. Empty until a run reports.
    std::vector<FileOutcome> m_outcomes;
    // The entry the run is on: it follows the entry if others are removed meanwhile.
    QPersistentModelIndex m_current;
    QString m_currentPath;
};

} // namespace corvane
