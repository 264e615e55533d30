#pragma once
// The results list's table layout in the window: the "Table Layout..." dialog of the list's
// context menu, its four settings keys, the model the list shows (the line rows or the table's
// rows), and the hint on the Find box while more find texts are in use. Off until the user
// turns it on; a user who never opened the dialog has none of its keys written.
#include "engine/extractionrun.h"
#include "engine/filetablemodel.h"
#include "engine/resultsmodel.h"
#include "output/listsource.h"
#include "output/tablesource.h"
#include "platform/services.h"

#include <QObject>

class QLineEdit;
class QTreeView;

namespace corvane {

inline const QString kTableLayoutKey = QStringLiteral("TableLayout");
inline const QString kMoreFindsKey = QStringLiteral("MoreFindTexts");
inline const QString kTableValueKey = QStringLiteral("TableValue");
inline const QString kTableLineStartKey = QStringLiteral("TableLineStart");

// The stored choices; a missing or odd value means off. Reading writes nothing back.
TableLayoutChoice readTableLayout(SettingsStore &settings);
TableLayout layoutOf(const TableLayoutChoice &choice);

class ResultsLayout : public QObject
{
    Q_OBJECT
public:
    ResultsLayout(Services &services, ExtractionRun &run, ResultsModel &results, QTreeView *view,
                  QLineEdit *findBox, QObject *parent = nullptr);

    // Start-up: the stored layout is shown; nothing is written.
    void restore();
    // The menu item: the dialog, then the choices stored and shown. Turning the layout on or
    // off while the list holds rows is refused: the two kinds of rows never mix.
    void TableLayout_Click(bool byLineNumber);

    bool perFile() const { return m_choice.perFile; }
    const TableLayoutChoice &choice() const { return m_choice; }
    FileTableModel &table() { return m_table; }
    // What the output commands read: the rows the list shows.
    const ListSource &source() const;
    // "Clear List": both kinds of rows go.
    void clear();

private:
    void apply(const TableLayoutChoice &choice);
    void store(const TableLayoutChoice &choice);

    Services &m_services;
    ExtractionRun &m_run;
    ResultsModel &m_results;
    QTreeView *m_view;
    QLineEdit *m_findBox;
    TableLayoutChoice m_choice;
    TableLayout m_layout;
    FileTableModel m_table;
    TableListRows m_rows{m_table};
    ResultsListSource m_resultsSource{m_results};
    FileTableSource m_tableSource{m_table};
    QString m_findTip; // the Find box's own tooltip
};

} // namespace corvane
