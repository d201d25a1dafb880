/*
 * Small steps a solve relies on: reading the program setup, converting problem text, putting the
 * preprocessor's output in place of the input, and judging success by the presence of the result
 * file.
 */
#include "solve/SolveSteps.h"

#include "core/FileMove.h"
#include "core/FileSettings.h"
#include "core/Settings.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"

#include <QFileInfo>

namespace kelvane {

SolveSetup SolveSetup::read(const Settings& settings)
{
    // Aggregate initialisation: the values must follow the field order of SolveSetup.
    return {readFileSetting(settings, fileSettings::engine()), readFileSetting(settings, fileSettings::cpp()),
            readFileSetting(settings, fileSettings::libDir()), TempNames::directory(settings),
            locateProgram(settings, fileSettings::engine()),   locateProgram(settings, fileSettings::cpp())};
}

QString problemText(const TextFileContent& content)
{
    return toEditorText(content.text);
}

bool takePreprocessedInput(const QString& preprocessed, const QString& input)
{
    if (!QFileInfo(preprocessed).isFile())
        return false;
    moveFile(preprocessed, input);
    return true;
}

bool resultWritten(const QString& result)
{
    // An empty name is false without touching the file system; a folder with that name is not a
    // written result.
    return !result.isEmpty() && QFileInfo(result).isFile();
}

} // namespace kelvane
