#pragma once

// The player's stored settings: the master volume, the window mode and the interface scale. The settings
// store reads, cleans and writes it; the menus show and edit it.

#include <string>

struct SettingsRecord {
    // 0 to 100; 0 mutes.
    int master_volume = 80;
    // "windowed" or "fullscreen".
    std::string window_mode = "windowed";
    // "compact", "standard" or "large".
    std::string ui_scale = "standard";
};
