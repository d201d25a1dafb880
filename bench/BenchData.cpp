/*
 * Builds benchmark inputs in memory from loop counters, so the same arguments always give the same
 * bytes; only repeatedSampleProblem depends on a file on disk. Also writes byte arrays to disk and
 * times a whole-file read and UTF-8 decode.
 */
#include "BenchData.h"

#include <QElapsedTimer>

#include <QFile>

namespace kelvane::bench {

QByteArray problemFileBytes(int lineCount)
{
    QByteArray bytes;
    // Each line is exactly 52 bytes: 50 characters plus CR LF.
    bytes.reserve(qsizetype(lineCount) * 52);
    for (int i = 0; i < lineCount; ++i) {
        const QByteArray line = QByteArrayLiteral("segment ") + QByteArray::number(i % 9973) +
                                QByteArrayLiteral(" length ") +
                                QByteArray::number(double(i % 1000) * 0.25, 'f', 2) +
                                QByteArrayLiteral(" material wire nodes ") + QByteArray::number(i % 97);
        // With truncation on, every line is padded or cut to 50 characters. For example, i = 0
        // gives "segment 0 length 0.00 material wire nodes 0" (43 characters), padded with 7
        // spaces.
        bytes += line.leftJustified(50, ' ', true);
        bytes += "\r\n";
    }
    return bytes;
}

QString textWithMatches(int lineCount, const QString& word)
{
    QString text;
    text.reserve(qsizetype(lineCount) * 52);
    for (int i = 0; i < lineCount; ++i) {
        text += QStringLiteral("anchor chain wire ") + word + QStringLiteral(" node ") + QString::number(i) +
                QStringLiteral(" depth ") + QString::number(double(i % 400) * 0.5, 'f', 1) +
                QStringLiteral(" buoyancy 1\n");
    }
    return text;
}

QByteArray helpFileBytes(qsizetype sizeBytes, const QString& keyword)
{
    QByteArray bytes;
    bytes.reserve(sizeBytes + 4096);
    const QByteArray filler =
        QByteArrayLiteral("    Gives the value for every segment of the line that follows; see also the\r\n"
                          "    section on units. A keyword given twice keeps the last value (the winches\r\n"
                          "    of a mooring are described under their own keyword).\r\n\r\n");
    // For a size of 1,000,000 the keyword entry is placed once the bytes reach 980,000. The loop
    // goes on until the size is reached and the keyword is written, so the keyword is never left
    // out.
    const qsizetype targetAt = sizeBytes - sizeBytes / 50; // near the end
    bool written = false;
    for (int entry = 0; bytes.size() < sizeBytes || !written; ++entry) {
        if (!written && bytes.size() >= targetAt) {
            bytes += ':' + keyword.toUtf8() + QByteArrayLiteral("\r\n") + filler;
            written = true;
            // The continue still advances entry, so that number is skipped in the numbered
            // keywords.
            continue;
        }
        bytes +=
            QByteArrayLiteral(":keyword") + QByteArray::number(entry) + QByteArrayLiteral("\r\n") + filler;
    }
    return bytes;
}

QByteArray databaseBytes(int sectionCount, int objectCount, const QString& kind)
{
    QByteArray bytes;
    const QByteArray k = kind.toUtf8();
    // The last section takes what the even split leaves: 10 sections of 95 objects give nine
    // sections of 9 and a last one of 14.
    const int perSection = objectCount / sectionCount;
    int object = 0;
    for (int s = 0; s < sectionCount; ++s) {
        bytes += QByteArrayLiteral("** ") + k + QByteArrayLiteral(" group ") + QByteArray::number(s) + "\r\n";
        const int count = s == sectionCount - 1 ? objectCount - object : perSection;
        for (int i = 0; i < count; ++i, ++object) {
            bytes += QByteArrayLiteral("* ") + k + QByteArrayLiteral(" type ") + QByteArray::number(object) +
                     "\r\n";
            bytes +=
                QByteArrayLiteral("  ") + k + QByteArrayLiteral(" ") + QByteArray::number(object) + "\r\n";
            // The diameter runs from 0.010 to 0.099 as object % 90 + 10 goes from 10 to 99.
            bytes += QByteArrayLiteral("    diameter 0.0") + QByteArray::number(object % 90 + 10) + "\r\n";
            bytes += QByteArrayLiteral("    mass ") +
                     QByteArray::number(double(object % 700) * 0.125, 'f', 3) + "\r\n";
            bytes += QByteArrayLiteral("  end\r\n");
        }
    }
    return bytes;
}

QByteArray tableBytes(qsizetype sizeBytes)
{
    QByteArray bytes;
    bytes.reserve(sizeBytes + 128);
    bytes += QByteArrayLiteral("   node          s          T         Sn         Mb\r\n");
    // A row is 7 + 4 × 11 + 2 = 53 bytes. Whole rows are added until the size is reached, so the
    // table can run up to one row over.
    for (int i = 1; bytes.size() < sizeBytes; ++i) {
        const double s = double(i) * 0.1;
        bytes += QByteArray::number(i).rightJustified(7) + QByteArray::number(s, 'e', 4).rightJustified(11) +
                 QByteArray::number(s * 3.5, 'e', 4).rightJustified(11) +
                 QByteArray::number(s * 0.01, 'e', 4).rightJustified(11) +
                 QByteArray::number(-s * 0.2, 'e', 4).rightJustified(11) + "\r\n";
    }
    return bytes;
}

QString manyLines(int lineCount)
{
    QString text;
    text.reserve(qsizetype(lineCount) * 12);
    for (int i = 0; i < lineCount; ++i)
        text += QStringLiteral("node ") + QString::number(i) + QLatin1Char('\n');
    return text;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Returns false when the file cannot be opened or when fewer bytes were written than given.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray repeatedSampleProblem(const QString& samplesDir, qsizetype sizeBytes)
{
    QFile file(samplesDir + QStringLiteral("/problems/single_point_mooring.cab"));
    // An unreadable or empty sample falls back to the built-in three-line problem.
    QByteArray sample = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (sample.isEmpty())
        sample = QByteArrayLiteral("material m\r\n    mass = 1.0 ! kg/m\r\nend\r\n");
    QByteArray bytes;
    bytes.reserve(sizeBytes + sample.size());
    // Whole copies of the sample are repeated, so the result reaches at least sizeBytes and can
    // exceed it by up to one sample.
    while (bytes.size() < sizeBytes)
        bytes += sample;
    return bytes;
}

double timeReadAndDecode(const QString& path, QString& decoded)
{
    QElapsedTimer timer;
    // The time covers opening, reading and decoding.
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    decoded = QString::fromUtf8(file.readAll());
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace kelvane::bench
