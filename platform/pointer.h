#pragma once
// The window-pointer seam: 0 default arrow, 11 busy (hourglass), 99 the hand cursor.

namespace corvane {

enum PointerValue : int { PointerDefault = 0, PointerBusy = 11, PointerHand = 99 };

class WindowPointer
{
public:
    virtual ~WindowPointer() = default;
    virtual int value() const = 0;
    virtual void set(int value) = 0;
    bool isBusy() const { return value() == PointerBusy; }
};

// Headless pointer: remembers the value only.
class PlainWindowPointer : public WindowPointer
{
public:
    int value() const override { return m_value; }
    void set(int value) override { m_value = value; }

private:
    int m_value = PointerDefault;
};

} // namespace corvane
