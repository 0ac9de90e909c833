#include "game/platform/bridges/simulated_tap_access_bridge.h"

#include "engine/core/config_file.h"

#include <utility>

namespace {

constexpr const char* CONSENT_SECTION = "privacy";
constexpr const char* CONSENT_KEY = "engine_consent";

} // namespace

void SimulatedTapAccessBridge::login() {
    ++calls_.login;
    if (login_answer_) push_event(*login_answer_);
}

void SimulatedTapAccessBridge::restore_session() {
    ++calls_.restore_session;
    if (login_answer_) push_event(*login_answer_);
}

void SimulatedTapAccessBridge::logout() { ++calls_.logout; }

std::string SimulatedTapAccessBridge::poll_event() {
    ++calls_.poll_event;
    if (events_.empty()) return {};
    std::string event = std::move(events_.front());
    events_.pop_front();
    return event;
}

bool SimulatedTapAccessBridge::has_engine_privacy_consent() {
    ++calls_.has_engine_privacy_consent;
    return consent_;
}

void SimulatedTapAccessBridge::set_privacy_accepted(bool accepted) {
    calls_.privacy_accepted.push_back(accepted);
    if (accepted == consent_) return;
    consent_ = accepted;
    if (consent_path_.empty()) return;
    engine::ConfigFile file;
    file.set_bool(CONSENT_SECTION, CONSENT_KEY, consent_);
    // The protocol has no answer for a failed write: the consent holds for this run, and the next start
    // asks again, as the real plug-in would after losing its storage.
    (void)file.save(consent_path_);
}

void SimulatedTapAccessBridge::keep_consent_in(std::filesystem::path path) {
    consent_path_ = std::move(path);
    if (consent_path_.empty()) return;
    engine::ConfigFile file;
    // No file is a first start; lines that cannot be read are skipped, and what is left says what we know.
    (void)file.load(consent_path_);
    consent_ = file.get_bool(CONSENT_SECTION, CONSENT_KEY, false);
}

void SimulatedTapAccessBridge::show_privacy() {
    ++calls_.show_privacy;
    if (privacy_screen_answer_) push_event(*privacy_screen_answer_);
}

void SimulatedTapAccessBridge::push_event(std::string event) { events_.push_back(std::move(event)); }
