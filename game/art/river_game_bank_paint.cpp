// What the world painter shows of the river's life beyond its facilities: the marks of the running river
// event on the water, the inlet at the river's upper end with its outflow, the ecology projects that have a
// visible form, and the characters on the banks with their shadows and hover rings.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "game/art/npc_art.h"
#include "game/art/world_paint_textures.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;
using engine::Vector2;

Color rgba(double r, double g, double b, double a) {
    return {float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0))};
}

constexpr Color OUTFLOW_LINE = Color::from_rgba8(0xb6, 0xe2, 0xd0);
constexpr Color OUTFLOW_DOT = Color::from_rgba8(0xd2, 0xee, 0xe0);
constexpr Color NPC_SHADOW = Color::from_rgba8(0x1f, 0x35, 0x2c);
constexpr Color NPC_HOVER = Color::from_rgba8(0xff, 0xe2, 0x7a);
constexpr Color ORDER_MARKER_RIM = Color::from_rgba8(0xff, 0xf0, 0xa0);
constexpr Color ORDER_MARKER_FILL = Color::from_rgba8(0xd6, 0x5b, 0x35);
constexpr double FISHPASS_BASE_LENGTH = 132.0;
constexpr double FISHPASS_STEP = 12.0;
constexpr double FISHPASS_SCALE = 1.3;

// The three clear-water events share one look in their own colours.
struct ClearCurrentLook {
    std::string_view event;
    Color color;
};
constexpr std::array<ClearCurrentLook, 3> CLEAR_CURRENTS = {{
        {"valley_clear_current", {0.58f, 0.9f, 0.96f, 0.3f}},
        {"forest_spring", {0.55f, 0.91f, 0.72f, 0.28f}},
        {"gorge_clear_flow", {0.72f, 0.96f, 1.0f, 0.36f}},
}};

} // namespace

