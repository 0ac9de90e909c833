#pragma once

// What the game may ask about the system it runs on: which operating system, whether it is a desktop,
// which display server (or "headless"), touch, debug or release, and the build's edition flags. Callers
// receive an OsInfo value instead of asking the system themselves, so a test can pose as an Android
// phone with a touchscreen on a Linux desktop.

#include "engine/core/feature_flags.h"
#include "engine/core/result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class DisplayMode {
    Windowed,
    Headless,
};

class OsInfo {
public:
    struct Values {
        std::string os_name = "Linux";
        std::string display_server = "headless";
        bool touchscreen = false;
        FeatureFlags features;
    };

    OsInfo() = default;
    explicit OsInfo(Values values) : values_(std::move(values)) {}

    // The running system's answers and this binary's build. The app layer may correct the display
    // server and touch afterwards with what the windowing library reports.
    static OsInfo detect(DisplayMode mode);

    // "Linux", "Windows", "macOS", "Android" or "iOS".
    const std::string& os_name() const { return values_.os_name; }
    bool is_desktop() const;
    const std::string& display_server() const { return values_.display_server; }
    bool is_headless() const { return values_.display_server == "headless"; }
    bool has_touchscreen() const { return values_.touchscreen; }
    // A build option, not the compiler's optimisation: an optimised build can be a developer's one.
    bool is_debug_build() const { return values_.features.debug_build; }
    const FeatureFlags& features() const { return values_.features; }
    const Values& values() const { return values_; }

    void set_display_server(std::string name) { values_.display_server = std::move(name); }
    void set_touchscreen(bool touchscreen) { values_.touchscreen = touchscreen; }

private:
    Values values_;
};

// True for an http:// or https:// address (scheme in any case) with something after the scheme and no
// control characters or blanks.
bool is_openable_url(std::string_view url);

// Hands the address to the desktop's opener (xdg-open). The URL travels as one argument, never through
// a shell; anything but http and https is refused.
Result<void> open_url(std::string_view url);

// Starts `argv[0]` (looked up on PATH) with the given arguments and does not wait for it to finish.
// Fails when the program cannot be started at all.
Result<void> launch_detached(const std::vector<std::string>& argv);

} // namespace engine
