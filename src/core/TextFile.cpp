#include "core/TextFile.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvane {

namespace {
const QByteArray byteOrderMark = QByteArrayLiteral("\xef\xbb\xbf");

} // namespace

TextEncoding encodingOf(const QByteArray& bytes)
{
    if (!QUtf8StringView(bytes).isValidUtf8())
        return TextEncoding::Latin1;
    return bytes.startsWith(byteOrderMark) ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
}

TextFileContent decodeText(const QByteArray& bytes)
{
    const TextEncoding encoding = encodingOf(bytes);
    if (encoding == TextEncoding::Latin1)
        return {QString::fromLatin1(bytes), encoding, bytes};
    // The decoder leaves out a byte-order mark.
    return {QStringDecoder(QStringDecoder::Utf8).decode(bytes), encoding, bytes};
}

TextFileContent readTextFile(const QString& fileName)
{
    return decodeText(readRegularFile(fileName));
}

TextFileContent readTextFile(const QString& fileName, const ReadLimit& limit)
{
    return decodeText(readRegularFile(fileName, limit));
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Latin1) {
        const bool fits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
        if (fits)
            return text.toLatin1();
    }
    if (encoding == TextEncoding::Utf8WithBom)
        return byteOrderMark + text.toUtf8();
    return text.toUtf8();
}

// Both conversions are single passes: QString::replace with a longer replacement takes seconds on a text
// of tens of megabytes.
QString toEditorText(QString fileText)
{
    const qsizetype first = fileText.indexOf(QLatin1String("\r\n"));
    if (first < 0)
        return fileText;
    QChar* const data = fileText.data();
    const qsizetype size = fileText.size();
    qsizetype out = first;
    for (qsizetype in = first; in < size; ++in) {
        if (data[in] == QLatin1Char('\r') && in + 1 < size && data[in + 1] == QLatin1Char('\n'))
            continue;
        data[out++] = data[in];
    }
    fileText.truncate(out);
    return fileText;
}

QString toFileText(const QString& editorText)
{
    const qsizetype lineFeeds = editorText.count(QLatin1Char('\n'));
    if (lineFeeds == 0)
        return editorText;
    QString result(editorText.size() + lineFeeds, Qt::Uninitialized);
    QChar* out = result.data();
    for (const QChar c : editorText) {
        if (c == QLatin1Char('\n'))
            *out++ = QLatin1Char('\r');
        *out++ = c;
    }
    return result;
}

void forEachEditorPiece(const QByteArray& fileBytes, TextEncoding encoding,
                        const std::function<void(QByteArrayView)>& take)
{
    if (encoding == TextEncoding::Latin1) {
        forEachEditorPiece(QString::fromLatin1(fileBytes).toUtf8(), TextEncoding::Utf8, take);
        return;
    }
    const qsizetype skipped = encoding == TextEncoding::Utf8WithBom ? byteOrderMark.size() : 0;
    const char* in = fileBytes.constData() + skipped;
    const char* const end = fileBytes.constData() + fileBytes.size();
    for (const char* cr; (cr = static_cast<const char*>(std::memchr(in, '\r', size_t(end - in))));) {
        const bool crLf = cr + 1 < end && cr[1] == '\n';
        take(QByteArrayView(in, cr - in + (crLf ? 0 : 1)));
        in = cr + 1;
    }
    take(QByteArrayView(in, end - in));
}

namespace {
constexpr qint64 readerBlock = qint64(4) << 20;

// How many bytes at the end of a block start a UTF-8 sequence that goes on in the next one.
qsizetype cutSequence(const char* data, qsizetype size)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto c = static_cast<unsigned char>(data[size - back]);
        if ((c & 0xc0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// What the first pass counts in the bytes of a file: the CRs that a LF follows (the editor drops them) and
// the bytes of 0x80 and above (two bytes each once Latin-1 is converted).
struct ByteCounts
{
    qint64 crLf = 0;
    qint64 high = 0;
    bool afterCr = false; // the last byte counted was a CR
};

void countBytes(const char* data, qsizetype size, ByteCounts& counts)
{
    qsizetype at = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: a call to memchr for each short line costs more than the count.
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; size - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriageReturn)));
        const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
        counts.crLf += std::popcount(((crs << 1) | unsigned(counts.afterCr)) & lfs);
        counts.high += std::popcount(unsigned(_mm_movemask_epi8(bytes)));
        counts.afterCr = (crs >> 15) != 0;
    }
