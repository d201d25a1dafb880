/*
 * Builds a PNG file in memory while streaming its pixel rows through zlib. The constructor starts
 * the deflate stream and writes the signature and IHDR; addRows converts each band to 8-bit RGB or
 * RGBA, puts filter byte 0 before every row and feeds it to deflate. Compressed output gathers in
 * m_pending and leaves as IDAT chunks. finish needs exactly the image's height in rows: it flushes
 * the stream, writes the last IDAT and IEND, and moves the file out.
 */
#include "plot/PngStream.h"

#include "core/Failure.h"

#include <QImage>
#include <QtEndian>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace kelvane {

namespace {

constexpr qsizetype chunkSize = qsizetype(1) << 20; // compressed bytes per IDAT chunk
constexpr qsizetype outBlock = qsizetype(64) << 10;

[[noreturn]] void failed(const char* what)
{
    throw FailureError(75, QStringLiteral("the image could not be compressed (%1)").arg(QLatin1String(what)));
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

// open marks a successful deflateInit, so the destructor ends only a started stream, even when the
// constructor throws later.
struct PngStream::Stream
{
    z_stream z{};
    bool open = false;
    ~Stream()
    {
        if (open)
            deflateEnd(&z);
    }
};

PngStream::PngStream(QSize size, bool alpha)
    : m_stream(std::make_unique<Stream>()), m_size(size), m_alpha(alpha)
{
    if (size.width() < 1 || size.height() < 1)
        throw FailureError(380, QStringLiteral("Invalid property value"));
    if (deflateInit(&m_stream->z, Z_DEFAULT_COMPRESSION) != Z_OK)
        failed("start");
    m_stream->open = true;
    m_file.append("\x89PNG\r\n\x1a\n", 8);
    // IHDR data is 13 bytes: big-endian width and height, then five single bytes.
    QByteArray header;
    appendBigEndian(header, quint32(size.width()));
    appendBigEndian(header, quint32(size.height()));
    header.append(char(8));                                 // bits per channel
    header.append(char(alpha ? 6 : 2));                     // RGBA or RGB
    header.append(char(0)).append(char(0)).append(char(0)); // deflate, adaptive filters, no interlace
    appendChunk("IHDR", header);
}

PngStream::~PngStream() = default;

void PngStream::appendChunk(const char* type, const QByteArray& data)
{
    appendBigEndian(m_file, quint32(data.size()));
    // start skips the length, since the CRC covers the type and data only.
    const qsizetype start = m_file.size();
    m_file.append(type, 4);
    m_file.append(data);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(m_file.constData() + start),
                            uInt(m_file.size() - start));
    appendBigEndian(m_file, quint32(crc));
}

void PngStream::deflate(const uchar* data, qsizetype size, bool last)
{
    z_stream& z = m_stream->z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    char out[outBlock];
    int result = Z_OK;
    // Loop while the 64 KiB block came back full, as zlib may hold more output, or while finishing
    // has not yet reached Z_STREAM_END.
    do {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = uInt(sizeof out);
        result = ::deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR)
            failed("deflate");
        m_pending.append(out, qsizetype(sizeof out) - z.avail_out);
        // Only whole 1 MiB chunks leave here; the rest waits for later rows or finish.
        while (m_pending.size() >= chunkSize) {
            appendChunk("IDAT", m_pending.first(chunkSize));
            m_pending.remove(0, chunkSize);
        }
    } while (z.avail_out == 0 || (last && result != Z_STREAM_END));
}

void PngStream::addRows(const QImage& band)
{
    if (band.width() != m_size.width() || m_rows + band.height() > m_size.height())
        throw FailureError(75, QStringLiteral("the image could not be drawn"));
    const QImage rows = band.convertToFormat(m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (rows.isNull())
        throw FailureError(7, QStringLiteral("Out of memory"));
    // Example: width 100 with alpha gives 400 bytes a row, so line is 401 bytes with its filter
    // byte.
    const qsizetype rowBytes = qsizetype(m_size.width()) * (m_alpha ? 4 : 3);
    QByteArray line(rowBytes + 1, '\0'); // filter byte 0: the row as it is
    for (int y = 0; y < rows.height(); ++y) {
        std::memcpy(line.data() + 1, rows.constScanLine(y), size_t(rowBytes));
        deflate(reinterpret_cast<const uchar*>(line.constData()), line.size(), false);
    }
    m_rows += rows.height();
}

QByteArray PngStream::finish()
{
    if (m_rows != m_size.height())
        throw FailureError(75, QStringLiteral("the image could not be drawn"));
    // Z_FINISH with no input flushes all output zlib still holds.
    deflate(nullptr, 0, true);
    if (!m_pending.isEmpty())
        appendChunk("IDAT", m_pending);
    m_pending.clear();
    appendChunk("IEND", QByteArray());
    return std::exchange(m_file, QByteArray());
}

} // namespace kelvane
