#include "run/FileMove.h"

#include "core/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

std::filesystem::path toPath(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

[[noreturn]] void fail(const QFileDevice& file)
{
    throw FailureError(int(file.error()), file.errorString());
}

// The copy of a move across file systems: the target is replaced only once the copy is complete.
void copyThenRemove(const QString& from, const QString& target)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(source);
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        fail(copy);
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (copy.write(block) != block.size())
            fail(copy);
    }
    if (source.error() != QFileDevice::NoError)
        fail(source);
    if (!copy.commit())
        fail(copy);
    source.close();
    QFile::remove(from);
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
    if (!error)
        return;
    if (error == std::errc::cross_device_link) {
        copyThenRemove(from, target);
        return;
    }
    throw FailureError(error.value(), QString::fromStdString(error.message()));
}

} // namespace kelvane
