#pragma once

// Finds and creates the folder the game keeps its saves and settings in. The player's --user-dir wins,
// then VELMORA_USER_DIR, then the windowing library's per-user folder when the app has one, and
// otherwise the folder that library would pick on Linux: $XDG_DATA_HOME/velmora/ or
// ~/.local/share/velmora/.

#include "engine/core/result.h"

#include <filesystem>
#include <string>

namespace engine {

inline constexpr const char* APP_FOLDER_NAME = "velmora";
inline constexpr const char* USER_DIR_VARIABLE = "VELMORA_USER_DIR";

struct UserDirSources {
    std::string command_line;  // --user-dir, empty when not given
    std::string environment;   // VELMORA_USER_DIR
    std::string platform;      // the app layer's per-user folder, empty headless or without a window
    std::string xdg_data_home; // $XDG_DATA_HOME
    std::string home;          // $HOME, or the account's home folder when unset or relative

    // Reads the environment for the last three; the first two come from the caller.
    static UserDirSources from_environment(std::string command_line = {}, std::string platform = {});
};

// The folder the sources name, without touching the disk. An empty source counts as unset; a relative
// override is taken against the current folder, while a relative platform folder, XDG_DATA_HOME or home
// is ignored. Fails only when nothing names one (no override and no home folder).
Result<std::filesystem::path> choose_user_dir(const UserDirSources& sources);

// Whether the windowing library may be asked for its per-user folder, given XDG_DATA_HOME and HOME as
// the environment holds them (null when unset). On Linux the library builds that folder from the first
// of them that is set, as it stands, and creates it at once: a relative or empty one would make a folder
// under wherever the game was started from, or at the root. Elsewhere the system names the folder.
bool platform_user_dir_is_safe_to_ask(const char* xdg_data_home, const char* home);

// Chooses the folder and creates it, parents included, when missing; the folders it creates are the
// player's alone (mode 0700). Fails, saying why, when the name is a file or nothing can be written there.
Result<std::filesystem::path> open_user_dir(const UserDirSources& sources);

} // namespace engine
