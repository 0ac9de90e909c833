// The world painting of the gameplay scene: the one fixed order in which a paint lays the river world down,
// the facilities standing in the water, the placement previews and the marks of fishing. A paint only reads the scene
// and the model and changes no game state; all motion comes from the ambient clock and the countdowns of the effect
// records.

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "game/art/biome_art.h"
#include "game/art/npc_art.h"
#include "game/art/valley_art.h"
#include "game/art/world_paint_textures.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;
using engine::Vector2;

constexpr double NET_HALF_LENGTH = RiverGame::NET_LENGTH * 0.5;
constexpr Color VALID_PLACEMENT = Color::from_rgba8(0x8f, 0xe5, 0xaa);
constexpr Color INVALID_PLACEMENT = Color::from_rgba8(0xe3, 0x6b, 0x58);
constexpr Color MUDDY_WATER = Color::from_rgba8(0x6e, 0x73, 0x66);
constexpr Color CLEAR_WATER = Color::from_rgba8(0xf0, 0xff, 0xfb);
constexpr Color LAVA_RIVER = Color::from_rgba8(0xdd, 0x67, 0x42);
// How far the land reaches in under the edge of the water that paints over it.
constexpr double WATER_OVER_LAND_MARGIN = 8.0;
constexpr Color CLOGGED_NET = Color::from_rgba8(0xdc, 0x76, 0x5c);
constexpr Color NET_HOVER = Color::from_rgba8(0xff, 0xe8, 0x84);
constexpr Color NET_SNAG = Color::from_rgba8(0x7c, 0x5d, 0x38);
constexpr Color BLOCKAGE_BAR_BACK = Color::from_rgba8(0x33, 0x2b, 0x25);
constexpr Color BLOCKAGE_BAR_FILL = Color::from_rgba8(0xe1, 0x6d, 0x45);
constexpr Color BASKET_LABEL = Color::from_rgba8(0xff, 0xf1, 0xcd);
constexpr Color SPRING_RING = Color::from_rgba8(0xd3, 0xee, 0xe2);
constexpr Color ROD_TOP_QUALITY = Color::from_rgba8(0xff, 0xe2, 0x9a);
constexpr Color HAND_NET_PLAIN = Color::from_rgba8(0xf0, 0xe0, 0xb0);
constexpr Color HAND_NET_GOLDEN = Color::from_rgba8(0xff, 0xe4, 0x77);
constexpr Color ICE_PREVIEW_WATER = Color::from_rgba8(0x21, 0x4c, 0x5c);
constexpr Color ICE_PREVIEW_RING = Color::from_rgba8(0x9c, 0xe9, 0xf2);
constexpr Color LEAF = Color::from_rgba8(0xc7, 0xbd, 0x60);

Color rgba(double r, double g, double b, double a) {
    return {float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0))};
}

Color with_alpha(Color color, double alpha) { return color.with_alpha(float(std::clamp(alpha, 0.0, 1.0))); }

// A picture `width` wide with its own proportions.
Vector2 sized_by_width(const engine::TextureRef& texture, double width) {
    // A missing picture or one of width 0 gives a square, which avoids a null access and a
    // division by zero; a caller may therefore ask for the size before it checks the picture.
    if (!texture || texture->get_width() <= 0) return {width, width};
    return {width, width * texture->size().y / texture->size().x};
}

void draw_centered(engine::Canvas& canvas, const engine::TextureRef& texture, Vector2 center, double width,
                   Color modulate = engine::colors::WHITE) {
    if (!texture) return;
    const Vector2 size = sized_by_width(texture, width);
    canvas.draw_texture_rect(texture, {center - size * 0.5, size}, false, modulate);
}

void draw_ring(engine::Canvas& canvas, Vector2 center, double radius, int segments, Color color, double width) {
    canvas.draw_arc(center, radius, 0.0, engine::TAU, segments, color, width);
}

} // namespace

