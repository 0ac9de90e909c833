#pragma once

// One instruction of the PC store's play-time service: a toast, a blocking alert, or the end of the run.
// The store sends it inside an "actions" event; the PC store session queues toasts and alerts for the
// notice layer and turns an end into the exit dialog. Title and description may carry simple markup,
// which the notice layer strips before anything is shown.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

struct AntiAddictionActionRecord {
    static constexpr int ACTION_TOAST = 1;
    static constexpr int ACTION_ALERT = 2;
    static constexpr int ACTION_END_OF_RUN = 3;

    // 0 when the store sent none or something that is not a whole number: ignored everywhere.
    int action = 0;
    // Missing fields stay empty: each reader has its own default (an alert's title, an end's reason).
    std::optional<std::string> title;
    std::optional<std::string> description;
    // Seconds; a toast's display time or the time after which an alert closes itself.
    std::optional<double> duration;

    bool operator==(const AntiAddictionActionRecord&) const = default;

    // Tolerant: a field of the wrong kind reads as missing, and anything but an object is an empty record.
    static AntiAddictionActionRecord from_json(const nlohmann::json& value);
};
