// The river's water: four texture layers whose coordinates scroll downstream, a sheet of moving ripples, the
// marks of the river's condition (pollution streaks, foam, sparkle, the brown rings of escaped debris) and the
// flow markers and bank ripples that show the current. Every mark is placed by its index and the ambient
// clock alone, so a paint costs the same every time and keeps nothing.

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

// Turns the ambient clock into downstream motion: a drifting mark's progress is an offset from its
// index plus time multiplied by a speed, wrapped by fposmod, and river_point turns that and a
// sideways offset into a place on the canvas. The textured surface shifts its texture coordinates
// instead, while its polygon stays still. The current watershed picks speeds, counts and opacity,
// and the surface and the flow markers share one speed factor. Methods that draw through a canvas
// transform reset it afterwards, because later drawing would inherit it.
Color rgba(double r, double g, double b, double a) {
    return {float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0))};
}

// Speeds are in texture repeats per second, so the speed on the canvas is tile times flow_speed:
// at tile 96, a flow_speed of 0.1 moves the picture 9.6 units a second. forest_alpha replaces the
// colour's alpha in the forest watershed.
struct SurfaceLayer {
    double tile = 0.0;
    double flow_speed = 0.0;
    double lateral_speed = 0.0;
    Color color;
    double forest_alpha = 0.0;
};

constexpr int RIPPLE_COUNT = 12;
constexpr int RIPPLE_SHEET_COLUMNS = 4;
constexpr int RIPPLE_SHEET_ROWS = 8;
constexpr Vector2 RIPPLE_CELL = {172.0, 64.0};
constexpr int BANK_RIPPLES_PER_SIDE = 7;

} // namespace

// Positions are computed as time multiplied by speed, not added up frame by frame, so a changed
// factor moves the whole pattern at once. It therefore depends on nothing but the watershed;
// easing it over time would make the water jump.
double RiverGame::_water_speed_factor() const {
    if (model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND) return FOREST_WATER_SPEED_SCALE;
    if (model.current_watershed_id == RiverGameModel::WATERSHED_STONE_GORGE) return STONE_WATER_SPEED_SCALE;
    return 1.0;
}

// Projects each vertex onto the river's axis and its normal, measured from RIVER_START, so the
// texture lies along the current whatever way the river runs. Writes only as many entries as the
// shorter span holds.
void RiverGame::_water_surface_uvs(std::span<const Vector2> polygon, double tile_size, double flow_speed,
                                   double time_value, std::span<Vector2> uvs, double lateral_speed) {
    const Vector2 direction = (RIVER_END - RIVER_START).normalized();
    const Vector2 normal{-direction.y, direction.x};
    const double tile = std::max(1.0, tile_size);
    const std::size_t count = std::min(polygon.size(), uvs.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 local = polygon[i] - RIVER_START;
        // Subtracting time carries the picture towards RIVER_END: the texel at u = 0 sits at
        // distance time * flow_speed * tile. Coordinates leave the 0 to 1 range, so the texture
        // has to repeat.
        uvs[i] = {local.dot(direction) / tile - time_value * flow_speed,
                  local.dot(normal) / tile - time_value * lateral_speed};
    }
}

void RiverGame::_draw_water_surface(engine::Canvas& canvas, std::span<const Vector2> river_polygon, Color river_tint) {
    const double s = _water_speed_factor();
    const bool forest = model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND;
    // Layers are drawn in this order, the tinted base first and the faint ones over it. The
    // watershed factor scales the downstream speeds but not the sideways drift. The base repeats
    // river_tint.a as its forest alpha, so the forest leaves it unchanged.
    const std::array<SurfaceLayer, 4> layers = {{
            {64.0, WATER_BASE_UV_SPEED * s, 0.0, river_tint, river_tint.a},
            {96.0, WATER_FLOW_UV_SPEED * s, 0.006, rgba(0.9, 1.0, 0.98, 0.14), 0.11},
            {144.0, WATER_GLINT_UV_SPEED * s, -0.009, rgba(0.92, 1.0, 0.96, 0.11), 0.08},
            {80.0, WATER_FLOW_UV_SPEED * 1.12 * s, 0.0, rgba(0.86, 1.0, 0.96, 0.075), 0.055},
    }};
    const std::array<const engine::TextureRef*, 4> textures = {
            &paint_textures->water_surface[0], &paint_textures->water_surface[1], &paint_textures->water_surface[2],
            &paint_textures->water_detail};
    // A fixed buffer avoids an allocation per paint and limits the textured layers to the
    // polygon's first eight vertices; a river outline with more points needs a larger array.
    std::array<Vector2, 8> uvs{};
    const std::span<Vector2> polygon_uvs(uvs.data(), std::min(uvs.size(), river_polygon.size()));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const engine::TextureRef& texture = *textures[i];
        const SurfaceLayer& layer = layers[i];
        if (!texture) {
            // Without its picture the water still needs its colour under everything else.
            if (i == 0) canvas.draw_colored_polygon(river_polygon, river_tint);
            continue;
        }
        _water_surface_uvs(river_polygon, layer.tile, layer.flow_speed, ambient_time, polygon_uvs, layer.lateral_speed);
        Color color = layer.color;
        if (forest) color.a = float(layer.forest_alpha);
        canvas.draw_polygon(river_polygon.first(polygon_uvs.size()), polygon_uvs, texture, color);
    }
}