// Turns the ecology value into the strengths the painting uses, all from one ratio: 50 gives r =
// 0.5, clarity 0.59, bank life 0.625, pollution 0.31 and vitality 0.94. Values beyond 0 to 100
// count as the nearer end.
EnvironmentVisualState RiverGame::_environment_visual_state(double ecology) {
    EnvironmentVisualState state;
    const double r = std::clamp(ecology / 100.0, 0.0, 1.0);
    state.ecology_ratio = r;
    state.water_clarity = std::clamp(0.24 + 0.7 * r, 0.18, 0.94);
    state.bank_life = std::clamp(0.25 + 0.75 * r, 0.18, 1.0);
    state.pollution = std::clamp(0.08 + 0.46 * (1.0 - r), 0.04, 0.58);
    state.fish_vitality = std::clamp(0.72 + 0.44 * r, 0.68, 1.16);
    // Sparkle and foam are taken from the clarity and pollution above, so they have to come after
    // them: at 50 they are 0.295 and about 0.08.
    state.sparkle = std::clamp(state.water_clarity * r, 0.0, 1.0);
    state.foam = std::clamp(state.pollution * 0.26, 0.0, 0.22);
    return state;
}

void RiverGame::draw(engine::Canvas& canvas) { _draw_world(canvas); }

