#pragma once

// The window's three modes as the settings page offers them. It lives below the scene so the services the
// tree hands out can name it without the scene reaching up into the app.

namespace engine {

enum class WindowMode { Windowed, Fullscreen, Maximized };

} // namespace engine
