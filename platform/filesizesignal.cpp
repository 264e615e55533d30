/*
 * Sets SIGXFSZ to ignored for the whole process.
 */
#include "platform/filesizesignal.h"

#include <csignal>

namespace corvane {

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace corvane
