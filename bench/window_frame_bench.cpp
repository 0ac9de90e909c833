// A frame of the game as a window without a GPU draws it, short of presenting: the step, the render queue
// collected, replayed into output geometry and rasterised by SDL's software renderer into a 1280 x 720
// target. For the valley river of a new game left alone, and for the pause menu over it. Counters: the
// screens of pixels shaded per frame, on average (every drawn triangle's area cut to the target, overlaps
// counted again, over the target's area; the kept bottom's copy counts as a screen) and the heap
// allocations of the drawing part (collect, build, draw) and of the step, per frame, counted by the
// operator new of bench_allocations.h, in this executable only.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_allocations.h"
#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/render/render_item.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"
#include "game/scene/river_game.h"

namespace {

using bench_allocations::allocations;
using bench_allocations::counting;

constexpr double FRAME = 1.0 / 60.0;
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

enum class Screen { ValleyRiver, PauseMenu };

void window_frame(benchmark::State& state, Screen screen) {
    engine::HeadlessApp app;
    RiverGame* game = start_bench_river(app, 11);
    if (screen == Screen::PauseMenu) game->_open_game_menu();
    engine::SoftwareRenderer renderer(WIDTH, HEIGHT);
    engine::RenderQueue queue;
    auto frame = [&] {
        app.step(FRAME);
        app.get_tree().collect_render_queue(queue);
        renderer.render(queue);
    };
    // Warm: pictures loaded and uploaded, lists and buffers grown.
    for (int i = 0; i < 30; ++i) frame();

    long step_allocations = 0;
    long draw_allocations = 0;
    long frames = 0;
    // Summed over the frames: a frame that copies the kept bottom of the picture shades less than one that
    // draws it again.
    double shaded = 0.0;
    for (auto _ : state) {
        allocations = 0;
        counting = true;
        app.step(FRAME);
        step_allocations += allocations.exchange(0);
        app.get_tree().collect_render_queue(queue);
        renderer.render(queue);
        counting = false;
        draw_allocations += allocations;
        state.PauseTiming();
        shaded += renderer.get_shaded_pixels();
        state.ResumeTiming();
        ++frames;
    }
    state.counters["screens"] = frames ? shaded / double(frames) / double(WIDTH * HEIGHT) : 0.0;
    state.counters["items"] = double(queue.size());
    state.counters["allocs_step"] = frames ? double(step_allocations) / double(frames) : 0.0;
    state.counters["allocs_draw"] = frames ? double(draw_allocations) / double(frames) : 0.0;
    app.get_tree().finish();
}

void BM_WindowFrameValleyRiver(benchmark::State& state) { window_frame(state, Screen::ValleyRiver); }
BENCHMARK(BM_WindowFrameValleyRiver)->Unit(benchmark::kMillisecond);

void BM_WindowFramePauseMenu(benchmark::State& state) { window_frame(state, Screen::PauseMenu); }
BENCHMARK(BM_WindowFramePauseMenu)->Unit(benchmark::kMillisecond);

} // namespace
