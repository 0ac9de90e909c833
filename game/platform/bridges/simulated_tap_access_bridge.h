#pragma once

// A stand-in for the phone store's login plug-in, for desktop development and tests. It remembers every
// call the gate made and hands out the events it was given, one per poll, oldest first, so a test can
// script the store's answers event by event. With a login answer set, each login or restore queues that
// answer by itself, as a store that always says the same would. Told where to keep the consent, it keeps it
// across starts the way the real plug-in does, in a small file of its own in the user folder.

#include "game/platform/bridges/tap_access_bridge.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SimulatedTapAccessBridge final : public TapAccessBridge {
public:
    struct Calls {
        int login = 0;
        int restore_session = 0;
        int logout = 0;
        int poll_event = 0;
        int has_engine_privacy_consent = 0;
        int show_privacy = 0;
        // Every consent the gate reported, in order.
        std::vector<bool> privacy_accepted;
    };

    // Where the phone edition's stand-in keeps the consent, in the user folder.
    static constexpr std::string_view CONSENT_FILE_NAME = "store_plugin_consent.cfg";

    void login() override;
    void restore_session() override;
    void logout() override;
    std::string poll_event() override;
    bool has_engine_privacy_consent() override;
    void set_privacy_accepted(bool accepted) override;
    void show_privacy() override;

    // Queued behind the events already waiting.
    void push_event(std::string event);
    int pending_event_count() const { return static_cast<int>(events_.size()); }
    // What has_engine_privacy_consent() answers; set_privacy_accepted() changes it too, as the plug-in's
    // own store would.
    void set_consent(bool consented) { consent_ = consented; }
    // Reads the consent kept at `path` (a missing or damaged file reads as none) and keeps every later change
    // there, written atomically. An empty path keeps it in memory only.
    void keep_consent_in(std::filesystem::path path);
    // Queued after every login and restore; none by default.
    void set_login_answer(std::optional<std::string> answer) { login_answer_ = std::move(answer); }
    // Queued when the gate asks for the plug-in's own privacy screen; none by default, as a screen the
    // player has not answered yet.
    void set_privacy_screen_answer(std::optional<std::string> answer) { privacy_screen_answer_ = std::move(answer); }

    const Calls& calls() const { return calls_; }

private:
    std::deque<std::string> events_;
    std::optional<std::string> login_answer_;
    std::optional<std::string> privacy_screen_answer_;
    bool consent_ = false;
    std::filesystem::path consent_path_;
    Calls calls_;
};
