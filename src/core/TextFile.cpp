#include "core/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

namespace kelvane {

namespace {
[[noreturn]] void fail(const QFileDevice& file)
{
    throw FailureError(int(file.error()), file.errorString());
}
} // namespace

TextFileContent decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {std::move(text), TextEncoding::Utf8};
    return {QString::fromLatin1(bytes), TextEncoding::Latin1};
}

TextFileContent readTextFile(const QString& fileName)
{
    if (QFileInfo(fileName).isDir())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("Is a directory"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file);
    return decodeText(bytes);
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Latin1) {
        const bool fits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
        if (fits)
            return text.toLatin1();
    }
    return text.toUtf8();
}

void writeFileSafely(const QString& fileName, const QByteArray& bytes)
{
    if (fileName.isEmpty())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("No file name"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(file);
    if (file.write(bytes) != bytes.size())
        fail(file);
    if (!file.commit())
        fail(file);
}

QString toEditorText(QString fileText)
{
    fileText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return fileText;
}

QString toFileText(const QString& editorText)
{
    QString result = editorText;
    result.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return result;
}

QString editorText(const QTextDocument& document)
{
    QString text = document.toRawText();
    QChar* const data = text.data();
    for (qsizetype i = 0, size = text.size(); i < size; ++i) {
        if (data[i] == QChar::ParagraphSeparator)
            data[i] = QLatin1Char('\n');
    }
    return text;
}


} // namespace kelvane
