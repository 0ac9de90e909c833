#include "tools/bake_assets/texture_generator.h"

#include "tools/bake_assets/paint.h"

#include "engine/core/random_number_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

constexpr std::array<std::string_view, 8> PATHS = {
        "assets/pixel/water_surface_base.png",        "assets/pixel/water_surface_flow.png",
        "assets/pixel/water_surface_glints.png",      "assets/pixel/water_surface_tileset_detail.png",
        "art/map/PNG/water_detilazation.png",         "assets/generated/valley/meadow_calm.png",
        "assets/generated/valley/riverbank_calm.png", "assets/generated/valley/path_calm.png",
};

// Light water the river tint multiplies: pale cells with brighter seams between them.
Image water_base() {
    constexpr int SIZE = 64;
    PaintCanvas canvas(SIZE, SIZE, {}, PaintCanvas::Edges::Wrap);
    const CellNoise cells(0x5eed0001, 4, 4);
    const PeriodicNoise drift(0x5eed0002, 2, 2);
    const Rgbf light = rgb_hex(0xf2fbfb);
    const Rgbf cell = rgb_hex(0xd6eef1);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const double u = (x + 0.5) / SIZE, v = (y + 0.5) / SIZE;
            double nearest = 0, second = 0;
            cells.at(u, v, nearest, second);
            // Near a seam the two nearest points are about equally far: that is where the light gathers.
            const float seam = 1.0f - smoothstep(0.0f, 0.32f, static_cast<float>(second - nearest));
            const float body = smoothstep(0.0f, 0.75f, static_cast<float>(nearest));
            Rgbf c = mix(light, cell, 0.35f + 0.45f * body);
            c = mix(c, light, seam * 0.85f);
            c = mix(c, rgb_hex(0xe4f4f5), 0.3f * drift.fbm(u, v, 2));
            c.a = 1.0f;
            canvas.at(x, y) = c;
        }
    }
    return canvas.to_image();
}

// Long shadow streaks along the flow, drawn at low alpha over the base.
Image water_flow() {
    constexpr int SIZE = 64;
    PaintCanvas canvas(SIZE, SIZE, {}, PaintCanvas::Edges::Wrap);
    engine::RandomNumberGenerator rng(0x5eed0011);
    const Rgbf shade = rgb_hex(0x2f6f7e);
    struct Streak {
        double x0, y, length, radius, alpha, bend;
    };
    std::vector<Streak> streaks;
    for (int i = 0; i < 16; ++i) {
        streaks.push_back({rng.randf_range(0, SIZE), rng.randf_range(0, SIZE), rng.randf_range(18, 52),
                           rng.randf_range(0.6, 1.8), rng.randf_range(0.45, 1.0), rng.randf_range(-1.5, 1.5)});
    }
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float alpha = 0.0f;
            for (const Streak& s : streaks) {
                // Distances wrap both ways, so a streak leaving one edge continues on the other.
                const double along = std::fmod(x + 0.5 - s.x0 + 2.0 * SIZE, static_cast<double>(SIZE));
                if (along > s.length) continue;
                const double t = along / s.length;
                double across = y + 0.5 - (s.y + s.bend * std::sin(std::numbers::pi * t));
                across -= SIZE * std::round(across / SIZE);
                const double taper = std::pow(std::sin(std::numbers::pi * t), 0.8);
                const double r = s.radius * (0.4 + 0.6 * taper);
                const float body = 1.0f - smoothstep(static_cast<float>(r - 0.5), static_cast<float>(r + 0.8),
                                                     static_cast<float>(std::abs(across)));
                alpha = std::max(alpha, static_cast<float>(s.alpha * taper) * body);
            }
            Rgbf c = shade;
            c.a = alpha;
            canvas.at(x, y) = c;
        }
    }
    return canvas.to_image();
}

