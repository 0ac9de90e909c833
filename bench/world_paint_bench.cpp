// One busy world paint of the gameplay scene, as the painter records it up to 20 times a second: the valley
// with every character, six clogging nets, rods, a hatchery, the three ecology projects, a river event and
// full lists of splashes, reel lines and pollution rings. Counters give the recorded vertices and commands
// and the heap allocations of one paint (counted by bench_allocations.h, in this executable only).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_allocations.h"
#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/river_game.h"

namespace {

using bench_allocations::allocations;
using bench_allocations::counting;

void furnish(RiverGame& game) {
    RiverGameModel& model = game.model;
    model.milestone_index = 6;
    model.ecology_value = 20.0;
    model.inlet_level = 4;
    model.rod_owned = true;
    model.rod_count = 4;
    model.net_level = 3;
    model.net_positions.clear();
    model.net_blockages.clear();
    for (int i = 0; i < 6; ++i) {
        model.net_positions.push_back(game.river_point(0.52 + 0.08 * i, -80.0 + 30.0 * i));
        model.net_blockages.push_back(20.0 * i);
        game.net_reaction_pulses[i] = 0.1 * i;
    }
    model.hatchery_positions = {game.river_point(0.15, -60.0), game.river_point(0.28, 60.0)};
    model.ecology_project_levels["reed_buffer"] = 3;
    model.ecology_project_levels["spawning_bed"] = 3;
    model.ecology_project_levels["small_fish_pass"] = 3;
    model.current_event = "fish_king_sighting";
    game.hovered_net_id = 2;
    game.hovered_facility_npc_id = 1;
    for (int i = 0; i < 24; ++i) {
        game.water_splashes.push_back({game.river_point(0.04 * i, 40.0 * (i % 5) - 80.0), 0.02 * i});
        game.rod_reel_effects.push_back(
                {0, game.river_point(0.4, 20.0 * i - 200.0), game.river_point(0.42, 250.0), 0.024 * i});
    }
    for (int i = 0; i < 6; ++i) game.pollution_pulses.push_back({game.river_point(0.965, 20.0 * i), 0.4 * i});
    HandNetCastRecord cast;
    cast.position = game.river_point(0.5, 40.0);
    cast.origin = game.hand_net_fisher_feet_position();
    cast.phase = "active";
    game.hand_net_casts.push_back(cast);
    game.net_flash = 0.2;
    game.caught_flash_position = cast.position;
}

void BM_BusyWorldPaint(benchmark::State& state) {
    engine::HeadlessApp app;
    RiverGame* game = start_bench_river(app, 7);
    furnish(*game);

    engine::DrawList list;
    const engine::RecordContext context{true, engine::TextureFilter::Nearest, 1.0};
    // Warm: the meshes are built and the buffers have grown.
    for (int i = 0; i < 3; ++i) {
        list.clear();
        engine::Canvas canvas(list, context);
        game->_draw_world(canvas);
    }
    long allocated = 0;
    long paints = 0;
    for (auto _ : state) {
        game->ambient_time += 0.05;
        game->event_visual_pulse += 0.05;
        allocations = 0;
        counting = true;
        {
            list.clear();
            engine::Canvas canvas(list, context);
            game->_draw_world(canvas);
        }
        counting = false;
        allocated += allocations;
        ++paints;
        benchmark::DoNotOptimize(list.vertex_count());
    }
    state.counters["vertices"] = double(list.vertex_count());
    state.counters["commands"] = double(list.commands().size());
    state.counters["allocs_per_paint"] = paints ? double(allocated) / double(paints) : 0.0;
    app.get_tree().finish();
}
BENCHMARK(BM_BusyWorldPaint)->Unit(benchmark::kMicrosecond);

} // namespace
