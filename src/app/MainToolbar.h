#pragma once

#include "app/MainActions.h"

class QToolBar;

namespace kelvane {

// Fills the toolbar tbrEditor: image buttons with their keys (object names) and tool tips, and the gaps.
void createMainToolbar(QToolBar& toolbar, const MainActions& actions);

} // namespace kelvane
