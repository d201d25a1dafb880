/*
 * Builds each setting of the Files section once, as a function-local static made on first call and
 * returned by reference, so every caller shares one FileSetting per key. Program settings get a
 * Setup default carrying the platform's extension and a read default of the bare name. The
 * directory and server settings have empty defaults. The free functions then resolve what a
 * command uses: readFileSetting asks Settings for the stored text or the read default, and
 * inOwnFolder and libraryFile anchor relative results to the program's folder.
 */
#include "core/FileSettings.h"

#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {

// Setup shows a program's name with the platform's extension.
QString shownProgram(const char* name)
{
#ifdef Q_OS_WIN
    return QLatin1String(name) + QLatin1String(".exe");
#else
    return QLatin1String(name);
#endif
}

// Sets program to true and leaves defaultOnPath false; on Windows "cable" gives setupDefault
// "cable.exe" and readDefault "cable".
FileSetting programSetting(const QString& key, const char* name)
{
    return {key, shownProgram(name), QLatin1String(name), true};
}

} // namespace

namespace fileSettings {

const FileSetting& engine()
{
    static const FileSetting setting = programSetting(Settings::engine, "cable");
    return setting;
}

const FileSetting& animate()
{
    static const FileSetting setting = programSetting(Settings::animate, "animate");
    return setting;
}

const FileSetting& quillon()
{
    static const FileSetting setting = programSetting(Settings::quillon, "quillon");
    return setting;
}

const FileSetting& tessary()
{
    static const FileSetting setting = programSetting(Settings::tessary, "tessary");
    return setting;
}

const FileSetting& cpp()
{
    // cpp is the only setting that also searches PATH for its read default, so a lambda changes
    // the copy before it becomes the shared static.
    static const FileSetting setting = [] {
        FileSetting cpp = programSetting(Settings::cpp, "cpp");
        cpp.defaultOnPath = true;
        return cpp;
    }();
    return setting;
}

const FileSetting& libDir()
{
    static const FileSetting setting{Settings::libDir, QString(), QString()};
    return setting;
}

// Empty means the temporary directory the names are taken in (TempNames::directory).
const FileSetting& tmpDir()
{
    static const FileSetting setting{Settings::tmpDir, QString(), QString()};
    return setting;
}

// Not shown by Setup; Start Server stores it.
const FileSetting& xServer()
{
    static const FileSetting setting{Settings::xServer, QString(), QString()};
    return setting;
}

} // namespace fileSettings

QString ownFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString inOwnFolder(const QString& path)
{
    // An empty path stands for the folder itself, with native separators.
    if (path.isEmpty())
        return QDir::toNativeSeparators(ownFolder());
    // An absolute path is returned unchanged, separators included.
    if (QFileInfo(path).isAbsolute())
        return path;
    return QDir::toNativeSeparators(QDir(ownFolder()).filePath(path));
}

QString readFileSetting(const Settings& settings, const FileSetting& setting)
{
    return settings.file(setting.key, setting.readDefault);
}

QString libraryFile(const Settings& settings, const QString& fileName)
{
    // The two strings are joined as they are: LibDir "lib/" and "a.txt" give "lib/a.txt" in the
    // own folder, while LibDir "lib" would give "liba.txt"; an empty LibDir puts the file directly
    // in the own folder.
    return inOwnFolder(readFileSetting(settings, fileSettings::libDir()) + fileName);
}

} // namespace kelvane
