#pragma once

#include "core/Failure.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace kelvane {

class Dialogs;
class Settings;

// Fresh temporary file names kvtf101.tm0 ... kvtf999.tm9 in the temporary directory. The counter lives
// for the whole run (one instance, created with the main window) and moves on with every candidate tried,
// so two names taken before either file is written still differ.
//
// Other windows and programs may share the directory, so a name is claimed when it is taken: the claim
// file .kvtfNNN.tmS.lock beside it is created exclusively (mode 0600), and a name whose file or claim is
// there is passed over. The claim, not the file, holds the name, because some names must not exist until
// a program writes them (the engine's result, the preprocessor's output) or exist only until a program
// removes them (the engine's input). Claims go with release(), and with the instance.
class TempNames
{
public:
    TempNames() = default;
    ~TempNames();
    TempNames(const TempNames&) = delete;
    TempNames& operator=(const TempNames&) = delete;

    static constexpr int firstCounter = 101;
    static constexpr int lastCounter = 999;
    static constexpr int seriesCount = 10;
    static constexpr int cycleLength = (lastCounter - firstCounter + 1) * seriesCount;

    // Takes the next free name in directory (a separator is added when it does not end in one; an empty
    // directory means the default one). Throws FailureError after one full cycle of names, or when no
    // claim can be made there (a missing or read-only folder).
    QString next(const QString& directory);
    // Lets a taken name go (its file, if any, stays the caller's). Names not held are ignored.
    void release(const QString& name);
    void release(const QStringList& names);
    // Lets taken names go with their claims kept: the files belong to jobs that outlive this run, and
    // a later run adopts them again.
    void keep(const QStringList& names);
    // Holds names claimed by an earlier run (their claims are made again where they are gone).
    void adopt(const QStringList& names);
    // The claim file that holds a name while it is taken.
    static QString claimName(const QString& name);

    // The temporary directory as the setting "TmpDir" gives it: absent or empty is the default one.
    static QString directory(const Settings& settings);
    // The system's temporary folder (TMPDIR, else /tmp): the program's own folder, which the described
    // default would be, is not writable for a user when the program is installed.
    static QString defaultDirectory();

private:
    int m_counter = 0;
    int m_series = 0;
    QSet<QString> m_held; // a batch holds thousands at once
};

// Reads "TmpDir" and takes the next name; reports a failure with "error occurred generating temp names"
// and returns an empty name.
QString makeTempName(TempNames& names, const Settings& settings, Dialogs& dialogs);

} // namespace kelvane
