#pragma once

// Keeps the player's settings file: reads it into one valid SettingsRecord whatever the file holds,
// writes it back atomically like the save, and puts the master volume and the window mode into effect
// through the app's services. The interface scale is only stored here; the gameplay scene applies it.
// Apart from the text of its last failure the store holds nothing, so the shell and the gameplay scene
// each own one.

#include "engine/core/feature_flags.h"
#include "game/shell/settings_record.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
struct AppServices;
} // namespace engine

class RiverUISettingsStore {
public:
    static constexpr std::string_view SETTINGS_FILE_NAME = "settings.json";

    // The settings file in `user_dir`; an empty folder (persistence off) leaves the store without a file,
    // so loading gives the defaults and saving fails. `features` tells the phone editions, whose settings
    // are always full screen at the standard scale.
    RiverUISettingsStore(const std::filesystem::path& user_dir, engine::FeatureFlags features);
    // The store for the app's user folder and edition.
    explicit RiverUISettingsStore(const engine::AppServices& services);

    const std::filesystem::path DEFAULT_PATH;

    // The plain defaults, without the phone editions' override.
    static SettingsRecord default_settings() { return SettingsRecord{}; }
    // A valid record from any JSON value; anything unusable falls back to its default.
    SettingsRecord sanitize_settings(const nlohmann::json& value) const;
    SettingsRecord sanitize_settings(const SettingsRecord& settings) const;

    // Never fails: a missing, unreadable or damaged file gives the defaults (see last_error).
    SettingsRecord load_settings() { return load_settings(DEFAULT_PATH); }
    SettingsRecord load_settings(const std::filesystem::path& path);
    // True once the file is replaced whole; on failure the previous file stays as it was.
    bool save_settings(const SettingsRecord& settings) { return save_settings(settings, DEFAULT_PATH); }
    bool save_settings(const SettingsRecord& settings, const std::filesystem::path& path);

    // Master volume on the audio server (muted at 0) and window mode on the window; a missing service is
    // skipped, and a run without a display changes no window.
    void apply_runtime_settings(const SettingsRecord& settings, const engine::AppServices& services) const;

    // "" after a successful load or save (a missing file included), else the player-facing reason.
    const std::string& last_error() const { return last_error_; }

    // The file's exact text for a record: one member per line, tab-indented, keys in alphabetical order.
    static std::string to_file_text(const SettingsRecord& settings);

private:
    bool is_phone() const { return features_.android || features_.ios; }

    engine::FeatureFlags features_;
    std::string last_error_;
};
