#pragma once

#include "core/Failure.h"

#include <QString>

namespace kelvane {

class Dialogs;
class Settings;

// Fresh temporary file names kvtf101.tm0 ... kvtf999.tm9 in the temporary directory. The counter lives
// for the whole run (one instance, created with the main window) and moves on with every candidate tried,
// so two names taken before either file is written still differ.
class TempNames
{
public:
    static constexpr int firstCounter = 101;
    static constexpr int lastCounter = 999;
    static constexpr int seriesCount = 10;
    static constexpr int cycleLength = (lastCounter - firstCounter + 1) * seriesCount;

    // The next free name in directory (a separator is added when it does not end in one; an empty
    // directory means the default one). Throws FailureError after one full cycle of names.
    QString next(const QString& directory);

    // The temporary directory as the setting "TmpDir" gives it: absent or empty is the default one.
    static QString directory(const Settings& settings);
    // The system's temporary folder (TMPDIR, else /tmp): the program's own folder, which the described
    // default would be, is not writable for a user when the program is installed.
    static QString defaultDirectory();

private:
    int m_counter = 0;
    int m_series = 0;
};

// Reads "TmpDir" and takes the next name; reports a failure with "error occurred generating temp names"
// and returns an empty name.
QString makeTempName(TempNames& names, const Settings& settings, Dialogs& dialogs);

} // namespace kelvane
