/*
 * Reads, writes and inspects fixture files for tests, reporting failure as a value instead of
 * throwing.
 */
#include "support/TestFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace kelvane::test {

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int fileMode(const QString& name)
{
    struct stat info;
    // Keeps permission plus setuid, setgid and sticky bits; lstat reports a link's own mode.
    return ::lstat(QFile::encodeName(name).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace kelvane::test
