/*
 * Builds a command in two parallel forms: each step appends both to the displayed text m_tail and
 * to the argument list the process receives.
 */
#include "run/CommandLine.h"

#include "run/EnginePath.h"
#include "run/ProgramRunner.h"

namespace kelvane {

CommandLine::CommandLine(QString program) : m_program(std::move(program)) {}

CommandLine& CommandLine::foundAt(const QString& path)
{
    m_location = path;
    return *this;
}

QString CommandLine::location() const
{
    // An explicit location wins; otherwise the search runs again on every call.
    return m_location.isEmpty() ? findProgram(m_program) : m_location;
}

CommandLine& CommandLine::addFragment(const QString& fragment)
{
    m_tail += fragment;
    // Words are split at blanks, so " -sample 0.5" gives the arguments -sample and 0.5, while the
    // text keeps the fragment's blanks exactly.
    m_arguments += fragment.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return *this;
}

CommandLine& CommandLine::addFlags(std::initializer_list<FlagFragment> flags)
{
    for (const FlagFragment& flag : flags) {
        if (flag.wanted)
            addFragment(flag.fragment);
    }
    return *this;
}

CommandLine& CommandLine::addFile(const QString& path, const QString& prefix)
{
    const QString enginePath = toEnginePath(path);
    // No blank goes before prefix; in the text, the preceding fragment's trailing blank separates
    // it. Prefix and path form a single argument.
    m_tail += prefix + quoteArg(enginePath);
    m_arguments += prefix + enginePath;
    return *this;
}

CommandLine& CommandLine::addArgument(const QString& argument)
{
    m_tail += QLatin1Char(' ') + quoteArg(argument);
    m_arguments += argument;
    return *this;
}

CommandLine& CommandLine::append(const CommandLine& other)
{
    m_tail += other.m_tail;
    m_arguments += other.m_arguments;
    return *this;
}

} // namespace kelvane
