#pragma once
#include "platform/settings.h"

#include <QMap>
#include <QSettings>
#include <memory>

namespace corvane {

// The settings store on QSettings (INI format, per user). Every write is synced at once.
// A settings file that is empty, garbage or unreadable reads as "nothing stored", so every
// reader gets its default; a path that is not a regular file (a folder, a FIFO that would
// block the start) is never opened and the values of this session live in memory only.
class QSettingsStore : public SettingsStore
{
public:
    QSettingsStore();
    // For tests: a store on one INI file.
    explicit QSettingsStore(const QString &iniPath);
    QString read(const QString &key, const QString &defaultValue) override;
    void write(const QString &key, const QString &value) override;
    QString fileName() const;
    // False when the file could not be used and values are kept for this session only.
    bool isPersistent() const { return m_settings != nullptr; }

    // The per-user INI file: <config>/Quillory/Corvane.ini.
    static QString userIniPath();

private:
    void open(const QString &iniPath);

    std::unique_ptr<QSettings> m_settings;
    QString m_fileName;
    QMap<QString, QString> m_session; // used only when the file cannot be
};

} // namespace corvane
