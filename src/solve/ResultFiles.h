#pragma once

#include "core/CloseKind.h"
#include "core/FileMove.h"

#include <QString>

#include <functional>

namespace kelvane {

class Dialogs;
class SharedState;

// The result-file state: the unsaved result of the latest solve, the named result file, and the File
// menu's Save Results, Save Results As and Load Results.
class ResultFiles
{
public:
    ResultFiles(SharedState& state, Dialogs& dialogs);

    // Makes the unsaved result the named one. Reports its own failures; false after one, when the result
    // stays unsaved and the calling command stops.
    bool saveResultCopy();

    void saveResults();
    void saveResultsAs();
    void loadResults();

    // "current results not saved, save now?" before the program ends: true to go on, false when cancelled
    // or when the result could not be saved. For File > Exit a discarded result that cannot be deleted
    // throws FailureError.
    bool promptSaveResults(CloseKind kind);

    // The Save Result As dialog; false when cancelled, otherwise the chosen name is the result name.
    bool chooseResultName(const QString& title, const QString& preset);

    static QString resultFilter();

    // Whether a solve's result exists only under its temporary name.
    bool hasUnsavedResult() const;

private:
    void menuCommand(const std::function<void()>& command);
    void saveOrAsk(bool askForName);
    void doLoadResults();

    SharedState& m_state;
    Dialogs& m_dialogs;
};

} // namespace kelvane