// Paints the world from back to front, so a call moved up or down changes what covers what. It
// works out the river's direction, normal and half width once and passes them on, so that the
// layers agree. Without a scene tree there is no texture cache to load from, and nothing is
// painted or counted.
void RiverGame::_draw_world(engine::Canvas& canvas) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    ++world_paint_count;
    // The first paint loads the art. The four objects are made together, so testing one stands for
    // all; valley_art, biome_art and npc_art are then used without a check of their own.
    if (!paint_textures) {
        engine::TextureCache& cache = tree->get_texture_cache();
        paint_textures = std::make_shared<WorldPaintTextures>(cache);
        valley_art = std::make_shared<ValleyArt>(cache);
        biome_art = std::make_shared<BiomeArt>(cache);
        npc_art = std::make_shared<NpcArt>(cache);
    }

    const Vector2 direction = river_direction();
    const Vector2 normal = river_normal();
    const double half_width = river_half_width();
    const bool valley = model.current_watershed_id == RiverGameModel::WATERSHED_VALLEY_STREAM;
    const bool snow = model.current_watershed_id == RiverGameModel::WATERSHED_SNOW_SOURCE;
    const bool lava = model.geothermal_is_available();

    // 1. Environment.
    const EnvironmentVisualState environment = _environment_visual_state(model.ecology_value);

    // 3. River tint: clearer water the healthier the river, in the watershed's own hue; lava keeps its glow. Worked
    // out before the ground is laid, which leaves out the land that opaque water hides.
    Color river_tint = LAVA_RIVER;
    if (!lava) {
        // At an ecology of 50 the clarity is 0.59, so the colour lies 59% of the way from muddy to
        // clear before the watershed's hue multiplies it. A hue that is no readable hex colour
        // becomes white, which changes nothing.
        river_tint = MUDDY_WATER.lerp(CLEAR_WATER, float(environment.water_clarity)) *
                     Color::from_hex(model.watershed_water_tint()).value_or(engine::colors::WHITE);
        // Full alpha is what the ground step tests before it leaves out land; setting it here also
        // keeps the hue's own alpha out of the water.
        river_tint.a = 1.0f;
    }

    // 2. Ground. The water's first layer hides the land under it wherever it is opaque, so the meadow leaves out
    // the river but for a strip along each edge, where the two overlap and no seam can open.
    if (valley) {
        const engine::TextureRef& water = paint_textures->water_surface[0];
        // Both the tint and the picture have to be opaque. A missing picture counts as opaque, and
        // because that is tested first, pixels() is not called on null.
        const bool water_hides_land = river_tint.a >= 1.0f && (!water || water->pixels().is_opaque());
        const double inner = half_width - WATER_OVER_LAND_MARGIN;
        const std::array<Vector2, 4> under_water = {
                river_point(RIVER_VISUAL_START_PROGRESS, -inner), river_point(RIVER_VISUAL_END_PROGRESS, -inner),
                river_point(RIVER_VISUAL_END_PROGRESS, inner), river_point(RIVER_VISUAL_START_PROGRESS, inner)};
        // The span only points at under_water, so it is good for the length of this call. A river
        // no more than 8 to a side leaves no inner part, and the empty span then leaves nothing
        // out of the ground.
        valley_art->draw_ground(*this, canvas, world_background_rect(),
                                water_hides_land && inner > 0.0 ? std::span<const Vector2>(under_water)
                                                                : std::span<const Vector2>());
    } else {
        biome_art->draw_ground(*this, canvas, world_background_rect());
    }

    // 4-5. The river polygon, far past both screen edges, and the water on it.
    const std::array<Vector2, 4> river = {
            river_point(RIVER_VISUAL_START_PROGRESS, -half_width), river_point(RIVER_VISUAL_END_PROGRESS, -half_width),
            river_point(RIVER_VISUAL_END_PROGRESS, half_width), river_point(RIVER_VISUAL_START_PROGRESS, half_width)};
    _draw_water_surface(canvas, river, river_tint);
    // 6-9. Ripples (the snow's river is ice along its edges instead), the ice, the river's condition, the flow.
    if (!snow) _draw_map_water_ripples(canvas, direction, normal, half_width);
    if (snow) _draw_ice_surface(canvas, direction, normal, half_width);
    _draw_environment_status_effects(canvas, direction, normal, half_width, environment);
    _draw_water_flow(canvas, direction, normal, half_width);

    // 10-11. Banks and what stands on them.
    if (valley) {
        valley_art->draw_banks(*this, canvas);
    } else {
        biome_art->draw_banks(*this, canvas);
    }
    _draw_bank_decor(canvas);

    // 12-14. The gorge rapids, the snow run and the forest feeding zone, each only in its own watershed.
    if (model.waterwheel_is_available()) gorge_works.draw_rapids(*this, canvas);
    snow_activity.draw(*this, canvas);
    forest_feeding.draw(*this, canvas);
    // 15. Clouds, wind, the lightning bolt and the rain or snow.
    _draw_ambient_weather(canvas, direction);

    // 16-21.
    _draw_hatcheries(canvas, direction, normal);
    _draw_ice_holes(canvas, direction);
    _draw_event_effects(canvas, direction, normal);
    _draw_single_inlet(canvas, river_tint);
    _draw_ecology_projects(canvas);
    _draw_researcher(canvas);
    _draw_accountant(canvas);
    _draw_facility_npcs(canvas);

    // 22. Steps 23 to 28 follow on the fishing marks item, drawn right above this painting.
    _draw_placement_previews(canvas);
}

// Waits until _draw_world() has loaded the textures and a tree is there; the three painters below
// use both without a check.
void RiverGame::_draw_fishing_marks(engine::Canvas& canvas) {
    if (!paint_textures || !get_tree()) return;
    // 23-28.
    _draw_nets(canvas);
    _draw_rod_slot(canvas);
    _draw_fishing_feedback(canvas);
}

void RiverGame::_draw_bank_decor(engine::Canvas& canvas) {
    if (model.current_watershed_id == RiverGameModel::WATERSHED_VALLEY_STREAM) {
        valley_art->draw_trees(*this, canvas);
    } else {
        biome_art->draw_props(*this, canvas);
    }
}

// The path keeps 142 from the water, give or take 32, so it runs between 110 and 174 beyond the
// edge. side is -1 or 1: it picks the bank and also shifts the wave, so the two paths are not
// mirror images.
Vector2 RiverGame::_valley_path_point(double progress, int side) const {
    const double h = river_half_width();
    return river_point(progress, side * (h + 142.0 + 32.0 * std::sin(13.0 * progress + side)));
}

