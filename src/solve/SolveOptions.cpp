/*
 * Turns SolveChoices into engine option fragments and checks them. Numeric fields pass through
 * readsAsNumber before they count. Fragments are added in a fixed order, and the returned error is
 * the first check that fails. Fragments already built are returned along with any error.
 */
#include "solve/SolveOptions.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kelvane {

// For example, " 2.5e3 " and "-.5" match, while "1.2.3", "." and "1e" do not, since each form
// needs at least one digit.
bool readsAsNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

namespace {

// The text must read as a decimal number and be strictly positive. The default "0.0" fails, so no
// -sample or -snap_dt is written, and "-0.5" also fails.
bool aboveZero(const QString& text)
{
    if (!readsAsNumber(text))
        return false;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value > 0.0;
}

} // namespace

SolveOptions buildSolveOptions(const SolveChoices& c)
{
    SolveOptions options;
    CommandLine& f = options.fragments;
    const bool load = c.mode == SolveMode::Load;

    if (c.mode == SolveMode::Static)
        f.addFragment(QStringLiteral(" -static"));
    if (c.threeD)
        f.addFragment(QStringLiteral(" +twoD"));
    // These quantity fragments are written when their box is unticked, not when it is ticked.
    if (!c.motion)
        f.addFragment(QStringLiteral(" +motion"));
    if (!c.velocity)
        f.addFragment(QStringLiteral(" +vel"));
    if (!c.moment)
        f.addFragment(QStringLiteral(" +moment"));
    if (!c.euler)
        f.addFragment(QStringLiteral(" +euler"));
    if (!c.force)
        f.addFragment(QStringLiteral(" +force"));

    const bool sampleGiven = aboveZero(c.sample);
    // The text is appended as typed, with its blanks, not normalised: " 0.5" gives " -sample
    // 0.5".
    if (sampleGiven)
        f.addFragment(QStringLiteral(" -sample ") + c.sample);
    const bool snapshotGiven = aboveZero(c.snap);
    if (snapshotGiven)
        f.addFragment(QStringLiteral(" -snap_dt ") + c.snap);

    bool nodeSelection = false;
    // A node list counts only when sampling is on. Nodes without a sample are dropped and do not
    // count as a node selection.
    if (sampleGiven && !c.nodes.isEmpty()) {
        f.addFragment(QStringLiteral(" -nodes"));
        for (const QString& node : c.nodes)
            f.addFragment(QLatin1Char(' ') + node);
        nodeSelection = true;
    }
    const std::pair<bool, QLatin1String> groups[] = {{c.first, QLatin1String(" -first")},
                                                     {c.last, QLatin1String(" -last")},
                                                     {c.connectors, QLatin1String(" -connectors")},
                                                     {c.terminals, QLatin1String(" -terminals")}};
    // Each ticked group is also a node selection, even with an empty node list.
    for (const auto& [ticked, fragment] : groups) {
        if (ticked) {
            f.addFragment(fragment);
            nodeSelection = true;
        }
    }

    // The load checks come before the -load fragment, the others after the whole table.
    if (load && c.loadFile.isEmpty()) {
        options.error = QStringLiteral("must specify a file to load static solution from");
        return options;
    }
    if (load && !QFileInfo(c.loadFile).isFile()) {
        options.error = QStringLiteral("could not read static solution from\r") + c.loadFile;
        return options;
    }
    if (load) {
        f.addFragment(QStringLiteral(" -load "));
        f.addFile(c.loadFile);
    }
    if (c.autoSolve)
        f.addFragment(QStringLiteral(" -auto"));

    // For example, Dynamic with sample "0.5", no nodes and no groups ticked fails the second
    // check. Load mode, like Dynamic, needs a sample or a snapshot.
    if (c.mode != SolveMode::Static && !sampleGiven && !snapshotGiven)
        options.error = QStringLiteral("no dynamic output options were selected");
    else if (sampleGiven && !nodeSelection)
        options.error = QStringLiteral("cannot create time series output without node list");
    return options;
}

} // namespace kelvane
