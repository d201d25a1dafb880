#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace kelvane {

// An option fragment and whether it is wanted (a ticked box, or an unticked one for a "+" option).
struct FlagFragment
{
    bool wanted;
    QLatin1String fragment;
};

// A command line of an external program: the program and the list of arguments it is started with (never
// through a shell), and the text a user reads, in which every file argument is in engine form and quoted
// and every option fragment keeps its blanks exactly.
class CommandLine
{
public:
    explicit CommandLine(QString program = QString());

    // An option fragment with its leading blank, " -static" or " -sample 0.5"; its words become arguments.
    CommandLine& addFragment(const QString& fragment);
    // The wanted fragments of the table, in its order.
    CommandLine& addFlags(std::initializer_list<FlagFragment> flags);
    // A file or directory argument in engine form, directly after prefix ("-I" for an include directory).
    CommandLine& addFile(const QString& path, const QString& prefix = QString());
    // One argument exactly as given (an option of a program that takes no engine paths); the text shows it
    // after a blank, quoted.
    CommandLine& addArgument(const QString& argument);
    // The fragments and files of other, after those already here (its program is not used).
    CommandLine& append(const CommandLine& other);

    // Where the program was found (locateProgram); a command not told so finds its program with
    // findProgram when it starts.
    CommandLine& foundAt(const QString& path);
    // The file that is started: empty when the program is found nowhere.
    QString location() const;

    const QString& program() const { return m_program; }
    const QStringList& arguments() const { return m_arguments; }
    // The program as stored, unquoted, followed by the fragments and quoted files.
    QString text() const { return m_program + m_tail; }
    // Everything after the program, as rendered in text().
    const QString& tail() const { return m_tail; }

private:
    QString m_program;
    QString m_location;
    QStringList m_arguments;
    QString m_tail;
};

} // namespace kelvane
