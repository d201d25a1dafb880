#pragma once

#include <QString>
#include <QStringList>

namespace kelvane {

enum class SolveMode { Static, Dynamic, Load };

// What Solution Control holds when a solve starts, as plain values. The defaults are the dialog's
// initial state.
struct SolveChoices
{
    bool threeD = false;
    bool autoSolve = false;
    SolveMode mode = SolveMode::Static;
    QString loadFile;

    bool motion = true;
    bool velocity = true;
    bool force = true;
    bool moment = true;
    bool euler = true;

    QString sample = QStringLiteral("0.0");
    QString snap = QStringLiteral("0.0");
    QStringList nodes;
    bool first = false;
    bool last = false;
    bool connectors = false;
    bool terminals = false;

    bool cpp = true;
    // The run-time control panel option: ticked until the X-server check clears it. No solve reads it.
    bool runtimePanel = true;
};

} // namespace kelvane
