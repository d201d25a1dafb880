/*
 * Turns byte counts into short size texts and refuses a file whose size is over a reader's limit,
 * throwing FileTooLargeError with a message that names the file, its size and the limit.
 */
#include "core/ReadLimits.h"

#include <cerrno>

namespace kelvane {

QString sizeText(qint64 bytes)
{
    struct Unit
    {
        qint64 size;
        const char* name;
    };
    // Units are tried largest first, so the first one the size reaches is used; a size under 1024
    // is given in bytes.
    for (const Unit unit :
         {Unit{1024 * readLimits::megabyte, "GB"}, Unit{readLimits::megabyte, "MB"}, Unit{1024, "KB"}}) {
        if (bytes >= unit.size) {
            // One decimal, left out when it is 0: "2 GB", "2.5 GB". Rounded up, so that a file over a
            // limit never reads as the limit itself.
            const qint64 tenths =
                (bytes / unit.size) * 10 + ((bytes % unit.size) * 10 + unit.size - 1) / unit.size;
            const QString number = tenths % 10 == 0
                                       ? QString::number(tenths / 10)
                                       : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
            return number + QLatin1Char(' ') + QLatin1String(unit.name);
        }
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}

// EFBIG is the failure's code; the description is built from the file name and both sizes.
FileTooLargeError::FileTooLargeError(const QString& fileName, qint64 size, const ReadLimit& limit)
    : FailureError(EFBIG,
                   QStringLiteral("%1 is %2, more than the %3 allowed for %4")
                       .arg(fileName, sizeText(size), sizeText(limit.bytes), QLatin1String(limit.what)))
{
}

void requireWithinLimit(const QString& fileName, qint64 size, const ReadLimit& limit)
{
    if (size > limit.bytes)
        throw FileTooLargeError(fileName, size, limit);
}

} // namespace kelvane
