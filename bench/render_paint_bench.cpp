// The cost of a busy world paint: recording it into a draw list (done up to 20 times a second) and
// replaying the cached vertices under a moving camera (done every frame). The paint is about 30,000
// vertices, like a river at full ecology with weather, fish marks and effects.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/geometry_builder.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

struct PaintAssets {
    TextureRef water = Texture::from_pixels(128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 200), "water");
    TextureRef sprite = Texture::from_pixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255), "sprite");
    std::shared_ptr<Mesh> terrain = std::make_shared<Mesh>();
    std::shared_ptr<Font> font = Font::load_default();
    std::vector<Vector2> ribbon;

    PaintAssets() {
        for (int i = 0; i < 2000; ++i) {
            double x = -1200.0 + i * 2.1;
            terrain->positions.push_back({x, 300.0 + 40.0 * std::sin(i * 0.05)});
            terrain->positions.push_back({x, 360.0 + 40.0 * std::sin(i * 0.05)});
        }
        for (std::uint32_t i = 0; i + 3 < terrain->positions.size(); i += 2) {
            terrain->indices.insert(terrain->indices.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
        }
        for (int i = 0; i < 24; ++i) ribbon.push_back({i * 20.0, 8.0 * std::sin(i * 0.7)});
    }
};

void paint_world(Canvas& canvas, const PaintAssets& a, double t) {
    const double pi = std::numbers::pi;
    canvas.draw_mesh(a.terrain, nullptr, Color{0.4f, 0.6f, 0.3f, 1.0f});
    // The water: four scrolling layers over one long quad, repeated. Arrays, as the painter keeps them, so
    // the timing is the canvas's alone.
    const std::array<Vector2, 4> quad = {{{-1200, 100}, {3000, 1100}, {3000, 1400}, {-1200, 400}}};
    for (int layer = 0; layer < 4; ++layer) {
        double s = 0.004 * (layer + 1), o = t * 0.03 * (layer + 1);
        std::array<Vector2, 4> uv;
        for (std::size_t k = 0; k < quad.size(); ++k) uv[k] = {quad[k].x * s + o, quad[k].y * s - o * 0.5};
        canvas.draw_polygon(quad, uv, a.water, Color{1, 1, 1, 0.3f});
    }
    // Ripples, foam and sparkle: small discs and arcs.
    for (int i = 0; i < 560; ++i) {
        Vector2 c{std::fmod(i * 37.0 + t * 20.0, 1800.0), 300.0 + std::fmod(i * 53.0, 500.0)};
        canvas.draw_circle(c, 1.5 + (i % 5), Color{0.9f, 0.97f, 1.0f, 0.4f});
        if (i % 3 == 0) canvas.draw_arc(c, 10 + i % 7, 0.1, pi - 0.1, 12, Color{0.8f, 0.95f, 0.94f, 0.5f}, 1.5);
    }
    // Flow markers and streaks.
    for (int i = 0; i < 80; ++i) {
        canvas.draw_set_transform({std::fmod(i * 91.0 + t * 30.0, 1800.0), 350.0 + (i % 9) * 40.0}, 0.46);
        canvas.draw_polyline(a.ribbon, Color{0.7f, 0.9f, 0.95f, 0.35f}, 2.0, true);
    }
    canvas.draw_set_transform({0, 0});
    // Nets, rods, characters, fish marks: sprites and rings.
    for (int i = 0; i < 300; ++i) {
        canvas.draw_set_transform({100.0 + (i * 13) % 1600, 200.0 + (i * 29) % 800}, i * 0.1);
        canvas.draw_texture_rect(a.sprite, Rect2{-20, -20, 40, 40}, false, Color{1, 0.95f, 0.9f, 1});
        if (i % 4 == 0) canvas.draw_arc({0, 0}, 24, 0, 2 * pi, 24, Color{0.6f, 0.9f, 1.0f, 0.6f}, 2.0);
    }
    canvas.draw_set_transform({0, 0});
    if (a.font) {
        for (int i = 0; i < 16; ++i) {
            Vector2 p{120.0 + i * 100.0, 180.0};
            canvas.draw_string_outline(*a.font, p, "+1,280 金币", HorizontalAlignment::Left, -1, 16, 4,
                                       Color{0, 0, 0, 0.8f});
            canvas.draw_string(*a.font, p, "+1,280 金币", HorizontalAlignment::Left, -1, 16, colors::WHITE);
        }
    }
}

void BM_RecordWorldPaint(benchmark::State& state) {
    PaintAssets assets;
    DrawList list;
    RecordContext context{true, TextureFilter::Nearest, 1.0};
    double t = 0.0;
    for (auto _ : state) {
        list.clear();
        Canvas canvas(list, context);
        paint_world(canvas, assets, t);
        t += 0.05;
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["vertices"] = double(list.vertex_count());
}
BENCHMARK(BM_RecordWorldPaint)->Unit(benchmark::kMicrosecond);

void BM_ReplayWorldPaint(benchmark::State& state) {
    PaintAssets assets;
    DrawList list;
    Canvas canvas(list, RecordContext{true, TextureFilter::Nearest, 1.0});
    paint_world(canvas, assets, 0.0);
    GeometryBuilder builder;
    RenderQueue queue(1);
    queue[0].list = &list;
    queue[0].filter = TextureFilter::Nearest;
    queue[0].modulate = Color{1.0f, 0.98f, 0.95f, 1.0f};
    double pan = 0.0;
    for (auto _ : state) {
        // The camera pans every frame; the recording stays.
        queue[0].transform = Transform2D::from_parts({-pan, -200.0}, 0.0, {1.2, 1.2});
        builder.build(queue);
        pan += 1.0;
        benchmark::DoNotOptimize(builder.vertices().data());
    }
    state.counters["vertices"] = double(builder.vertices().size());
}
BENCHMARK(BM_ReplayWorldPaint)->Unit(benchmark::kMicrosecond);

} // namespace
