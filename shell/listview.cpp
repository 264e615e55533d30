#include "shell/listview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace corvane {

namespace {

bool movesTheCurrentRow(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

QString RowDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    return QStyledItemDelegate::displayText(shownText(value.toString()), locale);
}

void RowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(option->text);
    // The end of a row is cut, never its start, whatever the text's direction.
    option->textElideMode = Qt::ElideRight;
}

// The current row of a focused list gets a frame of its own, in the colour that stands out
// on the row's background (selected or not).
void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view || !view->hasFocus() || view->currentIndex() != index)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor mark =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight);
    painter->save();
    painter->setPen(QPen(mark, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

ListView::ListView(QWidget *parent) : QTreeView(parent)
{
    setItemDelegate(new RowDelegate(this));
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    const QModelIndex current = currentIndex();
    if (!current.isValid() || (current == before && !movesTheCurrentRow(event->key())))
        return;
    // Only rows scroll: a user who scrolled right to read the ends of long rows stays there.
    const int across = horizontalScrollBar()->value();
    scrollTo(current);
    horizontalScrollBar()->setValue(across);
}

void ListView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    update();
}

void ListView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    update();
}

bool ListView::event(QEvent *event)
{
    const bool handled = QTreeView::event(event);
    // The frame is the list's own paint (the rows are the viewport's); a skin marks focus itself.
    if (event->type() == QEvent::Paint && hasFocus() && !testAttribute(Qt::WA_StyleSheet))
        paintFocusFrame();
    return handled;
}

void ListView::paintFocusFrame()
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace corvane
