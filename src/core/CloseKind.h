#pragma once

namespace kelvane {

// How the program is being ended: File > Exit, or the main window asked to close.
enum class CloseKind { Exit, WindowClose };

} // namespace kelvane
