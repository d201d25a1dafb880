#include "run/TempNames.h"

#include "core/ErrorReport.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

QString TempNames::defaultDirectory()
{
    return QDir::toNativeSeparators(QDir::tempPath());
}

QString TempNames::directory(const Settings& settings)
{
    const QString value = readFileSetting(settings, fileSettings::tmpDir());
    // A relative folder is one in Kelvane's own folder, like every relative path of Setup.
    return value.isEmpty() ? defaultDirectory() : inOwnFolder(value);
}

QString TempNames::next(const QString& directory)
{
    QString prefix = directory.isEmpty() ? defaultDirectory() : directory;
    if (!prefix.endsWith(QDir::separator()) && !prefix.endsWith(QLatin1Char('/')))
        prefix += QDir::separator();
    if (m_counter == 0) {
        m_series = 0;
        m_counter = firstCounter;
    }
    for (int tried = 0; tried < cycleLength; ++tried) {
        const QString candidate = prefix + QLatin1String("kvtf") + QString::number(m_counter) +
                                  QLatin1String(".tm") + QString::number(m_series);
        if (++m_counter > lastCounter) {
            m_series = (m_series + 1) % seriesCount;
            m_counter = firstCounter;
        }
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    throw FailureError(int(QFileDevice::OpenError),
                       QStringLiteral("every temporary file name is in use in ") +
                           QDir::toNativeSeparators(prefix));
}

QString makeTempName(TempNames& names, const Settings& settings, Dialogs& dialogs)
{
    try {
        return names.next(TempNames::directory(settings));
    } catch (const FailureError& error) {
        showError(dialogs,
                  report::runForm(QStringLiteral("error occurred generating temp names"), error.failure()));
        return QString();
    }
}

} // namespace kelvane
