#pragma once
// corvane-bench: each mode lives in its own file and registers itself here.
#include <QStringList>
#include <functional>

namespace corvane::bench {

using Mode = std::function<int(const QStringList &args)>;

// Registers a mode; call from a static initializer: `static const bool r = registerMode(...)`.
// A mode that shows or paints nothing runs without the GUI application, so a timed process
// pays for no window system it does not use.
bool registerMode(const QString &name, const QString &usage, Mode mode, bool needsGui = true);

bool modeNeedsGui(const QString &name);
// Runs the mode that args[0] names with the rest of args; prints the usage when there is none.
int runMode(QStringList args);

// Peak resident memory of this process so far, in MiB.
double peakRssMiB();

// Processor time the calling thread has used so far, in ms: on a busy machine it follows the
// work done, where the wall time also counts the waits for a processor.
double processorMs();

} // namespace corvane::bench
