#pragma once

#include "core/ReadLimits.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

namespace kelvane {

// File access that never loses a byte and never hangs: every read of a user's or a program's file and
// every write of one goes through these functions. They throw FailureError, whose description is the
// system's own text ("No space left on device", "File too large", "Is a directory" ...).

// Reads a regular file, at most the size it had when it was opened (a file that grows meanwhile is read
// as it was). A FIFO, device, socket or directory is refused without waiting on it. A limit >= 0 reads
// at most that many bytes.
QByteArray readRegularFile(const QString& fileName, qint64 limit = -1);

// Opens a regular file for reading as readRegularFile does, without waiting on a FIFO or a device; the
// file's size at the open.
qint64 openRegularFile(QFile& file, const QString& fileName);

// Reads a regular file as above, whole; a file over the reader's limit is refused before any of it is
// read (FileTooLargeError).
QByteArray readRegularFile(const QString& fileName, const ReadLimit& limit);

// Replaces the file with the bytes by the rule of every save (FileReplacement.h): a symbolic link is
// written through; the bytes go to a new file in the same folder, written unbuffered, checked and synced
// to the disk before it takes the old file's name, when that new file can keep the old one's owner, group
// and mode and no hard link is split; otherwise the old file is written in place, its room reserved first
// and its bytes put back on a failure. A failure at any point leaves the old file as it was.
void writeFileSafely(const QString& fileName, const QByteArray& bytes);
// The same with bytes made as they are written: produce hands exactly size() bytes to the write it is
// given, in blocks (again from the first when a second attempt is needed). size is asked only where the
// save needs to know it before writing (in place).
void writeFileSafely(const QString& fileName, const std::function<qint64()>& size,
                     const std::function<void(const std::function<void(const char*, qint64)>&)>& produce);

// Whether writeNewFile waits until the file is on the disk. A scratch file (a batch job's input and scripts)
// is worthless after a crash of the system anyway, and a thousand waits for the disk make a batch slow.
enum class FileSync { ToDisk, Scratch };

// Creates a new file with the bytes, readable and writable by this user alone: a file or link already at
// the name is an error, never followed or replaced. A write that fails removes the part written.
void writeNewFile(const QString& fileName, const QByteArray& bytes, FileSync sync = FileSync::ToDisk);

// Copies a regular file onto target as writeFileSafely writes: target is replaced only by a complete
// copy that is on the disk.
void copyFileSafely(const QString& from, const QString& target);

// Makes a change of the folder's entries (a rename, a new file) durable. Failures are ignored: some file
// systems cannot sync a folder, and the change itself has been made.
void syncFolderOf(const QString& fileName);

} // namespace kelvane
