#pragma once
#include <QString>

namespace corvane {

// Collapses doubled separators in one left-to-right pass over non-overlapping pairs, so a path
// built from a folder that already ends in a separator comes out clean. A leading run of
// separators becomes exactly one (an absolute path here; Windows keeps two for a network path).
QString FixDoubleBackslashes(const QString &path);

} // namespace corvane
