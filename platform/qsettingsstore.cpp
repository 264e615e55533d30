#include "platform/qsettingsstore.h"

#include "platform/steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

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
// Why a file cannot be written, as the system words it.
QString writeProblem(const QString &path)
{
    const QFileInfo info(path);
    QString target = path;
    if (!info.exists()) {
        const QFileInfo folder(info.absolutePath());
        if (folder.exists() && !folder.isDir())
            return QString::fromLocal8Bit(std::strerror(ENOTDIR));
        target = folder.filePath();
    }
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("the file could not be written");
}

QString thousands(qint64 value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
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
    // Opening a FIFO or a device would block; a folder can never hold the values. The first
    // change says so, since nothing of this session will be kept.
    if (info.exists() && !info.isFile()) {
        m_unusable = info.isDir() ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                  : QStringLiteral("Not a regular file");
        return;
    }
    // Reading a huge file would take seconds and gigabytes, and every keystroke would write it
    // all again: it is left alone, untouched.
    if (info.exists() && info.size() > kLargestFile) {
        m_refusal = QStringLiteral("The settings file %1 holds %2 bytes, more than the %3 it may "
                                   "hold; it is not read, and settings are kept until Corvane "
                                   "closes")
                        .arg(iniPath, thousands(info.size()), thousands(kLargestFile));
        return;
    }
    QDir().mkpath(info.absolutePath());
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

QString QSettingsStore::read(const QString &key, const QString &defaultValue)
{
    if (!m_refusal.isEmpty())
        throw StepFailure(std::exchange(m_refusal, QString()));
    if (!m_settings || m_session.contains(key))
        return m_session.value(key, defaultValue);
    if (!m_settings->contains(groupKey(key)))
        return defaultValue;
    const QVariant value = m_settings->value(groupKey(key));
    const int type = value.typeId();
    if (type == QMetaType::QString || type == QMetaType::QStringList)
        return asText(value);
    // Qt took the text for one of its own types ("@Size(5 6)", "@Invalid()"): the text it is.
    return rawText(key);
}

// The text after "key=" in the section of the file, as a person wrote it.
QString QSettingsStore::rawText(const QString &key) const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString header = QLatin1Char('[') + kGroup + QLatin1Char(']');
    bool inGroup = false;
    QString found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            found = line.mid(equals + 1).trimmed();
    }
    if (found.size() >= 2 && found.startsWith(u'"') && found.endsWith(u'"'))
        found = found.mid(1, found.size() - 2);
    return found;
}

void QSettingsStore::write(const QString &key, const QString &value)
{
    if (!m_settings) {
        m_session.insert(key, value);
        if (!m_unusable.isEmpty())
            reportWriteFailure(m_unusable);
        return;
    }
    if (value.size() > kLargestValue) {
        m_session.insert(key, value);
        reportWriteFailure(QStringLiteral("the value of %1 holds %2 characters, more than the %3 "
                                          "a value may hold")
                               .arg(key, thousands(value.size()), thousands(kLargestValue)));
        return;
    }
    m_session.remove(key);
    m_settings->setValue(groupKey(key), value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        reportWriteFailure(writeProblem(m_fileName));
}

// Once per session: a read-only file would otherwise give a box for every keystroke.
void QSettingsStore::reportWriteFailure(const QString &reason)
{
    if (m_writeFailed)
        return;
    m_writeFailed = true;
    if (m_report)
        m_report(QStringLiteral("The settings could not be saved to %1: %2. Changes are kept "
                                "until Corvane closes.")
                     .arg(m_fileName, reason));
}

QString QSettingsStore::fileName() const
{
    return m_fileName;
}

} // namespace corvane
