/*
 * Reads one instruction field by field, so that a bad field falls back alone and the others
 * survive.
 */
#include "game/platform/anti_addiction_action_record.h"

#include "game/model/record_json.h"
#include "game/platform/pc_bridge_event_record.h"

#include <nlohmann/json.hpp>

namespace {

// No conversion takes place: a title of 5 reads as missing, not as "5", while an empty string
// counts as present.
std::optional<std::string> read_optional_text(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json* value = record_json::find(record, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

} // namespace

AntiAddictionActionRecord AntiAddictionActionRecord::from_json(const nlohmann::json& value) {
    AntiAddictionActionRecord record;
    // Leaves action at 0 and the three optional fields unset.
    if (!value.is_object()) return record;
    if (const nlohmann::json* action = record_json::find(value, "action")) {
        record.action = PcBridgeEventRecord::read_whole_number(*action).value_or(0);
    }
    record.title = read_optional_text(value, "title");
    record.description = read_optional_text(value, "description");
    if (const nlohmann::json* duration = record_json::find(value, "duration")) {
        record.duration = record_json::to_real(*duration);
    }
    return record;
}
