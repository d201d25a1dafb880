/*
 * Builds a small ProblemLanguage for editor tests from nine keyword entries, each with a name, a
 * flag and help text whose first line shows a usage and whose second line describes it. "material"
 * appears twice, once with the flag set and once without, each with its own help, and "mass",
 * "section" and "length" have no help text.
 */
#pragma once

#include "editor/ProblemLanguage.h"

namespace kelvane::test {

// A few keywords of the problem language, as the keyword help file gives them.
inline ProblemLanguage smallLanguage()
{
    const QList<ProblemLanguage::Keyword> keywords = {
        {QStringLiteral("title"), false, QStringLiteral("title = \"text\"\nA one-line description.")},
        {QStringLiteral("water"), true, QStringLiteral("water ... end\nBlock that describes the sea.")},
        {QStringLiteral("depth"), false, QStringLiteral("depth = number\nWater depth in m.")},
        {QStringLiteral("material"), true, QStringLiteral("material name ... end\nBlock for a material.")},
        {QStringLiteral("material"), false, QStringLiteral("material = name\nThe section's material.")},
        {QStringLiteral("mass"), false, {}},
        {QStringLiteral("section"), true, {}},
        {QStringLiteral("length"), false, {}},
        {QStringLiteral("end"), false, QStringLiteral("end\nCloses the block.")},
    };
    // The two names are passed as the language's second list, apart from the keywords.
    return ProblemLanguage(keywords, {QStringLiteral("chain_studless_76"), QStringLiteral("Wire A")});
}

} // namespace kelvane::test