#endif
    for (; at < size; ++at) {
        const char c = data[at];
        counts.crLf += counts.afterCr && c == '\n';
        counts.high += static_cast<unsigned char>(c) >> 7;
        counts.afterCr = c == '\r';
    }
}

// Drops each CR that a LF follows, in place; a CR at the end waits for the next block (pendingCr).
qsizetype dropCrBeforeLf(char* data, qsizetype size, bool& pendingCr, QByteArray& out)
{
    out.clear();
    if (pendingCr) {
        pendingCr = false;
        if (size == 0 || data[0] != '\n')
            out.append('\r');
    }
    char* write = data;
    const char* in = data;
    const char* const end = data + size;
    for (const char* cr; (cr = static_cast<const char*>(std::memchr(in, '\r', size_t(end - in))));) {
        if (cr + 1 == end) {
            pendingCr = true;
            write = std::copy(in, cr, write);
            in = end;
            break;
        }
        const qsizetype keep = cr - in + (cr[1] == '\n' ? 0 : 1);
        write = std::copy(in, in + keep, write);
        in = cr + 1;
    }
    write = std::copy(in, end, write);
    return write - data;
}
} // namespace

TextFileReader::TextFileReader(const QString& fileName, const ReadLimit& limit) : m_fileName(fileName)
{
    m_size = openRegularFile(m_file, fileName);
    requireWithinLimit(fileName, m_size, limit);
    QByteArray block;
    qint64 offset = 0;
    qsizetype carried = 0; // the start of a UTF-8 sequence cut at the end of the last block
    bool utf8 = true;
    ByteCounts counts;
    // Read to the end whatever the encoding: the editor's size, known before the text goes in, lets the
    // editor take room for it once, no more than it needs.
    while (offset < m_size) {
        const qint64 got = readBlock(block, offset, carried);
        if (got == 0)
            break;
        offset += got;
        const qsizetype size = carried + got;
        countBytes(block.constData() + carried, qsizetype(got), counts);
        if (!utf8)
            continue;
        if (offset == got && block.startsWith(byteOrderMark))
            m_encoding = TextEncoding::Utf8WithBom;
        const qsizetype cut = offset < m_size ? cutSequence(block.constData(), size) : 0;
        if (!QUtf8StringView(block.constData(), size - cut).isValidUtf8()) {
            utf8 = false;
            carried = 0;
            continue;
        }
        std::memmove(block.data(), block.constData() + size - cut, size_t(cut));
        carried = cut;
    }
    m_size = offset; // a file that shrank meanwhile is read as far as it goes
    if (utf8) {
        m_ascii = counts.high == 0;
        m_editorSize = m_size - counts.crLf;
        if (m_encoding == TextEncoding::Utf8WithBom)
            m_editorSize -= byteOrderMark.size();
    } else {
        m_encoding = TextEncoding::Latin1;
        m_ascii = false;
        m_editorSize = m_size + counts.high - counts.crLf;
    }
}

qint64 TextFileReader::readBlock(QByteArray& block, qint64 offset, qint64 room)
{
    // Room kept in front for the bytes carried over from the block before.
    const qint64 wanted = std::min(readerBlock, m_size - offset);
    block.resize(room + wanted);
    qint64 got = 0;
    while (got < wanted) {
        const qint64 read = m_file.read(block.data() + room + got, wanted - got);
        if (read <= 0)
            break;
        got += read;
    }
    if (m_file.error() != QFileDevice::NoError)
        throw FailureError(int(m_file.error()), m_file.errorString());
    block.resize(room + got);
    return got;
}

