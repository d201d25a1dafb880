#include "core/TextFile.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <cstring>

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

bool keepsBytesInEditor(const QByteArray& bytes, TextEncoding encoding)
{
    // Every CR is the start of a CR LF and every LF the end of one.
    const char* const data = bytes.constData();
    const char* const end = data + bytes.size();
    qsizetype lineFeeds = 0;
    for (const char* at = data; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at))));
         ++at) {
        if (at == data || at[-1] != '\r')
            return false;
        ++lineFeeds;
    }
    if (bytes.count('\r') != lineFeeds)
        return false;
    if (encoding == TextEncoding::Latin1)
        return true;
    // In UTF-8: the paragraph separator U+2029 (E2 80 A9) and the frame marks U+FDD0 and U+FDD1 (EF B7 90,
    // EF B7 91). Looked for by their lead bytes, which a text of tens of megabytes seldom holds.
    auto holds = [&](char lead, auto follows) {
        for (const char* at = data; (at = static_cast<const char*>(std::memchr(at, lead, size_t(end - at))));
             ++at) {
            if (end - at >= 3 &&
                follows(static_cast<unsigned char>(at[1]), static_cast<unsigned char>(at[2])))
                return true;
        }
        return false;
    };
    return !holds('\xe2', [](unsigned char b, unsigned char c) { return b == 0x80 && c == 0xa9; }) &&
           !holds('\xef',
                  [](unsigned char b, unsigned char c) { return b == 0xb7 && (c == 0x90 || c == 0x91); });
}

} // namespace kelvane
