#pragma once

#include "core/Failure.h"
#include "core/SafeFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <functional>

namespace kelvane {

// How a text file's bytes were decoded, so that they can be written back the same way.
enum class TextEncoding { Utf8, Utf8WithBom, Latin1 };

struct TextFileContent
{
    QString text; // line ends as in the file, CR LF kept
    TextEncoding encoding = TextEncoding::Utf8;
    QByteArray bytes = {}; // the bytes the text was decoded from
};

// Reads a whole regular file (readRegularFile): UTF-8 when its bytes are valid UTF-8, otherwise Latin-1.
// Throws FailureError.
TextFileContent readTextFile(const QString& fileName);
// The same, refusing a file over the reader's limit (FileTooLargeError).
TextFileContent readTextFile(const QString& fileName, const ReadLimit& limit);

// The encoding readTextFile finds in these bytes: UTF-8 when they are valid UTF-8, otherwise Latin-1.
TextEncoding encodingOf(const QByteArray& bytes);

// Decodes bytes as readTextFile does. A UTF-8 byte-order mark is not part of the text; the encoding
// remembers it, so it is written back.
TextFileContent decodeText(const QByteArray& bytes);

// Encodes text in the given encoding; text that Latin-1 cannot hold is written as UTF-8.
QByteArray encodeText(const QString& text, TextEncoding encoding);

// Editor text (LF line ends) to file text (CR LF line ends) and back.
QString toEditorText(QString fileText);
QString toFileText(const QString& editorText);

// A file's bytes as the editor holds them, without going through QString: the text of
// toEditorText(decodeText(fileBytes).text) in UTF-8. forEachEditorPiece hands over the same in pieces
// (runs between the CRs left out, each whole UTF-8), so that a large file needs no copy of its own.
QByteArray toEditorBytes(const QByteArray& fileBytes, TextEncoding encoding);
void forEachEditorPiece(const QByteArray& fileBytes, TextEncoding encoding,
                        const std::function<void(QByteArrayView)>& take);

// A regular file read for an editor in blocks, so that a large file is never held whole beside the
// editor's own copy: a first pass finds its encoding as readTextFile does and the size of the editor's text,
// a second hands its text over as
// forEachEditorPiece does. The constructor opens the file and makes the first pass; both throw
// FailureError (FileTooLargeError over the limit). Bytes that come to the second pass otherwise than the
// first saw them (the file was changed meanwhile) are a failure too.
class TextFileReader
{
public:
    TextFileReader(const QString& fileName, const ReadLimit& limit);

    TextEncoding encoding() const { return m_encoding; }
    // Bytes below 0x80 only: the editor's text is the file's without its CRs.
    bool isAscii() const { return m_ascii; }
    qint64 size() const { return m_size; }
    // The size in bytes of the editor's text (forEachEditorPiece's pieces together).
    qint64 editorSize() const { return m_editorSize; }

    // The editor's text in pieces (each whole UTF-8, together the text of toEditorBytes).
    void forEachEditorPiece(const std::function<void(QByteArrayView)>& take);

private:
    qint64 readBlock(QByteArray& block, qint64 offset, qint64 room);

    QString m_fileName;
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_editorSize = 0;
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_ascii = true;
};

// Whether Latin-1 holds every character of the UTF-8 text; false also for bytes that are no UTF-8.
bool fitsLatin1(QByteArrayView utf8);

// A text in the parts an editor keeps it in (TextEditor::textParts), the first followed by the second; a
// character may be cut between them.
using TextParts = std::array<QByteArrayView, 2>;
bool fitsLatin1(const TextParts& utf8);

// What a saved text's file holds: the editor text with CR LF line ends and one CR LF after it, encoded.
QByteArray toFileBytes(const QString& editorText, TextEncoding encoding);
// The same from the editor's own bytes (UTF-8, line feeds as line ends), in one pass over them: a large
// text is never turned into a QString and back to be saved.
QByteArray toFileBytes(QByteArrayView editorUtf8, TextEncoding encoding);
// The same in blocks of about a megabyte, for a writer that needs no copy of the whole: the size they make
// together, and the blocks.
qint64 fileBytesSize(QByteArrayView editorUtf8, TextEncoding encoding);
void forEachFileBlock(QByteArrayView editorUtf8, TextEncoding encoding,
                      const std::function<void(const char* data, qint64 size)>& write);
// The same from a text in parts. The blocks come from one buffer, reused: write them before the next.
qint64 fileBytesSize(const TextParts& editorUtf8, TextEncoding encoding);
void forEachFileBlock(const TextParts& editorUtf8, TextEncoding encoding,
                      const std::function<void(const char* data, qint64 size)>& write);

} // namespace kelvane