void TextFileReader::forEachEditorPiece(const std::function<void(QByteArrayView)>& take)
{
    if (!m_file.seek(0))
        throw FailureError(int(QFileDevice::ReadError), m_file.errorString());
    QByteArray block;
    QByteArray before;
    bool pendingCr = false;
    qint64 offset = 0;
    qsizetype carried = 0;
    while (offset < m_size) {
        const qint64 got = readBlock(block, offset, carried);
        if (got == 0)
            break;
        const bool first = offset == 0;
        offset += got;
        const qsizetype total = carried + got;
        qsizetype size = total;
        carried = 0;
        QByteArray converted;
        char* data = block.data();
        if (m_encoding == TextEncoding::Latin1) {
            converted = QString::fromLatin1(block).toUtf8();
            data = converted.data();
            size = converted.size();
        } else {
            const qsizetype cut = offset < m_size ? cutSequence(data, size) : 0;
            if (!QUtf8StringView(data, size - cut).isValidUtf8())
                throw FailureError(int(QFileDevice::ReadError),
                                   QStringLiteral("The file changed while it was read"));
            carried = cut;
            size -= cut;
            if (first && m_encoding == TextEncoding::Utf8WithBom) {
                data += byteOrderMark.size();
                size -= byteOrderMark.size();
            }
        }
        const qsizetype kept = dropCrBeforeLf(data, size, pendingCr, before);
        if (!before.isEmpty())
            take(before);
        if (kept > 0)
            take(QByteArrayView(data, kept));
        // Untouched by the pass above, which only moved bytes before it.
        if (carried > 0)
            std::memmove(block.data(), block.constData() + total - carried, size_t(carried));
    }
    if (offset < m_size || carried > 0)
        throw FailureError(int(QFileDevice::ReadError), QStringLiteral("The file changed while it was read"));
    if (pendingCr)
        take("\r");
}

QByteArray toEditorBytes(const QByteArray& fileBytes, TextEncoding encoding)
{
    QByteArray text;
    text.reserve(fileBytes.size());
    forEachEditorPiece(fileBytes, encoding, [&text](QByteArrayView piece) { text.append(piece); });
    return text;
}

QByteArray toFileBytes(const QString& editorText, TextEncoding encoding)
{
    return encodeText(toFileText(editorText) + QLatin1String("\r\n"), encoding);
}

namespace {
bool isLatin1Lead(unsigned char c)
{
    return c == 0xc2 || c == 0xc3; // U+0080 to U+00FF
}

bool isContinuation(unsigned char c)
{
    return (c & 0xc0) == 0x80;
}
} // namespace

// Whether Latin-1 holds every character of the UTF-8 text; false also for bytes that are no UTF-8.
bool fitsLatin1(QByteArrayView utf8)
{
    return fitsLatin1(TextParts{utf8, QByteArrayView()});
}

bool fitsLatin1(const TextParts& utf8)
{
    bool lead = false; // a lead byte whose continuation is still to come, maybe in the next part
    for (const QByteArrayView part : utf8) {
        for (const char byte : part) {
            const auto c = static_cast<unsigned char>(byte);
            if (lead) {
                if (!isContinuation(c))
                    return false;
                lead = false;
            } else if (c >= 0x80) {
                if (!isLatin1Lead(c))
                    return false;
                lead = true;
            }
        }
    }
    return !lead;
}

namespace {
bool isAsciiText(const TextParts& utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](QByteArrayView part) {
        return std::none_of(part.begin(), part.end(), [](char c) { return (c & 0x80) != 0; });
    });
}

// Whether a save in this encoding writes the text's characters as Latin-1 bytes: only while Latin-1
// holds them all, as encodeText decides.
bool writtenAsLatin1(const TextParts& utf8, TextEncoding encoding)
{
    return encoding == TextEncoding::Latin1 && !isAsciiText(utf8) && fitsLatin1(utf8);
}

QByteArrayView prefixOf(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8WithBom ? QByteArrayView(byteOrderMark) : QByteArrayView();
}

