#pragma once
// The settings store: texts under organisation "Quillory", application "Corvane",
// group "Corvane". Every write reaches the disk at once.
#include <QString>
#include <functional>

namespace corvane {

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The stored text, or the default when the key was never written.
    virtual QString read(const QString &key, const QString &defaultValue) = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    // Where a store that can fail tells of the first write it could not keep; the text names
    // the file and the reason.
    virtual void setWriteFailureReport(std::function<void(const QString &)> report)
    {
        Q_UNUSED(report);
    }
};

} // namespace corvane
