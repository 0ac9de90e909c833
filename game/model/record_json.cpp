/*
 * Looks up a member of a JSON object and turns it into a plain C++ value in two stages. The number
 * and bool readers take a pointer from find, answer the fallback when it is null, and otherwise
 * let value_or put the same fallback in place of an empty conversion. to_int narrows the result of
 * to_int64 and to_bool tests that of to_real, so a change to either wide conversion reaches its
 * dependant too.
 */
#include "game/model/record_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace record_json {

namespace {

constexpr std::int64_t INT64_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t INT64_HIGH = std::numeric_limits<std::int64_t>::max();

} // namespace

// The pointer refers into the record itself, so it must not outlive it. A member holding JSON null
// is still found; has answers true for it, while the readers give their fallback.
const nlohmann::json* find(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object()) return nullptr;
    auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

bool has(const nlohmann::json& record, std::string_view key) { return find(record, key) != nullptr; }

std::optional<std::int64_t> to_int64(const nlohmann::json& value) {
    // is_number_integer also holds for unsigned values, which must go to the branch below: 2^63
    // read as signed would come out negative.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(INT64_HIGH) ? INT64_HIGH : static_cast<std::int64_t>(number);
    }
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (!std::isfinite(number)) return std::nullopt;
    // 2^63 is exact in a double; anything at or beyond it would be undefined to convert.
    if (number >= 9223372036854775808.0) return INT64_HIGH;
    if (number <= -9223372036854775808.0) return INT64_LOW;
    return static_cast<std::int64_t>(std::trunc(number));
}

std::optional<int> to_int(const nlohmann::json& value) {
    const std::optional<std::int64_t> number = to_int64(value);
    if (!number) return std::nullopt;
    // Saturates, so 3000000000 becomes 2147483647.
    if (*number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (*number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(*number);
}

std::optional<double> to_real(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// A number counts as true unless it is zero, so 0.5 is true; the text "true" gives nothing.
std::optional<bool> to_bool(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    const std::optional<double> number = to_real(value);
    if (!number) return std::nullopt;
    return *number != 0.0;
}

std::int64_t read_int64(const nlohmann::json& record, std::string_view key, std::int64_t fallback) {
    const nlohmann::json* value = find(record, key);
    return value == nullptr ? fallback : to_int64(*value).value_or(fallback);
}

int read_int(const nlohmann::json& record, std::string_view key, int fallback) {
    const nlohmann::json* value = find(record, key);
    return value == nullptr ? fallback : to_int(*value).value_or(fallback);
}

double read_real(const nlohmann::json& record, std::string_view key, double fallback) {
    const nlohmann::json* value = find(record, key);
    return value == nullptr ? fallback : to_real(*value).value_or(fallback);
}

bool read_bool(const nlohmann::json& record, std::string_view key, bool fallback) {
    const nlohmann::json* value = find(record, key);
    return value == nullptr ? fallback : to_bool(*value).value_or(fallback);
}

// Numbers are not turned into text: 12 gives the fallback, but a stored empty string is returned
// as it is.
std::string read_text(const nlohmann::json& record, std::string_view key, std::string_view fallback) {
    const nlohmann::json* value = find(record, key);
    if (value == nullptr || !value->is_string()) return std::string(fallback);
    return value->get<std::string>();
}

} // namespace record_json
