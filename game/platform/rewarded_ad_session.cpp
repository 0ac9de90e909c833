/*
 * Carries one ad request from start to ending, with the pending id as its state: begin() sets it,
 * receive() accepts only events that name it, and an ending word or advance() clears it. The other
 * fields survive the ending so the result can still be read, and the next successful begin()
 * overwrites them. Rewards pass through _grant(), which decides whether an event pays.
 */
#include "game/platform/rewarded_ad_session.h"

#include "engine/core/random_number_generator.h"
#include "game/model/river_game_model.h"

#include <cmath>
#include <cstdint>
#include <vector>

bool RewardedAdSession::begin(const RiverGameModel& model, std::string_view id, std::string_view reward_kind,
                              UpgradeAction action) {
    if (reward_kind != KIND_FLOW && reward_kind != KIND_MAX) return false;
    if (reward_kind == KIND_MAX && !action) return false;
    if (is_pending()) return false;
    if (reward_kind == KIND_FLOW && model.has_ad_flow_boost()) return false;
    // Events are split at their first '|', so an id holding one could never be answered.
    if (id.empty() || id.find('|') != std::string_view::npos) return false;
    kind = std::string(reward_kind);
    watershed = model.current_watershed_id;
    upgrade_action = std::move(action);
    pending_id = std::string(id);
    reward_delivered = false;
    status = std::string(STATUS_LOADING);
    silence_ = 0.0;
    return true;
}

bool RewardedAdSession::receive(RiverGameModel& model, std::string_view event) {
    const std::size_t bar = event.find('|');
    if (bar == std::string_view::npos || !is_pending()) return false;
    // Late events of an earlier request, and anything not about this one, change nothing.
    if (event.substr(0, bar) != pending_id) return false;
    const std::string_view word = event.substr(bar + 1);
    status = std::string(word);
    silence_ = 0.0;
    // A reward leaves the request pending, so a following "closed" still belongs to it and is what
    // ends it.
    if (word == STATUS_REWARD) return _grant(model);
    if (word == STATUS_LOADING || word == STATUS_SHOWING) return false;
    // Every other word ends the request; what it delivered stays readable.
    pending_id.clear();
    return false;
}

bool RewardedAdSession::_grant(RiverGameModel& model) {
    // A replayed "reward", or one that arrives after the player moved on to another watershed, pays nothing.
    if (reward_delivered || model.current_watershed_id != watershed) return false;
    if (kind == KIND_MAX) {
        // The id kept in the model guards against paying the same "max" request twice even after
        // begin() has reset reward_delivered.
        if (!upgrade_action || model.last_ad_reward_id == pending_id) return false;
        // If the action grants nothing, the id is not recorded and a further "reward" event may
        // try again.
        reward_delivered = upgrade_action();
        if (reward_delivered) model.last_ad_reward_id = pending_id;
    } else {
        reward_delivered = model.activate_ad_boost(pending_id, watershed);
    }
    return reward_delivered;
}

bool RewardedAdSession::advance(double delta) {
    if (!is_pending() || status == STATUS_CONSENT) return false;
    // A NaN, infinite or negative delta is left out, so it can neither corrupt the count nor end
    // the request.
    if (std::isfinite(delta) && delta > 0.0) silence_ += delta;
    // Reaching the limit exactly is enough: 89.75 seconds plus a delta of 0.25 gives 90.0 and ends
    // the request.
    if (silence_ < SILENCE_TIMEOUT_SECONDS) return false;
    status = std::string(STATUS_TIMEOUT);
    pending_id.clear();
    return true;
}

bool RewardedAdSession::offers_retry(std::string_view ending) {
    return ending == STATUS_TIMEOUT || ending == STATUS_UNAVAILABLE || ending == STATUS_VIDEO_ERROR ||
           ending == STATUS_CONFIGURATION_ERROR;
}

std::string RewardedAdSession::make_request_id() {
    static constexpr char HEX[] = "0123456789abcdef";
    const std::vector<std::uint8_t> bytes = engine::secure_random_bytes(REQUEST_ID_BYTES);
    std::string id;
    id.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // The high half comes first and zeros are kept, so 0x0b becomes "0b" and every byte takes
        // two digits.
        id += HEX[byte >> 4];
        id += HEX[byte & 0x0f];
    }
    return id;
}