void RiverGame::_draw_canopy_leaves(engine::Canvas& canvas, Vector2 feet, double height) const {
    static constexpr std::array<Vector2, 4> DIAMOND = {{{-4, 0}, {0, -2}, {4, 0}, {0, 2}}};
    for (int k = 0; k < 3; ++k) {
        // Each leaf repeats its fall as the phase goes from 0 to 1. The x of the feet shifts one
        // tree against another, and k / 3.0 spaces a tree's three leaves a third of a fall apart;
        // an integer division would drop that.
        const double phase = engine::fract(0.13 * ambient_time + 0.001 * feet.x + k / 3.0);
        const Vector2 at =
                feet + Vector2{48.0 * phase + 12.0 * std::sin(12.0 * phase + k) - 18.0, -0.78 * height * (1.0 - phase)};
        // The sine is 0 at both ends of the phase, which hides the jump from the ground back to
        // the crown. At 0.5 a leaf is at its strongest, 0.7, and 0.39 of the height above the
        // feet.
        const double alpha = 0.7 * std::sin(engine::PI * phase);
        canvas.draw_set_transform(at, 7.0 * phase + k, {1.0, 0.5 + 0.5 * std::fabs(std::cos(10.0 * phase))});
        canvas.draw_colored_polygon(DIAMOND, with_alpha(LEAF, alpha));
    }
    canvas.draw_set_transform({0.0, 0.0});
}

// The three flags are tested one by one, and each preview asks the scene's own validity check at
// its position on every paint, so the colour keeps up with the preview as it moves.
void RiverGame::_draw_placement_previews(engine::Canvas& canvas) {
    const Vector2 normal = river_normal();
    if (net_placement_active) {
        const Vector2 at = placement_preview_position;
        const Color validity = _is_valid_net_position(at) ? VALID_PLACEMENT : INVALID_PLACEMENT;
        if (model.basket_is_available()) {
            draw_centered(canvas, paint_textures->basket, at, 58.0, rgba(1, 1, 1, 0.75));
            // The ring shows how far a basket lures fish.
            draw_ring(canvas, at, 180.0, 64, with_alpha(validity, 0.35), 2.0);
            draw_ring(canvas, at, 28.0, 24, validity, 3.0);
        } else {
            canvas.draw_line(at - normal * NET_HALF_LENGTH, at + normal * NET_HALF_LENGTH, validity, 6.0);
        }
    }
    if (hatchery_placement_active) {
        const Vector2 at = hatchery_preview_position;
        const bool valid = _is_valid_hatchery_position(at);
        _draw_hatchery_box(canvas, at, river_direction(), 0.58, valid);
        draw_ring(canvas, at, 38.0, 20, with_alpha(valid ? VALID_PLACEMENT : INVALID_PLACEMENT, 0.78), 2.0);
    }
    if (ice_hole_placement_active) {
        const Vector2 at = ice_hole_preview_position;
        const double r = _ice_hole_visual_radius();
        canvas.draw_circle(at, r + 1.0, with_alpha(ICE_PREVIEW_WATER, 0.72));
        const Color ring = _is_valid_ice_hole_position(at) ? ICE_PREVIEW_RING : INVALID_PLACEMENT;
        draw_ring(canvas, at, r + 7.0, 28, with_alpha(ring, 0.88), 4.0);
    }
}