// Stamps cells of the ripple sheet along the river, turned to its direction. Draws nothing at the
// snow source or when the sheet has no texture.
void RiverGame::_draw_map_water_ripples(engine::Canvas& canvas, Vector2 direction, Vector2 /*normal*/,
                                        double current_half_width) {
    if (model.current_watershed_id == RiverGameModel::WATERSHED_SNOW_SOURCE) return;
    const engine::TextureRef& sheet = paint_textures->ripple_sheet;
    if (!sheet) return;
    const double factor = model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND ? 0.82 : 1.0;
    const double angle = direction.angle();
    const Color modulate = rgba(0.78, 0.92, 1.0, 0.25);
    for (int i = 0; i < RIPPLE_COUNT; ++i) {
        // Runs from -0.06 up to 1.06, so a ripple wraps beyond the ends of the 0 to 1 stretch, not
        // in view midway. At factor 1 a full trip takes 1.12 / 0.075, about 15 s.
        const double progress = engine::fposmod(double(i) / RIPPLE_COUNT + ambient_time * 0.075 * factor, 1.12) - 0.06;
        // The largest scale, 0.7, makes a ripple about 45 units tall, so holding its centre 72
        // units inside the half width keeps it off the banks.
        const double lateral = std::sin(2.37 * i) * (current_half_width - 72.0);
        const Vector2 centre = river_point(progress, lateral);
        // Column and row step differently so that neighbours differ: i = 1 takes column 1, row 3,
        // and i = 2 column 2, row 6. The pattern returns to cell 0, 0 at i = 8.
        const engine::Rect2 cell{RIPPLE_CELL.x * (i % RIPPLE_SHEET_COLUMNS),
                                 RIPPLE_CELL.y * ((3 * i) % RIPPLE_SHEET_ROWS), RIPPLE_CELL.x, RIPPLE_CELL.y};
        const double scale = 0.54 + 0.08 * (i % 3);
        canvas.draw_set_transform(centre, angle, {scale, scale});
        canvas.draw_texture_rect_region(sheet, {RIPPLE_CELL * -0.5, RIPPLE_CELL}, cell, modulate);
    }
    canvas.draw_set_transform({0.0, 0.0});
}

// Each condition value sets both how many marks there are and how opaque they are, so the minimum
// counts of 3, 2 and 1 are invisible at zero. These marks drift at the same pace in every
// watershed.
void RiverGame::_draw_environment_status_effects(engine::Canvas& canvas, Vector2 direction, Vector2 normal,
                                                 double current_half_width, const EnvironmentVisualState& environment) {
    const double t = ambient_time;
    const double hw = current_half_width;

    // Pollution 0.5 gives 11.5, rounded to 12 streaks. Placement uses the index without the count,
    // so a changing value adds or removes marks at the end of the list and leaves the others where
    // they are.
    const int streaks = int(std::lround(engine::lerp(3.0, 20.0, environment.pollution)));
    for (int i = 0; i < streaks; ++i) {
        const double progress = engine::fposmod(0.071 * i + t * (0.03 + 0.004 * (i % 4)), 1.08) - 0.04;
        const Vector2 c = river_point(progress, std::sin(2.43 * i) * 0.76 * hw);
        const double length = 12.0 + 5.0 * (i % 5);
        const double bend = std::sin(0.7 * t + i) * 2.5;
        const std::array<Vector2, 3> line = {c - direction * (0.55 * length),
                                             c - direction * (0.12 * length) + normal * bend,
                                             c + direction * (0.48 * length)};
        canvas.draw_polyline(line, rgba(0.48, 0.42, 0.24, environment.pollution * (0.025 + 0.01 * (i % 3))), 2.0);
    }

    const int foam = int(std::lround(engine::lerp(2.0, 17.0, environment.foam)));
    for (int i = 0; i < foam; ++i) {
        const double progress = engine::fposmod(0.097 * i + t * (0.042 + 0.005 * (i % 3)), 1.06) - 0.03;
        const Vector2 c = river_point(progress, std::sin(1.77 * i + 0.4) * hw * 0.82);
        canvas.draw_arc(c, 2.5 + (i % 3), 0.0, engine::TAU, 8,
                        rgba(0.9, 0.91, 0.75, environment.foam * (0.06 + 0.025 * (i % 2))), 1.0);
    }

    const int sparkles = int(std::lround(engine::lerp(1.0, 11.0, environment.sparkle)));
    for (int i = 0; i < sparkles; ++i) {
        const double progress = engine::fposmod(0.113 * i + 0.034 * t, 1.0);
        const Vector2 c = river_point(progress, std::sin(2.91 * i) * hw * 0.7);
        // Swings between 0.2 and 0.7, so a sparkle dims without vanishing; the index shifts the
        // phase to keep them from blinking together.
        const double twinkle = 0.45 + std::sin(3.2 * t + 1.8 * i) * 0.25;
        canvas.draw_line(c - direction * 4.0, c + direction * 4.0,
                         rgba(0.9, 1.0, 0.91, environment.sparkle * twinkle * 0.3), 1.0);
    }

    // Where debris got away: a brown ring that widens along the river and fades.
    const double angle = direction.angle();
    for (const PollutionPulseRecord& pulse : pollution_pulses) {
        // k falls from 1 to 0 over the pulse's life. Halfway, the radius is 35 and the scale 1.75
        // by 0.995, a ring reaching about 61 units along the river and 35 across, at alpha 0.16.
        const double k = std::clamp(pulse.remaining / POLLUTION_PULSE_DURATION, 0.0, 1.0);
        const double g = 1.0 - k;
        canvas.draw_set_transform(pulse.position, angle, {1.0 + 1.5 * g, 0.72 + 0.55 * g});
        canvas.draw_arc({0.0, 0.0}, 18.0 + 34.0 * g, 0.0, engine::TAU, 22, rgba(0.48, 0.37, 0.2, 0.32 * k), 3.0);
    }
    if (!pollution_pulses.empty()) canvas.draw_set_transform({0.0, 0.0});
}

