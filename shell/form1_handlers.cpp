// The window's handlers: commands handed off to their owners, the option controls stored at
// every change, the file list's removal and reordering, the pointer rules, closing.
#include "filelist/commands.h"
#include "output/commands.h"
#include "platform/numeric.h"
#include "platform/qt/cursorfile.h"
#include "shell/appshell.h"
#include "shell/form1.h"

#include "shell/listmenus.h"
#include "shell/samples.h"
#include "shell/tablelayout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QTreeView>

namespace corvane {

namespace {
QString here(const char *procedure)
{
    return formLocation(QLatin1String(procedure));
}

// Return (or Enter) on a focused command button presses it, as Space does. No button becomes
// the window's default: Return elsewhere does nothing, as before.
bool pressesFocusedButton(QObject *watched, const QKeyEvent *key)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!key->isAutoRepeat()) // holding the key down presses once
        button->click();
    return true;
}
} // namespace

void Form1::wireCommands()
{
    auto on = [this](QPushButton *button, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this, std::move(handler));
    };
    on(PushButton1, [this] { corvane::PushButton1_Click(m_services, m_fileList, &m_scanStop); });
    on(PushButton2, [this] { corvane::PushButton2_Click(m_services, m_layout->source()); });
    on(PushButton3, [this] { m_run->PushButton3_Click(); });
    on(PushButton4, [this] { PushButton4_Click(); });
    on(PushButton6, [this] { corvane::PushButton6_Click(m_services, m_fileList); });
    on(PushButton7, [this] { PushButton7_Click(); });
    on(PushButton8, [this] { corvane::PushButton8_Click(m_services, m_fileList, *this); });
    on(PushButton9, [this] { PushButton9_Click(); });
    on(PushButton12, [this] { corvane::PushButton12_Click(m_services, m_layout->source()); });
    on(PushButton18, [this] {
        corvane::PushButton18_Click(m_services, m_layout->source(),
                                    m_layout->perFile() ? ClipboardForm::Table
                                                        : ClipboardForm::Aligned);
    });
}

void Form1::PushButton4_Click()
{
    StepRunner steps(m_services.dialogs, here("PushButton4_Click"));
    steps.step(100, [this] { m_services.message(helpText()); });
}

void Form1::PushButton7_Click()
{
    StepRunner steps(m_services.dialogs, here("PushButton7_Click"));
    bool busy = false;
    steps.step(100, [&] { busy = m_services.pointer.isBusy(); });
    if (!busy)
        steps.step(100, [this] { m_fileList.clear(); });
}

void Form1::PushButton9_Click()
{
    StepRunner steps(m_services.dialogs, here("PushButton9_Click"));
    steps.step(100, [this] { m_layout->clear(); });
}

// The option controls: every change is stored at once, also changes made by the program.
void Form1::wireOptions()
{
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Text10, &QLineEdit::textChanged, this, [this] { Text10_Change(); });
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    // A greyed box (a stored 2) takes the user's click to checked and never greys again.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1->setTristate(false); });
    connect(Option1, &QRadioButton::toggled, this, [this](bool set) {
        if (set)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool set) {
        if (set)
            Option2_Click();
    });
}

void Form1::Text1_Change()
{
    m_services.settings.write(QStringLiteral("Text1"), Text1->text());
}
void Form1::Text2_Change()
{
    m_services.settings.write(QStringLiteral("Text2"), Text2->text());
}
void Form1::Text3_Change()
{
    m_services.settings.write(QStringLiteral("Text3"), Text3->text());
}
void Form1::Text10_Change()
{
    m_services.settings.write(QStringLiteral("Text10"), Text10->text());
}
void Form1::Check1_Click()
{
    m_services.settings.write(QStringLiteral("Check1"), QString::number(check1()));
}
void Form1::Option1_Click()
{
    storeOptionButtons();
}
void Form1::Option2_Click()
{
    storeOptionButtons();
}
void Form1::storeOptionButtons()
{
    m_services.settings.write(QStringLiteral("Option1"), booleanText(Option1->isChecked()));
    m_services.settings.write(QStringLiteral("Option2"), booleanText(Option2->isChecked()));
}

// The file list: removal, and reordering by dragging an entry over its neighbours.
int Form1::selectedFileRow() const
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void Form1::ListView1_DblClick()
{
    RemoveSelectedEntry(m_fileList, m_services.pointer.isBusy(), selectedFileRow());
}

void Form1::ListView1_KeyDown(int key)
{
    if (isRemovalKey(key))
        RemoveSelectedEntry(m_fileList, m_services.pointer.isBusy(), selectedFileRow());
}

void Form1::ListView1_MouseDown()
{
    m_reorder.mouseDown();
}

void Form1::ListView1_ItemClick()
{
    ListView1->viewport()->setCursor(dragCursor());
    m_reorder.itemClick(selectedFileRow());
}

