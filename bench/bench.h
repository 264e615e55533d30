#pragma once
// corvane-bench: each mode lives in its own file and registers itself here.
#include <QStringList>
#include <functional>

namespace corvane::bench {

using Mode = std::function<int(const QStringList &args)>;

// Registers a mode; call from a static initializer: `static const bool r = registerMode(...)`.
bool registerMode(const QString &name, const QString &usage, Mode mode);

// Peak resident memory of this process so far, in MiB.
double peakRssMiB();

} // namespace corvane::bench
