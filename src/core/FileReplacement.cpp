#include "core/FileReplacement.h"

#include "core/Failure.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvane {

namespace {

constexpr qint64 block = qint64(1) << 20;

#ifdef Q_OS_UNIX

[[noreturn]] void failWithErrno(int code, QFileDevice::FileError kind)
{
    throw FailureError(int(kind), qt_error_string(code));
}

constexpr int linkLimit = 40; // as the system's own ELOOP limit

// Closes a descriptor and, while it holds a name, removes that file: a save leaves nothing half-written.
class TempFile
{
public:
    TempFile(int descriptor, QByteArray path) : m_descriptor(descriptor), m_path(std::move(path)) {}
    ~TempFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int descriptor() const { return m_descriptor; }
    void close()
    {
        const int descriptor = std::exchange(m_descriptor, -1);
        if (::close(descriptor) != 0)
            failWithErrno(errno, QFileDevice::WriteError);
    }
    // The file has its final name: it stays.
    void keep() { m_path.clear(); }

private:
    int m_descriptor;
    QByteArray m_path;
};

void writeBytes(int descriptor, const char* data, qint64 left)
{
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(std::min(left, block)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failWithErrno(written < 0 ? errno : ENOSPC, QFileDevice::WriteError);
        data += written;
        left -= written;
    }
}

void syncOrFail(int descriptor)
{
    if (::fsync(descriptor) != 0)
        failWithErrno(errno, QFileDevice::WriteError);
}

// A file that is there may be replaced only when it is a regular file this user may write (a read-only
// file or file system is refused before anything is made).
bool inspectTarget(const QByteArray& path, struct stat& info)
{
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return false;
        failWithErrno(errno, QFileDevice::OpenError);
    }
    if (S_ISDIR(info.st_mode))
        failWithErrno(EISDIR, QFileDevice::OpenError);
    if (!S_ISREG(info.st_mode))
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("Not a regular file"));
    if (::access(path.constData(), W_OK) != 0)
        failWithErrno(errno, QFileDevice::OpenError);
    return true;
}

