#pragma once
// What the extraction run reads of the file list: the count and the path of entry i.
#include <QString>

namespace corvane {

class PathList
{
public:
    virtual ~PathList() = default;
    virtual int pathCount() const = 0;
    virtual QString pathAt(int i) const = 0; // 1-based; throws StepFailure when i is gone
};

} // namespace corvane
