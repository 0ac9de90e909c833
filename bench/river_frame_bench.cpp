// One frame of a busy river, as a phone runs it sixty times a second: 150 fish and 40 pieces of debris
// drifting through six clogging nets, four rods at work and a hatchery breeding. Measured apart: the scene's
// update (the frame step of the scene and every fish and piece, with the repaints it asks for), the world
// paint and the HUD refresh; and the whole frame: the step, then the render queue collected and replayed
// into output geometry, as the window does before it rasterises. The river is topped up outside the timing whenever
// nets, rods or the mouth take fish or debris away, so every frame sees the same crowd.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/geometry_builder.h"
#include "engine/render/render_item.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/debris_types.h"
#include "game/scene/river_debris.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int FISH = 150;
constexpr int DEBRIS = 40;

class BusyRiver {
public:
    BusyRiver() {
        game = start_bench_river(app, 11);
        furnish();
        top_up();
        // Warm: pictures loaded, meshes built, lists grown.
        for (int i = 0; i < 30; ++i) frame();
    }
    ~BusyRiver() { app.get_tree().finish(); }

    void furnish() {
        RiverGameModel& model = game->model;
        model.milestone_index = 6;
        model.ecology_value = 40.0;
        model.inlet_level = 4;
        model.coins = 1000000;
        model.net_owned = true;
        model.net_level = 3;
        model.rod_owned = true;
        model.rod_count = 4;
        model.rod_quality_level = 3;
        model.manager_hired = true;
        model.net_positions.clear();
        model.net_blockages.clear();
        for (int i = 0; i < 6; ++i) {
            model.net_positions.push_back(game->river_point(0.52 + 0.08 * i, -90.0 + 36.0 * i));
            model.net_blockages.push_back(15.0 * i);
        }
        model.hatchery_positions = {game->river_point(0.15, -60.0), game->river_point(0.28, 60.0)};
        // The inlet's own batches would grow the crowd; the top-up keeps it at its size instead.
        game->spawn_elapsed = -1.0e9;
        game->debris_elapsed = -1.0e9;
        game->event_cooldown_remaining = 1.0e9;
    }

    void top_up() {
        int fish = 0;
        for (int i = 0; i < game->fish_container->get_child_count(); ++i) {
            if (RiverGame::_fish_in_play(game->fish_container->get_child(i))) ++fish;
        }
        for (; fish < FISH; ++fish) {
            game->_spawn_fish(0.0, nullptr,
                              game->river_point(game->rng.randf_range(0.0, 0.9), game->rng.randf_range(-140.0, 140.0)));
        }
        int debris = 0;
        for (int i = 0; i < game->debris_container->get_child_count(); ++i) {
            const auto* piece = game->debris_container->get_child(i)->as<RiverDebris>();
            if (piece && !piece->is_leaving()) ++debris;
        }
        for (; debris < DEBRIS; ++debris) game->_spawn_debris(game->rng.randf_range(0.0, 0.9));
    }

    void frame() { app.step(FRAME); }

    void paint() {
        list.clear();
        engine::Canvas canvas(list, context);
        game->_draw_world(canvas);
    }

    engine::HeadlessApp app;
    RiverGame* game = nullptr;
    engine::DrawList list;
    const engine::RecordContext context{true, engine::TextureFilter::Nearest, 1.0};
};

template <typename Body>
void run(benchmark::State& state, BusyRiver& river, Body body) {
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 30 == 0) {
            state.PauseTiming();
            river.top_up();
            state.ResumeTiming();
        }
        body();
    }
    state.counters["fish"] = double(river.game->fish_container->get_child_count());
    state.counters["debris"] = double(river.game->debris_container->get_child_count());
}

void BM_BusyRiverUpdate(benchmark::State& state) {
    BusyRiver river;
    run(state, river, [&] { river.frame(); });
}
BENCHMARK(BM_BusyRiverUpdate)->Unit(benchmark::kMicrosecond);

void BM_BusyRiverPaint(benchmark::State& state) {
    BusyRiver river;
    run(state, river, [&] {
        river.game->ambient_time += FRAME;
        river.paint();
        benchmark::DoNotOptimize(river.list.vertex_count());
    });
    state.counters["vertices"] = double(river.list.vertex_count());
}
BENCHMARK(BM_BusyRiverPaint)->Unit(benchmark::kMicrosecond);

void BM_BusyRiverHudRefresh(benchmark::State& state) {
    BusyRiver river;
    run(state, river, [&] { river.game->_refresh_hud(); });
}
BENCHMARK(BM_BusyRiverHudRefresh)->Unit(benchmark::kMicrosecond);

void BM_BusyRiverWholeFrame(benchmark::State& state) {
    BusyRiver river;
    engine::RenderQueue queue;
    engine::GeometryBuilder builder;
    // The step already repaints the world and refreshes the HUD when they are due; painting them again here
    // would count them twice.
    run(state, river, [&] {
        river.frame();
        river.app.get_tree().collect_render_queue(queue);
        builder.build(queue);
        benchmark::DoNotOptimize(builder.vertices().data());
    });
    state.counters["items"] = double(queue.size());
    state.counters["vertices"] = double(builder.vertices().size());
}
BENCHMARK(BM_BusyRiverWholeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