// Converts UTF-8 to Latin-1 and LF to CR LF; returns the end of what it wrote to out, which has room for
// twice in. lead carries a lead byte cut from its continuation at the end of in.
char* convertToLatin1File(QByteArrayView in, int& lead, char* out)
{
    for (const char byte : in) {
        const auto c = static_cast<unsigned char>(byte);
        if (lead >= 0) {
            *out++ = char(((lead & 0x03) << 6) | (c & 0x3f));
            lead = -1;
        } else if (c == '\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (c < 0x80) {
            *out++ = char(c);
        } else {
            lead = c;
        }
    }
    return out;
}

// LF to CR LF, the same way; out has 16 bytes more room, which it may overwrite.
char* convertToFile(QByteArrayView in, char* out)
{
    const char* at = in.data();
    const char* const end = at + in.size();
#ifdef __SSE2__
    // Sixteen bytes at a time, each stored whole and the output advanced to the first line feed: a call
    // to memchr and another to copy for each short line cost more than the rest of the save.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
        if (mask == 0) {
            at += 16;
            out += 16;
            continue;
        }
        const int before = std::countr_zero(mask);
        out += before;
        *out++ = '\r';
        *out++ = '\n';
        at += before + 1;
    }
#endif
    for (const char* lf; (lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at))));) {
        out = std::copy(at, lf, out);
        *out++ = '\r';
        *out++ = '\n';
        at = lf + 1;
    }
    return std::copy(at, end, out);
}

// Slices of the text small enough for their converted bytes to stay in the processor's cache until they
// are written, in one buffer kept for every save: a fresh buffer costs a page fault per page.
constexpr qsizetype fileSlice = qsizetype(1) << 17;

char* fileBlockBuffer()
{
    thread_local std::unique_ptr<char[]> buffer(new char[2 * fileSlice + 32]);
    return buffer.get();
}
} // namespace

qint64 fileBytesSize(QByteArrayView utf8, TextEncoding encoding)
{
    return fileBytesSize(TextParts{utf8, QByteArrayView()}, encoding);
}

qint64 fileBytesSize(const TextParts& utf8, TextEncoding encoding)
{
    const bool toLatin1 = writtenAsLatin1(utf8, encoding);
    qint64 size = prefixOf(encoding).size() + 2;
    for (const QByteArrayView part : utf8) {
        size += part.size() + std::count(part.begin(), part.end(), '\n');
        if (toLatin1)
            size -= std::count_if(part.begin(), part.end(),
                                  [](char c) { return isLatin1Lead(static_cast<unsigned char>(c)); });
    }
    return size;
}

void forEachFileBlock(QByteArrayView utf8, TextEncoding encoding,
                      const std::function<void(const char*, qint64)>& write)
{
    forEachFileBlock(TextParts{utf8, QByteArrayView()}, encoding, write);
}

void forEachFileBlock(const TextParts& utf8, TextEncoding encoding,
                      const std::function<void(const char*, qint64)>& write)
{
    const bool toLatin1 = writtenAsLatin1(utf8, encoding);
    char* const out = fileBlockBuffer();
    char* end = std::copy(prefixOf(encoding).begin(), prefixOf(encoding).end(), out);
    int lead = -1;
    for (const QByteArrayView part : utf8) {
        for (qsizetype at = 0; at < part.size(); at += fileSlice) {
            const QByteArrayView slice = part.sliced(at, std::min(fileSlice, part.size() - at));
            end = toLatin1 ? convertToLatin1File(slice, lead, end) : convertToFile(slice, end);
            if (end != out)
                write(out, end - out);
            end = out;
        }
    }
    *end++ = '\r';
    *end++ = '\n';
    write(out, end - out);
}

QByteArray toFileBytes(QByteArrayView utf8, TextEncoding encoding)
{
    QByteArray result;
    result.reserve(fileBytesSize(utf8, encoding));
    forEachFileBlock(utf8, encoding, [&result](const char* data, qint64 size) { result.append(data, size); });
    return result;
}

} // namespace kelvane
