#include "tools/bake_assets/texture_generator.h"

#include "tools/bake_assets/paint.h"

#include "engine/core/random_number_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

constexpr std::array<std::string_view, 15> PATHS = {
        "assets/pixel/water_surface_base.png",          "assets/pixel/water_surface_flow.png",
        "assets/pixel/water_surface_glints.png",        "assets/pixel/water_surface_tileset_detail.png",
        "art/map/PNG/water_detilazation.png",           "assets/generated/valley/meadow_calm.png",
        "assets/generated/valley/riverbank_calm.png",   "assets/generated/valley/path_calm.png",
        "assets/generated/biomes/snow_ground_calm.png", "assets/generated/biomes/gorge_ground_calm.png",
        "assets/generated/biomes/lava_ground_calm.png", "assets/generated/biomes/snow_bank_calm.png",
        "assets/generated/biomes/gorge_bank_calm.png",  "assets/generated/biomes/lava_bank_calm.png",
        "assets/generated/biomes/dust_path_calm.png",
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

// Pebbles lit from the upper left: a soft shadow down-right, the stone, a pale cap.
struct StoneColours {
    std::uint32_t dark, light, shadow, cap;
};

struct Range {
    double from, to;
};

void scatter_stones(PaintCanvas& canvas, engine::RandomNumberGenerator& rng, int count, Range rows, Range radius,
                    const StoneColours& colours) {
    for (int i = 0; i < count; ++i) {
        const double x = rng.randf_range(0, canvas.width());
        const double y = rng.randf_range(rows.from, rows.to);
        const double r = rng.randf_range(radius.from, radius.to);
        const double angle = rng.randf_range(0, 3.1);
        const Rgbf stone = mix(rgb_hex(colours.dark), rgb_hex(colours.light), static_cast<float>(rng.randf()));
        canvas.fill_ellipse(x + 2.0, y + 3.0, r, r * 0.7, angle, rgb_hex(colours.shadow, 0.4f));
        canvas.fill_ellipse(x, y, r, r * 0.7, angle, stone);
        canvas.fill_ellipse(x - r * 0.25, y - r * 0.2, r * 0.45, r * 0.3, angle, rgb_hex(colours.cap, 0.6f));
    }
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
    scatter_stones(canvas, rng, 110, {TOP + 0.55 * (BOTTOM - TOP), BOTTOM - 30.0}, {7.0, 15.0},
                   {0xa39686, 0xcdc2b0, 0x7d6a4e, 0xe6ddcc});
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

// ---- The snow, gorge and lava grounds: stretched once over a whole map, so only broad shapes -------

constexpr int GROUND_W = 1440, GROUND_H = 1200;

// Every pixel of a ground from one colour function of (u, v), then fully opaque.
template <typename Colour>
PaintCanvas paint_ground(Colour colour) {
    PaintCanvas canvas(GROUND_W, GROUND_H, {}, PaintCanvas::Edges::Clip);
    for (int y = 0; y < GROUND_H; ++y) {
        for (int x = 0; x < GROUND_W; ++x) {
            Rgbf c = colour((x + 0.5) / GROUND_W, (y + 0.5) / GROUND_H);
            c.a = 1.0f;
            canvas.at(x, y) = c;
        }
    }
    return canvas;
}

Image flatten(PaintCanvas& canvas) {
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) canvas.at(x, y).a = 1.0f;
    }
    return canvas.to_image();
}

