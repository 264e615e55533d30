#pragma once
#include "platform/settings.h"

#include <QSettings>
#include <memory>

namespace corvane {

// The settings store on QSettings (INI format, per user). Every write is synced at once.
class QSettingsStore : public SettingsStore
{
public:
    QSettingsStore();
    // For tests: a store on one INI file.
    explicit QSettingsStore(const QString &iniPath);
    QString read(const QString &key, const QString &defaultValue) override;
    void write(const QString &key, const QString &value) override;
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace corvane
