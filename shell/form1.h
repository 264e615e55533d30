#pragma once
// The main window. Handlers are a few lines that hand off to the engine, the lists and the
// commands; everything they need arrives through Services, so tests build the window on fakes.
#include "engine/extractionrun.h"
#include "engine/resultsmodel.h"
#include "filelist/entryoutcomes.h"
#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "filelist/reorder.h"
#include "platform/services.h"
#include "platform/steps.h"

#include <QCursor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace corvane {

class CaptionProgressBar;
class ListMenus;
class ResultsLayout;

class Form1 : public QWidget, public OptionControls
{
    Q_OBJECT
public:
    explicit Form1(Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up: skin, pointers, sample list, caption, columns, the options restored. Runs once,
    // before the window is first shown; a failing step is reported and the next one runs.
    void Form_Load();

    // What closing the window does; the program sets "end the process at once".
    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }

    FileListModel &fileList() { return m_fileList; }
    ResultsModel &results() { return m_results; }
    EntryOutcomes &outcomes() { return m_outcomes; }
    ListMenus &menus() { return *m_menus; }
    ResultsLayout &layout() { return *m_layout; }
    ExtractionRun &run() { return *m_run; }
    const std::optional<QCursor> &handCursor() const { return m_hand; }
    const ListReorder &reorder() const { return m_reorder; }

    // OptionControls: the run and the sample command read and set the controls themselves.
    bool option1() const override;
    bool option2() const override;
    QString text10() const override;
    QString text3() const override;
    QString text1() const override;
    QString text2() const override;
    int check1() const override;
    void setText1(const QString &text) override;
    void setText2(const QString &text) override;
    void setText10(const QString &text) override;

    // The handlers of this window that are not plain hand-offs.
    void PushButton4_Click(); // Help
    void PushButton7_Click(); // Clear List (files)
    void PushButton9_Click(); // Clear List (results)
    void ListView1_DblClick();
    void ListView1_KeyDown(int key);
    void ListView1_MouseDown();
    void ListView1_ItemClick();
    void ListView1_MouseMove(const QPoint &pos, int screenY);
    void ListView1_MouseUp();
    // Escape stops the run after the file in hand and the folder scan at its next folder.
    void Form_KeyDown(int key);

    // The controls, named as the layout names them.
    QPushButton *PushButton1 = nullptr;  // Add All File(s) In Folder
    QPushButton *PushButton2 = nullptr;  // Save Results As Text File
    QPushButton *PushButton3 = nullptr;  // Start Extracting
    QPushButton *PushButton4 = nullptr;  // Help
    QPushButton *PushButton6 = nullptr;  // Add Text File(s)
    QPushButton *PushButton7 = nullptr;  // Clear List (files)
    QPushButton *PushButton8 = nullptr;  // Load Sample/Example Files
    QPushButton *PushButton9 = nullptr;  // Clear List (results)
    QPushButton *PushButton12 = nullptr; // Save Results As Excel File
    QPushButton *PushButton18 = nullptr; // Copy Results To Clipboard
    QGroupBox *Frame7 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame8 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QLineEdit *Text10 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QTreeView *ListView1 = nullptr;
    QTreeView *ListView2 = nullptr;
    CaptionProgressBar *ProgressBar1 = nullptr;

signals:
    void handCursorLoaded(const QCursor &hand);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildLists();
    void buildOptions();
    void buildLayout();
    void wireCommands();
    void wireOptions();
    void setTabOrder();
    QPushButton *addButton(const QString &caption, const QRect &at);

    void restoreOptions(StepRunner &steps);
    void recordSamplesIfNone();
    void setOption(QRadioButton *button, bool value);
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Text10_Change();
    void Check1_Click();
    void Option1_Click();
    void Option2_Click();
    void storeOptionButtons();

    bool isTabStop(QWidget *widget) const;
    int selectedFileRow() const;
    bool listView1Event(QEvent *event);
    QCursor dragCursor();

    Services &m_services;
    FileListModel m_fileList;
    ResultsModel m_results;
    EntryOutcomes m_outcomes{m_fileList};
    std::unique_ptr<ExtractionRun> m_run;
    std::unique_ptr<ListMenus> m_menus;
    std::unique_ptr<ResultsLayout> m_layout;
    ListReorder m_reorder{m_fileList};
    ScanStop m_scanStop;
    std::optional<QCursor> m_hand;
    std::optional<QCursor> m_drag;
    std::function<void()> m_closeAction;
};

} // namespace corvane
