/*
 * Carries one floating piece along a straight line and paints what its sprite can't show. Two
 * values drive the motion: a base point that advances along the course and a phase that grows with
 * time. Position, tilt, glow and sparkles are all worked out afresh from them. The picture path
 * and scale must be set by configure() before enter_tree() reads them to build the sprite. Being
 * caught and escaping share one leaving flag, which stops all further movement.
 */
#include "game/scene/river_debris.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"

using engine::Color;
using engine::TAU;
using engine::Vector2;

namespace {

const Color DEFAULT_COLOR = Color::from_rgba8(0xc7, 0x89, 0x45);

// Chest glow by tier, 1 to 4.
constexpr std::array<Color, 4> TREASURE_GLOW_COLORS{
        Color::from_rgba8(0xc1, 0x8a, 0x58),
        Color::from_rgba8(0xdc, 0x80, 0x51),
        Color::from_rgba8(0xb8, 0xd9, 0xed),
        Color::from_rgba8(0xff, 0xe0, 0x6b),
};
constexpr double GLOW_DISC_RADIUS = 31.0;
constexpr double GLOW_RING_RADIUS = 36.0;
constexpr int GLOW_RING_POINTS = 48;
constexpr double SPARKLE_DISTANCE = 38.0;
// Half the length of an arm: each sparkle is a cross 8 units across.
constexpr double SPARKLE_ARM = 4.0;

// Drawn shapes for a missing picture, at the picture's own scale. The leaf points along the drift.
constexpr std::array<Vector2, 5> LEAF_OUTLINE{{{13, 0}, {2, -7}, {-11, -3}, {-11, 3}, {2, 7}}};

} // namespace

void RiverDebris::configure(const DebrisTypeRecord& debris_type, Vector2 start_position, double speed, double phase,
                            Vector2 direction, double exit_distance) {
    debris_id = debris_type.id.empty() ? "leaf" : std::string(debris_type.id);
    debris_name = debris_type.name.empty() ? "落叶" : std::string(debris_type.name);
    blockage_amount = debris_type.blockage;
    // Only the lower end is limited here; the drawing code caps high tiers at 4 itself.
    treasure_tier = std::max(0, debris_type.treasure_tier);
    _color = Color::from_hex(debris_type.color).value_or(DEFAULT_COLOR);
    _texture_path = std::string(debris_type.texture_path);
    _visual_scale = debris_type.visual_scale > 0.0 ? debris_type.visual_scale : 1.0;

    set_position(start_position);
    _spawn_position = start_position;
    _base_position = start_position;
    // A piece with no direction would never leave the river; it drifts the default way instead.
    drift_direction = direction.length_squared() > 0.0 ? direction.normalized() : Vector2{1.0, 0.0};
    drift_speed = speed;
    _phase = phase;
    _exit_distance = exit_distance;
    // Poses the piece at once, so it already stands at its swayed place before the first frame.
    // With phase pi/2 and a rightward drift that is 7 units below the start position.
    _apply_drift_pose();
}

void RiverDebris::enter_tree() {
    // Moved between containers, the piece keeps the one sprite it has.
    if (_sprite) return;
    // The tree's cache loads each picture once for every piece that shows it.
    if (!_texture_path.empty()) _texture = get_tree()->get_texture_cache().get(_texture_path);
    auto sprite = std::make_unique<engine::Sprite2D>("Sprite");
    sprite->set_texture_filter(engine::TextureFilter::Nearest);
    // The scale goes on the sprite, not on this node, so the glow keeps its size whatever the
    // picture's scale.
    sprite->set_scale({_visual_scale, _visual_scale});
    if (_texture) sprite->set_texture(_texture);
    _sprite = add_child(std::move(sprite));
    queue_redraw();
}

void RiverDebris::process(double delta) {
    if (is_leaving()) return;
    // Only the straight line is accumulated; the sway is added on top of it each frame and so
    // never builds up.
    _base_position += drift_direction * (drift_speed * delta);
    _phase += PHASE_RATE * delta;
    _apply_drift_pose();
    // The glow moves with the phase; ordinary debris keeps its one recording.
    if (is_drift_treasure()) queue_redraw();

    // Measures progress along the course only; the sway is at right angles to it and adds nothing.
    // At speed 72 and distance 1050 the piece escapes after about 14.6 seconds.
    if ((get_position() - _spawn_position).dot(drift_direction) > _exit_distance) {
        // Set before the signal, so a handler already sees the piece as leaving.
        _leaving = true;
        queue_free();
        // Last: the handler may clear the river.
        escaped.emit(debris_name);
    }
}

