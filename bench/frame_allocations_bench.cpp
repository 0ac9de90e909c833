// How many times one frame of the gameplay scene asks the heap for memory: the valley river left alone, and
// the valley river with 150 fish swimming through it. A frame that allocates stutters on a phone's
// allocator long before it costs anything on a desktop, so the counter is the figure to watch here, not the
// time. Every operator new of this executable goes through bench_allocations.h; only the scene's frame step
// (update, deferred calls and the repaint of every item that asked for one) is counted.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/bench_allocations.h"
#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/scene/node.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int WARM_FRAMES = 120;

// Keeps the crowd at its size: fish that swam out of the mouth are replaced outside the counted frames.
void keep_fish(RiverGame& game, int count) {
    int fish = 0;
    for (int i = 0; i < game.fish_container->get_child_count(); ++i) {
        if (RiverGame::_fish_in_play(game.fish_container->get_child(i))) ++fish;
    }
    for (; fish < count; ++fish) {
        game._spawn_fish(0.0, nullptr,
                         game.river_point(game.rng.randf_range(0.0, 0.9), game.rng.randf_range(-140.0, 140.0)));
    }
}

// Nets across the river catch some of the fish, as in a river the player has furnished.
void furnish_nets(RiverGame& game) {
    RiverGameModel& model = game.model;
    model.milestone_index = 6;
    model.coins = 1000000;
    model.net_owned = true;
    model.net_level = 3;
    model.net_positions.clear();
    model.net_blockages.clear();
    for (int i = 0; i < 4; ++i) {
        model.net_positions.push_back(game.river_point(0.5 + 0.1 * i, -60.0 + 40.0 * i));
        model.net_blockages.push_back(20.0 * i);
    }
}

void measure(benchmark::State& state, int fish) {
    engine::HeadlessApp app;
    RiverGame* game = start_bench_river(app, 7);
    if (fish > 0) furnish_nets(*game);
    // The inlet's own batches and the river events would change the crowd between runs.
    game->spawn_elapsed = -1.0e9;
    game->debris_elapsed = -1.0e9;
    game->event_cooldown_remaining = 1.0e9;
    keep_fish(*game, fish);
    // Warm: pictures loaded, lists and caches grown, the first repaints of every item done.
    for (int i = 0; i < WARM_FRAMES; ++i) app.step(FRAME);

    std::uint64_t counted = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fish > 0 && frames % 30 == 0) keep_fish(*game, fish);
        state.ResumeTiming();
        counted += std::uint64_t(bench_allocations::allocations_during([&] { app.step(FRAME); }));
        ++frames;
    }
    state.counters["allocations_per_frame"] = frames > 0 ? double(counted) / double(frames) : 0.0;
    state.counters["fish"] = double(game->fish_container->get_child_count());
    app.get_tree().finish();
}

void BM_StillRiverFrameAllocations(benchmark::State& state) { measure(state, 0); }
BENCHMARK(BM_StillRiverFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_FishRiverFrameAllocations(benchmark::State& state) { measure(state, 150); }
BENCHMARK(BM_FishRiverFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
