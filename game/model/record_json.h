#pragma once

// Tolerant reading of the plain JSON records the game saves. Every reader takes a fallback and answers it
// whenever the value is missing, of the wrong kind or not finite, so a damaged or older save never stops a
// load; numbers are truncated toward zero and saturated into the target type instead of wrapping.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace record_json {

// The member `key` of `record`; null when `record` is not an object or has no such member.
const nlohmann::json* find(const nlohmann::json& record, std::string_view key);
bool has(const nlohmann::json& record, std::string_view key);

// Conversions of one value; nothing when it is not a number (or a bool, for to_bool) or not finite.
std::optional<std::int64_t> to_int64(const nlohmann::json& value);
std::optional<int> to_int(const nlohmann::json& value);
std::optional<double> to_real(const nlohmann::json& value);
std::optional<bool> to_bool(const nlohmann::json& value);

std::int64_t read_int64(const nlohmann::json& record, std::string_view key, std::int64_t fallback);
int read_int(const nlohmann::json& record, std::string_view key, int fallback);
double read_real(const nlohmann::json& record, std::string_view key, double fallback);
bool read_bool(const nlohmann::json& record, std::string_view key, bool fallback);
std::string read_text(const nlohmann::json& record, std::string_view key, std::string_view fallback = {});

} // namespace record_json
