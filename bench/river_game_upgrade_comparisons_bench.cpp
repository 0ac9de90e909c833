// The upgrade comparisons run inside every HUD refresh while the facility panel is open, one preview (a
// model copy and a trial purchase) per row on screen. Measured late in the last watershed for each
// character's panel, and with all 21 upgrade rows forced on screen at once, the bound of what any panel asks.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "game/scene/river_game.h"
// The HUD tests' stages of a run, so the benchmark measures the model the tests check.
#include "tests/game/hud/river_game_hud_fixture.h"

namespace {

constexpr std::string_view FOCUSES[] = {"inlet", "hand_net", "net", "rod"};

struct LateGameScene {
    engine::HeadlessApp app;
    RiverGame* game = nullptr;

    explicit LateGameScene(std::string_view focus) {
        game = start_bench_river(app, 11);
        scene_test::develop_late_game(game->model);
        // A full collection: the records of every species are what makes a model copy dear.
        RiverGameModel& model = game->model;
        for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) {
            model.fish_catches_by_id[fish.id] = 250;
            model.rare_fish_catches_by_id[fish.id] = 12;
            model.fish_best_weights_by_id[fish.id] = 3.25;
            model.fish_king_weights_by_id[fish.id] = 9.5;
            model.discovered_fish_ids.push_back(fish.id);
        }
        game->model.changed.emit();
        scene_test::open_facility_panel(*game, focus);
        app.step(1.0 / 60.0);
    }
    ~LateGameScene() { app.get_tree().finish(); }

    int previewed_rows() const {
        int rows = 0;
        for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
            const engine::Button* row = game->*definition.field;
            rows += !definition.key.empty() && row && row->is_visible_in_tree();
        }
        return rows;
    }
};

void BM_UpgradeComparisonsPanelOpen(benchmark::State& state) {
    LateGameScene scene(FOCUSES[state.range(0)]);
    RiverGame& game = *scene.game;
    for (auto _ : state) game._refresh_upgrade_comparisons();
    state.SetLabel(std::string(FOCUSES[state.range(0)]));
    state.counters["previews"] = scene.previewed_rows();
}
BENCHMARK(BM_UpgradeComparisonsPanelOpen)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_UpgradeComparisonsAllTwentyOneRows(benchmark::State& state) {
    LateGameScene scene("rod");
    RiverGame& game = *scene.game;
    // Every row and both rod groups on screen: more than any one character's panel ever shows.
    game.rod_slot->show();
    game.rod_upgrade_row->show();
    for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
        if (!definition.key.empty()) (game.*definition.field)->show();
    }
    for (auto _ : state) game._refresh_upgrade_comparisons();
    state.counters["previews"] = scene.previewed_rows();
}
BENCHMARK(BM_UpgradeComparisonsAllTwentyOneRows)->Unit(benchmark::kMicrosecond);

} // namespace
