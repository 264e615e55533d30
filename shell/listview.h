#pragma once
// The two lists of the window. A QTreeView with one column whose own scrolling is off (the
// file list's drag-reorder scrolls by its own rule), so keyboard movement scrolls here: the
// current row is always in sight after a key moved it. A focused list shows it: a frame in the
// highlight colour in the plain look (the skin styles its own), and the current row marked.
// Rows are drawn and measured from a bounded prefix (shownText), so a row of many megabytes
// paints as fast as a short one; the model and every output keep the whole text.
#include "engine/shownrow.h"

#include <QStyledItemDelegate>
#include <QTreeView>

namespace corvane {

class RowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The shown prefix, made before the base class looks at the text (it scans the whole of it
    // for line breaks): a cell of many megabytes costs what a short one costs.
    QString displayText(const QVariant &value, const QLocale &locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class ListView : public QTreeView
{
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintFocusFrame();
};

} // namespace corvane