// A snowfield: soft drifts, each with a lit crest and a blue shadow on its lee side, and sparkles.
Image snow_ground() {
    const PeriodicNoise drifts(0x5eed0081, 6, 5);
    const PeriodicNoise broad(0x5eed0082, 3, 3);
    PaintCanvas canvas = paint_ground([&](double u, double v) {
        // Drift ridges run across the field, bent by the broad noise.
        const double phase = v * 5.0 + 3.0 * broad.fbm(u, v, 3) + 0.5 * std::sin(TAU * (u * 1.5 + v));
        const double ridge = phase - std::floor(phase);
        const float lee = smoothstep(0.6f, 0.88f, static_cast<float>(ridge)) *
                          (1.0f - smoothstep(0.88f, 0.99f, static_cast<float>(ridge)));
        const float crest = 1.0f - smoothstep(0.0f, 0.1f, static_cast<float>(ridge));
        const float patchy = drifts.fbm(u, v, 3);
        // Drifts come and go: where the patch noise is low the field lies flat.
        const float drifted = smoothstep(0.4f, 0.6f, patchy);
        Rgbf c = mix(rgb_hex(0xf4f8fb), rgb_hex(0xe6eef5), smoothstep(0.3f, 0.75f, patchy));
        c = mix(c, rgb_hex(0xb9cde0), 0.5f * lee * drifted);
        return mix(c, rgb_hex(0xffffff), 0.8f * crest * drifted);
    });
    engine::RandomNumberGenerator rng(0x5eed0083);
    for (int i = 0; i < 70; ++i) {
        // Dark stones and twigs poking through the snow, each with a small blue shadow.
        const double x = rng.randf_range(0, GROUND_W), y = rng.randf_range(0, GROUND_H);
        const double r = rng.randf_range(3.0, 7.0);
        canvas.fill_ellipse(x + 3, y + 2, r * 1.3, r * 0.7, 0.0, rgb_hex(0xb9cde0, 0.8f));
        canvas.fill_ellipse(x, y, r, r * 0.7, rng.randf_range(0, 3.1), rgb_hex(0x7d8a94));
        canvas.fill_ellipse(x - r * 0.2, y - r * 0.35, r * 0.7, r * 0.35, 0.0, rgb_hex(0xf4f8fb));
    }
    for (int i = 0; i < 600; ++i) {
        const double x = rng.randf_range(0, GROUND_W), y = rng.randf_range(0, GROUND_H);
        canvas.fill_ellipse(x, y, 1.2, 1.2, 0.0, rgb_hex(0xffffff, 0.9f));
    }
    return flatten(canvas);
}

// A canyon floor: sandstone and grey limestone in warped strata, cracks between slabs, scree.
Image gorge_ground() {
    const PeriodicNoise warp(0x5eed0091, 4, 4);
    const PeriodicNoise rock(0x5eed0092, 5, 4);
    const PeriodicNoise grain(0x5eed0093, 40, 32);
    const CellNoise slabs(0x5eed0094, 9, 7);
    PaintCanvas canvas = paint_ground([&](double u, double v) {
        const double strata = v * 14.0 + 2.2 * warp.fbm(u, v, 3);
        const float band = static_cast<float>(0.5 + 0.5 * std::sin(TAU * strata));
        const float lime = smoothstep(0.45f, 0.62f, rock.fbm(u, v, 3));
        Rgbf sand = mix(rgb_hex(0xd9b98a), rgb_hex(0xc9a572), band * 0.7f);
        Rgbf stone = mix(rgb_hex(0xb7b2a8), rgb_hex(0xa39e94), band * 0.6f);
        Rgbf c = mix(sand, stone, lime);
        c = mix(c, rgb_hex(0xe6d2ad), 0.25f * grain.fbm(u, v, 2));
        // Slab cracks, bent by the warp and showing only where the rock is broken.
        double nearest = 0, second = 0;
        slabs.at(u + 0.04 * (warp.at(u * 3, v * 3) - 0.5), v + 0.04 * (warp.at(v * 3 + 0.5, u * 3) - 0.5), nearest,
                 second);
        const float crack = 1.0f - smoothstep(0.02f, 0.06f, static_cast<float>(second - nearest));
        const float broken = smoothstep(0.45f, 0.65f, rock.fbm(v, u, 2));
        return mix(c, rgb_hex(0x9a7d5e), 0.5f * crack * broken);
    });
    engine::RandomNumberGenerator rng(0x5eed0095);
    scatter_stones(canvas, rng, 900, {0.0, GROUND_H}, {2.0, 6.0}, {0xa39e94, 0xd4c2a0, 0x7d6a4e, 0xf0e4cc});
    return flatten(canvas);
}

