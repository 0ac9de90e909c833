#pragma once

// What the save file holds and what the menus learn from it without loading a game. The file is one
// record: its version, the moment it was written and the model's record; the summary carries the few
// figures the title screen shows, read straight from the file's top-level model keys.

#include "game/model/model_save_record.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

struct SaveFileRecord {
    int version = 1;
    // Whole seconds since 1970-01-01 00:00 UTC.
    std::int64_t saved_at_unix = 0;
    ModelSaveRecord model;
};

nlohmann::json save_file_record_to_json(const SaveFileRecord& record);

// Only exists, valid and error mean anything unless valid is true.
struct SaveSummaryRecord {
    bool exists = false;
    bool valid = false;
    std::string error;
    std::int64_t saved_at_unix = 0;
    std::string saved_at_text;
    std::int64_t coins = 0;
    int inlet_level = 1;
    std::int64_t total_caught = 0;
    std::int64_t rare_caught = 0;
    // Not the model's starting value: an unknown ecology shows as a middling one.
    double ecology_value = 55.0;
    int milestone_index = 0;
};
