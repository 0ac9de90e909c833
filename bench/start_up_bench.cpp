// What the game does before its first frame, from nothing: open the typeface and ask the sizes the interface
// lays out with, then build the whole title scene and draw its first frame into the software renderer's
// target, which decodes every picture the frame shows. Each iteration starts cold (fresh font, fresh
// texture cache), so the figures are what a player waits for at every launch.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "bench/bench_river.h"
#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "game/shell/game_shell.h"

namespace {

// Base sizes of the title and the HUD times the three interface scales, plain and outlined, as the first
// frames ask for them.
void BM_StartUpFontAndItsSizes(benchmark::State& state) {
    int opens = 0;
    for (auto _ : state) {
        std::shared_ptr<engine::Font> font = engine::Font::load_default(VELMORA_DATA_ROOT);
        if (!font) {
            state.SkipWithError("no font in the build tree");
            return;
        }
        for (int base : {14, 16, 18, 20, 22, 24, 28, 32, 40}) {
            for (double scale : {1.0, 1.28, 1.42, 1.56}) {
                const int size = int(base * scale + 0.5);
                benchmark::DoNotOptimize(font->get_string_width("河流 金币 123", size));
                benchmark::DoNotOptimize(font->get_atlas_glyph(U'鱼', false, size, 4, size).width);
            }
        }
        opens = font->get_file_open_count();
    }
    state.counters["face_file_opens"] = opens;
}
BENCHMARK(BM_StartUpFontAndItsSizes)->Unit(benchmark::kMillisecond);

// The pictures a first frame decoded, and what the cache still holds of them once the full sizes drawn only
// smaller have gone, a little later (stepped outside the timing).
struct PictureMemory {
    double decoded_mb = 0.0;
    double held_mb = 0.0;

    void measure(benchmark::State& state, engine::HeadlessApp& app) {
        const engine::TextureCache& textures = app.get_tree().get_texture_cache();
        decoded_mb = double(textures.decode_stats().bytes) / (1024.0 * 1024.0);
        state.PauseTiming();
        for (int i = 0; i < engine::TextureCache::FULL_SIZE_KEPT_STEPS; ++i) app.step(1.0 / 60.0);
        held_mb = double(textures.held_bytes()) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    void report(benchmark::State& state) const {
        state.counters["decoded_MB"] = decoded_mb;
        state.counters["held_MB"] = held_mb;
    }
};

// The launch as `velmora` makes it, headless: the shell with the access gate and the title over its river,
// one frame stepped and drawn.
void BM_StartUpTitleFirstFrame(benchmark::State& state) {
    setenv("VELMORA_DATA_ROOT", VELMORA_DATA_ROOT, 0);
    PictureMemory pictures;
    for (auto _ : state) {
        engine::HeadlessApp app;
        GameShell::create_main_scene(app.get_tree(), std::nullopt);
        app.step(1.0 / 60.0);
        engine::SoftwareRenderer renderer(1280, 720);
        renderer.render(app.collect_render_queue());
        pictures.measure(state, app);
    }
    pictures.report(state);
}
BENCHMARK(BM_StartUpTitleFirstFrame)->Unit(benchmark::kMillisecond);

// The valley river as a fresh game opens it, drawn once: the pictures it decodes, and what it keeps of them
// two seconds on (pictures drawn only smaller than they are keep just their halves).
void BM_StartUpValleyFirstFrame(benchmark::State& state) {
    PictureMemory pictures;
    for (auto _ : state) {
        engine::HeadlessApp app;
        start_bench_river(app, 7);
        engine::SoftwareRenderer renderer(1280, 720);
        renderer.render(app.collect_render_queue());
        pictures.measure(state, app);
    }
    pictures.report(state);
}
BENCHMARK(BM_StartUpValleyFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
