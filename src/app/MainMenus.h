#pragma once

#include "app/MainActions.h"

class QMenuBar;

namespace kelvane {

// Builds the main window's menu bar with every caption, access key, shortcut and separator.
MainActions createMainMenus(QMenuBar& menuBar);

} // namespace kelvane
