#include "batch/ShellQuote.h"

#include <QFile>

namespace kelvane {

QByteArray shellQuote(const QByteArray& argument)
{
    QByteArray quoted;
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
    return shellQuote(QFile::encodeName(argument));
}

QByteArray shellCommand(const QString& program, const QStringList& arguments)
{
    QByteArray command = shellQuote(program);
    for (const QString& argument : arguments)
        command += ' ' + shellQuote(argument);
    return command;
}

} // namespace kelvane
