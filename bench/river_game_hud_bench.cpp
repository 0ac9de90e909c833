// The HUD refresh of the gameplay scene: late in the last watershed with the facility panel open, once with
// the coins swinging between rich and poor (every figure, price lock and enabled state changes) and once with
// nothing changed (every setter finds its value in place); and a whole frame of a paused river, in which no
// model change queues a refresh, so the HUD costs a flag test and a clean layout pass.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "game/scene/river_game.h"
// The HUD tests' stages of a run, so the benchmark measures the model the tests check.
#include "tests/game/hud/river_game_hud_fixture.h"

namespace {

struct LateGameScene {
    engine::HeadlessApp app;
    RiverGame* game = nullptr;

    LateGameScene() {
        game = start_bench_river(app, 11);

        scene_test::develop_late_game(game->model);
        game->model.changed.emit();
        scene_test::open_facility_panel(*game, "rod");
        app.step(1.0 / 60.0);
    }
    ~LateGameScene() { app.get_tree().finish(); }
};

void BM_HudRefreshLateGameEverythingChanges(benchmark::State& state) {
    LateGameScene scene;
    RiverGame& game = *scene.game;
    engine::Gui& gui = engine::Gui::of(scene.app.get_tree());
    bool rich = false;
    for (auto _ : state) {
        rich = !rich;
        game.model.coins = rich ? 12'345'678'901 : 98'765;
        game._refresh_hud();
        // What the HUD then costs the frame: the layout of what changed. The refresh also asks the world for a
        // repaint, which is the painter's cost, measured by its own benchmark.
        gui.layout_all();
    }
    state.counters["refreshes"] = double(game.hud_refresh_count);
}
BENCHMARK(BM_HudRefreshLateGameEverythingChanges)->Unit(benchmark::kMicrosecond);

void BM_HudRefreshLateGameNothingChanges(benchmark::State& state) {
    LateGameScene scene;
    RiverGame& game = *scene.game;
    engine::Gui& gui = engine::Gui::of(scene.app.get_tree());
    for (auto _ : state) {
        game._refresh_hud();
        gui.layout_all();
    }
}
BENCHMARK(BM_HudRefreshLateGameNothingChanges)->Unit(benchmark::kMicrosecond);

void BM_FrameWithNothingChanged(benchmark::State& state) {
    LateGameScene scene;
    RiverGame& game = *scene.game;
    // Paused: no fish, no timers, no model change; the panel stays open.
    game.gameplay_active = false;
    scene.app.step(1.0 / 60.0);
    const std::uint64_t refreshes = game.hud_refresh_count;
    for (auto _ : state) scene.app.step(1.0 / 60.0);
    state.counters["refreshes_during_run"] = double(game.hud_refresh_count - refreshes);
}
BENCHMARK(BM_FrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
