#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

class QFile;

namespace kelvane {

// How every save takes the place of a file (problem text, tables, images, results), the rule careful
// editors follow:
// - a symbolic link is followed: the file it names is saved and the link stays;
// - a new file written beside the old one takes its name, when the new file can have the old one's owner,
//   group and mode and the old file has no other hard link;
// - otherwise the old file is written in place: the room for the new bytes is reserved before the first
//   byte is written, and the old bytes are put back when a write fails, so the old file survives every
//   failure.
// Everything here throws FailureError with the system's own reason.

// The bytes a save writes: held in memory, or the rest of an open regular file.
class SaveSource
{
public:
    explicit SaveSource(const QByteArray& bytes) : m_bytes(&bytes), m_size(bytes.size()) {}
    SaveSource(QFile& file, qint64 size) : m_file(&file), m_size(size) {}
    // Bytes made as they are written: produce hands exactly size bytes to the write it is given, in
    // blocks, each time it is called.
    using Producer = std::function<void(const std::function<void(const char* data, qint64 size)>& write)>;
    SaveSource(qint64 size, Producer produce) : m_size(size), m_produce(std::move(produce)) {}
    // The same with a size that costs a pass over the bytes, counted only where a save needs it.
    SaveSource(std::function<qint64()> size, Producer produce)
        : m_sizeOf(std::move(size)), m_produce(std::move(produce))
    {
    }

    qint64 size()
    {
        if (m_sizeOf)
            m_size = std::exchange(m_sizeOf, nullptr)();
        return m_size;
    }
    // Hands the bytes to write, block by block, in order; write throws on a failure.
    void forEachBlock(const std::function<void(const char* data, qint64 size)>& write);
    // Back to the first byte, for a second attempt.
    void rewind();

private:
    const QByteArray* m_bytes = nullptr;
    QFile* m_file = nullptr;
    qint64 m_start = -1;
    qint64 m_size = 0;
    std::function<qint64()> m_sizeOf;
    Producer m_produce;
};

// The file a name stands for once every symbolic link is followed (the name itself when it is no link; a
// link to nothing gives the name it points at).
QString followLinks(const QString& fileName);

// Saves source under fileName by the rule above.
void replaceFile(const QString& fileName, SaveSource& source);

// Readies file, a file of this user's, to take target's place by a rename: it gets target's owner, group
// and mode. False when target must be written in place instead (it has other hard links, or its owner or
// group cannot be given). True at once when there is no target. Throws when target may not be replaced: a
// read-only file or file system, a folder or another kind of file.
bool readyToReplace(const QString& file, const QString& target);

} // namespace kelvane
