/*
 * Removes the selected entry and reorders entries by dragging. itemClick records the picked row as
 * a persistent model index. Each armed mouseMove then swaps texts with the target and moves that
 * index onto it. Rows here are 1-based, while the model's indexes are 0-based.
 */
#include "filelist/reorder.h"

namespace corvane {

bool RemoveSelectedEntry(TextListModel &list, bool busy, int selectedRow)
{
    if (busy || list.count() == 0)
        return false;
    if (selectedRow < 1 || selectedRow > list.count())
        return false;
    list.removeAt(selectedRow);
    return true;
}

bool isRemovalKey(int qtKey)
{
    return qtKey == Qt::Key_Delete;
}

void ListReorder::itemClick(int row)
{
    // A row outside 1..count clears the pick, so a later mouseMove does nothing until another
    // entry is clicked.
    m_dragged = row >= 1 && row <= m_list.count() ? QPersistentModelIndex(m_list.index(row - 1))
                                                  : QPersistentModelIndex();
}

int ListReorder::draggedItem() const
{
    return m_dragged.isValid() ? m_dragged.row() + 1 : 0;
}

ListReorder::Move ListReorder::mouseMove(int targetRow, int screenY)
{
    Move move;
    const int dragged = draggedItem();
    if (!m_dragArmed || dragged == 0 || targetRow < 1 || targetRow > m_list.count())
        return move;
    // Equal texts would swap to the same list, so no selection or scroll is reported.
    if (m_list.text(dragged) == m_list.text(targetRow))
        return move;
    m_list.exchange(dragged, targetRow);
    move.exchanged = true;
    move.select = targetRow;
    m_dragged = QPersistentModelIndex(m_list.index(targetRow - 1));
    // Over row 4, screen y 300 scrolls to row 3; y 370 scrolls to row 5 when the list has one.
    if (screenY < kScrollUpBelow && targetRow > 1)
        move.scrollTo = targetRow - 1;
    else if (screenY >= kScrollDownFrom && targetRow + 1 <= m_list.count())
        move.scrollTo = targetRow + 1;
    return move;
}

} // namespace corvane
