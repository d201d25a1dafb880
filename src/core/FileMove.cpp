#include "core/FileMove.h"

#include "core/Failure.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

std::filesystem::path toPath(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

} // namespace

void moveFile(const QString& from, const QString& target)
{
    if (from.isEmpty() || target.isEmpty())
        throw FailureError(int(QFileDevice::RenameError), QStringLiteral("No file name"));
    const QFileInfo source(from);
    if (!source.isFile())
        throw FailureError(int(QFileDevice::RenameError), QStringLiteral("No such file: ") + from);
    if (QFileInfo(target).isDir())
        throw FailureError(int(QFileDevice::RenameError), QStringLiteral("Is a directory: ") + target);
    std::error_code error;
    // rename replaces an existing target in one step, so the old file survives a failed move.
    std::filesystem::rename(toPath(from), toPath(target), error);
    if (!error) {
        syncFolderOf(target);
        return;
    }
    if (error == std::errc::cross_device_link) {
        // Across file systems: a complete copy on the disk replaces the target, then the original goes.
        copyFileSafely(from, target);
        QFile::remove(from);
        return;
    }
    throw FailureError(error.value(), QString::fromStdString(error.message()));
}

void removeFileQuietly(const QString& name)
{
    if (!name.isEmpty())
        QFile::remove(name);
}

} // namespace kelvane
