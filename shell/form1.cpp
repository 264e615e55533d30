// The window's controls and their layout; the handlers live in form1_handlers.cpp and the
// start-up in form1_load.cpp.
#include "shell/form1.h"

#include "platform/qt/qtprogressbar.h"
#include "shell/appshell.h"
#include "shell/listmenus.h"
#include "shell/listview.h"
#include "shell/tablelayout.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <limits>

namespace corvane {

namespace {

// Shown as the file list's tooltip and also given to it as its accessible description.
const QString kFileListTip =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                   "right and out of window to reveal full names.");
const QString kResultsTip =
    QStringLiteral("Move | line to right and out of window to reveal full names.");

// Bold Arial at the given size; the window uses 9 points, every command button 11.25.
QFont windowFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// A child widget paints its palette's Window colour only with auto-fill on, so both steps are
// needed for the white to show.
void makeWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Names and places a widget in one call and hands back the same pointer, so creating, naming and
// placing fit in one expression.
template <class W> W *place(W *widget, const QString &name, const QRect &at)
{
    widget->setObjectName(name);
    widget->setGeometry(at);
    return widget;
}

// Both lists are set up as flat, read-only, single-selection tables: no expand marks, no editing,
// no dragging out of the view, the whole row drawn as current, and header sections that neither
// stretch nor move. Mouse tracking on the viewport delivers moves with no button held.
QTreeView *makeList(QWidget *parent, const QString &name, const QRect &at, const QString &tip)
{
    auto *list = place(new ListView(parent), name, at);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setDragEnabled(false);
    // The view's own scrolling to the current row would move the file list while an entry is
    // dragged, which scrolls by its own rule; keyboard movement scrolls in ListView instead.
    list->setAutoScroll(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->setToolTip(tip);
    list->viewport()->setMouseTracking(true);
    return list;
}

} // namespace

// The order of the build steps matters: the run exists before buildLists gives it the outcome
// sink, buildLayout needs ListView2 and the menus from buildLists and Text10 from buildOptions,
// and the tab order is set once every control exists.
Form1::Form1(Services &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    // The run reads and sets the options through this window as its OptionControls, and adds
    // results to m_results.
    m_run = std::make_unique<ExtractionRun>(m_services, m_fileList, *this, m_results);
    setFont(windowFont(9));
    makeWhite(this);
    setAttribute(Qt::WA_StyledBackground); // lets a skin paint the window itself
    // At 96 dpi, (8040 + 7) / 15 = 536 and (10515 + 7) / 15 = 701, so the window is 536 by 701
    // pixels.
    setFixedSize(twips(8040), twips(10515));
    setMouseTracking(true);
    buildControls();
    buildLists();
    buildOptions();
    buildLayout();
    wireCommands();
    wireOptions();
    setTabOrder();
    // A settings file that cannot be written is told once, not at every keystroke.
    m_services.settings.setWriteFailureReport([this](const QString &text) {
        m_services.dialogs.messageBox(text, m_services.appTitle, Buttons::Ok, Icon::Warning);
    });
}

Form1::~Form1()
{
    // The store lives outside the window, so the report, which captures this window, is removed
    // before the window is destroyed.
    m_services.settings.setWriteFailureReport(nullptr);
}

// A command button placed on the window in bold 11.25-point Arial, with mouse tracking on and
// auto-default off.
QPushButton *Form1::addButton(const QString &caption, const QRect &at)
{
    auto *button = new QPushButton(caption, this);
    button->setGeometry(at);
    button->setFont(windowFont(11.25));
    button->setMouseTracking(true);
    button->setAutoDefault(false);
    // The window sees each button's events before the button does.
    button->installEventFilter(this);
    return button;
}

void Form1::buildControls()
{
    // Positions are left, top, width and height in twips: full-width buttons span 7800, half-width
    // ones 3840 in two columns starting at 120 and 4080.
    PushButton4 = addButton(QStringLiteral("Help"), twips(120, 120, 7800, 405));
    PushButton6 = addButton(QStringLiteral("Add Text File(s)"), twips(120, 2535, 3840, 405));
    PushButton1 =
        addButton(QStringLiteral("Add All File(s) In Folder"), twips(4080, 2535, 3840, 405));
    PushButton7 = addButton(QStringLiteral("Clear List"), twips(120, 3045, 3840, 405));
    PushButton8 =
        addButton(QStringLiteral("Load Sample/Example Files"), twips(4080, 3045, 3840, 405));
    PushButton3 = addButton(QStringLiteral("Start Extracting"), twips(120, 6430, 7800, 405));
    PushButton2 =
        addButton(QStringLiteral("Save Results As Text File"), twips(120, 9500, 3840, 405));
    PushButton12 =
        addButton(QStringLiteral("Save Results As Excel File"), twips(4080, 9500, 3840, 405));
    PushButton18 =
        addButton(QStringLiteral("Copy Results To Clipboard"), twips(120, 10010, 3840, 405));
    PushButton9 = addButton(QStringLiteral("Clear List"), twips(4080, 10010, 3840, 405));
    // Object names follow the member names, not the build order; they are set here because
    // addButton takes no name.
    const std::pair<QPushButton *, const char *> names[] = {
        {PushButton1, "PushButton1"},  {PushButton2, "PushButton2"}, {PushButton3, "PushButton3"},
        {PushButton4, "PushButton4"},  {PushButton6, "PushButton6"}, {PushButton7, "PushButton7"},
        {PushButton8, "PushButton8"},  {PushButton9, "PushButton9"}, {PushButton12, "PushButton12"},
        {PushButton18, "PushButton18"}};
    for (const auto &[button, name] : names)
        button->setObjectName(QLatin1String(name));

    ProgressBar1 = place(new CaptionProgressBar(this), QStringLiteral("ProgressBar1"),
                         twips(120, 6945, 7800, 405));
}

void Form1::buildLists()
{
    // The file list, shown over m_fileList.
    ListView1 =
        makeList(this, QStringLiteral("ListView1"), twips(120, 630, 7800, 1815), kFileListTip);
    ListView1->setModel(&m_fileList);
    // Drops arrive on the viewport, so the viewport accepts them and the window filters its
    // events; the view itself is filtered too, for the events that reach it rather than its
    // viewport.
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);
    // pressed fires on a mouse press over an item, before the button is released.
    connect(ListView1, &QAbstractItemView::pressed, this, [this] { ListView1_ItemClick(); });

