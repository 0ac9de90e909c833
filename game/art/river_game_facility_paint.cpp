// The facility layers that belong to the river's own upkeep: the hatchery boxes with their breeding bars and
// release pulses, the ice shelf along the snow river's banks and the ice holes with the fish gathered in them.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "game/art/world_paint_textures.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;
using engine::Vector2;

Color rgba(double r, double g, double b, double a) {
    return {float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0))};
}

constexpr Color BROOD_BAR = Color::from_rgba8(0x8c, 0xe7, 0xc5);
constexpr Color BROOD_DOT = Color::from_rgba8(0xe8, 0xff, 0xd0);
constexpr Color NO_BROOD_BAR = Color::from_rgba8(0x9b, 0x6c, 0x63);
constexpr Color ICE_FISH = Color::from_rgba8(0xa9, 0xe6, 0xd1);
constexpr Color ICE_FILL_ARC = Color::from_rgba8(0xf1, 0xc9, 0x68);
constexpr std::array<double, 5> ICE_HOLE_VISUAL_RADII = {25, 29, 33, 37, 41};
constexpr double HATCHERY_WIDTH = 96.0;

} // namespace

// The average rounds down: speed 2 and quality 5 give 7 / 2 = 3. Clamping both first keeps the
// result within 1 to 5, and _draw_hatchery_box() uses it less one as an index.
int RiverGame::_hatchery_visual_level() const {
    const int speed = std::clamp(model.hatchery_speed_level, 1, 5);
    const int quality = std::clamp(model.hatchery_quality_level, 1, 5);
    return std::clamp((speed + quality) / 2, 1, 5);
}

// A level outside 1 to 5 takes the nearest entry. The placement preview uses this radius too, so
// its size matches the holes already standing.
double RiverGame::_ice_hole_visual_radius() const {
    return ICE_HOLE_VISUAL_RADII[std::size_t(std::clamp(model.ice_net_level, 1, 5) - 1)];
}

// Serves both the standing boxes and the placement preview, which passes a lower alpha and whether
// the spot is allowed; a spot that is not turns the box reddish. paint_textures must exist.
void RiverGame::_draw_hatchery_box(engine::Canvas& canvas, Vector2 box_position, Vector2 direction, double alpha,
                                   bool valid) {
    const engine::TextureRef& picture = paint_textures->hatcheries[std::size_t(_hatchery_visual_level() - 1)];
    if (!picture) return;
    const Vector2 size{HATCHERY_WIDTH, HATCHERY_WIDTH * picture->size().y / std::max(1.0, picture->size().x)};
    canvas.draw_set_transform(box_position, direction.angle());
    canvas.draw_texture_rect(picture, {size * -0.5, size}, false,
                             valid ? rgba(1, 1, 1, alpha) : rgba(1, 0.42, 0.35, alpha));
    canvas.draw_set_transform({0.0, 0.0});
}

// All boxes share one cycle and one brood answer, so their bars move together. Each box gets its
// picture, its bar and, while its pulse lasts, the release.
void RiverGame::_draw_hatcheries(engine::Canvas& canvas, Vector2 d, Vector2 n) {
    if (model.hatchery_positions.empty()) return;
    const double cycle = _hatchery_cycle_progress();
    // The same test as the model's brood list, without building the list on every paint.
    const auto local_fish = model.unlocked_fish_types();
    const bool brood = std::any_of(local_fish.begin(), local_fish.end(),
                                   [this](const FishTypeRecord* type) { return model.is_fish_discovered(type->id); });
    for (std::size_t i = 0; i < model.hatchery_positions.size(); ++i) {
        const Vector2 h = model.hatchery_positions[i];
        _draw_hatchery_box(canvas, h, d);
        const Vector2 a = h - d * 23.0 - n * 29.0;
        const Vector2 b = h + d * 23.0 - n * 29.0;
        canvas.draw_line(a, b, rgba(0.05, 0.16, 0.17, 0.78), 5.0);
        if (brood) {
            // The bar is 46 long, so a cycle of 0.25 puts the tip 11.5 from its start.
            const Vector2 tip = a + (b - a) * cycle;
            canvas.draw_line(a, tip, BROOD_BAR, 3.0);
            canvas.draw_circle(tip, 3.5, BROOD_DOT);
        } else {
            canvas.draw_line(a, b, NO_BROOD_BAR, 2.0);
        }
        // find() leaves the map as it is, where operator[] would add an entry while painting. The
        // pulse is the loop's last part, so continue skips nothing else.
        const auto pulse = hatchery_spawn_pulses.find(int(i));
        if (pulse == hatchery_spawn_pulses.end() || pulse->second <= 0.0) continue;
        const double k = std::clamp(pulse->second, 0.0, 1.0);
        const double g = 1.0 - k;
        const Vector2 gate = h + d * 29.0;
        // The jet grows from 24 to 78 while the sine fades it in and out: at g = 0.5 it is 51 long
        // and at its strongest, 0.72.
        canvas.draw_line(gate, gate + d * (24.0 + 54.0 * g), rgba(0.7, 0.98, 0.91, std::sin(g * engine::PI) * 0.72),
                         7.0);
        for (int bubble = 0; bubble < 4; ++bubble) {
            // Each bubble trails the one before by 0.12. At g = 0.5 the first is at 0.675 and the
            // fourth at 0.315; at 0 and 1 the sine makes a bubble invisible.
            const double e = std::clamp(1.35 * g - 0.12 * bubble, 0.0, 1.0);
            canvas.draw_circle(gate + d * (10.0 + 70.0 * e) + n * (std::sin(2.1 * bubble) * 8.0), 2.5 + (bubble % 2),
                               rgba(0.83, 1.0, 0.96, std::sin(e * engine::PI) * 0.82));
        }
        canvas.draw_arc(gate, 18.0 + 30.0 * g, 0.0, engine::TAU, 24, rgba(0.74, 0.97, 0.89, 0.72 * k), 3.0);
    }
}

