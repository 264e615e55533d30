#pragma once
// The user's direct work on the file list, without widgets: removing the selected entry and
// reordering entries by dragging them inside the list. The window feeds mouse and key events
// in; these pieces decide what happens to the list.
#include "engine/textlistmodel.h"

#include <QPersistentModelIndex>

namespace corvane {

// Double-click and the Delete key (whatever the modifiers) remove the selected entry, unless
// the window is busy or the list is empty. `selectedRow` is 1-based, 0 when none is selected;
// then nothing is removed. Returns true when an entry was removed.
bool RemoveSelectedEntry(TextListModel &list, bool busy, int selectedRow);

// Only the Delete key removes (key code 46 there, Qt::Key_Delete here).
bool isRemovalKey(int qtKey);

// Reordering by dragging: the press arms, a click on an entry picks it, every move over
// another entry exchanges the two texts so the dragged path follows the mouse, the release
// disarms. The dragged entry is tracked as a reference that follows removals of other entries
// and is dropped when its own entry is removed or the list cleared.
class ListReorder
{
public:
    // Screen rows that scroll the list while dragging: above kScrollUpBelow the entry above the
    // target is brought into view, from kScrollDownFrom on the entry below it.
    static constexpr int kScrollUpBelow = 305;
    static constexpr int kScrollDownFrom = 365;

    struct Move
    {
        bool exchanged = false;
        int select = 0;   // 1-based entry to select, 0 for none
        int scrollTo = 0; // 1-based entry to scroll into view, 0 for none
    };

    explicit ListReorder(TextListModel &list) : m_list(list) {}

    void mouseDown() { m_dragArmed = true; }
    // A click on an entry picks it as the dragged entry (1-based; 0 picks none).
    void itemClick(int row);
    // `targetRow` is the entry under the mouse (1-based, 0 for none); `screenY` the pointer's
    // vertical position on the screen.
    Move mouseMove(int targetRow, int screenY);
    void mouseUp() { m_dragArmed = false; }

    bool dragArmed() const { return m_dragArmed; }
    int draggedItem() const; // 1-based, 0 when none or gone

private:
    TextListModel &m_list;
    bool m_dragArmed = false;
    QPersistentModelIndex m_dragged;
};

} // namespace corvane
