/*
 * Reads a bridge's event text into a result code, and a code into permission and the line shown;
 * parse_code() yields the kind of number receive() takes.
 */
#include "game/platform/access_state.h"

#include "engine/core/strings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

void AccessState::begin() {
    allowed = false;
    busy = true;
}

void AccessState::receive(int code) {
    busy = false;
    allowed = code == CODE_PASSED;
    message = std::string(message_for(code));
}

std::string_view AccessState::message_for(int code) {
    auto row = std::find_if(CODE_MESSAGES.begin(), CODE_MESSAGES.end(),
                            [code](const CodeMessage& entry) { return entry.code == code; });
    return row != CODE_MESSAGES.end() ? row->message : GENERAL_FAILURE_TEXT;
}

int AccessState::parse_code(std::string_view event) {
    const std::optional<std::int64_t> value = engine::parse_int(event);
    // The range is checked before narrowing: 4294967796 is 2^32 + 500, so a bare cast to int would
    // give 500, the code that lets the player in.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return CODE_UNREADABLE_EVENT;
    }
    return static_cast<int>(*value);
}

bool AccessState::forgets_login(int code) {
    return code == CODE_SIGNED_OUT || code == CODE_SIGNED_OUT_BY_STORE || code == CODE_SILENT_REFUSAL;
}