// A few sparkles and short highlight dashes; everything crossing an edge comes back on the far side.
Image water_glints() {
    constexpr int SIZE = 64;
    PaintCanvas canvas(SIZE, SIZE, {}, PaintCanvas::Edges::Wrap);
    engine::RandomNumberGenerator rng(0x5eed0021);
    const Rgbf white = rgb_hex(0xffffff, 1.0f);
    for (int i = 0; i < 7; ++i) {
        const double x = rng.randf_range(0, SIZE), y = rng.randf_range(0, SIZE);
        const double length = rng.randf_range(3.0, 8.0);
        canvas.stroke(x, y, x + length, y + rng.randf_range(-0.6, 0.6), 0.7, white);
    }
    for (int i = 0; i < 6; ++i) {
        const double x = rng.randf_range(0, SIZE), y = rng.randf_range(0, SIZE);
        canvas.fill_ellipse(x, y, 1.2, 1.0, 0.0, white);
        canvas.fill_ellipse(x, y, 2.4, 2.0, 0.0, rgb_hex(0xffffff, 0.35f));
    }
    return canvas.to_image();
}

// Fine ripple lines, thin crests bent by a slow wobble.
Image water_detail() {
    constexpr int SIZE = 64;
    PaintCanvas canvas(SIZE, SIZE, {}, PaintCanvas::Edges::Wrap);
    const PeriodicNoise wobble(0x5eed0031, 2, 2);
    const PeriodicNoise fade(0x5eed0032, 2, 3);
    const Rgbf crest = rgb_hex(0xeafcff);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const double u = (x + 0.5) / SIZE, v = (y + 0.5) / SIZE;
            // Eight crests down the tile; the wobble is periodic, so the lines meet at every edge.
            const double phase = v * 8.0 + 0.9 * (wobble.at(u, v) - 0.5) + 0.18 * std::sin(TAU * (u * 2.0 + v));
            const double line = std::abs(phase - std::round(phase));
            float a = 1.0f - smoothstep(0.04f, 0.16f, static_cast<float>(line));
            a *= smoothstep(0.25f, 0.65f, fade.fbm(u, v, 2));
            Rgbf c = crest;
            c.a = a;
            canvas.at(x, y) = c;
        }
    }
    return canvas.to_image();
}

// Thirty-two ripple and crest groups, one per 172 x 64 cell, x along the flow, kept off the cell edges.
Image ripple_sheet() {
    constexpr int CELL_W = 172, CELL_H = 64, COLUMNS = 4, ROWS = 8, MARGIN = 5;
    PaintCanvas canvas(CELL_W * COLUMNS, CELL_H * ROWS, {}, PaintCanvas::Edges::Clip);
    engine::RandomNumberGenerator rng(0x5eed0041);
    const Rgbf white = rgb_hex(0xffffff, 0.95f);
    const Rgbf cyan = rgb_hex(0xbff0f4, 0.9f);
    const Rgbf foam = rgb_hex(0xf4ffff, 0.85f);
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const double left = column * CELL_W + MARGIN + 4, right = (column + 1) * CELL_W - MARGIN - 4;
            const double top = row * CELL_H + MARGIN + 4, bottom = (row + 1) * CELL_H - MARGIN - 4;
            const double cy = (top + bottom) / 2;
            const int arcs = 2 + static_cast<int>(rng.randi_range(0, 2));
            for (int i = 0; i < arcs; ++i) {
                const double length = rng.randf_range(50.0, 120.0);
                const double x0 = rng.randf_range(left, right - length);
                const double y0 = cy + rng.randf_range(-14.0, 14.0);
                const double bow = rng.randf_range(4.0, 9.0) * (i % 2 == 0 ? 1.0 : -1.0);
                const double waves = rng.randf_range(0.5, 1.5);
                std::vector<double> path;
                for (int k = 0; k <= 24; ++k) {
                    const double t = k / 24.0;
                    const double y = y0 - bow * std::sin(std::numbers::pi * t) + 2.5 * std::sin(TAU * waves * t);
                    path.push_back(x0 + t * length);
                    path.push_back(std::clamp(y, top, bottom));
                }
                canvas.stroke_path(path, rng.randf_range(1.6, 2.4), i == 0 ? white : cyan);
            }
            const int dashes = 3 + static_cast<int>(rng.randi_range(0, 4));
            for (int i = 0; i < dashes; ++i) {
                const double x = rng.randf_range(left, right - 14);
                const double y = cy + rng.randf_range(-18.0, 18.0);
                canvas.stroke(x, y, x + rng.randf_range(5.0, 12.0), y + rng.randf_range(-1.0, 1.0), 1.5, foam);
            }
        }
    }
    return canvas.to_image();
}