// Dark volcanic ground: basalt plates with glowing seams between them and drifts of pale ash.
Image lava_ground() {
    const CellNoise plates(0x5eed00a1, 10, 8);
    const PeriodicNoise warp(0x5eed00a5, 6, 5);
    const PeriodicNoise ash(0x5eed00a2, 5, 4);
    const PeriodicNoise heat(0x5eed00a3, 3, 3);
    const PeriodicNoise grain(0x5eed00a4, 48, 40);
    PaintCanvas canvas = paint_ground([&](double u, double v) {
        double nearest = 0, second = 0;
        plates.at(u + 0.03 * (warp.fbm(u, v, 2) - 0.5), v + 0.03 * (warp.fbm(v, u, 2) - 0.5), nearest, second);
        const float edge = static_cast<float>(second - nearest);
        Rgbf c = mix(rgb_hex(0x5b4a4c), rgb_hex(0x3a2f33), smoothstep(0.1f, 0.7f, static_cast<float>(nearest)));
        c = mix(c, rgb_hex(0x4a3c40), 0.5f * grain.fbm(u, v, 2));
        c = mix(c, rgb_hex(0x8d8587), 0.6f * smoothstep(0.58f, 0.78f, ash.fbm(u, v, 3)));
        // Only the hotter parts of the field glow; elsewhere the seams are plain dark cracks.
        const float hot = smoothstep(0.42f, 0.62f, heat.fbm(u, v, 2));
        const float seam = 1.0f - smoothstep(0.015f, 0.05f, edge);
        const float core = 1.0f - smoothstep(0.0f, 0.018f, edge);
        c = mix(c, rgb_hex(0x2a2226), seam * (1.0f - hot));
        c = mix(c, rgb_hex(0xdd6742), seam * hot);
        c = mix(c, rgb_hex(0xffd25a), core * hot);
        // A warm halo round the glowing seams.
        const float halo = (1.0f - smoothstep(0.05f, 0.16f, edge)) * hot;
        return mix(c, rgb_hex(0x8a3f32), 0.35f * halo * (1.0f - seam));
    });
    return flatten(canvas);
}

// ---- Bank and path bands for the other watersheds: the middle 60 % of a 1024 x 320 strip ----------

constexpr int STRIP_W = 1024, STRIP_H = 320, STRIP_TOP = 64, STRIP_BOTTOM = 255;

// t runs 0 on the land side (top) to 1 at the water (bottom); u along the strip, tiling across it.
template <typename Colour>
PaintCanvas paint_strip(Colour colour) {
    PaintCanvas canvas(STRIP_W, STRIP_H, {}, PaintCanvas::Edges::Wrap);
    for (int y = STRIP_TOP; y <= STRIP_BOTTOM; ++y) {
        const double t = static_cast<double>(y - STRIP_TOP) / (STRIP_BOTTOM - STRIP_TOP);
        for (int x = 0; x < STRIP_W; ++x) canvas.at(x, y) = colour((x + 0.5) / STRIP_W, t);
    }
    return canvas;
}

// How far a bank shows at t: it fades in from the land with a ragged edge and ends at the water row.
float bank_alpha(float t, float ragged) { return smoothstep(0.0f, 0.3f, t + 0.12f * (ragged - 0.5f)); }

