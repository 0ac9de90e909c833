#pragma once

// Keeps the player's one game on disk: writes the model's record into the save file, reads it back into a
// model, and summarises the file for the menus without loading it. Every write goes to a temporary file
// beside the save and replaces it only once complete, so a failed or interrupted save leaves the previous
// one whole. A file far too large to be a save is refused unread. The store holds nothing but the text of
// its last failure.

#include "game/model/save_file_record.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Clock;
} // namespace engine

class RiverGameModel;

class RiverSaveStore {
public:
    static constexpr int SAVE_VERSION = 1;
    static constexpr std::string_view SAVE_FILE_NAME = "savegame.json";

    // The save in the user data folder that the environment names (VELMORA_USER_DIR, else the home folder).
    RiverSaveStore();
    // The save in `user_dir`, the folder the app resolved at start-up. Saves are stamped with `clock`, or
    // with the system clock when it is null; a given clock must outlive the store.
    explicit RiverSaveStore(const std::filesystem::path& user_dir, const engine::Clock* clock = nullptr);

    // The file every operation uses unless handed another path.
    const std::filesystem::path DEFAULT_PATH;

    bool save_model(RiverGameModel& model) { return save_model(model, DEFAULT_PATH); }
    bool save_model(RiverGameModel& model, const std::filesystem::path& path);
    // On failure the model is untouched.
    bool load_model(RiverGameModel& model) { return load_model(model, DEFAULT_PATH); }
    bool load_model(RiverGameModel& model, const std::filesystem::path& path);
    // Never touches last_error.
    SaveSummaryRecord read_summary() const { return read_summary(DEFAULT_PATH); }
    SaveSummaryRecord read_summary(const std::filesystem::path& path) const;

    // "" after a successful save or load, else the player-facing text of the last failure of either.
    const std::string& last_error() const { return last_error_; }

private:
    const engine::Clock* clock_ = nullptr;
    std::string last_error_;
};