Rgbf meadow_colour(const PeriodicNoise& broad, const PeriodicNoise& patches, double u, double v) {
    const float t = smoothstep(0.3f, 0.7f, broad.fbm(u, v, 3, 0.45f));
    Rgbf c = mix(rgb_hex(0x7dbb5a), rgb_hex(0xa7d46f), t);
    const float p = patches.fbm(u, v, 3);
    c = mix(c, rgb_hex(0x6fae50), 0.45f * smoothstep(0.55f, 0.8f, p));
    c = mix(c, rgb_hex(0xb3da7c), 0.3f * smoothstep(0.6f, 0.85f, 1.0f - p));
    c.a = 1.0f;
    return c;
}

// Grass tufts: small fans of blades in a shade a little darker or lighter than the ground under them.
void paint_tufts(PaintCanvas& canvas, engine::RandomNumberGenerator& rng, int count, double top, double bottom,
                 double scale, float strength) {
    for (int i = 0; i < count; ++i) {
        const double x = rng.randf_range(0, canvas.width());
        const double y = rng.randf_range(top, bottom);
        const bool dark = rng.randf() < 0.65;
        const Rgbf blade = dark ? rgb_hex(0x5f9a45, 0.5f * strength) : rgb_hex(0xc2e291, 0.45f * strength);
        const double height = rng.randf_range(8.0, 15.0) * scale;
        const int blades = 3 + static_cast<int>(rng.randi_range(0, 2));
        for (int b = 0; b < blades; ++b) {
            const double spread = blades > 1 ? (b - (blades - 1) / 2.0) / ((blades - 1) / 2.0) : 0.0;
            const double lean = spread * 0.55 + rng.randf_range(-0.15, 0.15);
            const double h = height * (1.0 - 0.3 * std::abs(spread)) * rng.randf_range(0.85, 1.1);
            const double foot = x + spread * 2.5 * scale;
            canvas.stroke(foot, y, foot + std::sin(lean) * h, y - std::cos(lean) * h, 1.1 * scale, blade);
        }
    }
}

Image meadow() {
    constexpr int SIZE = 1024;
    PaintCanvas canvas(SIZE, SIZE, {}, PaintCanvas::Edges::Wrap);
    const PeriodicNoise broad(0x5eed0051, 3, 3);
    const PeriodicNoise patches(0x5eed0052, 6, 6);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            canvas.at(x, y) = meadow_colour(broad, patches, (x + 0.5) / SIZE, (y + 0.5) / SIZE);
        }
    }
    engine::RandomNumberGenerator rng(0x5eed0053);
    paint_tufts(canvas, rng, 320, 0, SIZE, 1.7, 0.7f);
    return canvas.to_image();
}