// A snowy lip over icy water: snow from the land, a bright rounded lip, a blue shadow under it, then a
// shelf of pale ice with cracks to the water's edge.
Image snow_bank() {
    const PeriodicNoise edge(0x5eed00b1, 8, 1);
    const PeriodicNoise lip(0x5eed00b2, 12, 1);
    const PeriodicNoise grain(0x5eed00b3, 32, 6);
    PaintCanvas canvas = paint_strip([&](double u, double t) {
        const float e = edge.fbm(u, 0.5, 3), l = lip.fbm(u, 0.3, 2), g = grain.fbm(u, t, 2);
        const float tf = static_cast<float>(t);
        const float lip_line = 0.62f + 0.12f * (l - 0.5f);
        Rgbf snow = mix(rgb_hex(0xf4f8fb), rgb_hex(0xe4edf4), g * 0.6f);
        // The lip's rounded front: brightest just above its line, shadowed just below.
        snow = mix(snow, rgb_hex(0xffffff), smoothstep(lip_line - 0.12f, lip_line - 0.02f, tf) * 0.8f);
        Rgbf ice = mix(rgb_hex(0xcfe8f2), rgb_hex(0xa8d4e6), smoothstep(0.0f, 1.0f, (tf - lip_line) / 0.38f));
        ice = mix(ice, rgb_hex(0xe8f6fb), 0.35f * g);
        Rgbf c = mix(snow, rgb_hex(0xb9cde0), smoothstep(lip_line - 0.01f, lip_line + 0.01f, tf));
        c = mix(c, ice, smoothstep(lip_line + 0.05f, lip_line + 0.09f, tf));
        c.a = bank_alpha(tf, e) * (tf > lip_line + 0.05f ? 0.92f : 1.0f);
        return c;
    });
    engine::RandomNumberGenerator rng(0x5eed00b4);
    for (int i = 0; i < 40; ++i) {
        // Cracks in the ice shelf, short bent lines.
        const double x = rng.randf_range(0, STRIP_W), y = rng.randf_range(STRIP_TOP + 150.0, STRIP_BOTTOM - 12.0);
        const double dx = rng.randf_range(10.0, 26.0), dy = rng.randf_range(-6.0, 6.0);
        canvas.stroke_path({x, y, x + dx * 0.5, y + dy, x + dx, y + dy * 0.3}, 1.3, rgb_hex(0x8fbfd6, 0.8f));
    }
    for (int i = 0; i < 90; ++i) {
        const double x = rng.randf_range(0, STRIP_W), y = rng.randf_range(STRIP_TOP + 40.0, STRIP_TOP + 110.0);
        canvas.fill_ellipse(x, y, 1.6, 1.6, 0.0, rgb_hex(0xffffff, 0.9f));
    }
    for (int x = 0; x < STRIP_W; ++x) canvas.blend(x, STRIP_BOTTOM, rgb_hex(0xf4fbff), 0.9f);
    return canvas.to_image();
}

// A rocky ledge: sandstone fading in from the land, a band of broken rock, a dark ledge lip and wet stone.
Image gorge_bank() {
    const PeriodicNoise edge(0x5eed00c1, 8, 1);
    const PeriodicNoise ledge(0x5eed00c2, 10, 1);
    const PeriodicNoise grain(0x5eed00c3, 40, 8);
    const CellNoise blocks(0x5eed00c4, 28, 4);
    PaintCanvas canvas = paint_strip([&](double u, double t) {
        const float e = edge.fbm(u, 0.5, 3), g = grain.fbm(u, t, 2);
        const float tf = static_cast<float>(t);
        const float lip = 0.7f + 0.1f * (ledge.fbm(u, 0.4, 2) - 0.5f);
        double nearest = 0, second = 0;
        blocks.at(u, t, nearest, second);
        const float crack = 1.0f - smoothstep(0.03f, 0.09f, static_cast<float>(second - nearest));
        Rgbf rock = mix(rgb_hex(0xd9b98a), rgb_hex(0xb7b2a8), smoothstep(0.3f, 0.75f, tf + 0.3f * (g - 0.5f)));
        rock = mix(rock, rgb_hex(0x8a7560), 0.6f * crack * smoothstep(0.2f, 0.4f, tf));
        // The ledge's face below its lip is in shadow and wet towards the water.
        Rgbf face = mix(rgb_hex(0x8a8478), rgb_hex(0x6f6a62), smoothstep(lip, 1.0f, tf));
        face = mix(face, rgb_hex(0x9a958b), 0.3f * g);
        Rgbf c = mix(rock, rgb_hex(0xf0e2c4), (1.0f - smoothstep(0.0f, 0.03f, std::abs(tf - lip + 0.03f))) * 0.7f);
        c = mix(c, face, smoothstep(lip - 0.01f, lip + 0.02f, tf));
        c.a = bank_alpha(tf, e);
        return c;
    });
    engine::RandomNumberGenerator rng(0x5eed00c5);
    scatter_stones(canvas, rng, 120, {STRIP_TOP + 50.0, STRIP_TOP + 120.0}, {4.0, 10.0},
                   {0xa39e94, 0xd4c2a0, 0x7d6a4e, 0xf0e4cc});
    for (int x = 0; x < STRIP_W; ++x) canvas.blend(x, STRIP_BOTTOM, rgb_hex(0xe6f0ee), 0.8f);
    return canvas.to_image();
}

