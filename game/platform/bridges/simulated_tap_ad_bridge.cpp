/*
 * Requests and events are kept apart: a request is only logged and brings about no event by
 * itself, while polling drains a queue that is filled separately.
 */
#include "game/platform/bridges/simulated_tap_ad_bridge.h"

#include <utility>

bool SimulatedTapAdBridge::has_java_method(std::string_view method) const {
    return offers_request_ && method == REQUEST_METHOD;
}

void SimulatedTapAdBridge::request_reward_with_consent(const std::string& request_id, bool consent, bool personalized) {
    // An older plug-in would not have taken the call at all.
    if (!offers_request_) return;
    requests_.push_back({request_id, consent, personalized});
}

std::string SimulatedTapAdBridge::poll_event() {
    if (events_.empty()) return {};
    std::string event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void SimulatedTapAdBridge::push_event(std::string event) { events_.push_back(std::move(event)); }

void SimulatedTapAdBridge::answer_last_request(std::string_view status) {
    if (requests_.empty()) return;
    // Answering leaves the request in the log, so "reward" and then "closed" can both be queued
    // for one id.
    push_event(requests_.back().request_id + "|" + std::string(status));
}
