#include "platform/eventpump.h"

#include <QCoreApplication>

namespace corvane {

void QtEventPump::yield()
{
    if (m_throttleMs > 0 && m_sinceLast.isValid() && m_sinceLast.elapsed() < m_throttleMs)
        return;
    QCoreApplication::processEvents();
    m_sinceLast.start();
}

} // namespace corvane