// Chooses the look by the event's name; the first match paints and returns, and a name without a
// match falls through to the last loop. Nothing is stored between paints: positions come from
// event_visual_pulse and the mark's index, so equal inputs give the same picture. The caller
// passes the downstream direction as d and the direction across the river as n.
void RiverGame::_draw_event_effects(engine::Canvas& canvas, Vector2 d, Vector2 n) {
    const std::string& event = model.current_event;
    if (event == RiverGameModel::EVENT_NONE) return;
    const double e = event_visual_pulse;
    // p swings between 0.32 and 0.68 and scales the alphas, so a mark given 0.2 breathes between
    // 0.064 and 0.136.
    const double p = 0.5 + 0.18 * std::sin(4.0 * e);
    const double hw = river_half_width();
    const auto at = [this](double progress, double lateral) { return river_point(progress, lateral); };

    if (event == "fish_surge") {
        for (int i = 0; i < 6; ++i) {
            // The remainder spreads the marks over three lanes, at -125, -5 and 115 from the
            // middle line, while progress climbs from 0.1 to 0.8.
            const Vector2 c = at(0.1 + 0.14 * i, -125.0 + 120.0 * (i % 3));
            canvas.draw_line(c - d * 28.0, c + d * 28.0, rgba(0.95, 0.86, 0.44, 0.2 * p), 3.0);
        }
        return;
    }
    if (event == "forest_shade") {
        for (int i = 0; i < 7; ++i) {
            const Vector2 c = at(0.08 + 0.14 * i, -105.0 + 105.0 * (i % 3));
            canvas.draw_circle(c, 26.0 + 10.0 * (i % 2), rgba(0.28, 0.52, 0.3, 0.07 * p));
            canvas.draw_line(c - d * 32.0, c + d * 32.0, rgba(0.72, 0.93, 0.54, 0.24 * p), 2.0);
        }
        return;
    }
    if (event == "forest_branch_drift") {
        for (int i = 0; i < 9; ++i) {
            // Lanes given as shares of hw keep their proportion in a river of whatever width:
            // -0.72, -0.24, 0.24 and 0.72.
            const Vector2 c = at(0.05 + 0.11 * i, -0.72 * hw + 0.48 * hw * (i % 4));
            const Vector2 sway = n * (5.0 * std::sin(2.4 * e + i));
            canvas.draw_line(c + sway - d * 9.0, c + sway + d * 11.0, rgba(0.42, 0.25, 0.12, 0.72 * p), 3.0);
            canvas.draw_line(c + sway, c + sway + n * 7.0 - d * 3.0, rgba(0.5, 0.31, 0.15, 0.65 * p), 2.0);
            canvas.draw_circle(c + sway + d * 11.0, 3.0, rgba(0.64, 0.47, 0.19, 0.62 * p));
        }
        return;
    }
    if (event == "gorge_eddy") {
        for (int i = 0; i < 7; ++i) {
            const Vector2 c = at(0.08 + 0.145 * i, (-0.54 + 0.54 * (i % 3)) * hw);
            const double f = 1.8 * e + 0.9 * i;
            const double r = 13.0 + 6.0 * (i % 2);
            canvas.draw_arc(c, r, f, f + 1.35 * engine::PI, 14, rgba(0.69, 0.91, 0.91, 0.32 * p), 2.0);
            // The dot sits on the arc's starting end; both use the angle f, so they turn as one.
            canvas.draw_circle(c + Vector2::from_angle(f) * r, 2.0, rgba(0.88, 0.98, 0.92, 0.42 * p));
        }
        return;
    }
    if (event == "gorge_fish_run") {
        for (int i = 0; i < 12; ++i) {
            // The wrap runs over 1.08 and is then shifted by 0.04, so progress goes from -0.04 to
            // 1.04 and a fish jumps back outside the 0 to 1 range rather than within it. The
            // lateral term has no time in it, so each fish keeps its lane.
            const Vector2 c = at(engine::fposmod(0.075 * i + 0.055 * e, 1.08) - 0.04, 0.68 * hw * std::sin(2.15 * i));
            const double length = 24.0 + 8.0 * (i % 4);
            canvas.draw_line(c - d * length, c + d * 8.0, rgba(0.84, 0.94, 0.73, 0.26 * p), 2.0);
            canvas.draw_circle(c + d * 9.0, 2.5, rgba(1.0, 0.83, 0.38, 0.5 * p));
        }
        return;
    }
    if (event == "gorge_rockfall") {
        for (int i = 0; i < 11; ++i) {
            // f climbs from 0 to 1 and starts over. The offset across the river shrinks with it
            // from 18 to 0, so a stone slides up to its resting place and then begins again.
            const double f = engine::fposmod(0.7 * e + 0.17 * i, 1.0);
            const Vector2 c = at(0.04 + 0.092 * i, (-0.78 + 0.39 * (i % 5)) * hw) - n * (18.0 * (1.0 - f));
            const double r = 3.0 + (i % 3);
            canvas.draw_circle(c + d * 5.0, r + 2.0, rgba(0.12, 0.12, 0.1, 0.18 * p));
            canvas.draw_circle(c, r, rgba(0.42, 0.37, 0.29, 0.7 * p));
            canvas.draw_line(c - Vector2{1.0, r - 1.0}, c + Vector2{2.0, -r}, rgba(0.72, 0.64, 0.48, 0.48 * p), 1.0);
        }
        return;
    }
    for (const ClearCurrentLook& look : CLEAR_CURRENTS) {
        if (event != look.event) continue;
        for (int i = 0; i < 8; ++i) {
            const Vector2 c = at(0.06 + 0.125 * i, -120.0 + 80.0 * (i % 4));
            // The slide runs from 0 to 34 and snaps back; 13 per index staggers the streaks so
            // they do not all snap at once. The look's own alpha sets the strength: 0.3 at p = 0.5
            // gives 0.15.
            const Vector2 slide = d * engine::fposmod(22.0 * e + 13.0 * i, 34.0);
            canvas.draw_line(c + slide - d * 24.0, c + slide + d * 18.0, look.color.with_alpha(float(look.color.a * p)),
                             2.0);
        }
        return;
    }
    if (event == "valley_shallow_school") {
        for (int i = 0; i < 10; ++i) {
            const Vector2 c = at(0.08 + 0.09 * i, -95.0 + 63.0 * (i % 4));
            canvas.draw_circle(c, 3.0, rgba(0.96, 0.87, 0.48, 0.5 * p));
            canvas.draw_line(c - d * 13.0, c + d * 9.0, rgba(0.96, 0.87, 0.48, 0.22 * p), 2.0);
        }
        return;
    }
    if (event == "forest_mist_migration") {
        for (int i = 0; i < 7; ++i) {
            const Vector2 c = at(0.08 + 0.14 * i, -110.0 + 110.0 * (i % 3));
            canvas.draw_circle(c, 34.0 + 9.0 * (i % 2), rgba(0.78, 0.88, 0.79, 0.045 * p));
            canvas.draw_line(c - d * 25.0, c + d * 25.0, rgba(0.82, 0.92, 0.83, 0.17 * p), 2.0);
        }
        return;
    }
    if (event == "fish_king_sighting") {
        for (int i = 0; i < 9; ++i) {
            const Vector2 c =
                    at(engine::fposmod(0.06 + 0.115 * i + 0.035 * e, 1.04), 0.58 * hw * std::sin(1.73 * i + 0.8 * e));
            const double g = engine::fposmod(0.9 * e + 0.21 * i, 1.0);
            // The rings keep their own fade: each one swells and vanishes on its own beat.
            canvas.draw_arc(c, 8.0 + 24.0 * g, 0.0, engine::TAU, 18, rgba(0.72, 1.0, 0.9, 0.42 * (1.0 - g)), 2.5);
            canvas.draw_line(c - d * 24.0, c + d * 10.0, rgba(1.0, 0.84, 0.32, 0.34 * p), 3.0);
            if (i % 3 == 0) canvas.draw_circle(c + d * 13.0, 3.5, rgba(1.0, 0.93, 0.56, 0.72 * p));
        }
        return;
    }
    // The trash surge, and any event without a look of its own: brown lumps bobbing along one bank.
    for (int i = 0; i < 7; ++i) {
        // The centre keeps 12 from the edge; a swing of 4 and a radius of 5 still leave 3 inside
        // the water.
        const Vector2 c = at(0.06 + 0.145 * i, hw - 12.0);
        canvas.draw_circle(c + n * (4.0 * std::sin(2.0 * e + i)), 5.0, rgba(0.72, 0.45, 0.24, 0.55 * p));
    }
}

