#pragma once

#include <QStringList>

namespace kelvane {

// The settings of the Results Controls dialog that the post-processors read, with the dialog's initial
// values.
struct ResultsControlsValues
{
    // Animation and drawing
    bool realtime = false;
    bool thick = false;
    bool reference = true;
    bool color = true;
    // Results transformations
    bool global = false;
    bool totals = false;
    bool pounds = false;
    bool feet = false;
    // 3D drawing
    bool threeD = false;
    bool control = true;
    bool yz = false;
    // Anchor and buoy numbers, in the order they were added
    QStringList anchors;
    QStringList buoys;
};

} // namespace kelvane
