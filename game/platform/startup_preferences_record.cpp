/*
 * Copies the start-up record to and from an INI file; load and save must agree on section and key
 * names, or a saved value reads back as its default.
 */
#include "game/platform/startup_preferences_record.h"

#include "engine/core/config_file.h"

namespace {

constexpr const char* PRIVACY_SECTION = "privacy";
constexpr const char* LOGIN_SECTION = "login";

} // namespace

StartupPreferencesRecord StartupPreferencesRecord::load(const std::filesystem::path& path) {
    StartupPreferencesRecord record;
    if (path.empty()) return record;
    engine::ConfigFile file;
    // Lines that could not be read are skipped by the loader; what is left is all we know.
    (void)file.load(path);
    record.privacy_accepted = file.get_bool(PRIVACY_SECTION, "accepted", false);
    record.privacy_version = file.get_string(PRIVACY_SECTION, "version", "");
    record.login_remember = file.get_bool(LOGIN_SECTION, "remember", false);
    return record;
}

bool StartupPreferencesRecord::save(const std::filesystem::path& path) const {
    // An empty path counts as a failed save, whereas load answers it with the defaults.
    if (path.empty()) return false;
    // Starts empty rather than from the file on disk, so only the three keys set below are
    // written.
    engine::ConfigFile file;
    file.set_bool(PRIVACY_SECTION, "accepted", privacy_accepted);
    file.set_string(PRIVACY_SECTION, "version", privacy_version);
    file.set_bool(LOGIN_SECTION, "remember", login_remember);
    return file.save(path).ok();
}
