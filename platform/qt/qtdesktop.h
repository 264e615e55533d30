#pragma once
#include "platform/desktop.h"

namespace corvane {

// The desktop seam on QDesktopServices and xdg-mime.
class QtDesktop : public Desktop
{
public:
    bool openPath(const QString &path) override;
    bool hasSpreadsheetProgram() override;
};

} // namespace corvane
