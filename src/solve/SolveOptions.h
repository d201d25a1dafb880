#pragma once

#include "run/CommandLine.h"
#include "solve/SolveChoices.h"

#include <QString>

namespace kelvane {

// Whether text reads as a decimal number: optional blanks around it, an optional sign, digits with at
// most one decimal point (".25", "2.", "0.5") and an optional exponent.
bool readsAsNumber(const QString& text);

// The engine's option fragments for a set of choices, or the message of the first check they fail.
struct SolveOptions
{
    CommandLine fragments; // no program; " -static", " -sample 0.5", ...
    QString error;         // empty when the choices pass every check
};

SolveOptions buildSolveOptions(const SolveChoices& choices);

} // namespace kelvane
