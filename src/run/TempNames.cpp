/*
 * Hands out temporary file names by counting through kvtf101.tm0 to kvtf999.tm9, claiming each
 * free name with a lock file created beside it. Held names are tracked in a set; release and the
 * destructor remove their claims, keep drops names with their claims left in place, and adopt
 * takes such names back. makeTempName wraps next for callers that report a failure and go on with
 * an empty name.
 */
#include "run/TempNames.h"

#include "core/ErrorReport.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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

// Only the claims are removed: the temporary files themselves are left to whoever wrote them.
TempNames::~TempNames()
{
    for (const QString& name : std::as_const(m_held))
        QFile::remove(claimName(name));
}

// The claim is the name's file name with a dot before it and ".lock" after, in the same folder:
// /tmp/kvtf101.tm0 gives /tmp/.kvtf101.tm0.lock.
QString TempNames::claimName(const QString& name)
{
    const QFileInfo info(name);
    return name.left(name.size() - info.fileName().size()) + QLatin1Char('.') + info.fileName() +
           QLatin1String(".lock");
}

namespace {

// Whether anything is at the name, a link to nothing included.
bool inUse(const QString& name)
{
    const QFileInfo info(name);
    // exists() is false for a link whose target is missing, hence the isSymLink check as well.
    return info.exists() || info.isSymLink();
}

// Creates the claim file new; false when it is there already. Any other failure ends the search.
bool claim(const QString& name)
{
    const QString claimFile = TempNames::claimName(name);
#ifdef Q_OS_UNIX
    // O_CREAT with O_EXCL creates and checks in one step, so of two processes racing for a name
    // only one gets it. The file is closed at once, because only its presence counts.
    const int descriptor = ::open(QFile::encodeName(claimFile).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw FailureError(int(QFileDevice::OpenError),
                       qt_error_string(errno) + QStringLiteral(": ") + QDir::toNativeSeparators(claimFile));
#else
    if (inUse(claimFile))
        return false;
    QFile file(claimFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    if (inUse(claimFile))
        return false;
    throw FailureError(int(file.error()), file.errorString() + QStringLiteral(": ") + claimFile);
#endif
}

} // namespace

QString TempNames::next(const QString& directory)
{
    QString prefix = directory.isEmpty() ? defaultDirectory() : directory;
    if (!prefix.endsWith(QDir::separator()) && !prefix.endsWith(QLatin1Char('/')))
        prefix += QDir::separator();
    // A zero counter marks the first call, so the names start at kvtf101 in series 0.
    if (m_counter == 0) {
        m_series = 0;
        m_counter = firstCounter;
    }
    for (int tried = 0; tried < cycleLength; ++tried) {
        const QString candidate = prefix + QLatin1String("kvtf") + QString::number(m_counter) +
                                  QLatin1String(".tm") + QString::number(m_series);
        // The counter moves on before the candidate is checked, so a rejected name is not tried
        // again within the cycle. After 999 it wraps to 101 in the next series, and after series 9
        // back to series 0, giving 8990 names in all.
        if (++m_counter > lastCounter) {
            m_series = (m_series + 1) % seriesCount;
            m_counter = firstCounter;
        }
        if (inUse(candidate) || !claim(candidate))
            continue;
        // A program that makes its names without claims may have taken it meanwhile.
        if (inUse(candidate)) {
            QFile::remove(claimName(candidate));
            continue;
        }
        m_held.insert(candidate);
        return candidate;
    }
    throw FailureError(int(QFileDevice::OpenError),
                       QStringLiteral("every temporary file name is in use in ") +
                           QDir::toNativeSeparators(prefix));
}

void TempNames::release(const QString& name)
{
    if (!name.isEmpty() && m_held.remove(name))
        QFile::remove(claimName(name));
}

void TempNames::release(const QStringList& names)
{
    for (const QString& name : names)
        release(name);
}

void TempNames::keep(const QStringList& names)
{
    for (const QString& name : names)
        m_held.remove(name);
}

void TempNames::adopt(const QStringList& names)
{
    for (const QString& name : names) {
        if (name.isEmpty() || m_held.contains(name))
            continue;
        try {
            claim(name);
        } catch (const FailureError&) {
            // The claim only keeps others off the name; the file itself is the earlier run's.
        }
        m_held.insert(name);
    }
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