void RiverGame::_draw_forest_basket(engine::Canvas& canvas, Vector2 center, int index) {
    const double width = 58.0 + 7.0 * (std::clamp(model.net_level, 1, 5) - 1);
    draw_centered(canvas, paint_textures->basket, center, width);
    const std::shared_ptr<engine::Font>& font = get_tree()->get_default_font();
    if (!font) return;
    // A buffer on the stack avoids an allocation per basket and paint. format_to_n() reports the
    // length the full text would have, so it is cut to the buffer's size before the view is made;
    // no terminating zero is needed.
    std::array<char, 32> text{};
    const auto written = fmt::format_to_n(text.data(), text.size(), "{}/{}", model.basket_stock_count(index),
                                          model.basket_capacity());
    canvas.draw_string(*font, center + Vector2{-22.0, -width * 0.5 - 6.0},
                       std::string_view(text.data(), std::min(written.size, text.size())),
                       engine::HorizontalAlignment::Left, -1.0, 16, BASKET_LABEL);
}

// Where baskets are in use they stand at the same net positions and replace everything further
// down the loop. Otherwise the order matters: the hover line goes under the net, the snags and the
// blockage bar over it.
void RiverGame::_draw_nets(engine::Canvas& canvas) {
    const Vector2 direction = river_direction();
    const Vector2 normal = river_normal();
    const double angle = direction.angle();
    const bool baskets = model.basket_is_available();
    const engine::TextureRef& net_picture =
            paint_textures->barrier_nets[std::size_t(std::clamp(model.net_level - 1, 0, 4))];
    for (std::size_t i = 0; i < model.net_positions.size(); ++i) {
        const Vector2 at = model.net_positions[i];
        if (baskets) {
            _draw_forest_basket(canvas, at, int(i));
            continue;
        }
        const double blockage = std::clamp(model.net_blockage_at(int(i)), 0.0, 100.0);
        const double q = blockage / 100.0;
        const Vector2 start = at - normal * NET_HALF_LENGTH;
        const Vector2 end = at + normal * NET_HALF_LENGTH;
        if (int(i) == hovered_net_id) {
            canvas.draw_line(start - normal * 7.0, end, with_alpha(NET_HOVER, 0.75), 4.0 + 1.2 * model.net_level + 7.0);
        }
        const double remaining = net_reaction_pulses.remaining(int(i));
        // k falls from 1 to 0 as the reaction runs out. The sine is 0 at k = 1 and the swing
        // shrinks with k, so the net starts from rest, shakes by less than 5 to each side and
        // comes back to its place.
        const double k = std::clamp(remaining / NET_REACTION_DURATION, 0.0, 1.0);
        const Vector2 shake = normal * (std::sin(k * engine::PI * 7.0) * 5.0 * k);
        if (net_picture) {
            canvas.draw_set_transform(at + shake, angle);
            canvas.draw_texture_rect(net_picture, {-20.0, -60.0, 40.0, 120.0}, false,
                                     engine::colors::WHITE.lerp(CLOGGED_NET, float(q * 0.7)));
            canvas.draw_set_transform({0.0, 0.0});
        }
        if (k > 0.0) {
            canvas.draw_arc(at, 24.0 + (1.0 - k) * 18.0, -angle - 0.7, -angle + 0.7, 10,
                            rgba(0.82, 0.96, 0.91, k * 0.65), 2.0);
        }
        // Rounding up shows a snag at the first trace: anything above 0 up to 25 gives one, 26
        // gives two, 100 gives four.
        const int snags = std::min(4, int(std::ceil(blockage / 25.0)));
        for (int j = 1; j <= snags; ++j) {
            // Dividing by snags + 1 keeps them off the ends: two snags sit at -11 and 11.
            const Vector2 snag = at + normal * engine::lerp(-33.0, 33.0, double(j) / (snags + 1)) - direction * 3.0;
            canvas.draw_circle(snag, 6.0, NET_SNAG);
        }
        if (blockage > 0.0) {
            const Vector2 corner = end + direction * 14.0 - Vector2{3.0, 42.0};
            canvas.draw_rect({corner, {6.0, 42.0}}, with_alpha(BLOCKAGE_BAR_BACK, 0.75));
            // The bar fills from the bottom: a blockage of 50 gives a fill of 21, which starts 21
            // below the bar's top.
            const double fill = 42.0 * q;
            canvas.draw_rect({corner + Vector2{0.0, 42.0 - fill}, {6.0, fill}}, BLOCKAGE_BAR_FILL);
        }
    }
}