// Gives the inlet's place and size without needing loaded textures: as long as there is no usable
// picture it assumes a height of three quarters of the width. With a half width of 200 the inlet
// is 440 wide, a little more than the river's 400, and 330 high in that case. _draw_single_inlet()
// paints from the same result.
RiverGame::InletVisualGeometry RiverGame::_inlet_visual_geometry() const {
    const Vector2 d = river_direction();
    // The level less one serves as an array index, so it is clamped first; a level of 0 shows the
    // first picture.
    const int level = std::clamp(model.inlet_level, 1, RiverGameModel::MAX_INLET_LEVEL);
    const engine::TextureRef* picture = paint_textures ? &paint_textures->inlets[std::size_t(level - 1)] : nullptr;
    const double width = 2.2 * river_half_width();
    double height = width * 0.75;
    if (picture && *picture && (*picture)->get_width() > 0)
        height = width * (*picture)->size().y / (*picture)->size().x;
    InletVisualGeometry geometry;
    geometry.size = {width, height};
    geometry.center = RIVER_START - d * 32.0;
    // The picture's downward axis points downstream.
    geometry.rotation = d.angle() - engine::PI / 2.0;
    geometry.depth = height;
    return geometry;
}

// Needs paint_textures to exist, which _draw_world() sees to before it calls this. A missing
// picture drops only the building; the outflow is painted regardless.
void RiverGame::_draw_single_inlet(engine::Canvas& canvas, engine::Color /*river_tint*/) {
    const int level = std::clamp(model.inlet_level, 1, RiverGameModel::MAX_INLET_LEVEL);
    const InletVisualGeometry geometry = _inlet_visual_geometry();
    if (const engine::TextureRef& picture = paint_textures->inlets[std::size_t(level - 1)]) {
        canvas.draw_set_transform(geometry.center, geometry.rotation);
        canvas.draw_texture_rect(picture, {geometry.size * -0.5, geometry.size});
        // The outflow below is given in world coordinates, so the inlet's transform has to be
        // undone first.
        canvas.draw_set_transform({0.0, 0.0});
    }
    const Vector2 d = river_direction();
    const Vector2 n = river_normal();
    // A bigger inlet spreads its outflow wider.
    const double spread = 0.65 + 0.05 * level;
    const Vector2 mouth = geometry.center + d * (0.42 * geometry.depth);
    for (int i = 0; i < 6; ++i) {
        // At level 3 the spread is 0.8, which puts the three lanes at -14.4, 0 and 14.4.
        const Vector2 c = mouth + d * (18.0 + 14.0 * i) + n * ((-18.0 + 18.0 * (i % 3)) * spread);
        // Falls from 0.44 at the first streak to 0.215 at the sixth, so the outflow fades
        // downstream.
        const double a = 0.44 - 0.045 * i;
        canvas.draw_line(c - d * 5.0, c + d * 6.0, OUTFLOW_LINE.with_alpha(float(a)), 2.0);
        if (i % 2 == 0) canvas.draw_circle(c + n * 5.0, 2.0, OUTFLOW_DOT.with_alpha(float(0.85 * a)));
    }
}

