/*
 * Builds command lines for a POSIX shell and splits typed text back into words. shellQuote wraps
 * one argument in single quotes, shellCommand joins a quoted program with quoted arguments, and
 * shellDisplay quotes only the words that need it, for showing to a user. splitShellWords walks
 * the text one character at a time, tracking quotes and backslashes, and returns either the words
 * or an error.
 */
#include "batch/ShellQuote.h"

#include <QFile>
#include <QRegularExpression>

namespace kelvane {

QByteArray shellQuote(const QByteArray& argument)
{
    QByteArray quoted;
    // Two extra bytes cover the enclosing quotes; each embedded quote grows the array further.
    quoted.reserve(argument.size() + 2);
    quoted += '\'';
    for (const char c : argument) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

QByteArray shellQuote(const QString& argument)
{
    // encodeName gives the bytes a file name has on this system.
    return shellQuote(QFile::encodeName(argument));
}

QByteArray shellCommand(const QString& program, const QStringList& arguments)
{
    QByteArray command = shellQuote(program);
    for (const QString& argument : arguments)
        command += ' ' + shellQuote(argument);
    return command;
}

QString shellDisplay(const QStringList& words)
{
    // An empty word does not match +, so it is shown quoted as ''.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_@%+=:,./-]+")));
    QStringList shown;
    for (const QString& word : words)
        shown << (plain.match(word).hasMatch() ? word : QString::fromLocal8Bit(shellQuote(word)));
    return shown.join(QLatin1Char(' '));
}

ShellWords splitShellWords(const QString& text)
{
    ShellWords result;
    QString word;
    bool inWord = false; // quotes make a word even when it is empty
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord)
                result.words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('\'')) {
            // Nothing inside single quotes is special, not even a backslash.
            const qsizetype end = text.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return {{}, QStringLiteral("a single quote is not closed")};
            word += text.mid(i + 1, end - i - 1);
            inWord = true;
            i = end;
        } else if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (; j < size && text[j] != QLatin1Char('"'); ++j) {
                // Any other backslash inside double quotes is kept: "a\b" gives a\b, while "a\"b"
                // gives a"b.
                if (text[j] == QLatin1Char('\\') && j + 1 < size &&
                    QStringLiteral("$`\"\\\n").contains(text[j + 1])) {
                    ++j;
                    // A backslash before a line end inside double quotes drops both characters.
                    if (text[j] == QLatin1Char('\n'))
                        continue;
                }
                word += text[j];
            }
            if (j >= size)
                return {{}, QStringLiteral("a double quote is not closed")};
            inWord = true;
            i = j;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= size)
                return {{}, QStringLiteral("a backslash ends the text")};
            ++i;
            if (text[i] != QLatin1Char('\n')) {
                word += text[i];
                inWord = true;
            }
        } else {
            // Adjacent quoted and plain parts join into one word: a"b c"'d' gives the single word
            // ab cd.
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        result.words << word;
    return result;
}

} // namespace kelvane
