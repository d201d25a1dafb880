#pragma once

#include <QList>
#include <QString>

namespace kelvane {

class Settings;

// One setting of the section "Files", declared once: its key, the value the Setup dialog shows when the
// key is absent, and the value a command uses when it reads the absent key. The two defaults differ on
// purpose (Setup shows "cable.exe" on Windows where the solve uses "cable").
struct FileSetting
{
    QString key;
    QString setupDefault;
    QString readDefault;
    // The setting names a program (not a directory or a command line).
    bool program = false;
    // When the key is absent, the read default is looked for on PATH too, not only in Kelvane's own folder
    // (the preprocessor is a system program; an unrelated program of the engine's or a post-processor's
    // name is common there).
    bool defaultOnPath = false;
};

namespace fileSettings {
const FileSetting& engine();
const FileSetting& animate();
const FileSetting& quillon();
const FileSetting& tessary();
const FileSetting& cpp();
const FileSetting& libDir();
const FileSetting& tmpDir();
const FileSetting& xServer();
} // namespace fileSettings

// The folder that holds Kelvane's program file. Bare program names are looked for here first, and a
// relative path or an empty LibDir means this folder; the process's working directory is never used.
QString ownFolder();
// path made absolute against ownFolder(); empty gives ownFolder() itself.
QString inOwnFolder(const QString& path);

// The value a command uses: the stored text, or the setting's read default when the key is absent.
QString readFileSetting(const Settings& settings, const FileSetting& setting);

// A file of the library: "LibDir" followed directly by the name (the setting is a plain prefix, so a
// directory needs its separator), in Kelvane's own folder when that is relative or empty.
QString libraryFile(const Settings& settings, const QString& fileName);

} // namespace kelvane