// Level 1 gives 132 * 1.3 = 171.6 and level 4 gives 168 * 1.3 = 218.4; higher levels stay at that
// length. The height follows the picture's proportions, or is a third of the length when there is
// no picture or its width is 0, which would otherwise be divided by.
Vector2 RiverGame::_fishpass_visual_size(int level) const {
    const double length = (FISHPASS_BASE_LENGTH + FISHPASS_STEP * std::clamp(level - 1, 0, 3)) * FISHPASS_SCALE;
    const engine::TextureRef* picture = paint_textures ? &paint_textures->fishpass : nullptr;
    if (!picture || !*picture || (*picture)->get_width() <= 0) return {length, length / 3.0};
    return {length, length * (*picture)->size().y / (*picture)->size().x};
}

void RiverGame::_draw_ecology_projects(engine::Canvas& canvas) {
    const double hw = river_half_width();
    const double angle = river_direction().angle();

    if (const int level = model.ecology_project_level(RiverGameModel::PROJECT_REED_BUFFER);
        level > 0 && paint_textures->reeds) {
        // Four clumps at level 1, one more per level, eight from level 5 on.
        const int clumps = 4 + std::min(level - 1, 4);
        for (int j = 0; j < clumps; ++j) {
            const Vector2 foot = river_point(0.32 + 0.045 * j, -hw - 8.0);
            const double side = 52.0 + 4.0 * (j % 3);
            // The point 92% down the picture is put on the foot, so the reeds rise from the bank
            // instead of being centred on it.
            canvas.draw_texture_rect(paint_textures->reeds, {foot - Vector2{0.5, 0.92} * side, {side, side}});
        }
    }
    if (const int level = model.ecology_project_level(RiverGameModel::PROJECT_SPAWNING_BED);
        level > 0 && paint_textures->gravel) {
        const int patches = 2 + std::min(level - 1, 3);
        for (int j = 0; j < patches; ++j) {
            // The transform puts the origin at the patch's middle and turns it along the river,
            // which is why the rectangle runs from -48 to 48 and from -24 to 24.
            canvas.draw_set_transform(river_point(0.23 + 0.046 * j, 62.0 + 26.0 * (j % 2)), angle);
            canvas.draw_texture_rect(paint_textures->gravel, {-48.0, -24.0, 96.0, 48.0}, false,
                                     rgba(0.82, 0.94, 0.89, 0.68));
        }
        canvas.draw_set_transform({0.0, 0.0});
    }
    if (const int level = model.ecology_project_level(RiverGameModel::PROJECT_FISH_PASS);
        level > 0 && paint_textures->fishpass) {
        const Vector2 size = _fishpass_visual_size(level);
        canvas.draw_set_transform(river_point(0.12, -hw + 50.0), angle);
        canvas.draw_texture_rect(paint_textures->fishpass, {size * -0.5, size});
        canvas.draw_set_transform({0.0, 0.0});
    }
}

