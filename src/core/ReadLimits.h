#pragma once

#include "core/Failure.h"

#include <QString>

namespace kelvane {

// The largest file each reader takes. A larger file is refused before a byte of it is read, with a
// message that names the file and the limit: a file of gigabytes would otherwise exhaust the memory or
// hold the interface for minutes. The README's Files section states these limits.
struct ReadLimit
{
    qint64 bytes;
    const char* what; // how the message names the kind of file
};

namespace readLimits {
inline constexpr qint64 megabyte = 1024 * 1024;

// Problem files and tables go into an editor, which takes 100 MB quickly and a gigabyte slowly.
inline constexpr ReadLimit problemFile{1024 * megabyte, "a problem file"};
inline constexpr ReadLimit table{1024 * megabyte, "a table"};
// The library's files are small texts; templates are pieces of a problem.
inline constexpr ReadLimit templateFile{1 * megabyte, "a template"};
inline constexpr ReadLimit objectDatabase{16 * megabyte, "an object database"};
inline constexpr ReadLimit keywordHelp{16 * megabyte, "the keyword help file"};
} // namespace readLimits

// A size as the messages give it, rounded up to a tenth: "1 GB", "16 MB", "1.1 GB", "700 bytes".
QString sizeText(qint64 bytes);

// A file over its reader's limit. The description names the file, its size and the limit.
class FileTooLargeError : public FailureError
{
public:
    FileTooLargeError(const QString& fileName, qint64 size, const ReadLimit& limit);
};

// Throws FileTooLargeError when a file of this size is over the limit.
void requireWithinLimit(const QString& fileName, qint64 size, const ReadLimit& limit);

} // namespace kelvane