// The bank band: grass fading in from the land side, dry then wet sand with pebbles, a foam line at the
// water. Outside rows 195..530 the picture stays fully transparent.
Image riverbank() {
    constexpr int WIDTH = 1024, HEIGHT = 720, TOP = 195, BOTTOM = 530;
    PaintCanvas canvas(WIDTH, HEIGHT, {}, PaintCanvas::Edges::Wrap);
    const PeriodicNoise edge(0x5eed0061, 8, 1);
    const PeriodicNoise grain(0x5eed0062, 32, 8);
    const PeriodicNoise broad(0x5eed0063, 3, 1);
    const PeriodicNoise foam_noise(0x5eed0064, 24, 1);
    for (int y = TOP; y <= BOTTOM; ++y) {
        const double t = static_cast<double>(y - TOP) / (BOTTOM - TOP);
        for (int x = 0; x < WIDTH; ++x) {
            const double u = (x + 0.5) / WIDTH;
            const float e = edge.fbm(u, 0.5, 3);
            const float g = grain.fbm(u, t, 2);
            const float grass_line = 0.42f + 0.45f * (e - 0.5f);
            const float wet_line = 0.74f + 0.06f * (broad.at(u, 0.3) - 0.5f);
            Rgbf grass = mix(rgb_hex(0x7dbb5a), rgb_hex(0xa7d46f), smoothstep(0.3f, 0.7f, broad.fbm(u, t, 2)));
            Rgbf dry = mix(rgb_hex(0xdcc290), rgb_hex(0xcfb27c), g);
            Rgbf wet = mix(rgb_hex(0xb29a6c), rgb_hex(0xa08a60), g);
            const float tf = static_cast<float>(t);
            Rgbf sand = mix(dry, wet, smoothstep(wet_line - 0.04f, wet_line + 0.04f, tf));
            Rgbf c = mix(grass, sand, smoothstep(grass_line - 0.03f, grass_line + 0.03f, tf));
            // The grass thins out towards the land side with a ragged edge.
            const float fade_in = smoothstep(0.0f, 0.28f, tf + 0.1f * (e - 0.5f));
            c.a = fade_in;
            canvas.at(x, y) = c;
        }
    }
    engine::RandomNumberGenerator rng(0x5eed0065);
    paint_tufts(canvas, rng, 150, TOP + 80, TOP + 0.38 * (BOTTOM - TOP), 2.8, 0.8f);
    for (int i = 0; i < 110; ++i) {
        const double x = rng.randf_range(0, WIDTH);
        const double y = rng.randf_range(TOP + 0.55 * (BOTTOM - TOP), BOTTOM - 30);
        const double r = rng.randf_range(7.0, 15.0);
        const double angle = rng.randf_range(0, 3.1);
        const Rgbf stone = mix(rgb_hex(0xa39686), rgb_hex(0xcdc2b0), static_cast<float>(rng.randf()));
        canvas.fill_ellipse(x + 2.0, y + 3.0, r, r * 0.7, angle, rgb_hex(0x7d6a4e, 0.4f));
        canvas.fill_ellipse(x, y, r, r * 0.7, angle, stone);
        canvas.fill_ellipse(x - r * 0.25, y - r * 0.2, r * 0.45, r * 0.3, angle, rgb_hex(0xe6ddcc, 0.6f));
    }
    // The foam line where the bank meets the water; it wraps along x, so the band repeats cleanly.
    for (int y = BOTTOM - 40; y <= BOTTOM; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const double u = (x + 0.5) / WIDTH;
            const float wobble = foam_noise.fbm(u, 0.2, 2) - 0.5f;
            const float centre = static_cast<float>(BOTTOM - 11) + 10.0f * wobble;
            const float d = std::abs(static_cast<float>(y) - centre);
            const float broken = smoothstep(0.3f, 0.55f, foam_noise.at(u * 3.0, 0.7));
            const float a = (1.0f - smoothstep(4.0f, 9.0f, d)) * (0.55f + 0.45f * broken);
            canvas.blend(x, y, rgb_hex(0xf3fbf8), a * 0.95f);
            // A fainter second line washed a little up the sand.
            const float d2 = std::abs(static_cast<float>(y) - (centre - 20.0f - 6.0f * wobble));
            canvas.blend(x, y, rgb_hex(0xeef6ef), (1.0f - smoothstep(1.5f, 4.0f, d2)) * 0.45f * broken);
        }
    }
    return canvas.to_image();
}