void RiverGame::_draw_npc_sprite(engine::Canvas& canvas, Vector2 feet, std::string_view role, bool hovered) {
    // The uneven scale flattens a circle of radius 15 into a shadow 37.5 wide and 14.4 high. It is
    // reset before the hover ring, which would be squashed too.
    canvas.draw_set_transform(feet + Vector2{0.0, -1.0}, 0.0, {1.25, 0.48});
    canvas.draw_circle({0.0, 0.0}, 15.0, NPC_SHADOW.with_alpha(0.42f));
    canvas.draw_set_transform({0.0, 0.0});
    if (hovered) {
        const Vector2 centre = feet + Vector2{0.0, -46.0};
        canvas.draw_circle(centre, 49.0, NPC_HOVER.with_alpha(0.13f));
        canvas.draw_arc(centre, 50.0, 0.0, engine::TAU, 32, NPC_HOVER, 3.0);
    }
    // Painted last, so the character stands over its shadow and ring.
    npc_art->draw(canvas, model, feet, role);
}

void RiverGame::_draw_researcher(engine::Canvas& canvas) {
    if (!model.npc_is_unlocked("researcher")) return;
    _draw_npc_sprite(canvas, researcher_feet_position(), "researcher",
                     hovered_legacy_npc && hovered_legacy_npc_key == "researcher");
}

void RiverGame::_draw_accountant(engine::Canvas& canvas) {
    if (!model.npc_is_unlocked("accountant")) return;
    const Vector2 feet = accountant_feet_position();
    _draw_npc_sprite(canvas, feet, "accountant", hovered_legacy_npc && hovered_legacy_npc_key == "accountant");
    if (!model.fishing_order_is_complete()) return;
    // A finished fishing order waits to be claimed from the accountant.
    const Vector2 marker = feet + Vector2{0.0, -116.0 + 3.0 * std::sin(5.0 * ambient_time)};
    // The fill lies on the rim and leaves 3 of it showing. The whole marker bobs between 113 and
    // 119 above the feet.
    canvas.draw_circle(marker, 14.0, ORDER_MARKER_RIM);
    canvas.draw_circle(marker, 11.0, ORDER_MARKER_FILL);
    // Without a font the marker still shows, only without its sign.
    if (const std::shared_ptr<engine::Font>& font = get_tree()->get_default_font())
        canvas.draw_string(*font, marker + Vector2{-4.0, 7.0}, "!", engine::HorizontalAlignment::Left, -1.0, 20,
                           engine::colors::WHITE);
}

void RiverGame::_draw_facility_npc(engine::Canvas& canvas, Vector2 feet, std::string_view role, bool hovered) {
    if (!model.npc_is_unlocked(role)) return;
    _draw_npc_sprite(canvas, feet, role, hovered);
}

void RiverGame::_draw_facility_npcs(engine::Canvas& canvas) {
    // The hover ids 0 to 3 belong to these roles in this order; whatever sets
    // hovered_facility_npc_id has to use the same numbering.
    _draw_facility_npc(canvas, inlet_engineer_feet_position(), "inlet", hovered_facility_npc_id == 0);
    _draw_facility_npc(canvas, hand_net_fisher_feet_position(), "hand_net", hovered_facility_npc_id == 1);
    _draw_facility_npc(canvas, net_craftsman_feet_position(), "net", hovered_facility_npc_id == 2);
    _draw_facility_npc(canvas, rod_keeper_feet_position(), "rod", hovered_facility_npc_id == 3);
}
