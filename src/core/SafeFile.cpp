#include "core/SafeFile.h"

#include "core/Failure.h"
#include "core/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvane {

namespace {

constexpr qint64 copyBlock = qint64(1) << 20;

[[noreturn]] void fail(const QFileDevice& file)
{
    throw FailureError(int(file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error()),
                       file.errorString());
}

[[noreturn]] void failWithErrno(int code, QFileDevice::FileError kind)
{
    throw FailureError(int(kind), qt_error_string(code));
}

void requireName(const QString& fileName)
{
    if (fileName.isEmpty())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("No file name"));
}

// Every byte or a failure with the system's reason: a short write (a full disk, a file size limit) is a
// failure. Written past Qt's buffer, whose failures a commit may not report.
void writeAll(QFileDevice& file, const QByteArray& bytes)
{
#ifdef Q_OS_UNIX
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.handle(), data, size_t(std::min<qint64>(left, copyBlock)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failWithErrno(written < 0 ? errno : ENOSPC, QFileDevice::WriteError);
        data += written;
        left -= written;
    }
#else
    if (file.write(bytes) != bytes.size())
        fail(file);
#endif
}

// The file's bytes are on the disk, not only in the system's cache.
void syncToDisk(QFileDevice& file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        failWithErrno(errno, QFileDevice::WriteError);
#else
    if (!file.flush())
        fail(file);
#endif
}

#ifdef Q_OS_UNIX
QString typeName(mode_t mode)
{
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("Is a pipe, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("Is a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("Is a device, not a regular file");
    return QStringLiteral("Not a regular file");
}
#endif

// Opens a regular file for reading without ever waiting on a FIFO or a device; the size seen at the open.
void openRegular(QFile& file, const QString& fileName, qint64& size)
{
    requireName(fileName);
#ifdef Q_OS_UNIX
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        failWithErrno(errno, QFileDevice::OpenError);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        failWithErrno(code, QFileDevice::OpenError);
    }
    if (!S_ISREG(info.st_mode)) {
        const QString reason = typeName(info.st_mode);
        ::close(fd);
        throw FailureError(int(QFileDevice::OpenError), reason);
    }
    // Regular files never block; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(file);
    }
    size = qint64(info.st_size);
#else
    if (!QFileInfo(fileName).isFile())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("Not a regular file"));
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(file);
    size = file.size();
#endif
}

// The bytes of a file opened by openRegular, at most size of them.
QByteArray readOpened(QFile& file, qint64 size)
{
    // Read straight into place (a copy per block costs as much as the read itself), with room for a line
    // end that a caller appends.
    QByteArray bytes;
    bytes.reserve(size + 2);
    bytes.resize(size);
    qint64 got = 0;
    while (got < size) {
        const qint64 read = file.read(bytes.data() + got, std::min(size - got, copyBlock));
        if (read <= 0)
            break; // the file shrank meanwhile, or a failure told below
        got += read;
    }
    if (file.error() != QFileDevice::NoError)
        fail(file);
    bytes.truncate(got);
    return bytes;
}

} // namespace

QByteArray readRegularFile(const QString& fileName, qint64 limit)
{
    QFile file;
    qint64 size = 0;
    openRegular(file, fileName, size);
    if (limit >= 0)
        size = std::min(size, limit);
    return readOpened(file, size);
}

qint64 openRegularFile(QFile& file, const QString& fileName)
{
    qint64 size = 0;
    openRegular(file, fileName, size);
    return size;
}

QByteArray readRegularFile(const QString& fileName, const ReadLimit& limit)
{
    QFile file;
    qint64 size = 0;
    openRegular(file, fileName, size);
    requireWithinLimit(fileName, size, limit);
    return readOpened(file, size);
}

void writeFileSafely(const QString& fileName, const QByteArray& bytes)
{
    SaveSource source(bytes);
    replaceFile(fileName, source);
}

void writeFileSafely(const QString& fileName, const std::function<qint64()>& size,
                     const std::function<void(const std::function<void(const char*, qint64)>&)>& produce)
{
    SaveSource source(size, produce);
    replaceFile(fileName, source);
}

void writeNewFile(const QString& fileName, const QByteArray& bytes, FileSync sync)
{
    requireName(fileName);
    QFile file(fileName);
#ifdef Q_OS_UNIX
    // The user's alone: a temporary input may hold private text, in a folder everybody shares.
    const int descriptor = ::open(QFile::encodeName(fileName).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw FailureError(int(QFileDevice::OpenError),
                           qt_error_string(errno) + QStringLiteral(": ") + fileName);
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        ::unlink(QFile::encodeName(fileName).constData());
        throw FailureError(int(file.error()), file.errorString() + QStringLiteral(": ") + fileName);
    }
#else
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw FailureError(int(file.error()), file.errorString() + QStringLiteral(": ") + fileName);
#endif
    try {
        writeAll(file, bytes);
        if (sync == FileSync::ToDisk)
            syncToDisk(file);
    } catch (const FailureError& error) {
        // The file is ours: it was created new above.
        file.close();
        QFile::remove(fileName);
        throw FailureError(error.failure().code,
                           error.failure().description + QStringLiteral(": ") + fileName);
    }
    file.close();
}

void copyFileSafely(const QString& from, const QString& target)
{
    requireName(target);
    QFile file;
    qint64 size = 0;
    openRegular(file, from, size);
    SaveSource source(file, size);
    replaceFile(target, source);
}

void syncFolderOf(const QString& fileName)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(fileName);
#endif
}

} // namespace kelvane
