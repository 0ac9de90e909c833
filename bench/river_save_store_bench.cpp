// Cost of the autosave and of the load at start-up: a late game with every watershed visited, turned into
// the file's text and read back into a model.

#include "game/model/model_save_record.h"
#include "game/model/river_game_model.h"
#include "game/model/save_file_record.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Fills each watershed in turn: the switch comes first, so the values set after it are meant for
// the watershed just entered. The model is returned standing in the last one of the catalog.
RiverGameModel late_game() {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        model.switch_watershed(watershed.id);
        model.inlet_level = RiverGameModel::MAX_INLET_LEVEL;
        // assign replaces the whole list, so nothing piles up from one pass to the next, and both
        // net lists keep the same length, one blockage per net.
        model.net_positions.assign(RiverGameModel::MAX_NET_COUNT, {700.0, 300.0});
        model.net_blockages.assign(RiverGameModel::MAX_NET_COUNT, 40.0);
        model.hatchery_positions.assign(RiverGameModel::MAX_HATCHERY_COUNT, {300.0, 190.0});
        model.ecology_project_levels = {{"reed_buffer", 3}, {"spawning_bed", 3}, {"small_fish_pass", 3}};
    }
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) {
        model.fish_catches_by_id[std::string(fish.id)] = 250;
        model.fish_best_weights_by_id[std::string(fish.id)] = 3.25;
        model.discovered_fish_ids.emplace_back(fish.id);
    }
    return model;
}

std::string save_text(RiverGameModel& model) {
    SaveFileRecord file;
    // A fixed time keeps the text the same from run to run.
    file.saved_at_unix = 1700000000;
    file.model = model.to_dict();
    // Indents by one tab per level and leaves non-ASCII text unescaped; invalid UTF-8 becomes a
    // replacement character, where the default handler would throw.
    return save_file_record_to_json(file).dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

void BM_SaveText(benchmark::State& state) {
    RiverGameModel model = late_game();
    for (auto _ : state) benchmark::DoNotOptimize(save_text(model));
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMicrosecond);

void BM_LoadText(benchmark::State& state) {
    RiverGameModel source = late_game();
    const std::string text = save_text(source);
    // One model takes every load, so from the second pass on each load meets an already filled
    // model.
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    for (auto _ : state) {
        // Parsing is timed together with the load. The false makes malformed text yield a
        // discarded value instead of a parse exception.
        const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
        model.load_from_dict(file.at("model"));
        benchmark::DoNotOptimize(model.coins);
    }
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMicrosecond);

} // namespace
