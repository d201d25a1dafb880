#pragma once

#include "app/AppContext.h"
#include "core/CloseKind.h"
#include "solve/TempNames.h"

#include <QObject>

namespace kelvane {

// The Solutions and Setup menus and the result-file commands of the File menu.
class SolvingCommands : public QObject
{
    Q_OBJECT

public:
    explicit SolvingCommands(AppContext& context, QObject* parent = nullptr);

    // Fills the Setup dialog from the settings store (start-up).
    void fillSetup();
    // "current results not saved, save now?" before the program ends. Throws FailureError when File > Exit
    // cannot delete a discarded result.
    bool promptSaveResults(CloseKind kind);
    // Clears and disables the run-time control panel option of Solution Control.
    void disableRuntimeControlPanel();

    // The one series of temporary names of the run, shared with the post-processors.
    TempNames& tempNames() { return m_tempNames; }

private:
    AppContext& m_context;
    TempNames m_tempNames;
};

} // namespace kelvane
