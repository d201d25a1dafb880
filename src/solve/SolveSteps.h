#pragma once

#include "core/TextFile.h"

#include <QByteArray>
#include <QString>

namespace kelvane {

class Settings;

// The programs and folders a solve uses, as the settings store gives them when the solve starts.
struct SolveSetup
{
    QString engine;      // "Engine", default "cable"
    QString cpp;         // "Cpp", default "cpp"
    QString libDir;      // "LibDir", default empty
    QString tmpDir;      // "TmpDir"; absent or empty is the system's temporary folder
    QString engineFound; // where the engine is (locateProgram); empty when nowhere
    QString cppFound;    // where the preprocessor is; empty when nowhere

    static SolveSetup read(const Settings& settings);
};

// Problem text as the editor holds it once the file is open: line ends as line feeds. A solve writes it
// to the engine's input file with toFileBytes, as a save writes it.
QString problemText(const TextFileContent& content);

// After the preprocessor: its output becomes the input file. False when it wrote none (the input stays).
// Throws FailureError when the move fails.
bool takePreprocessedInput(const QString& preprocessed, const QString& input);

// A solve has succeeded when the engine has written its result file; its exit status does not count.
bool resultWritten(const QString& result);

} // namespace kelvane
