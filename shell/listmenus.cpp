/*
 * Builds the context menus of the file list and the results list and opens them from the mouse or
 * the keyboard. The results menu's two checkable actions pass through applyColumns, which updates
 * the model, the "File" column's delegate, the widths of newly shown columns and the selection;
 * only the user's click also writes the settings store. The file menu works on EntryOutcomes, the
 * model's entries and the selection, and its items are enabled afresh each time it opens. Entries
 * are 1-based, and row r of a model is entry r+1.
 */
#include "shell/listmenus.h"

#include "output/clipboardtext.h"
#include "shell/appshell.h"
#include "shell/columnsettings.h"
#include "shell/listview.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace corvane {

namespace {

// Widths in twips, converted by twips(), set only when a column appears, so a column the user has
// resized keeps its width when the other column is toggled.
constexpr int kFileColumnTwips = 3000;
constexpr int kLineColumnTwips = 600;

const QString kOutcomesLocked =
    QStringLiteral("The outcomes were not copied: another program kept the clipboard locked. "
                   "Please try again in a moment.");

// Screen readers name a list after its header.
template <class Model> void nameAfterHeader(QTreeView *view, const Model &model)
{
    // The name is set now and again whenever the header changes; the connection is tied to the
    // view, so it ends with the view.
    const auto name = [view, &model] { view->setAccessibleName(model.headerText()); };
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, view, name);
    name();
}

// A path cut short keeps its file name: the cut goes in the middle.
class MiddleElide : public RowDelegate
{
public:
    using RowDelegate::RowDelegate;

protected:
    // The base delegate sets up the text first, and this then replaces its right elision.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        RowDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

// Shift+F10 counts only with Shift alone, so Ctrl+Shift+F10 does not open a menu.
bool opensMenu(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Menu ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

} // namespace

ListMenus::ListMenus(Services &services, QTreeView *fileView, FileListModel &files,
                     EntryOutcomes &outcomes, QTreeView *resultsView, ResultsModel &results,
                     QObject *parent)
    : QObject(parent), m_services(services), m_fileView(fileView), m_files(files),
      m_outcomes(outcomes), m_resultsView(resultsView), m_results(results)
{
    // Owned by this object and created before the menus, because applyColumns hands it to the
    // results view.
    m_middleElide = new MiddleElide(this);
    buildResultsMenu();
    buildFileMenu();
    // A right click asks for a menu at the pointer through the custom-menu signal; the event
    // filter covers the keys that open a menu.
    for (QTreeView *view : {m_fileView, m_resultsView}) {
        QMenu *menu = view == m_fileView ? m_fileMenu : m_resultsMenu;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, menu, view](const QPoint &pos) { popUp(menu, view, pos); });
        view->installEventFilter(this);
    }
    nameAfterHeader(m_fileView, m_files);
    nameAfterHeader(m_resultsView, m_results);
}

void ListMenus::buildResultsMenu()
{
    m_resultsMenu = new QMenu(m_resultsView);
    m_resultsMenu->setObjectName(QStringLiteral("ResultsMenu"));
    m_fileNames = m_resultsMenu->addAction(QStringLiteral("Show &File Names"));
    m_lineNumbers = m_resultsMenu->addAction(QStringLiteral("Show &Line Numbers"));
    for (QAction *action : {m_fileNames, m_lineNumbers})
        action->setCheckable(true);
    // Only the user's own click stores a column: setting the check from start-up stores nothing.
    connect(m_fileNames, &QAction::triggered, this, [this](bool on) { showFileNames(on); });
    connect(m_lineNumbers, &QAction::triggered, this, [this](bool on) { showLineNumbers(on); });
}

void ListMenus::buildFileMenu()
{
    m_fileMenu = new QMenu(m_fileView);
    m_fileMenu->setObjectName(QStringLiteral("FileListMenu"));
    m_selectNoHit = m_fileMenu->addAction(QStringLiteral("Select Files &Without A Hit"));
    m_selectFailed = m_fileMenu->addAction(QStringLiteral("Select Files That &Failed"));
    m_remove = m_fileMenu->addAction(QStringLiteral("&Remove Selected Files"));
    m_copy = m_fileMenu->addAction(QStringLiteral("&Copy Outcomes To Clipboard"));
    connect(m_selectNoHit, &QAction::triggered, this,
            [this] { selectFiles(FileOutcome::Kind::NoHit); });
    connect(m_selectFailed, &QAction::triggered, this,
            [this] { selectFiles(FileOutcome::Kind::Failed); });
    connect(m_remove, &QAction::triggered, this, [this] { removeSelectedFiles(); });
    connect(m_copy, &QAction::triggered, this, [this] { copyOutcomes(); });
    // Enabling is worked out on each opening, since the outcomes, the selection and the busy state
    // can change between openings.
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { prepareFileMenu(); });
}

void ListMenus::prepareFileMenu()
{
    m_selectNoHit->setEnabled(!m_outcomes.entriesWith(FileOutcome::Kind::NoHit).empty());
    m_selectFailed->setEnabled(!m_outcomes.entriesWith(FileOutcome::Kind::Failed).empty());
    // Remove is disabled while the window is busy, matching the guard in removeSelectedFiles.
    m_remove->setEnabled(!selectedEntries().empty() && !m_services.pointer.isBusy());
    m_copy->setEnabled(m_files.count() > 0);
}

void ListMenus::restoreColumns()
{
    const ResultColumns columns = readResultColumns(m_services.settings);
    applyColumns(columns);
}

