#pragma once

#include <QByteArray>
#include <QSize>
#include <memory>

class QImage;

namespace kelvane {

// A PNG file built a band of rows at a time: each band is compressed as it comes, so an image of any
// size needs the memory of one band and of the compressed bytes, never of the whole picture.
class PngStream
{
public:
    // Eight bits a channel, with an alpha channel or without.
    PngStream(QSize size, bool alpha);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // The next rows, top to bottom, as wide as the image; any image format. Throws FailureError.
    void addRows(const QImage& band);
    int rowsWritten() const { return m_rows; }
    // The complete file once every row has come. Throws FailureError.
    QByteArray finish();

private:
    void deflate(const uchar* data, qsizetype size, bool last);
    void appendChunk(const char* type, const QByteArray& data);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QSize m_size;
    bool m_alpha;
    int m_rows = 0;
    QByteArray m_file;
    QByteArray m_pending; // compressed bytes not yet in an IDAT chunk
};

} // namespace kelvane
