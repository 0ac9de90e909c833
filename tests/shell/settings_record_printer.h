#pragma once

// Lets test failures show a settings record as its three values instead of its bytes.

#include "game/shell/settings_record.h"

#include <ostream>

inline void PrintTo(const SettingsRecord& settings, std::ostream* out) {
    *out << "{" << settings.master_volume << ", \"" << settings.window_mode << "\", \"" << settings.ui_scale << "\"}";
}