    ListView2 =
        makeList(this, QStringLiteral("ListView2"), twips(120, 7470, 7800, 1935), kResultsTip);
    ListView2->setModel(&m_results);
    ListView2->viewport()->installEventFilter(this);

    // The run records each entry's outcome in m_outcomes, which the descriptions read back by
    // entry number.
    m_run->setOutcomeSink(&m_outcomes);
    // A screen reader hears what the hints and the tooltips of the entries show.
    m_fileList.setDescriptions([this](int entry) { return m_outcomes.outcome(entry).text(); });
    ListView1->setAccessibleDescription(kFileListTip);
    ListView2->setAccessibleDescription(kResultsTip);
    // ListMenus takes both views and the models behind them, so it is built only once both lists
    // exist.
    m_menus = std::make_unique<ListMenus>(m_services, ListView1, m_fileList, m_outcomes, ListView2,
                                          m_results);
}

void Form1::buildLayout()
{
    // Needs the run, ListView2 and Text10, so it runs after buildLists and buildOptions.
    m_layout = std::make_unique<ResultsLayout>(m_services, *m_run, m_results, ListView2, Text10);
    // Table Layout joins the results list's menu; the handler is told whether the search is by
    // line number.
    QAction *table = m_menus->resultsMenu()->addAction(QStringLiteral("&Table Layout..."));
    table->setObjectName(QStringLiteral("TableLayoutAction"));
    connect(table, &QAction::triggered, this,
            [this] { m_layout->TableLayout_Click(Option2->isChecked()); });
}

