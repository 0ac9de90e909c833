#include "engine/core/user_data.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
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

// An override is taken against the folder the game started in, once, so the saves stay put whatever
// the working folder later becomes and every message names the folder in full.
std::filesystem::path anchored(const std::string& folder) {
    std::filesystem::path path(folder);
    if (path.is_absolute()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute;
}

// Each missing folder is made private to the player (0700, as the XDG rules ask for the folders they
// create): saves are nobody else's business on a shared machine. Folders already there keep their mode.
Result<void> create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const std::filesystem::path& part : folder) {
        if (part.empty()) continue; // the trailing separator
        partial /= part;
        std::error_code ec;
        if (std::filesystem::is_directory(partial, ec)) continue;
        if (mkdir(partial.c_str(), 0700) == 0) continue;
        const int err = errno;
        // Someone else (another copy of the game) may have made it in the meantime.
        if (err == EEXIST && std::filesystem::is_directory(partial, ec)) continue;
        if (err == EEXIST) {
            return Error{ErrorCode::CannotCreateFolder, partial.string() + " exists and is not a folder", ENOTDIR};
        }
        return Error{ErrorCode::CannotCreateFolder, "cannot create " + partial.string() + ": " + std::strerror(err),
                     err};
    }
    return {};
}

// The only sure answer to "can the game save here" is making a file: permissions, read-only mounts and
// access rules all show up at once, and a privileged player is not told no where the system says yes.
Result<void> check_writable(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / (".velmora-write-check-" + std::to_string(getpid()));
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        // Left behind by an earlier run that had our pid: the folder took a file then, so it still does.
        if (err == EEXIST && unlink(probe.c_str()) == 0) return check_writable(folder);
        return Error{ErrorCode::CannotWrite, "cannot write in " + folder.string() + ": " + std::strerror(err), err};
    }
    close(fd);
    unlink(probe.c_str());
    return {};
}

} // namespace

UserDirSources UserDirSources::from_environment(std::string command_line, std::string platform) {
    UserDirSources sources;
    sources.command_line = std::move(command_line);
    sources.environment = environment_value(USER_DIR_VARIABLE);
    sources.platform = std::move(platform);
    sources.xdg_data_home = environment_value("XDG_DATA_HOME");
    sources.home = environment_value("HOME");
    // A relative HOME is as good as none: the account database knows the real one.
    if (!std::filesystem::path(sources.home).is_absolute()) sources.home = account_home();
    return sources;
}

Result<std::filesystem::path> choose_user_dir(const UserDirSources& sources) {
    if (!sources.command_line.empty()) return anchored(sources.command_line);
    if (!sources.environment.empty()) return anchored(sources.environment);
    // A relative XDG_DATA_HOME or HOME is invalid by the XDG rules and would put saves wherever the game
    // was started from, so it is ignored like an unset one; so is a platform folder made from one.
    if (const std::filesystem::path platform(sources.platform); platform.is_absolute()) return platform;
    const std::filesystem::path xdg(sources.xdg_data_home);
    if (xdg.is_absolute()) return xdg / APP_FOLDER_NAME;
    const std::filesystem::path home(sources.home);
    if (home.is_absolute()) return home / ".local" / "share" / APP_FOLDER_NAME;
    return Error{ErrorCode::InvalidArgument, "no user data folder: neither --user-dir, VELMORA_USER_DIR nor a home "
                                             "folder is known"};
}

bool platform_user_dir_is_safe_to_ask(const char* xdg_data_home, const char* home) {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* base = xdg_data_home != nullptr ? xdg_data_home : home;
    return base != nullptr && std::filesystem::path(base).is_absolute();
#else
    (void)xdg_data_home;
    (void)home;
    return true;
#endif
}

Result<std::filesystem::path> open_user_dir(const UserDirSources& sources) {
    Result<std::filesystem::path> chosen = choose_user_dir(sources);
    if (!chosen) return chosen;
    Result<void> created = create_private_folders(chosen.value());
    if (!created) return created.error();
    Result<void> writable = check_writable(chosen.value());
    if (!writable) return writable.error();
    return chosen;
}

} // namespace engine
