#pragma once

// One event of the PC store SDK as the session reads it: the answer to an authorisation or a real-name
// check, or a batch of play-time instructions. The dictionaries come from outside the game, so reading
// never throws and never guesses: a status that is not a whole number within range reads as the failure
// value, and an event of a type the game does not know is kept as Other and ignored.

#include "game/platform/anti_addiction_action_record.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

enum class PcBridgeEventType { Other, Auth, RealName, Actions };

struct PcBridgeEventRecord {
    // An "auth" status: authorised, or cancelled by the player; every other value failed.
    static constexpr int AUTH_AUTHORISED = 1;
    static constexpr int AUTH_CANCELLED = 2;
    // A "real_name" status: verified; every other value is not.
    static constexpr int REAL_NAME_VERIFIED = 1;

    PcBridgeEventType type = PcBridgeEventType::Other;
    int status = 0;
    int request_id = -1;
    bool error = true;
    std::vector<AntiAddictionActionRecord> actions;

    static PcBridgeEventRecord from_json(const nlohmann::json& value);
    // A whole number within the range of int, else nothing: 1.5, 1e12, "1" and true are all refused.
    static std::optional<int> read_whole_number(const nlohmann::json& value);
};
