/*
 * Records whether a file exists, with its size and its modification time in UTC, and compares a
 * stored stamp against a fresh one to tell whether the file was rewritten since.
 */
#include "core/FileStamp.h"

#include <QFileInfo>

namespace kelvane {

FileStamp FileStamp::of(const QString& fileName)
{
    FileStamp stamp;
    stamp.m_fileName = fileName;
    if (fileName.isEmpty())
        return stamp;
    QFileInfo info(fileName);
    if (!info.isFile())
        return stamp;
    stamp.m_exists = true;
    stamp.m_size = info.size();
    stamp.m_modified = info.lastModified().toUTC();
    return stamp;
}

bool FileStamp::changedOnDisk() const
{
    if (m_fileName.isEmpty())
        return false;
    const FileStamp now = of(m_fileName);
    // A stamped file that is now missing differs but is not reported; a file that was missing when
    // stamped and now exists counts as changed.
    return now.m_exists && now != *this;
}

} // namespace kelvane
