#pragma once

#include "core/TextFile.h"

#include <QString>

namespace kelvane {

// The problem being edited, as the commands below the main window see it. The problem document implements
// it; the commands only ask, they never change the problem's name or flag.
class OpenProblem
{
public:
    virtual ~OpenProblem() = default;

    // The problem file's name; empty while the problem has none.
    virtual QString problemFile() const = 0;
    // Whether the text has changes that are not saved.
    virtual bool textChanged() const = 0;
    // The encoding the problem file was read in; its text is written back, and to the engine, in it.
    virtual TextEncoding problemEncoding() const = 0;

protected:
    OpenProblem() = default;
    OpenProblem(const OpenProblem&) = default;
    OpenProblem& operator=(const OpenProblem&) = default;
};

} // namespace kelvane
