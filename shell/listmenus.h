#pragma once
// The context menus of the two lists, and what makes the lists readable by keyboard and
// screen reader. The results list's menu turns the optional "File" and "Line" columns on and
// off; the file list's menu works on the outcomes of the last run. A menu opens on the right
// mouse button, the context-menu key and Shift+F10, at the current row; its items have
// accelerators. The views are named after their header texts for screen readers.
#include "engine/resultsmodel.h"
#include "filelist/entryoutcomes.h"
#include "filelist/filelistmodel.h"
#include "platform/services.h"

#include <QObject>

class QAction;
class QMenu;
class QStyledItemDelegate;
class QTreeView;

namespace corvane {

class ListMenus : public QObject
{
    Q_OBJECT
public:
    ListMenus(Services &services, QTreeView *fileView, FileListModel &files,
              EntryOutcomes &outcomes, QTreeView *resultsView, ResultsModel &results,
              QObject *parent = nullptr);

    // The stored columns, shown at start-up; nothing is written.
    void restoreColumns();

    QMenu *resultsMenu() const { return m_resultsMenu; }
    QMenu *fileMenu() const { return m_fileMenu; }

    // The commands of the menus.
    void showFileNames(bool on);
    void showLineNumbers(bool on);
    void selectFiles(FileOutcome::Kind kind); // the entries whose outcome is of the kind
    void removeSelectedFiles();
    void copyOutcomes();

    // The list's own hint, then the entry's outcome on a line of its own when it has one.
    QString fileEntryTip(const QString &listTip, int entry) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildResultsMenu();
    void buildFileMenu();
    void popUp(QMenu *menu, QTreeView *view, const QPoint &viewportPos);
    void popUpAtCurrent(QMenu *menu, QTreeView *view);
    void prepareFileMenu();
    void applyColumns(ResultColumns columns);
    void selectWholeRows();
    std::vector<int> selectedEntries() const;

    Services &m_services;
    QTreeView *m_fileView;
    FileListModel &m_files;
    EntryOutcomes &m_outcomes;
    QTreeView *m_resultsView;
    ResultsModel &m_results;
    QStyledItemDelegate *m_middleElide = nullptr;
    QMenu *m_resultsMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QAction *m_fileNames = nullptr;
    QAction *m_lineNumbers = nullptr;
    QAction *m_selectNoHit = nullptr;
    QAction *m_selectFailed = nullptr;
    QAction *m_remove = nullptr;
    QAction *m_copy = nullptr;
};

} // namespace corvane
