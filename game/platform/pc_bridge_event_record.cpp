/*
 * Converts one loosely typed JSON event into a record whose defaults are the failing answers. The
 * type is settled first, and a missing or unknown one returns the defaults untouched. Each further
 * field is then read independently, so an unusable status does not cost the event its request
 * number or its actions.
 */
#include "game/platform/pc_bridge_event_record.h"

#include "game/model/record_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

std::optional<int> PcBridgeEventRecord::read_whole_number(const nlohmann::json& value) {
    constexpr double LOWEST = std::numeric_limits<int>::min();
    constexpr double HIGHEST = std::numeric_limits<int>::max();
    // Unsigned values are tested first because is_number_integer() is true for them as well, and
    // reading one beyond the signed 64-bit range as signed would turn it negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.is_number_float()) {
        // Some SDK wrappers hand every number over as a real; only a whole one counts.
        const double number = value.get<double>();
        // These checks must precede the cast, since converting a double outside the range of int
        // is undefined behaviour. 2.0 passes and gives 2, 2.5 differs from its truncated value,
        // and NaN stops at isfinite().
        if (!std::isfinite(number) || number != std::trunc(number) || number < LOWEST || number > HIGHEST) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    return std::nullopt;
}

PcBridgeEventRecord PcBridgeEventRecord::from_json(const nlohmann::json& value) {
    PcBridgeEventRecord record;
    const nlohmann::json* type = record_json::find(value, "type");
    if (type == nullptr || !type->is_string()) return record;
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "auth") {
        record.type = PcBridgeEventType::Auth;
    } else if (name == "real_name") {
        record.type = PcBridgeEventType::RealName;
    } else if (name == "actions") {
        record.type = PcBridgeEventType::Actions;
    } else {
        return record;
    }
    if (const nlohmann::json* status = record_json::find(value, "status")) {
        // The fallback 0 matches neither AUTH_AUTHORISED, AUTH_CANCELLED nor REAL_NAME_VERIFIED,
        // so an unreadable status can't pass for one of them.
        record.status = read_whole_number(*status).value_or(0);
    }
    if (const nlohmann::json* request_id = record_json::find(value, "request_id")) {
        record.request_id = read_whole_number(*request_id).value_or(-1);
    }
    // Anything but a plain false counts as an error: a check is passed only when the store says so.
    if (const nlohmann::json* error = record_json::find(value, "error"); error != nullptr && error->is_boolean()) {
        record.error = error->get<bool>();
    }
    if (const nlohmann::json* actions = record_json::find(value, "actions");
        actions != nullptr && actions->is_array()) {
        // Each array entry yields one record, in the order given; a value that is not an array
        // leaves the list empty.
        record.actions.reserve(actions->size());
        for (const nlohmann::json& action : *actions)
            record.actions.push_back(AntiAddictionActionRecord::from_json(action));
    }
    return record;
}
