#pragma once

// The player's runtime settings as one plain value: what the settings store reads and writes and what
// the settings menu edits. Values held here are already sanitised; the store is the one place that
// mends a damaged file.

#include <string>

struct SettingsRecord {
    int master_volume = 80; // 0..100; 0 mutes
    std::string window_mode = "windowed";
    std::string ui_scale = "standard";

    bool operator==(const SettingsRecord&) const = default;
};
