#pragma once

// Keeps the player's one game on disk: writes the model's record into the save file, reads it back into a
// model, and summarises the file for the menus without loading it. Every write goes to a temporary file
// beside the save and replaces it only once complete, so a failed or interrupted save leaves the previous
// one whole. A file far too large to be a save is refused unread. A file at the save's place that does not
// load is never written over: the first write moves it aside under a name that says so, and fails when it
// cannot. The store holds the text of its last failure and the look of the file it wrote last.

#include "engine/core/result.h"
#include "game/model/save_file_record.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
    // The last save_model failed for want of room: a full disk or a used-up quota, which the player can mend.
    // Loads and summaries leave it as it is.
    bool last_save_ran_out_of_room() const { return last_save_out_of_room_; }

    // Where a file at `path` that does not load would be kept if the next write came now: beside it, named
    // after it and the moment it was last written ("savegame.damaged-20261231-142233.json" for the save), with
    // "-2", "-3"... added while that name is taken. Empty when every such name is taken, and for anything but a
    // plain file, which is never moved.
    std::filesystem::path damaged_copy_path() const { return damaged_copy_path(DEFAULT_PATH); }
    std::filesystem::path damaged_copy_path(const std::filesystem::path& path) const;

    // How the finished text reaches the disk: engine::write_atomic, unless a test hands in a writer that
    // fails the way a full disk does; an empty writer puts engine::write_atomic back.
    using FileWriter = std::function<engine::Result<void>(const std::filesystem::path&, std::string_view)>;
    void set_file_writer(FileWriter writer);

private:
    // What the file this store wrote last looked like right after the write.
    struct WrittenFile {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
    };

    // True when nothing at `path` needs keeping, or it has been moved to damaged_copy_path(); false, with
    // last_error set, when it had to be kept and could not be.
    bool _keep_damaged_file_aside(const std::filesystem::path& path);
    bool _unchanged_since_written(const std::filesystem::path& path) const;
    void _remember_written(const std::filesystem::path& path);
    std::int64_t _now_unix_seconds() const;
    // When the file at `path` was last written, in Unix seconds; now when that cannot be told.
    std::int64_t _file_moment(const std::filesystem::path& path) const;
    // The save fails with `text`; `os_error` is the system's reason, 0 when there is none.
    void _fail_save(std::string text, int os_error);

    const engine::Clock* clock_ = nullptr;
    FileWriter writer_;
    std::optional<WrittenFile> last_written_;
    std::string last_error_;
    bool last_save_out_of_room_ = false;
};
