// Command lines: whatever the fragments and file names, a file name stays one argument, exactly its engine
// form, and the text a user reads is the program followed by every fragment and quoted file in order.
#include "FuzzInput.h"

#include "run/CommandLine.h"
#include "run/EnginePath.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Parts separated by NUL: the program, then fragments and files in turn (a leading "F" marks a file).
    const QStringList parts = fuzz::textOf(fuzz::bytesOf(data, size)).split(QChar(0));
    CommandLine command(parts.value(0));
    QString expectedTail;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const qsizetype before = command.arguments().size();
        if (part.startsWith(QLatin1Char('F'))) {
            const QString path = part.mid(1);
            command.addFile(path, i % 2 ? QStringLiteral("-I") : QString());
            const QString prefix = i % 2 ? QStringLiteral("-I") : QString();
            fuzz::check(command.arguments().size() == before + 1);
            fuzz::check(command.arguments().last() == prefix + toEnginePath(path));
            expectedTail += prefix + engineArg(path);
        } else {
            command.addFragment(part);
            for (qsizetype a = before; a < command.arguments().size(); ++a)
                fuzz::check(!command.arguments().at(a).isEmpty() &&
                            !command.arguments().at(a).contains(QLatin1Char(' ')));
            expectedTail += part;
        }
    }
    fuzz::check(command.tail() == expectedTail);
    fuzz::check(command.text() == command.program() + expectedTail);
    CommandLine copy(QStringLiteral("x"));
    copy.append(command);
    fuzz::check(copy.arguments() == command.arguments() && copy.tail() == command.tail());
    return 0;
}
