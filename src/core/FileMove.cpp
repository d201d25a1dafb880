#include "core/FileMove.h"

#include "core/Failure.h"
#include "core/FileReplacement.h"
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
    // The rule of every save: a link is written through, so the file it names gets the result.
    const QString destination = followLinks(target);
    if (QFileInfo(destination).isDir())
        throw FailureError(int(QFileDevice::RenameError), QStringLiteral("Is a directory: ") + target);
    if (!readyToReplace(from, destination)) {
        // Hard links or an owner that a new file cannot have: the old file takes the bytes in place.
        copyFileSafely(from, destination);
        QFile::remove(from);
        return;
    }
    std::error_code error;
    // rename replaces an existing target in one step, so the old file survives a failed move.
    std::filesystem::rename(toPath(from), toPath(destination), error);
    if (!error) {
        syncFolderOf(destination);
        return;
    }
    if (error == std::errc::cross_device_link) {
        // Across file systems: a complete copy on the disk replaces the target, then the original goes.
        copyFileSafely(from, destination);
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
