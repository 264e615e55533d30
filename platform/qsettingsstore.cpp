#include "platform/qsettingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane {

namespace {
const QString kGroup = QStringLiteral("Corvane");
QString groupKey(const QString &key)
{
    return kGroup + QLatin1Char('/') + key;
}

// QSettings reads "a, b" typed by hand into the file as a list; keep it a text.
QString asText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}
} // namespace

QString QSettingsStore::userIniPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/Quillory/Corvane.ini");
}

QSettingsStore::QSettingsStore()
{
    open(userIniPath());
}

QSettingsStore::QSettingsStore(const QString &iniPath)
{
    open(iniPath);
}

void QSettingsStore::open(const QString &iniPath)
{
    m_fileName = iniPath;
    const QFileInfo info(iniPath);
    // Opening a FIFO or a device would block; a folder can never hold the values.
    if (info.exists() && !info.isFile())
        return;
    QDir().mkpath(info.absolutePath());
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

QString QSettingsStore::read(const QString &key, const QString &defaultValue)
{
    if (!m_settings)
        return m_session.value(key, defaultValue);
    const QVariant value = m_settings->value(groupKey(key));
    if (!value.isValid())
        return defaultValue;
    return asText(value);
}

void QSettingsStore::write(const QString &key, const QString &value)
{
    if (!m_settings) {
        m_session.insert(key, value);
        return;
    }
    m_settings->setValue(groupKey(key), value);
    m_settings->sync();
}

QString QSettingsStore::fileName() const
{
    return m_fileName;
}

} // namespace corvane
