#include "platform/eventpump.h"

#include <QCoreApplication>
#include <time.h>

namespace corvane {

// Fine for a 15 ms throttle, and cheap enough for a yield per cell of a million-row save.
std::int64_t coarseNowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void QtEventPump::yield()
{
    if (m_throttleMs > 0 && m_lastMs >= 0 && coarseNowMs() - m_lastMs < m_throttleMs)
        return;
    QCoreApplication::processEvents();
    m_lastMs = coarseNowMs();
}

} // namespace corvane
