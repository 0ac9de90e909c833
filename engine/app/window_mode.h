#pragma once

// The window's three modes as the settings page offers them.

namespace engine {

enum class WindowMode { Windowed, Fullscreen, Maximized };

} // namespace engine
