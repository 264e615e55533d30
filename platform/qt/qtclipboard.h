#pragma once
#include "platform/clipboard.h"

namespace corvane {

// The clipboard seam on QGuiApplication::clipboard().
class QtClipboard : public Clipboard
{
public:
    bool clear() override;
    bool setText(const QString &text) override;
};

} // namespace corvane
