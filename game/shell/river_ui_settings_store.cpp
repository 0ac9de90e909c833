#include "game/shell/river_ui_settings_store.h"

#include "engine/audio/audio_server.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/scene/app_services.h"
#include "game/model/record_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

using nlohmann::json;

constexpr int MIN_VOLUME = 0;
constexpr int MAX_VOLUME = 100;
// Below this share of full volume the bus is muted rather than set to a level nobody hears.
constexpr double MUTE_RATIO = 0.001;

constexpr std::array<std::string_view, 2> WINDOW_MODES = {"windowed", "fullscreen"};
constexpr std::array<std::string_view, 3> UI_SCALES = {"compact", "standard", "large"};

// The file holds three short values; anything near this size is not a settings file, and reading it
// would hold up the title.
constexpr std::size_t MAX_SETTINGS_FILE_BYTES = std::size_t{1} << 20;

constexpr const char* READ_FAILED_TEXT = "无法读取设置文件";
constexpr const char* DAMAGED_TEXT = "设置文件内容损坏，已恢复默认值";
constexpr const char* OPEN_FOR_WRITING_FAILED_TEXT = "无法写入设置文件";
constexpr const char* WRITE_FAILED_TEXT = "写入设置失败";

// A volume as the file may hold it: a number, or a text of one (a hand-edited file). Anything else,
// and any infinity or NaN, is no volume at all.
std::optional<double> volume_as_real(const json& value) {
    if (value.is_number()) return record_json::to_real(value);
    if (value.is_string()) return engine::parse_double(engine::trim(value.get_ref<const std::string&>()));
    return std::nullopt;
}

// Clamped while still a real, and only then cut toward zero: converting first would overflow for a
// huge value before the clamp could catch it.
int whole_volume(double volume) {
    return static_cast<int>(std::trunc(std::clamp(volume, double(MIN_VOLUME), double(MAX_VOLUME))));
}

template <std::size_t N>
std::string allowed_or(const json& record, std::string_view key, const std::array<std::string_view, N>& allowed,
                       std::string_view fallback) {
    const json* value = record_json::find(record, key);
    if (value == nullptr || !value->is_string()) return std::string(fallback);
    const std::string& text = value->get_ref<const std::string&>();
    const bool known = std::find(allowed.begin(), allowed.end(), text) != allowed.end();
    return known ? text : std::string(fallback);
}

} // namespace

RiverUISettingsStore::RiverUISettingsStore(const std::filesystem::path& user_dir, engine::FeatureFlags features)
    : DEFAULT_PATH(user_dir.empty() ? std::filesystem::path() : user_dir / SETTINGS_FILE_NAME), features_(features) {}

RiverUISettingsStore::RiverUISettingsStore(const engine::AppServices& services)
    : RiverUISettingsStore(services.user_dir, services.os.features()) {}

SettingsRecord RiverUISettingsStore::sanitize_settings(const json& value) const {
    SettingsRecord settings = default_settings();
    if (value.is_object()) {
        if (const json* volume = record_json::find(value, "master_volume")) {
            if (std::optional<double> real = volume_as_real(*volume)) settings.master_volume = whole_volume(*real);
        }
        settings.window_mode = allowed_or(value, "window_mode", WINDOW_MODES, settings.window_mode);
        settings.ui_scale = allowed_or(value, "ui_scale", UI_SCALES, settings.ui_scale);
    }
    if (is_phone()) {
        settings.window_mode = "fullscreen";
        settings.ui_scale = "standard";
    }
    return settings;
}

SettingsRecord RiverUISettingsStore::sanitize_settings(const SettingsRecord& settings) const {
    return sanitize_settings(json{{"master_volume", settings.master_volume},
                                  {"window_mode", settings.window_mode},
                                  {"ui_scale", settings.ui_scale}});
}

SettingsRecord RiverUISettingsStore::load_settings(const std::filesystem::path& path) {
    last_error_.clear();
    if (path.empty()) return default_settings();
    engine::Result<std::string> text = engine::read_all(path, MAX_SETTINGS_FILE_BYTES);
    if (!text) {
        if (text.error().code != engine::ErrorCode::FileNotFound) last_error_ = READ_FAILED_TEXT;
        return default_settings();
    }
    // The parser stops at a NUL byte, which would let whatever follows it pass unread.
    const std::string& content = text.value();
    const json parsed = content.find('\0') == std::string::npos ? json::parse(content, nullptr, false)
                                                                : json(json::value_t::discarded);
    if (!parsed.is_object()) {
        last_error_ = DAMAGED_TEXT;
        return default_settings();
    }
    return sanitize_settings(parsed);
}

bool RiverUISettingsStore::save_settings(const SettingsRecord& settings, const std::filesystem::path& path) {
    last_error_.clear();
    if (path.empty()) {
        last_error_ = OPEN_FOR_WRITING_FAILED_TEXT;
        return false;
    }
    engine::Result<void> written = engine::write_atomic(path, to_file_text(sanitize_settings(settings)));
    if (!written) {
        // A temporary that could not even be made is the file that cannot be opened; a failure after
        // bytes went out is the failed write.
        last_error_ = written.error().code == engine::ErrorCode::CannotWrite ? WRITE_FAILED_TEXT
                                                                             : OPEN_FOR_WRITING_FAILED_TEXT;
        return false;
    }
    return true;
}

std::string RiverUISettingsStore::to_file_text(const SettingsRecord& settings) {
    // nlohmann's objects keep their keys sorted, which is the order the file promises.
    const json record{{"master_volume", settings.master_volume},
                      {"window_mode", settings.window_mode},
                      {"ui_scale", settings.ui_scale}};
    return record.dump(1, '\t');
}

void RiverUISettingsStore::apply_runtime_settings(const SettingsRecord& settings,
                                                  const engine::AppServices& services) const {
    const SettingsRecord valid = sanitize_settings(settings);
    if (engine::AudioServer* audio = services.audio) {
        const double ratio = valid.master_volume / 100.0;
        if (ratio <= MUTE_RATIO) {
            // Muting keeps the level, so the volume comes back as it was when the player turns it up.
            audio->set_bus_mute(engine::AudioServer::MASTER_BUS, true);
        } else {
            audio->set_bus_mute(engine::AudioServer::MASTER_BUS, false);
            audio->set_bus_volume_db(engine::AudioServer::MASTER_BUS, static_cast<float>(20.0 * std::log10(ratio)));
        }
    }
    if (services.os.is_headless() || services.window == nullptr) return;
    // Phones have no windows: whatever the file said, the game fills the screen.
    const engine::WindowMode target = is_phone() || valid.window_mode == "fullscreen" ? engine::WindowMode::Fullscreen
                                                                                      : engine::WindowMode::Windowed;
    if (services.window->get_window_mode() != target) services.window->set_window_mode(target);
}
