#pragma once
// The clipboard seam. Each call is one attempt; false means the attempt failed.
#include <QString>

namespace corvane {

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual bool clear() = 0;
    virtual bool setText(const QString &text) = 0;
};

} // namespace corvane
