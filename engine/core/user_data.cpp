#include "engine/core/user_data.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string account_home() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    return found->pw_dir != nullptr ? std::string(found->pw_dir) : std::string();
}

} // namespace

UserDirSources UserDirSources::from_environment(std::string command_line, std::string platform) {
    UserDirSources sources;
    sources.command_line = std::move(command_line);
    sources.environment = environment_value(USER_DIR_VARIABLE);
    sources.platform = std::move(platform);
    sources.xdg_data_home = environment_value("XDG_DATA_HOME");
    sources.home = environment_value("HOME");
    if (sources.home.empty()) sources.home = account_home();
    return sources;
}

Result<std::filesystem::path> choose_user_dir(const UserDirSources& sources) {
    if (!sources.command_line.empty()) return std::filesystem::path(sources.command_line);
    if (!sources.environment.empty()) return std::filesystem::path(sources.environment);
    if (!sources.platform.empty()) return std::filesystem::path(sources.platform);
    // A relative XDG_DATA_HOME is invalid by the XDG rules and would put saves wherever the game was
    // started from, so it is ignored like an unset one.
    std::filesystem::path xdg(sources.xdg_data_home);
    if (!xdg.empty() && xdg.is_absolute()) return xdg / APP_FOLDER_NAME;
    if (!sources.home.empty()) return std::filesystem::path(sources.home) / ".local" / "share" / APP_FOLDER_NAME;
    return Error{ErrorCode::InvalidArgument, "no user data folder: neither --user-dir, VELMORA_USER_DIR nor a home "
                                             "folder is known"};
}

Result<std::filesystem::path> open_user_dir(const UserDirSources& sources) {
    Result<std::filesystem::path> chosen = choose_user_dir(sources);
    if (!chosen) return chosen;
    const std::filesystem::path& folder = chosen.value();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return Error{ErrorCode::CannotCreateFolder, "cannot create " + folder.string() + ": " + ec.message()};
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        return Error{ErrorCode::CannotCreateFolder, folder.string() + " exists and is not a folder"};
    }
    return chosen;
}

} // namespace engine
