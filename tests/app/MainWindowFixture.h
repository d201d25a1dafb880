#pragma once

#include "app/MainWindow.h"
#include "app/ProblemDocument.h"
#include "app/SolvingCommands.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/TextEditor.h"
#include "solve/SolveCommand.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace kelvane::test {

// A main window with scripted dialogs, a private settings store and a folder for files.
struct MainWindowFixture
{
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("Kelvane.conf"))};
    SharedState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(state, settings, dialogs);

    QString path(const QString& name) const { return dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        writeBytes(path(name), bytes);
        return path(name);
    }

    static QByteArray read(const QString& fileName) { return fileBytes(fileName); }

    TextEditor& editor() const { return window->editor(); }
    ProblemDocument& document() const { return window->document(); }

    // Types text into the editor as a user would, so the change counts as an edit.
    void type(const QString& text) const { editor().replaceSelection(text); }

    // Runs the solve command to its end (it goes on in the background while the preprocessor runs).
    bool solveToEnd() const
    {
        QSignalSpy ended(&window->solving().solveCommand(), &SolveCommand::ended);
        window->solving().runSolve();
        return QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, patience);
    }
};

} // namespace kelvane::test
