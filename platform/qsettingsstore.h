#pragma once
#include "platform/settings.h"

#include <QMap>
#include <QSettings>
#include <functional>
#include <memory>

namespace corvane {

// The settings store on QSettings (INI format, per user). Every write is synced at once.
// A settings file that is empty, garbage or unreadable reads as "nothing stored", so every
// reader gets its default; a path that is not a regular file (a folder, a FIFO that would
// block the start) is never opened and the values of this session live in memory only. So is a
// file beyond kLargestFile: it is never read nor rewritten, and the first read says so once (a
// StepFailure, reported by the step that reads). Every value is read as the text it is, also
// one written by hand in Qt's own "@Type(...)" form. The first write that cannot reach the file
// is told once through the write-failure report; the value still holds for the session.
class QSettingsStore : public SettingsStore
{
public:
    QSettingsStore();
    // For tests: a store on one INI file.
    explicit QSettingsStore(const QString &iniPath);
    QString read(const QString &key, const QString &defaultValue) override;
    void write(const QString &key, const QString &value) override;
    void setWriteFailureReport(std::function<void(const QString &)> report) override
    {
        m_report = std::move(report);
    }

    // Far more than the few options and the sample list ever take. A longer value is kept for
    // the session only (told once, as a failed write), so the file never outgrows its limit.
    static constexpr qint64 kLargestFile = 1024 * 1024;
    static constexpr qsizetype kLargestValue = 256 * 1024;
    QString fileName() const;
    // False when the file could not be used and values are kept for this session only.
    bool isPersistent() const { return m_settings != nullptr; }

    // The per-user INI file: <config>/Quillory/Corvane.ini.
    static QString userIniPath();

private:
    void open(const QString &iniPath);
    QString rawText(const QString &key) const;
    void reportWriteFailure(const QString &reason);

    std::unique_ptr<QSettings> m_settings;
    QString m_fileName;
    QMap<QString, QString> m_session; // when the file cannot be used, or a value is too long
    QString m_refusal;                // why the file was not read; told by the first read
    QString m_unusable;               // why the path can hold no settings; told by the first write
    std::function<void(const QString &)> m_report;
    bool m_writeFailed = false;
};

} // namespace corvane
