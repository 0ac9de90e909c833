#pragma once
// What only the app owns, handed to every node through the scene tree: the window mode, the audio server, the
// system and edition queries, the user folder and the clock. The window app builds it from the real devices at
// start, the headless runner from stand-ins, and tests from fakes; game code never reaches the platform itself.
#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/os_info.h"
#include "engine/core/window_mode.h"

namespace engine {

class AudioServer;

// The window's mode as the settings apply it. The headless stand-in only remembers what was asked.
class WindowModeControl {
public:
    virtual ~WindowModeControl() = default;
    virtual WindowMode get_window_mode() const = 0;
    // Does nothing when the window is already in that mode.
    virtual void set_window_mode(WindowMode mode) = 0;
};

// The system clipboard (rich-text selection copies into it). The headless stand-in keeps the text in memory.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void set_text(const std::string& text) = 0;
    virtual std::string get_text() const = 0;
};

// Plain references into objects the app owns for its whole run; the app keeps them alive until the tree is gone.
struct AppServices {
    WindowModeControl* window = nullptr;
    AudioServer* audio = nullptr;
    Clipboard* clipboard = nullptr;
    Clock* clock = nullptr;
    // Detected once at start; "headless" comes from the real headless mode only.
    OsInfo os;
    // Where the save and settings live. Empty when persistence is off (every headless run).
    std::filesystem::path user_dir;

    bool is_persistence_enabled() const { return !user_dir.empty(); }
};

} // namespace engine