// Draws S-shaped markers in midstream and short dashes along both banks. Both use the same speed,
// so the banks slow down and speed up with the watershed.
void RiverGame::_draw_water_flow(engine::Canvas& canvas, Vector2 direction, Vector2 normal, double current_half_width) {
    const double t = ambient_time;
    const double hw = current_half_width;
    const bool forest = model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND;
    const bool gorge = model.current_watershed_id == RiverGameModel::WATERSHED_STONE_GORGE;
    const int count = forest ? 14 : gorge ? 24 : 18;
    const double speed = WATER_MARKER_SPEED * _water_speed_factor();
    const double angle = direction.angle();
    for (int i = 0; i < count; ++i) {
        // Starting offsets are spread evenly by count, which is fixed for a watershed. The four
        // speed steps, 0.76 to 0.97, then let markers overtake one another and break up the even
        // spacing.
        const double progress = engine::fposmod(double(i) / count + t * speed * (0.76 + 0.07 * (i % 4)), 1.1) - 0.05;
        const Vector2 c = river_point(progress, std::sin(2.17 * i + 0.24 * t) * hw * 0.72);
        const double length = 14.0 + 6.0 * (i % 4);
        const double bend = std::sin(0.62 * t + 1.31 * i) * 3.0;
        const double alpha = 0.075 + 0.018 * (i % 3);
        const std::array<Vector2, 4> line = {
                c - direction * (0.55 * length), c - direction * (0.16 * length) + normal * bend,
                c + direction * (0.2 * length) - normal * (bend * 0.55), c + direction * (0.5 * length)};
        canvas.draw_polyline(line, rgba(0.72, 0.93, 0.9, alpha), 1.25);
        // Every fifth marker, starting with the first, gets a small curl behind its tail; with 18
        // markers these are 0, 5, 10 and 15.
        if (i % 5 == 0) {
            canvas.draw_arc(c - direction * (0.62 * length), 4.0 + (i % 3), angle - 0.85, angle + 0.55, 7,
                            rgba(0.82, 0.97, 0.93, 0.8 * alpha), 1.0);
        }
    }

    const Color bank_ripple = rgba(0.72, 0.91, 0.78, forest ? 0.08 : 0.11);
    for (int side : {-1, 1}) {
        for (int i = 0; i < BANK_RIPPLES_PER_SIDE; ++i) {
            // Side plays no part in progress, so the ripples move in pairs facing each other
            // across the river, 12 units in from each edge.
            const double progress =
                    engine::fposmod(double(i) / BANK_RIPPLES_PER_SIDE + t * speed * (0.62 + 0.08 * (i % 3)), 1.0);
            const Vector2 b = river_point(progress, side * (hw - 12.0));
            const double length = 8.0 + 4.0 * (i % 3);
            canvas.draw_line(b - direction * (length / 2.0), b + direction * (length / 2.0), bank_ripple, 1.0);
        }
    }
}