void Form1::buildOptions()
{
    // Each frame is a white group box whose mouse moves the window tracks and whose events it
    // filters, as with the buttons.
    auto frame = [this](const QString &name, const QString &caption, const QRect &at) {
        auto *box = place(new QGroupBox(caption, this), name, at);
        makeWhite(box);
        box->setMouseTracking(true);
        box->installEventFilter(this);
        return box;
    };
    Frame7 = frame(QStringLiteral("Frame7"), QStringLiteral("Find What Option"),
                   twips(120, 3510, 7800, 1245));
    Frame3 =
        frame(QStringLiteral("Frame3"), QStringLiteral("Extract this # of lines above 'Find What'"),
              twips(120, 4800, 3840, 765));
    Frame4 =
        frame(QStringLiteral("Frame4"), QStringLiteral("Extract this # of lines below 'Find What'"),
              twips(4080, 4800, 3840, 765));
    Frame8 = frame(QStringLiteral("Frame8"), QStringLiteral("Include Option"),
                   twips(120, 5625, 7800, 690));

    Option1 = place(new QRadioButton(QStringLiteral("Find by text:"), Frame7),
                    QStringLiteral("Option1"), twips(240, 300, 2535, 225));
    // Searching by text is the choice the window starts with.
    Option1->setChecked(true);
    // The first argument is the starting text, so each box shows its own name until something sets
    // it.
    Text10 = place(new QLineEdit(QStringLiteral("Text10"), Frame7), QStringLiteral("Text10"),
                   twips(2760, 265, 4815, 345));
    Option2 = place(new QRadioButton(QStringLiteral("Find by line number:"), Frame7),
                    QStringLiteral("Option2"), twips(240, 750, 2535, 225));
    Text3 = place(new QLineEdit(QStringLiteral("Text3"), Frame7), QStringLiteral("Text3"),
                  twips(2760, 715, 4815, 345));
    Text1 = place(new QLineEdit(QStringLiteral("Text1"), Frame3), QStringLiteral("Text1"),
                  twips(240, 270, 3375, 345));
    Text2 = place(new QLineEdit(QStringLiteral("Text2"), Frame4), QStringLiteral("Text2"),
                  twips(240, 270, 3375, 345));
    // Inside a frame a box is read as the frame's caption, so both would be "Find What Option";
    // each is named after its option.
    Text10->setAccessibleName(Option1->text());
    Text3->setAccessibleName(Option2->text());
    Check1 = place(new QCheckBox(QStringLiteral("Include 'Find What' in results"), Frame8),
                   QStringLiteral("Check1"), twips(240, 300, 2895, 225));
    // Buttons fill their background in the button colour; these three sit on the white frame.
    for (QWidget *control : std::initializer_list<QWidget *>{Option1, Option2, Check1}) {
        // The Window role makes these controls fill with the white Window colour that makeWhite
        // sets, not the button colour.
        control->setBackgroundRole(QPalette::Window);
        makeWhite(control);
    }
    // The boxes hold whatever was stored; a length limit would cut a stored text and write the
    // cut text back at the next start.
    for (QLineEdit *box : {Text10, Text3, Text1, Text2})
        box->setMaxLength(std::numeric_limits<int>::max());
}

// Tab moves through this chain in order, from the progress bar to Text2, with Option2 ahead of
// Option1 and Text3 ahead of Text10.
void Form1::setTabOrder()
{
    QWidget *const order[] = {ProgressBar1, PushButton6, PushButton1,  PushButton3, PushButton4,
                              PushButton7,  PushButton8, ListView1,    ListView2,   PushButton2,
                              PushButton12, PushButton9, PushButton18, Option2,     Option1,
                              Text3,        Text10,      Check1,       Text1,       Text2};
    // Each call links one widget to the next, so the 20 widgets need 19 calls; i + 1 < size stops
    // at the last pair.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// These accessors let the run and the sample command read the controls without touching the
// widgets.
bool Form1::option1() const
{
    return Option1->isChecked();
}
bool Form1::option2() const
{
    return Option2->isChecked();
}
QString Form1::text10() const
{
    return Text10->text();
}
QString Form1::text3() const
{
    return Text3->text();
}
QString Form1::text1() const
{
    return Text1->text();
}
QString Form1::text2() const
{
    return Text2->text();
}
int Form1::check1() const
{
    // Unchecked, greyed and checked are 0, 2 and 1, as the stored value counts them.
    switch (Check1->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}
// setText emits textChanged just as typing does, so whatever listens for changes to the box runs
// here too.
void Form1::setText1(const QString &text)
{
    Text1->setText(text);
}
void Form1::setText2(const QString &text)
{
    Text2->setText(text);
}
void Form1::setText10(const QString &text)
{
    Text10->setText(text);
}

} // namespace corvane
