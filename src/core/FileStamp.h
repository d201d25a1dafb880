#pragma once

#include <QDateTime>
#include <QString>

namespace kelvane {

// What a file looked like on disk when it was last read or written here: enough to tell that another
// program (or another window) wrote it since, without reading it again.
class FileStamp
{
public:
    FileStamp() = default;
    // The file as it is now; a stamp of no file when it is missing or not a regular file.
    static FileStamp of(const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    bool exists() const { return m_exists; }

    // Whether the file named by this stamp now exists and differs from it in size or modification time. A
    // file that went away is not taken for changed: a save writes it again.
    bool changedOnDisk() const;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;

private:
    QString m_fileName;
    bool m_exists = false;
    qint64 m_size = 0;
    QDateTime m_modified;
};

} // namespace kelvane