void Form1::ListView1_MouseMove(const QPoint &pos, int screenY)
{
    BackgroundHover(m_services.pointer);
    if (!m_reorder.dragArmed())
        return;
    const QModelIndex target = ListView1->indexAt(pos);
    const ListReorder::Move move =
        m_reorder.mouseMove(target.isValid() ? target.row() + 1 : 0, screenY);
    if (move.select)
        ListView1->setCurrentIndex(m_fileList.index(move.select - 1));
    if (move.scrollTo)
        ListView1->scrollTo(m_fileList.index(move.scrollTo - 1));
}

void Form1::ListView1_MouseUp()
{
    m_reorder.mouseUp();
    ListView1->viewport()->setCursor(Qt::ArrowCursor);
}

// The pointer shown while an entry is dragged; a missing or unreadable "drag.ico" gives the
// platform's move pointer instead, since the list's handlers have no report of their own.
QCursor Form1::dragCursor()
{
    if (!m_drag) {
        try {
            m_drag = toCursor(readCursorFile(m_services.programDir + QStringLiteral("/drag.ico")));
        } catch (const StepFailure &) {
            m_drag = QCursor(Qt::DragMoveCursor);
        }
    }
    return *m_drag;
}

bool Form1::listView1Event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ListView1_MouseDown();
        return false; // the list selects the entry, then reports the click on it
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A move with no button held comes after a release the list never saw (a context menu
        // or another window took it): it is that release, so the drag ends before any exchange.
        if (mouse->buttons() == Qt::NoButton && m_reorder.dragArmed())
            ListView1_MouseUp();
        ListView1_MouseMove(mouse->position().toPoint(), qRound(mouse->globalPosition().y()));
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu: // the menu opens on the press and takes the release
        ListView1_MouseUp();
        return false;
    case QEvent::MouseButtonDblClick:
        ListView1_DblClick();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData() && ListView1_OLEDragOver(*drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop that names no file here is refused, so the source does not take it as done.
        if (!drop->mimeData() || !ListView1_OLEDragOver(*drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        ListView1_OLEDragDrop(m_services, m_fileList, *drop->mimeData());
        return true;
    }
    default:
        return false;
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // The list's hint shows over its rows too, not only over its empty part.
    if (event->type() == QEvent::ToolTip &&
        (watched == ListView1->viewport() || watched == ListView2->viewport())) {
        auto *help = static_cast<QHelpEvent *>(event);
        auto *list = static_cast<QWidget *>(watched)->parentWidget();
        QString tip = list->toolTip();
        if (list == ListView1) // an entry adds how its file went in the last run
            tip = m_menus->fileEntryTip(tip, ListView1->indexAt(help->pos()).row() + 1);
        QToolTip::showText(help->globalPos(), tip, list);
        return true;
    }
    if (watched == ListView1->viewport())
        return listView1Event(event);
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        ListView1_KeyDown(key);
        return isRemovalKey(key);
    }
    if (event->type() == QEvent::KeyPress)
        return pressesFocusedButton(watched, static_cast<QKeyEvent *>(event));
    if (event->type() != QEvent::MouseMove)
        return false;
    if (watched == ListView2->viewport()) {
        BackgroundHover(m_services.pointer); // ListView2_MouseMove
    } else if (qobject_cast<QPushButton *>(watched)) {
        ButtonHover(m_services.pointer);
    } else if (auto *frame = qobject_cast<QGroupBox *>(watched)) {
        // Only the frame itself: a move over a control inside it is that control's business.
        if (!frame->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            BackgroundHover(m_services.pointer);
    }
    return false;
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    // Form_MouseMove: moves that reach the window from a control inside it are not its own.
    if (!childAt(event->position().toPoint()))
        BackgroundHover(m_services.pointer);
    QWidget::mouseMoveEvent(event);
}

void Form1::Form_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return;
    m_run->requestStop();
    m_scanStop.request();
}

// Keys the focused control leaves alone (Escape in a list, a button or a text box) end here.
void Form1::keyPressEvent(QKeyEvent *event)
{
    Form_KeyDown(event->key());
    QWidget::keyPressEvent(event);
}

// Qt leaves the option button that is not set out of the Tab order (it keeps only the set one
// of an exclusive pair); here both are stops, as the tab order lists them. The arrow keys still
// move between them as Qt has them do.
bool Form1::isTabStop(QWidget *widget) const
{
    const bool optionButton = widget == Option1 || widget == Option2;
    return widget->window() == this && widget->isVisibleTo(this) && widget->isEnabled() &&
           !widget->focusProxy() && (optionButton || (widget->focusPolicy() & Qt::TabFocus));
}

bool Form1::focusNextPrevChild(bool next)
{
    QWidget *from = focusWidget();
    if (!from)
        return QWidget::focusNextPrevChild(next);
    QWidget *at = from;
    do {
        at = next ? at->nextInFocusChain() : at->previousInFocusChain();
        if (isTabStop(at)) {
            at->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (at != from);
    return false;
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (m_closeAction)
        m_closeAction();
    QWidget::closeEvent(event);
}

} // namespace corvane
