#pragma once
#include "platform/pointer.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace corvane {

// The window-pointer seam on a real window: 0 the default pointer, 11 the wait cursor and 99 the
// hand cursor (the arrow until one is given) over the whole window, also over controls that
// have a pointer of their own, and over those that set one while it shows.
class QtWindowPointer : public WindowPointer
{
public:
    QtWindowPointer();
    ~QtWindowPointer() override;
    void setWindow(QWidget *window);
    void setHandCursor(const QCursor &hand);

    int value() const override { return m_value; }
    void set(int value) override;

private:
    class CursorGuard;

    void show();
    void cover(const QCursor &cursor);
    void uncover();

    QPointer<QWidget> m_window;
    int m_value = PointerDefault;
    int m_covered = PointerDefault; // the value whose pointer covers the controls, if any
    std::optional<QCursor> m_hand;
    CursorGuard *m_guard;
};

} // namespace corvane