void ListMenus::applyColumns(ResultColumns columns)
{
    // Widths are reset only for a column that was off before. For example, with File on and Line
    // turned on, only the Line column (index 1, after File) gets 600 twips.
    const ResultColumns before = m_results.columns();
    m_results.setColumns(columns);
    m_fileNames->setChecked(columns.file);
    m_lineNumbers->setChecked(columns.line);
    // The "File" column, when shown, is always the first.
    m_resultsView->setItemDelegateForColumn(0, columns.file ? m_middleElide : nullptr);
    QHeaderView *header = m_resultsView->header();
    if (columns.file && !before.file)
        header->resizeSection(0, twips(kFileColumnTwips));
    if (columns.line && !before.line)
        header->resizeSection(columns.file ? 1 : 0, twips(kLineColumnTwips));
    selectWholeRows();
}

// A row selected before a column came is selected whole again: the new cell shows it too.
void ListMenus::selectWholeRows()
{
    QItemSelectionModel *model = m_resultsView->selectionModel();
    // last is negative when the model has no columns, and nothing is reselected then.
    const int last = m_results.columnCount() - 1;
    if (!model || !model->hasSelection() || last < 0)
        return;
    QItemSelection rows;
    // Each selected range is stretched over columns 0 to last, and ClearAndSelect replaces the
    // old, narrower selection.
    for (const QItemSelectionRange &range : model->selection())
        rows.select(m_results.index(range.top(), 0), m_results.index(range.bottom(), last));
    model->select(rows, QItemSelectionModel::ClearAndSelect);
}

void ListMenus::showFileNames(bool on)
{
    // The column that is not toggled keeps its current state, read from the model.
    applyColumns({on, m_results.columns().line});
    storeColumn(m_services.settings, kFileNamesKey, on);
}

void ListMenus::showLineNumbers(bool on)
{
    applyColumns({m_results.columns().file, on});
    storeColumn(m_services.settings, kLineNumbersKey, on);
}

std::vector<int> ListMenus::selectedEntries() const
{
    std::vector<int> entries;
    // Rows are turned into 1-based entries and sorted ascending, whatever order the selection was
    // made in.
    for (const QModelIndex &row : m_fileView->selectionModel()->selectedRows())
        entries.push_back(row.row() + 1);
    std::sort(entries.begin(), entries.end());
    return entries;
}

void ListMenus::selectFiles(FileOutcome::Kind kind)
{
    const std::vector<int> entries = m_outcomes.entriesWith(kind);
    QItemSelection selection;
    // Neighbours as one range, so a long list selects quickly.
    for (size_t i = 0; i < entries.size();) {
        // Runs of consecutive entries become one range. For example, 2,3,4,7 gives rows 1–3 and
        // row 6, since index takes entry minus one.
        size_t j = i;
        while (j + 1 < entries.size() && entries[j + 1] == entries[j] + 1)
            ++j;
        selection.select(m_files.index(entries[i] - 1), m_files.index(entries[j] - 1));
        i = j + 1;
    }
    QItemSelectionModel *model = m_fileView->selectionModel();
    // ClearAndSelect runs even when no entry matches, so an empty kind clears the selection; Rows
    // widens each range to whole rows.
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (entries.empty())
        return;
    const QModelIndex first = m_files.index(entries.front() - 1);
    // NoUpdate moves the current row to the first match without changing the selection just made.
    model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_fileView->scrollTo(first);
}

void ListMenus::removeSelectedFiles()
{
    // As the list's other removals: nothing while the window is busy.
    if (m_services.pointer.isBusy())
        return;
    m_files.removeEntries(selectedEntries());
}

void ListMenus::copyOutcomes()
{
    // An empty list has nothing to copy; the menu disables the item in that case too.
    if (m_files.count() == 0)
        return;
    const QString text = m_outcomes.clipboardText();
    // The clipboard is cleared before the text is set; if setting fails, the user is told the
    // clipboard was locked.
    ClearClipboard(m_services.clipboard);
    if (!SetClipboardText(m_services.clipboard, text))
        m_services.message(kOutcomesLocked);
}

QString ListMenus::fileEntryTip(const QString &listTip, int entry) const
{
    const QString outcome = m_outcomes.outcome(entry).text();
    return outcome.isEmpty() ? listTip : listTip + QLatin1Char('\n') + outcome;
}

void ListMenus::popUp(QMenu *menu, QTreeView *view, const QPoint &viewportPos)
{
    // The position comes in viewport coordinates and is mapped to the screen; popup returns at
    // once, without waiting for a choice.
    menu->popup(view->viewport()->mapToGlobal(viewportPos));
}

void ListMenus::popUpAtCurrent(QMenu *menu, QTreeView *view)
{
    // With no current row the rectangle is invalid, so the menu opens at the viewport's top-left
    // corner.
    const QRect row = view->visualRect(view->currentIndex());
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    popUp(menu, view, at);
    // popup has already emitted aboutToShow, so the file menu's enabled states are current when
    // this loop runs.
    for (QAction *action : menu->actions())
        if (action->isEnabled()) {
            menu->setActiveAction(action); // the keyboard starts on the first item it can use
            break;
        }
}

bool ListMenus::eventFilter(QObject *watched, QEvent *event)
{
    // Only the keys that open a menu are consumed; every other event goes on to the view.
    if (event->type() != QEvent::KeyPress || !opensMenu(*static_cast<QKeyEvent *>(event)))
        return false;
    // The filter is installed only on the two views, so the watched object is always one of them.
    auto *view = static_cast<QTreeView *>(watched);
    popUpAtCurrent(view == m_fileView ? m_fileMenu : m_resultsMenu, view);
    return true;
}

} // namespace corvane
