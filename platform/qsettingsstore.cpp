#include "platform/qsettingsstore.h"

namespace corvane {

namespace {
const QString kGroup = QStringLiteral("Corvane");
QString groupKey(const QString &key) { return kGroup + QLatin1Char('/') + key; }
} // namespace

QSettingsStore::QSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Quillory"),
                                             QStringLiteral("Corvane")))
{
}

QSettingsStore::QSettingsStore(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QString QSettingsStore::read(const QString &key, const QString &defaultValue)
{
    const QVariant value = m_settings->value(groupKey(key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void QSettingsStore::write(const QString &key, const QString &value)
{
    m_settings->setValue(groupKey(key), value);
    m_settings->sync();
}

QString QSettingsStore::fileName() const { return m_settings->fileName(); }

} // namespace corvane