// A dirt path between two grass edges that fade out; the band is about symmetric around its middle row.
Image footpath() {
    constexpr int WIDTH = 1024, HEIGHT = 720, TOP = 110, BOTTOM = 600;
    PaintCanvas canvas(WIDTH, HEIGHT, {}, PaintCanvas::Edges::Wrap);
    const PeriodicNoise edge_a(0x5eed0071, 8, 1);
    const PeriodicNoise edge_b(0x5eed0072, 8, 1);
    const PeriodicNoise grain(0x5eed0073, 24, 10);
    const PeriodicNoise ruts(0x5eed0074, 4, 1);
    for (int y = TOP; y <= BOTTOM; ++y) {
        const double t = static_cast<double>(y - TOP) / (BOTTOM - TOP);
        const float from_middle = std::abs(static_cast<float>(t) - 0.5f) * 2.0f;
        for (int x = 0; x < WIDTH; ++x) {
            const double u = (x + 0.5) / WIDTH;
            const float e = (t < 0.5 ? edge_a : edge_b).fbm(u, 0.5, 3) - 0.5f;
            const float g = grain.fbm(u, t, 2);
            Rgbf dirt = mix(rgb_hex(0xd9b77a), rgb_hex(0xc9a468), g);
            // Two worn ruts a little darker, one either side of the middle.
            const float rut =
                    std::exp(-std::pow((from_middle - 0.42f - 0.05f * (ruts.at(u, 0.5) - 0.5f)) / 0.08f, 2.0f));
            dirt = mix(dirt, rgb_hex(0xb99258), 0.35f * rut);
            Rgbf grass = mix(rgb_hex(0x7dbb5a), rgb_hex(0xa7d46f), g);
            const float edge_line = 0.68f + 0.1f * e;
            Rgbf c = mix(dirt, grass, smoothstep(edge_line - 0.04f, edge_line + 0.04f, from_middle));
            c.a = 1.0f - smoothstep(0.8f + 0.06f * e, 1.0f, from_middle);
            canvas.at(x, y) = c;
        }
    }
    engine::RandomNumberGenerator rng(0x5eed0075);
    for (int i = 0; i < 180; ++i) {
        const double x = rng.randf_range(0, WIDTH);
        const double y = 355 + rng.randf_range(-130.0, 130.0);
        const double r = rng.randf_range(4.0, 8.0);
        canvas.fill_ellipse(x, y, r, r * 0.75, rng.randf_range(0, 3.1), rgb_hex(0xb79a72, 0.8f));
    }
    for (const double side : {-1.0, 1.0}) {
        for (int i = 0; i < 160; ++i) {
            const double x = rng.randf_range(0, WIDTH);
            const double y = 355 + side * rng.randf_range(150.0, 190.0);
            const double height = rng.randf_range(14.0, 26.0);
            const Rgbf blade = rgb_hex(0x5f9a45, 0.6f);
            for (int b = -2; b <= 2; ++b) {
                const double lean = b * 0.3;
                canvas.stroke(x + b * 3.0, y, x + b * 3.0 + std::sin(lean) * height, y - std::cos(lean) * height, 2.0,
                              blade);
            }
        }
    }
    return canvas.to_image();
}

} // namespace

std::span<const std::string_view> TextureGenerator::paths() { return PATHS; }

std::optional<Image> TextureGenerator::generate(std::string_view path) {
    if (path == PATHS[0]) return water_base();
    if (path == PATHS[1]) return water_flow();
    if (path == PATHS[2]) return water_glints();
    if (path == PATHS[3]) return water_detail();
    if (path == PATHS[4]) return ripple_sheet();
    if (path == PATHS[5]) return meadow();
    if (path == PATHS[6]) return riverbank();
    if (path == PATHS[7]) return footpath();
    return std::nullopt;
}
