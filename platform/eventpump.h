#pragma once
// The event-pump seam: long loops "yield" so the window keeps handling its events.
#include <cstdint>
#include <functional>

namespace corvane {

// The coarse monotonic clock in milliseconds: a few nanoseconds a call, ticking every few
// milliseconds; for loops that look at the time between small pieces of work.
std::int64_t coarseNowMs();

class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void yield() = 0;
    // Lets the window handle its events in the middle of a step that reads or waits long, so a
    // stop request (Escape) gets through. Not one of the yields a command shows in its order;
    // none by default.
    virtual void yieldWhileWaiting() {}
};

// Lets the window process its pending events. Calls closer together than the throttle
// are skipped, so a loop over a million rows stays fast; a throttle of 0 makes every call real.
class QtEventPump : public EventPump
{
public:
    explicit QtEventPump(int throttleMs = 15) : m_throttleMs(throttleMs) {}
    void setThrottle(int ms) { m_throttleMs = ms; }
    void yield() override;
    void yieldWhileWaiting() override { yield(); }

private:
    int m_throttleMs;
    std::int64_t m_lastMs = -1; // on the coarse monotonic clock; -1 before the first real yield
};

// For headless use and tests: counts yields and runs an optional hook at each one.
class CountingEventPump : public EventPump
{
public:
    std::function<void()> onYield;
    long long count = 0;
    void yield() override
    {
        ++count;
        if (onYield)
            onYield();
    }
    std::function<void()> onWait; // at each yieldWhileWaiting, which `count` leaves out
    void yieldWhileWaiting() override
    {
        if (onWait)
            onWait();
    }
};

} // namespace corvane
