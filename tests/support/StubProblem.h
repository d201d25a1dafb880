#pragma once

#include "core/OpenProblem.h"

namespace kelvane::test {

// The problem as the commands below the main window see it, set by the test.
struct StubProblem : OpenProblem
{
    QString file;
    bool changed = false;
    TextEncoding encoding = TextEncoding::Utf8;

    QString problemFile() const override { return file; }
    bool textChanged() const override { return changed; }
    TextEncoding problemEncoding() const override { return encoding; }
};

} // namespace kelvane::test
