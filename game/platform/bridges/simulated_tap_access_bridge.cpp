#include "game/platform/bridges/simulated_tap_access_bridge.h"

#include <utility>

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
    consent_ = accepted;
}

void SimulatedTapAccessBridge::show_privacy() {
    ++calls_.show_privacy;
    if (privacy_screen_answer_) push_event(*privacy_screen_answer_);
}

void SimulatedTapAccessBridge::push_event(std::string event) { events_.push_back(std::move(event)); }
