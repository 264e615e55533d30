/*
 * Keeps the results list's table layout. It reads and writes the layout's four settings, turns a
 * stored choice into the TableLayout the extraction run reads, and switches the list view between
 * the line-row model and the per-file table model. The constructor hands the run pointers to
 * m_layout and m_rows, so each later apply changes what the next run uses without telling the run
 * again. restore applies the stored choice at start. TableLayout_Click refuses a switch while the
 * shown model holds rows; otherwise it stores the choice and then applies it.
 */
#include "shell/tablelayout.h"

#include "platform/numeric.h"
#include "shell/columnsettings.h"

#include <QLineEdit>
#include <QTreeView>
#include <exception>

namespace corvane {

namespace {

const QString kRefused = QStringLiteral(
    "The results list holds rows of the other layout. Please clear the list first (Clear List), "
    "then change the layout.");

} // namespace

TableLayoutChoice readTableLayout(SettingsStore &settings)
{
    TableLayoutChoice choice;
    choice.perFile = readSwitch(settings, kTableLayoutKey);
    // Only this read is guarded. If it throws, moreFinds stays empty and the two keys after it are
    // still read.
    try {
        choice.moreFinds = settings.read(kMoreFindsKey, QString());
    } catch (const std::exception &) {
    }
    choice.value = readSwitch(settings, kTableValueKey);
    choice.lineStart = readSwitch(settings, kTableLineStartKey);
    return choice;
}

TableLayout layoutOf(const TableLayoutChoice &choice)
{
    TableLayout layout;
    layout.perFile = choice.perFile;
    // One text a line; CR LF pasted from elsewhere is one break.
    for (QString line : choice.moreFinds.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        layout.moreFinds << line;
    }
    layout.value = choice.value;
    layout.lineStart = choice.lineStart;
    return layout;
}

ResultsLayout::ResultsLayout(Services &services, ExtractionRun &run, ResultsModel &results,
                             QTreeView *view, QLineEdit *findBox, QObject *parent)
    : QObject(parent), m_services(services), m_run(run), m_results(results), m_view(view),
      m_findBox(findBox), m_findTip(findBox->toolTip())
{
    m_run.setTableLayout(&m_layout, &m_rows);
}

void ResultsLayout::restore()
{
    apply(readTableLayout(m_services.settings));
}

void ResultsLayout::TableLayout_Click(bool byLineNumber)
{
    const std::optional<TableLayoutChoice> chosen =
        m_services.dialogs.tableLayout(m_choice, byLineNumber);
    if (!chosen)
        return;
    // Rows are counted in the model the current choice shows: the table when per-file, the line
    // results otherwise.
    const bool holdsRows = m_choice.perFile ? m_table.count() > 0 : m_results.count() > 0;
    // A choice that keeps perFile and changes only the other three settings is always taken,
    // whether or not the list holds rows.
    if (chosen->perFile != m_choice.perFile && holdsRows) {
        m_services.message(kRefused);
        return;
    }
    // The choice is written to the settings before it is shown, so the next restore shows the same
    // layout.
    store(*chosen);
    apply(*chosen);
}

void ResultsLayout::store(const TableLayoutChoice &choice)
{
    m_services.settings.write(kTableLayoutKey, booleanText(choice.perFile));
    m_services.settings.write(kMoreFindsKey, choice.moreFinds);
    m_services.settings.write(kTableValueKey, booleanText(choice.value));
    m_services.settings.write(kTableLineStartKey, booleanText(choice.lineStart));
}

void ResultsLayout::apply(const TableLayoutChoice &choice)
{
    m_choice = choice;
    m_layout = layoutOf(choice);
    QAbstractItemModel *shown =
        choice.perFile ? static_cast<QAbstractItemModel *>(&m_table) : &m_results;
    // The view is given a model only when it changes, so applying the same choice again leaves the
    // view's model as it is.
    if (m_view->model() != shown)
        m_view->setModel(shown);
    // The Find box says when more texts are sought after its own.
    const std::vector<QString> more = distinctFinds(QString(), m_layout.moreFinds);
    QString tip = m_findTip;
    // The hint is added only in the per-file layout with extra texts. For example, a tooltip
    // "Find" with extras x and y becomes "Find", a line break, then "One row per file; also
    // sought: x, y". Any other case restores the box's own tooltip.
    if (choice.perFile && !more.empty()) {
        QStringList texts(more.begin(), more.end());
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) +
               QStringLiteral("One row per file; also sought: ") + texts.join(QStringLiteral(", "));
    }
    m_findBox->setToolTip(tip);
}

const ListSource &ResultsLayout::source() const
{
    // The source follows the current choice, so the output commands read the same model that apply
    // put in the view.
    return m_choice.perFile ? static_cast<const ListSource &>(m_tableSource) : m_resultsSource;
}

void ResultsLayout::clear()
{
    // Both models are emptied, so after Clear List either layout can be chosen without being
    // refused.
    m_results.clear();
    m_table.clear();
}

} // namespace corvane