// One slot with three uses, tested in this order: the springs, the gorge's machines and the rods
// on the bank. The first that applies ends the method. Springs and rods need an owned rod; the
// machines are painted without one.
void RiverGame::_draw_rod_slot(engine::Canvas& canvas) {
    if (model.geothermal_is_available()) {
        if (!model.rod_owned) return;
        for (int s = 0; s < model.rod_count; ++s) {
            const Vector2 centre = _geothermal_spring_position(s);
            draw_centered(canvas, paint_textures->spring, centre, 58.0);
            draw_ring(canvas, centre, 8.0 + engine::fposmod(ambient_time * 6.0 + s * 3.0, 10.0), 16,
                      with_alpha(SPRING_RING, 0.5), 2.0);
        }
        return;
    }
    // The gorge's waterwheels and warehouse stand in this slot.
    if (model.waterwheel_is_available()) {
        gorge_works.draw_machines(*this, canvas);
        return;
    }
    if (!model.rod_owned) return;
    const engine::TextureRef& rod = paint_textures->rod;
    if (!rod) return;
    // Quality level 1 leaves the picture its own colours. The cast to double keeps the fraction,
    // which an integer division would cut off.
    const Color tint =
            engine::colors::WHITE.lerp(ROD_TOP_QUALITY, float(std::clamp(model.rod_quality_level - 1, 0, 4) /
                                                              double(RiverGameModel::MAX_CAPTURE_LEVEL - 1)));
    const Vector2 direction = river_direction();
    const int count = model.rod_count;
    const Vector2 size{96.0 * rod->size().x / std::max(1.0, rod->size().y), 96.0};
    for (int i = 0; i < count; ++i) {
        // Centres the row on its place: three rods stand at -34, 0 and 34 along the river, two at
        // -17 and 17. Dividing by 2.0 keeps that half step.
        const Vector2 base =
                river_point(ROD_PROGRESS, river_half_width() + 58.0) + direction * ((i - (count - 1) / 2.0) * 34.0);
        canvas.draw_texture_rect(rod, {base - Vector2{8.0, 92.0}, size}, false, tint);
    }
}