// Gives a file of this user's the owner, group and mode of the file it replaces. The mode comes after the
// owner, whose change clears set-id bits.
bool takeAttributes(int descriptor, const struct stat& old)
{
    struct stat own;
    if (::fstat(descriptor, &own) != 0)
        return false;
    if ((own.st_uid != old.st_uid || own.st_gid != old.st_gid) &&
        ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(descriptor, old.st_mode & 07777) == 0;
}

// A new file beside the target, written, on the disk and renamed onto it. False where the old file must be
// written in place instead: its attributes cannot be kept, or the folder takes no new file. old is null
// when there is no file to replace.
bool replaceByRename(const QString& target, const struct stat* old, SaveSource& source)
{
    const QString folder = QFileInfo(target).absolutePath();
    int descriptor = -1;
    QByteArray tempPath;
    for (int tries = 0; tries < 100; ++tries) {
        tempPath = QFile::encodeName(folder + QStringLiteral("/.kelvane-save-") +
                                     QString::number(QRandomGenerator::global()->generate64(), 36));
        // Private until the attributes are settled; a new file gets the usual mode of a new file.
        descriptor = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            old ? 0600 : 0666);
        if (descriptor >= 0 || errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        if (old)
            return false;
        failWithErrno(errno, QFileDevice::OpenError);
    }
    TempFile temp(descriptor, tempPath);
    if (old && !takeAttributes(descriptor, *old))
        return false;
    source.forEachBlock([descriptor](const char* data, qint64 size) { writeBytes(descriptor, data, size); });
    syncOrFail(descriptor);
    temp.close();
    if (::rename(tempPath.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        // A sticky folder lets nobody but the owner replace the file.
        if (old && (code == EPERM || code == EACCES))
            return false;
        failWithErrno(code, QFileDevice::RenameError);
    }
    temp.keep();
    syncFolderOf(target);
    return true;
}

// Reads the whole file at the descriptor, for putting it back.
QByteArray readAll(int descriptor, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t read =
            ::pread(descriptor, bytes.data() + got, size_t(std::min(size - got, block)), got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            failWithErrno(errno, QFileDevice::ReadError);
        if (read == 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

// Room for size bytes from the start of the file, without changing its size: writes within it cannot run
// out of space. False where the file system cannot reserve (the old bytes are then the safeguard).
bool reserve(int descriptor, qint64 size)
{
    if (size == 0)
        return true;
#ifdef Q_OS_LINUX
    if (::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return true;
    const int code = errno;
    if (code == ENOSPC || code == EDQUOT || code == EFBIG)
        failWithErrno(code, QFileDevice::WriteError);
#else
    Q_UNUSED(descriptor);
#endif
    return false;
}

void requireWithinSizeLimit(qint64 size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(size) > limit.rlim_cur)
        failWithErrno(EFBIG, QFileDevice::WriteError);
}

void writeInPlace(const QString& target, SaveSource& source)
{
    const QByteArray path = QFile::encodeName(target);
    bool readable = true;
    int descriptor = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0 && errno == EACCES) {
        readable = false;
        descriptor = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (descriptor < 0)
        failWithErrno(errno, QFileDevice::OpenError);
    TempFile file(descriptor, QByteArray());
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        failWithErrno(errno, QFileDevice::OpenError);
    if (!S_ISREG(info.st_mode))
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("Not a regular file"));
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);

    // Everything that can be known to fail fails here, before the first byte changes.
    const qint64 newSize = source.size();
    requireWithinSizeLimit(newSize);
    const bool reserved = reserve(descriptor, newSize);
    if (!readable && !reserved)
        failWithErrno(EACCES, QFileDevice::OpenError); // nothing could put the old bytes back
    const QByteArray oldBytes = readable ? readAll(descriptor, qint64(info.st_size)) : QByteArray();

    try {
        if (::lseek(descriptor, 0, SEEK_SET) != 0)
            failWithErrno(errno, QFileDevice::WriteError);
        source.forEachBlock(
            [descriptor](const char* data, qint64 size) { writeBytes(descriptor, data, size); });
        if (::ftruncate(descriptor, off_t(newSize)) != 0)
            failWithErrno(errno, QFileDevice::WriteError);
        syncOrFail(descriptor);
    } catch (const FailureError&) {
        if (readable) {
            // The old bytes go back where they were: their room is still the file's.
            if (::pwrite(descriptor, oldBytes.constData(), size_t(oldBytes.size()), 0) == oldBytes.size())
                ::ftruncate(descriptor, off_t(oldBytes.size()));
            ::fsync(descriptor);
        }
        throw;
    }
    file.close();
}

#endif

} // namespace

void SaveSource::forEachBlock(const std::function<void(const char*, qint64)>& write)
{
    if (m_bytes) {
        write(m_bytes->constData(), m_size);
        return;
    }
    if (m_produce) {
        m_produce(write);
        return;
    }
    if (m_start < 0)
        m_start = m_file->pos();
    for (qint64 done = 0; done < m_size;) {
        const QByteArray part = m_file->read(std::min(m_size - done, block));
        if (part.isEmpty()) {
            if (m_file->error() != QFileDevice::NoError)
                throw FailureError(int(m_file->error()), m_file->errorString());
            break; // the file shrank meanwhile
        }
        write(part.constData(), part.size());
        done += part.size();
    }
}

void SaveSource::rewind()
{
    if (m_file && m_start >= 0)
        m_file->seek(m_start);
}

QString followLinks(const QString& fileName)
{
    QString name = fileName;
    for (int depth = 0;; ++depth) {
        const QFileInfo info(name);
        if (!info.isSymLink())
            return name;
#ifdef Q_OS_UNIX
        if (depth == linkLimit)
            failWithErrno(ELOOP, QFileDevice::OpenError);
#else
        if (depth == 40)
            throw FailureError(int(QFileDevice::OpenError), QStringLiteral("Too many symbolic links"));
#endif
        name = info.symLinkTarget();
    }
}

void replaceFile(const QString& fileName, SaveSource& source)
{
    if (fileName.isEmpty())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("No file name"));
    const QString target = followLinks(fileName);
#ifdef Q_OS_UNIX
    struct stat old;
    const bool exists = inspectTarget(QFile::encodeName(target), old);
    if (!exists || old.st_nlink == 1) {
        if (replaceByRename(target, exists ? &old : nullptr, source))
            return;
        source.rewind();
    }
    writeInPlace(target, source);
#else
    if (QFileInfo(target).isDir())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("Is a directory"));
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FailureError(int(file.error()), file.errorString());
    source.forEachBlock([&file](const char* data, qint64 size) {
        if (file.write(data, size) != size)
            throw FailureError(int(file.error()), file.errorString());
    });
    if (!file.commit())
        throw FailureError(int(file.error()), file.errorString());
#endif
}

bool readyToReplace(const QString& file, const QString& target)
{
#ifdef Q_OS_UNIX
    struct stat old;
    if (!inspectTarget(QFile::encodeName(target), old))
        return true;
    if (old.st_nlink != 1)
        return false;
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        failWithErrno(errno, QFileDevice::OpenError);
    const bool taken = takeAttributes(descriptor, old);
    ::close(descriptor);
    return taken;
#else
    Q_UNUSED(file);
    Q_UNUSED(target);
    return true;
#endif
}

} // namespace kelvane
