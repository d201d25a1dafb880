// The engine's path form. On Windows a drive prefix is rewritten, every other backslash becomes a slash,
// the rest of the path is kept, and a path already in engine form stays as it is. Elsewhere every path
// passes through unchanged.
#include "FuzzInput.h"

#include "run/EnginePath.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::textOf(fuzz::bytesOf(data, size));
    const QString engine = toEnginePath(path);
    const QString quoted = quoteArg(engine);
    fuzz::check(quoted.size() == engine.size() + 2 && quoted.front() == QLatin1Char('"') &&
                quoted.back() == QLatin1Char('"'));
#ifndef Q_OS_WIN
    fuzz::check(engine == path);
#else
    const bool drive = path.size() >= 2 && path.at(1) == QLatin1Char(':');
    // The drive character is copied as it is, whatever it is; only the rest is converted.
    const qsizetype converted = drive ? 3 : 0;
    if (drive)
        fuzz::check(engine.startsWith(QLatin1String("//") + path.at(0) + QLatin1Char('/')));
    fuzz::check(!engine.mid(converted).contains(QLatin1Char('\\')));
    if (!drive || path.at(0) != QLatin1Char('\\'))
        fuzz::check(toEnginePath(engine) == engine);
    QString slashed = path.mid(drive ? 2 : 0);
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fuzz::check(engine.endsWith(slashed));
#endif
    return 0;
}