void RiverGame::_draw_ice_surface(engine::Canvas& canvas, Vector2 d, Vector2 n, double current_half_width) {
    const double hw = current_half_width;
    for (int side : {-1, 1}) {
        // The corners go round the strip, so the outline does not cross itself. side mirrors it to
        // the other bank, and the ice reaches 46 in from the edge.
        const std::array<Vector2, 4> strip = {river_point(RIVER_VISUAL_START_PROGRESS, side * hw),
                                              river_point(RIVER_VISUAL_END_PROGRESS, side * hw),
                                              river_point(RIVER_VISUAL_END_PROGRESS, side * (hw - 46.0)),
                                              river_point(RIVER_VISUAL_START_PROGRESS, side * (hw - 46.0))};
        canvas.draw_colored_polygon(strip, rgba(0.78, 0.91, 0.95, 0.62));
    }
    for (int j = 0; j < 14; ++j) {
        // The cracks alternate between the banks; at 28 in, with 8 either way, they stay within
        // the 46 of ice.
        const Vector2 k = river_point(0.05 + 0.07 * j, (j % 2 == 0 ? -1.0 : 1.0) * (hw - 28.0));
        canvas.draw_line(k - d * 13.0, j % 3 == 0 ? k + n * 8.0 : k - n * 8.0, rgba(0.5, 0.72, 0.79, 0.42), 1.5);
    }
}

void RiverGame::_draw_ice_holes(engine::Canvas& canvas, Vector2 d) {
    if (!model.ice_fishing_is_available()) return;
    const double r = _ice_hole_visual_radius();
    const int capacity = model.ice_hole_capacity();
    for (std::size_t i = 0; i < model.ice_hole_positions.size(); ++i) {
        const Vector2 c = model.ice_hole_positions[i];
        // The stock list may be shorter than the list of holes; a hole without an entry counts as
        // empty.
        const int stock = i < model.ice_hole_stocks.size() ? model.ice_hole_stocks[i] : 0;
        if (const engine::TextureRef& hole = paint_textures->ice_hole) {
            const Vector2 size{2.0 * r, 2.0 * r * hole->size().y / std::max(1.0, hole->size().x)};
            canvas.draw_texture_rect(hole, {c - size * 0.5, size});
        }
        for (int m = 0; m < std::min(stock, 5); ++m) {
            // The fish keep a fifth of a turn apart and circle together; no more than five are
            // painted however large the stock is.
            const double w = 1.2 * ambient_time + m * engine::TAU / 5.0;
            const Vector2 fish = c + Vector2::from_angle(w) * (0.3 * r + 4.0 * (m % 2));
            canvas.draw_line(fish - d * 3.0, fish + d * 3.0, ICE_FISH, 2.0);
        }
        if (stock >= capacity) {
            for (int g = 0; g < 3; ++g) {
                canvas.draw_arc(c, r + 8.0 + 5.0 * g, 0.0, engine::TAU, 40,
                                rgba(0.72, 0.96, 1.0, (0.28 - 0.07 * g) * (0.8 + 0.2 * std::sin(2.0 * ambient_time))),
                                4.0, true);
            }
        }
        // max() guards against a capacity of 0. A stock of 3 out of 12 gives 0.25, a quarter of
        // the ring starting from the top.
        const double f = std::clamp(double(stock) / std::max(1, capacity), 0.0, 1.0);
        if (f > 0.0) {
            canvas.draw_arc(c, r + 5.0, -engine::PI / 2.0, -engine::PI / 2.0 + engine::TAU * f, 28, ICE_FILL_ARC, 3.0);
        }
    }
}
