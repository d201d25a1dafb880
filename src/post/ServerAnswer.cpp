#include "post/ServerAnswer.h"

#include "core/TextFile.h"

namespace kelvane {

namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QStringList answerFields(const QString& text)
{
    QStringList fields;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && text.at(i) == QLatin1Char(' '))
            ++i;
        QString field;
        if (i < size && text.at(i) == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? size : close;
            field = text.mid(i + 1, end - i - 1);
            i = close < 0 ? size : close + 1;
            // Whatever follows the closing quote up to the delimiter is not part of the field.
            while (i < size && text.at(i) != QLatin1Char(',') && !isLineEnd(text.at(i)))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < size && text.at(i) != QLatin1Char(',') && !isLineEnd(text.at(i)))
                ++i;
            field = text.mid(start, i - start);
        }
        fields << field;
        if (i < size && text.at(i) == QLatin1Char(',')) {
            ++i;
            if (i == size)
                fields << QString(); // a comma at the very end opens an empty field
        } else if (i < size) {
            // One line end: CR LF, CR or LF.
            if (text.at(i) == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
        }
    }
    return fields;
}

QStringList answerFields(const QByteArray& bytes)
{
    return answerFields(decodeText(bytes).text);
}

QString displayForHost(const QString& hostName)
{
    const QString display = hostName.toLower().trimmed() + QLatin1String(":0.0");
    if (display == QLatin1String(":0.0") || display == QLatin1String("default:0.0"))
        return QString();
    return display;
}

} // namespace kelvane