// A basalt lip with a glowing edge: dark rock from the land and a seam of ember light at the lava.
Image lava_bank() {
    const PeriodicNoise edge(0x5eed00d1, 8, 1);
    const PeriodicNoise glow(0x5eed00d2, 16, 1);
    const PeriodicNoise grain(0x5eed00d3, 40, 8);
    const CellNoise plates(0x5eed00d4, 24, 3);
    PaintCanvas canvas = paint_strip([&](double u, double t) {
        const float e = edge.fbm(u, 0.5, 3), g = grain.fbm(u, t, 2), w = glow.fbm(u, 0.5, 2);
        const float tf = static_cast<float>(t);
        double nearest = 0, second = 0;
        plates.at(u, t, nearest, second);
        const float seam = 1.0f - smoothstep(0.02f, 0.07f, static_cast<float>(second - nearest));
        Rgbf c = mix(rgb_hex(0x5b4a4c), rgb_hex(0x3a2f33), smoothstep(0.2f, 0.8f, tf));
        c = mix(c, rgb_hex(0x8d8587), 0.35f * smoothstep(0.55f, 0.8f, g) * (1.0f - tf));
        c = mix(c, rgb_hex(0x2a2226), 0.7f * seam);
        // The edge glows: embers in the seams near the lava, then a hot rim along the last rows.
        const float near_lava = smoothstep(0.6f, 0.95f, tf);
        c = mix(c, rgb_hex(0xdd6742), seam * near_lava * (0.5f + 0.5f * w));
        const float rim = smoothstep(0.86f + 0.06f * (w - 0.5f), 0.97f, tf);
        c = mix(c, rgb_hex(0xdd6742), rim);
        c = mix(c, rgb_hex(0xffd25a), smoothstep(0.96f, 1.0f, tf) * (0.6f + 0.4f * w));
        c.a = bank_alpha(tf, e);
        return c;
    });
    return canvas.to_image();
}

// A light neutral dusty path the game tints per watershed: pale in the middle, soft edges both sides.
Image dust_path() {
    const PeriodicNoise edge_a(0x5eed00e1, 8, 1);
    const PeriodicNoise edge_b(0x5eed00e2, 8, 1);
    const PeriodicNoise grain(0x5eed00e3, 32, 6);
    const PeriodicNoise ruts(0x5eed00e4, 4, 1);
    PaintCanvas canvas = paint_strip([&](double u, double t) {
        const float from_middle = std::abs(static_cast<float>(t) - 0.5f) * 2.0f;
        const float e = (t < 0.5 ? edge_a : edge_b).fbm(u, 0.5, 3) - 0.5f;
        const float g = grain.fbm(u, t, 2);
        Rgbf c = mix(rgb_hex(0xeee6d8), rgb_hex(0xdcd2c0), g);
        const float rut = std::exp(-std::pow((from_middle - 0.4f - 0.06f * (ruts.at(u, 0.5) - 0.5f)) / 0.08f, 2.0f));
        c = mix(c, rgb_hex(0xcfc4b0), 0.45f * rut);
        c = mix(c, rgb_hex(0xd2c8b6), smoothstep(0.6f, 0.9f, from_middle));
        c.a = 1.0f - smoothstep(0.7f + 0.1f * e, 1.0f, from_middle);
        return c;
    });
    engine::RandomNumberGenerator rng(0x5eed00e5);
    scatter_stones(canvas, rng, 160, {STRIP_TOP + 40.0, STRIP_BOTTOM - 40.0}, {2.5, 5.5},
                   {0xb8ae9c, 0xd8cfbe, 0x9a907e, 0xf6f0e4});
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
    if (path == PATHS[8]) return snow_ground();
    if (path == PATHS[9]) return gorge_ground();
    if (path == PATHS[10]) return lava_ground();
    if (path == PATHS[11]) return snow_bank();
    if (path == PATHS[12]) return gorge_bank();
    if (path == PATHS[13]) return lava_bank();
    if (path == PATHS[14]) return dust_path();
    return std::nullopt;
}
