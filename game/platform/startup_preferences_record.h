#pragma once

// The few facts the game keeps about its own start between runs: whether the player consented to the
// privacy policy and to which version of it, and whether the last login is to be restored by itself. It
// holds no password, token or account identifier. Stored as a small INI file that is rewritten whole
// on every change.

#include <filesystem>
#include <string>

struct StartupPreferencesRecord {
    bool privacy_accepted = false;
    std::string privacy_version;
    bool login_remember = false;

    bool operator==(const StartupPreferencesRecord&) const = default;

    // A missing or unreadable file reads as every key at its default; a damaged one keeps every line that
    // still reads, and a value of the wrong kind reads as its default.
    static StartupPreferencesRecord load(const std::filesystem::path& path);
    // Atomic: on failure the previous file stays.
    bool save(const std::filesystem::path& path) const;
};