void RiverGame::_draw_fishing_feedback(engine::Canvas& canvas) {
    const engine::SceneTree* tree = get_tree();
    // 25. Reel lines: a line whose fish is gone ends where the fish was hooked.
    for (const RodReelEffectRecord& reel : rod_reel_effects) {
        const double k = std::clamp(reel.remaining / ROD_REEL_DURATION, 0.0, 1.0);
        Vector2 hook = reel.start;
        // The record holds an id, so a fish that has gone is not reached through a stale pointer.
        // dynamic_cast passes null through, and hook then keeps the starting point.
        if (const auto* fish = dynamic_cast<const engine::Node2D*>(tree->instance_from_id(reel.fish)))
            hook = fish->get_global_position();
        canvas.draw_line(reel.tip, hook, rgba(0.96, 0.93, 0.72, k * 0.85), 1.5);
        canvas.draw_circle(hook, 3.0 + (1.0 - k) * 2.0, rgba(1.0, 0.88, 0.38, k * 0.75));
    }

    // 26. Hand-net casts.
    const double diameter = 64.0 + 16.0 * (model.hand_net_size_level - 1);
    const Color tint =
            HAND_NET_PLAIN.lerp(HAND_NET_GOLDEN, float(std::clamp((model.hand_net_level - 1) / 4.0, 0.0, 1.0)));
    const engine::TextureRef& net = paint_textures->hand_net;
    // With no picture this is a plain square that goes unused: draw_net then paints nothing, but
    // the lines and circles of the cast still appear.
    const Vector2 net_size = sized_by_width(net, diameter);
    const auto draw_net = [&](Vector2 at, double rotation, double scale, double alpha) {
        if (!net) return;
        canvas.draw_set_transform(at, rotation, {scale, scale});
        canvas.draw_texture_rect(net, {net_size * -0.5, net_size}, false, with_alpha(tint, alpha));
        canvas.draw_set_transform({0.0, 0.0});
    };
    for (const HandNetCastRecord& cast : hand_net_casts) {
        const Vector2 target = cast.position;
        const Vector2 origin = cast.origin;
        // The phase picks the path: the throw, the reel, and for every other value the net lying
        // at its target.
        if (cast.phase == "throw") {
            const double t = std::clamp(1.0 - cast.throw_remaining / HAND_NET_THROW_DURATION, 0.0, 1.0);
            // Eases the throw in and out: t = 0.25 gives about 0.156, t = 0.5 gives 0.5. The lift
            // of up to 48 is 0 at both ends, so the net leaves from the origin and lands on the
            // target.
            const double e = t * t * (3.0 - 2.0 * t);
            const Vector2 at = origin + (target - origin) * e - Vector2{0.0, std::sin(t * engine::PI) * 48.0};
            canvas.draw_line(origin, at, with_alpha(tint, 0.22), 1.5);
            draw_net(at, t * engine::TAU * 0.72, 1.0, 0.72 + 0.25 * t);
        } else if (cast.phase == "reel") {
            const double t = std::clamp(1.0 - cast.reel_remaining / HAND_NET_REEL_DURATION, 0.0, 1.0);
            // Covers just 28% of the way back while it rises by 34, shrinks to about a third and
            // fades to nothing, so the net is gone before it would reach the origin.
            const Vector2 at =
                    target + (origin - target) * (0.28 * t) - Vector2{0.0, std::sin(t * engine::PI / 2.0) * 34.0};
            canvas.draw_line(at, origin, with_alpha(tint, (1.0 - t) * 0.45), 1.5);
            draw_net(at, -0.34 * t, engine::lerp(1.0, 0.34, t), 1.0 - t);
        } else {
            const double k = std::clamp(cast.remaining / HAND_NET_DURATION, 0.0, 1.0);
            canvas.draw_circle(target, model.hand_net_radius(), with_alpha(tint, 0.08 + 0.06 * k));
            draw_net(target, 0.0, 1.0, 0.45 + 0.45 * k);
        }
    }

    // 27. Splashes.
    static constexpr std::array<double, 3> DROP_ANGLES = {-2.35, -1.57, -0.79};
    for (const WaterSplashRecord& splash : water_splashes) {
        const double k = std::clamp(splash.remaining / WATER_SPLASH_DURATION, 0.0, 1.0);
        const double g = 1.0 - k;
        const Color color = rgba(0.78, 0.95, 0.94, 0.72 * k);
        // With y pointing down, 0 to PI is the lower half. It widens from 10 to 48 and the upper
        // half from 7 to 35, and the 0.12 cut from each end leaves gaps between the two.
        canvas.draw_arc(splash.position, 10.0 + 38.0 * g, 0.12, engine::PI - 0.12, 18, color, 2.0);
        canvas.draw_arc(splash.position, 7.0 + 28.0 * g, engine::PI + 0.12, engine::TAU - 0.12, 16, color, 1.5);
        for (double angle : DROP_ANGLES) {
            canvas.draw_circle(splash.position + Vector2::from_angle(angle) * (12.0 + 22.0 * g), 2.0 * k, color);
        }
    }

    // 28. The catch flash: a hand-net success starts it shorter, so it opens wider and fainter.
    if (net_flash > 0.0) {
        // At 0.22 the flash has radius 28 and alpha 0.45; at 0.11 it has radius 38 and alpha
        // 0.225.
        const double f = net_flash / 0.22;
        canvas.draw_circle(caught_flash_position, 28.0 + (1.0 - f) * 20.0, rgba(1.0, 0.95, 0.55, 0.45 * f));
    }
}
