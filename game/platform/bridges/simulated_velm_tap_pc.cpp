/*
 * Events pass through two arrays: a push fills the arriving one, a poll moves its contents to the
 * collected one, and a take empties that. Automatic answers follow the same path, so a started
 * request is never answered within its own call.
 */
#include "game/platform/bridges/simulated_velm_tap_pc.h"

#include <utility>

int SimulatedVelmTapPC::authorize() {
    ++calls_.authorize;
    // An authorisation already running is answered too, so two calls before a poll can queue two
    // "auth" events.
    const bool started = authorize_result_ == AUTHORIZE_STARTED || authorize_result_ == AUTHORIZE_ALREADY_RUNNING;
    if (auto_answers_ && started) push_event({{"type", "auth"}, {"status", 1}});
    return authorize_result_;
}

void SimulatedVelmTapPC::poll() {
    ++calls_.poll;
    for (nlohmann::json& event : arriving_) collected_.push_back(std::move(event));
    // The loop has moved the contents out, so a fresh array keeps the emptied elements from being
    // collected next time.
    arriving_ = nlohmann::json::array();
}

nlohmann::json SimulatedVelmTapPC::take_events() {
    ++calls_.take_events;
    return std::exchange(collected_, nlohmann::json::array());
}

int SimulatedVelmTapPC::ensure_real_name(int request_id) {
    calls_.real_name_requests.push_back(request_id);
    if (auto_answers_ && real_name_result_ == STARTED) {
        push_event({{"type", "real_name"}, {"request_id", request_id}, {"error", false}, {"status", 1}});
    }
    return real_name_result_;
}

int SimulatedVelmTapPC::enable_anti_addiction() {
    ++calls_.enable_anti_addiction;
    if (auto_answers_ && anti_addiction_result_ == STARTED) {
        push_event({{"type", "actions"}, {"actions", nlohmann::json::array()}});
    }
    return anti_addiction_result_;
}

void SimulatedVelmTapPC::shutdown() { ++calls_.shutdown; }

void SimulatedVelmTapPC::push_event(nlohmann::json event) { arriving_.push_back(std::move(event)); }
