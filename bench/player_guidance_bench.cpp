// Cost of the facility panel's previews on a late game: each preview copies the whole model (every
// watershed's state, the collection records, the stocks) to try its step. The panel asks for at most four
// per HUD refresh; the full sweep of 21 bounds what a rewarded reward or a test asks at once.

#include "game/hud/player_guidance.h"
#include "game/model/river_game_model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

RiverGameModel late_game() {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        model.switch_watershed(watershed.id);
        model.inlet_level = RiverGameModel::MAX_INLET_LEVEL - 1;
        model.net_positions.assign(RiverGameModel::MAX_NET_COUNT - 1, {700.0, 300.0});
        model.net_blockages.assign(RiverGameModel::MAX_NET_COUNT - 1, 40.0);
        model.hatchery_positions.assign(RiverGameModel::MAX_HATCHERY_COUNT - 1, {300.0, 190.0});
        model.rod_owned = true;
        model.rod_count = 3;
        model.manager_hired = true;
        model.ecology_project_levels = {{"reed_buffer", 3}, {"spawning_bed", 3}, {"small_fish_pass", 3}};
        model.milestone_index = 6;
        model.watershed_caught = 40000;
    }
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) {
        model.fish_catches_by_id[std::string(fish.id)] = 250;
        model.rare_fish_catches_by_id[std::string(fish.id)] = 12;
        model.fish_best_weights_by_id[std::string(fish.id)] = 3.25;
        model.fish_king_weights_by_id[std::string(fish.id)] = 9.5;
        model.discovered_fish_ids.emplace_back(fish.id);
    }
    model.coins = 25'000'000;
    return model;
}

void BM_ModelCopy(benchmark::State& state) {
    const RiverGameModel model = late_game();
    for (auto _ : state) {
        RiverGameModel copy = model;
        benchmark::DoNotOptimize(copy.coins);
    }
}
BENCHMARK(BM_ModelCopy)->Unit(benchmark::kMicrosecond);

void BM_AllTwentyOnePreviews(benchmark::State& state) {
    const RiverGameModel model = late_game();
    const PlayerGuidance guidance;
    for (auto _ : state) {
        for (const UpgradeActionRow& row : PlayerGuidance::ACTIONS) {
            UpgradePreviewRecord record = guidance.preview(model, row.key);
            benchmark::DoNotOptimize(record);
        }
    }
}
BENCHMARK(BM_AllTwentyOnePreviews)->Unit(benchmark::kMicrosecond);

} // namespace