void RiverDebris::_apply_drift_pose() {
    set_position(_base_position + drift_normal() * (std::sin(_phase) * SWAY_AMPLITUDE));
    // The wobble runs at 0.7 of the sway's rate, about 4.1 seconds a cycle against 2.9, so the two
    // drift out of step.
    set_rotation(drift_direction.angle() + WOBBLE_AMPLITUDE * std::sin(0.7 * _phase));
}

void RiverDebris::caught_by_net() {
    // Stops process() at once, so a caught piece cannot also report an escape while it waits to be
    // freed.
    _leaving = true;
    queue_free();
}

void RiverDebris::draw(engine::Canvas& canvas) {
    if (is_drift_treasure()) _draw_treasure_glow(canvas);
    if (!_texture) _draw_fallback_shape(canvas);
}

void RiverDebris::_draw_treasure_glow(engine::Canvas& canvas) const {
    // A treasure of tier 0 glows as tier 1 but gets no sparkles, since the loop below uses the
    // unclamped lower end.
    const int tier = std::clamp(treasure_tier, 1, 4);
    const Color glow = TREASURE_GLOW_COLORS[std::size_t(tier - 1)];
    const double pulse = 1.0 + 0.12 * std::sin(2.4 * _phase);
    canvas.draw_circle({}, GLOW_DISC_RADIUS * pulse, glow.with_alpha(float(0.1 + 0.025 * tier)));
    canvas.draw_arc({}, GLOW_RING_RADIUS * pulse, 0.0, TAU, GLOW_RING_POINTS,
                    glow.with_alpha(float(0.34 + 0.08 * tier)), 2.0);
    // One sparkle per tier: the richer the chest, the more it twinkles.
    const Color sparkle = glow.lightened(0.28f);
    for (int k = 0; k < std::min(treasure_tier, 4); ++k) {
        // Sparkles sit a quarter turn apart and circle with the phase; k also shifts each one's
        // in-and-out motion between 34 and 42 units.
        const double angle = 0.7 * _phase + k * (TAU / 4.0);
        const Vector2 point = Vector2::from_angle(angle) * (SPARKLE_DISTANCE + 4.0 * std::sin(2.0 * _phase + k));
        canvas.draw_line(point - Vector2{SPARKLE_ARM, 0}, point + Vector2{SPARKLE_ARM, 0}, sparkle, 2.0);
        canvas.draw_line(point - Vector2{0, SPARKLE_ARM}, point + Vector2{0, SPARKLE_ARM}, sparkle, 2.0);
    }
}

void RiverDebris::_draw_fallback_shape(engine::Canvas& canvas) const {
    canvas.draw_set_transform({}, 0.0, {_visual_scale, _visual_scale});
    if (debris_id == "bottle") {
        canvas.draw_rect({{-10.0, -5.0}, {14.0, 10.0}}, _color);
        canvas.draw_rect({{4.0, -2.5}, {7.0, 5.0}}, _color.lightened(0.25f));
        canvas.draw_rect({{-8.0, -3.5}, {9.0, 2.0}}, Color{1.0f, 1.0f, 0.92f, 0.55f});
    } else if (debris_id == "branch") {
        canvas.draw_line({-14.0, -2.0}, {14.0, 2.0}, _color, 3.5);
        canvas.draw_line({-4.0, 0.0}, {4.0, -8.0}, _color, 2.5);
        canvas.draw_line({3.0, 1.0}, {10.0, 7.0}, _color, 2.0);
    } else {
        // Every other id ends up here, drift treasures included.
        canvas.draw_colored_polygon(LEAF_OUTLINE, _color);
        canvas.draw_line({-13.0, 0.0}, {11.0, 0.0}, _color.darkened(0.35f), 1.5);
    }
    canvas.draw_set_transform({});
}
