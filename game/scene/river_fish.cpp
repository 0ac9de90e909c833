#include "game/scene/river_fish.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"

using engine::Color;
using engine::PI;
using engine::TAU;
using engine::Vector2;

namespace {

// Where a capture pulls the fish when the catching tool names no point, in the fish's course frame.
enum class CaptureDrift { AgainstNormal, BackAlongCourse, AlongNormal };

struct CaptureStyle {
    std::string_view source;
    double tier1_duration;
    CaptureDrift drift;
    double drift_distance;
};

// The hand net is also the style of any tool not listed: a new tool animates like the net until it gets a row.
constexpr CaptureStyle HAND_NET_STYLE{RiverFish::SOURCE_HAND_NET, RiverFish::CAPTURE_REACTION_BASE_DURATION,
                                      CaptureDrift::AgainstNormal, 24.0};
constexpr std::array<CaptureStyle, 2> OTHER_CAPTURE_STYLES{{
        {RiverFish::SOURCE_RIVER_NET, 0.38, CaptureDrift::BackAlongCourse, 10.0},
        {RiverFish::SOURCE_SHORE_ROD, 0.52, CaptureDrift::AlongNormal, 120.0},
}};

const CaptureStyle& capture_style(std::string_view source) {
    for (const CaptureStyle& style : OTHER_CAPTURE_STYLES) {
        if (style.source == source) return style;
    }
    return HAND_NET_STYLE;
}

// Every capture and escape lasts a little longer per tier: heavier fish fight longer.
constexpr double CAPTURE_EXTRA_PER_TIER = 0.04;
constexpr double ESCAPE_EXTRA_PER_TIER = 0.035;
constexpr double STARTLE_DURATION = 0.22;
constexpr double REACTION_SPEED_FACTOR = 1.42;
constexpr double FISH_KING_SPEED_FACTOR = 1.12;
constexpr double BASKET_HOMING_MAX_SPEED = 100.0;
// Homing turns the course by about 3 rad/s at most; a fish faster than 3 times its distance per second
// circles the basket instead of reaching it. Capped below that, every lured fish spirals in.
constexpr double BASKET_HOMING_SPEED_PER_DISTANCE = 2.5;
constexpr double THREAT_AT_FISH_SQUARED = 0.01;

const Color RARE_BODY_COLOR = Color::from_rgba8(0xff, 0xd8, 0x66);
const Color RARE_RING_COLOR = Color::from_rgba8(0xff, 0xe4, 0x7a).with_alpha(0.9f);
const Color RARE_SPARK_COLOR = Color::from_rgba8(0xff, 0xf5, 0xb8);
const Color KING_RING_COLOR = Color::from_rgba8(0x74, 0xf3, 0xdf).with_alpha(0.94f);
const Color KING_ARC_COLOR = Color::from_rgba8(0xd3, 0xff, 0xf4).with_alpha(0.74f);
const Color KING_CROWN_COLOR = Color::from_rgba8(0xff, 0xf0, 0xa1);
const Color RELEASE_TINT{1.15f, 1.1f, 0.82f, 1.0f};

constexpr std::array<Vector2, 6> BODY_HEXAGON{{{-16, 0}, {-8, -9}, {9, -8}, {16, 0}, {9, 8}, {-8, 9}}};
constexpr std::array<Vector2, 5> KING_CROWN{{{-8, -27}, {-5, -36}, {0, -30}, {5, -36}, {8, -27}}};

// Weight of the step that eases a value towards its target over delta seconds at this rate.
double ease_weight(double rate, double delta) { return 1.0 - std::exp(-rate * delta); }

} // namespace

void RiverFish::configure(Vector2 position, double speed, const RiverFishType& fish_type, bool rare, double phase,
                          Vector2 direction, double exit_distance, double specimen, bool fish_king) {
    const FishTypeRecord& type = fish_type.record;
    set_position(position);
    _spawn_position = position;
    _base_position = position;
    swim_direction = direction.normalized();
    _exit_distance = exit_distance;
    set_rotation(swim_direction.angle());

    fish_id = type.id.empty() ? "whitebait" : type.id;
    fish_name = type.name.empty() ? "白条鱼" : type.name;
    fish_tier = std::clamp(type.unlock_level, 1, 5);

    is_fish_king = fish_king;
    swim_speed = speed * type.speed_multiplier * (fish_king ? FISH_KING_SPEED_FACTOR : 1.0);
    specimen_scale = std::clamp(specimen, 0.78, 1.82);

    const double base = static_cast<double>(type.base_value);
    const double value_factor = std::clamp(0.84 + 0.75 * (specimen_scale - 0.78), 0.84, 1.47);
    std::int64_t value = std::max<std::int64_t>(1, engine::round_half_away(base * (rare ? 4.0 : 1.0) * value_factor));
    if (fish_king) value *= 3;
    coin_value = std::max<std::int64_t>(1, engine::round_half_away(double(value) * fish_type.sale_multiplier));

    _body_color = Color::from_hex(fish_type.color).value_or(Color::from_rgba8(0xf2, 0xf0, 0xcf));
    _size_scale = type.size_scale * specimen_scale;

    const double base_weight = std::max(0.08, 0.045 * base * std::pow(1.65, fish_tier - 1));
    specimen_weight = engine::snapped(base_weight * std::pow(specimen_scale, 3.0), 0.01);

    _texture_path = type.texture_path;
    set_scale({_size_scale, _size_scale});
    is_rare = rare;
    _phase = phase;

    // Faster fish beat faster; bigger fish beat slower and wiggle less.
    const double speed_factor = std::clamp((swim_speed - 55.0) / 105.0, 0.0, 1.0);
    const double size_factor = std::clamp((_size_scale - 0.8) / 0.6, 0.0, 1.0);
    _anim_rate = (2.7 + 1.5 * speed_factor) * (1.08 - 0.20 * size_factor);
    _turn_amp = (0.088 - 0.036 * size_factor) * (rare ? 1.08 : 1.0);
    _stretch_amp = 0.032 - 0.014 * size_factor;
    _bob_amp = 1.6 - 0.8 * size_factor;
}

void RiverFish::enter_tree() {
    // Entering again (moved between containers) keeps the one sprite the fish already has.
    if (_sprite) return;
    if (!_texture_path.empty()) _texture = get_tree()->get_texture_cache().get(_texture_path);
    auto sprite = std::make_unique<engine::Sprite2D>("Sprite");
    sprite->set_texture_filter(engine::TextureFilter::Nearest);
    // The pictures face left; the fish's heading 0 is +x.
    sprite->set_flip_h(true);
    sprite->set_scale({SPRITE_BASE_SCALE, SPRITE_BASE_SCALE});
    if (_texture) sprite->set_texture(_texture);
    _sprite = add_child(std::move(sprite));
    _apply_visual_animation();
    if (is_hatchery_releasing()) _apply_release_overlay();
    queue_redraw();
}

void RiverFish::process(double delta) {
    if (_captured) {
        _process_capture(delta);
    } else if (basket_target_id >= 0) {
        _process_basket_homing(delta);
    } else if (feeding_orbit_time > 0.0 && !is_fish_king) {
        _process_feeding_orbit(delta);
    } else {
        _process_swimming(delta);
    }
}

void RiverFish::_process_capture(double delta) {
    _reaction_time = std::max(0.0, _reaction_time - delta);
    _phase += delta * (_anim_rate + 2.2);
    const double p = 1.0 - _reaction_time / std::max(_reaction_duration, 0.001);
    const double e = 1.0 - (1.0 - p) * (1.0 - p);
    // Heavier and rare fish swing wider on the way out.
    const double arc = std::sin(p * PI) * (13.0 + 0.8 * fish_tier + (is_rare ? 2.0 : 0.0));
    set_position(_capture_origin + (_capture_target - _capture_origin) * e - _capture_normal * arc);
    _apply_visual_animation();
    if (_sprite) {
        _sprite->set_scale(_sprite->get_scale() * (1.0 - 0.42 * e));
        _sprite->rotate(std::sin(p * PI * (5.0 + fish_tier)) * 0.12 * (1.0 - p));
        Color tint = _sprite->get_modulate();
        tint.a = float(std::clamp(1.0 - std::max(0.0, p - 0.68) / 0.32, 0.0, 1.0));
        _sprite->set_modulate(tint);
    }
    if (_reaction_time <= 0.0) queue_free();
}

void RiverFish::_process_basket_homing(double delta) {
    const Vector2 to_basket = basket_target - get_position();
    const double distance = to_basket.length();
    Vector2 toward = to_basket.normalized();
    // Dead behind the fish the blend below would never turn it: bend it to the lower-bank side first.
    if (distance > 0.0 && toward.dot(swim_direction) < -0.999999) toward = swim_normal();
    if (distance > 0.0) {
        swim_direction = (swim_direction + (toward - swim_direction) * ease_weight(3.0, delta)).normalized();
    }
    _ease_heading(swim_direction.angle(), ease_weight(5.0, delta));
    const double speed = std::min({swim_speed, BASKET_HOMING_MAX_SPEED, BASKET_HOMING_SPEED_PER_DISTANCE * distance});
    // A long frame must not carry the fish past its basket and out again.
    const double step = std::min(speed * delta, distance);
    set_position(get_position() + swim_direction * step);
    _base_position = get_position();
    _phase += delta * _anim_rate;
    _apply_visual_animation();
    if (get_position().distance_to(basket_target) < BASKET_ARRIVAL_DISTANCE)
        basket_arrived.emit(this, basket_target_id);
}

void RiverFish::_process_feeding_orbit(double delta) {
    feeding_orbit_time = std::max(0.0, feeding_orbit_time - delta);
    const Vector2 from_center = get_position() - feeding_orbit_center;
    const double radius = std::clamp(from_center.length(), 30.0, 108.0);
    const double angle = from_center.angle() + delta * std::clamp(swim_speed / radius, 0.6, 1.4);
    const Vector2 orbit_point = feeding_orbit_center + Vector2::from_angle(angle) * radius;
    const Vector2 step = (orbit_point - get_position()).limit_length(std::max(swim_speed, 60.0) * delta);
    set_position(get_position() + step);
    _base_position += step;
    if (step.length_squared() > 0.0) _ease_heading(step.angle(), ease_weight(8.0, delta));
    _phase += delta * _anim_rate;
    _apply_visual_animation();
}

void RiverFish::_process_swimming(double delta) {
    _ease_heading(swim_direction.angle(), ease_weight(5.0, delta));
    double speed_factor = 1.0;
    if (_release_time > 0.0) {
        _release_time = std::max(0.0, _release_time - delta);
        // A fish leaves its box slowly and ends the emergence faster than it cruises.
        speed_factor = 0.18 + 1.10 * (1.0 - _release_time / HATCHERY_RELEASE_DURATION);
    }
    if (_reaction_time > 0.0) {
        _reaction_time = std::max(0.0, _reaction_time - delta);
        speed_factor = REACTION_SPEED_FACTOR;
    }
    _base_position += swim_direction * (swim_speed * speed_factor * delta);
    _phase += delta * _anim_rate * _vitality;
    // The body sway is wider in a healthier river.
    set_position(_base_position + swim_normal() * (std::sin(_phase) * (3.6 + 2.0 * _vitality)));

    _apply_visual_animation();
    if (_release_time > 0.0) {
        _apply_release_overlay();
    } else if (_sprite) {
        _sprite->set_modulate(engine::colors::WHITE);
    }
    if (_reaction_time > 0.0) _apply_reaction_kick();

    if (!_escaped && (get_position() - _spawn_position).dot(swim_direction) > _exit_distance) {
        _escaped = true;
        queue_free();
        escaped.emit();
    }
}

void RiverFish::_apply_visual_animation() {
    if (!_sprite) return;
    const double w = std::sin(1.85 * _phase);
    const double g = std::cos(0.62 * _phase);
    const double s = std::abs(w) * _stretch_amp;
    _sprite->set_rotation(std::clamp(w * _turn_amp * _vitality, -MAX_VISUAL_TURN, MAX_VISUAL_TURN));
    _sprite->set_scale({SPRITE_BASE_SCALE * (1.0 + s), SPRITE_BASE_SCALE * (1.0 - 0.62 * s)});
    _sprite->set_position({0.6 * g, g * _bob_amp * _vitality});
}

void RiverFish::_apply_release_overlay() {
    if (!_sprite) return;
    const double p = 1.0 - _release_time / HATCHERY_RELEASE_DURATION;
    const double e = 1.0 - (1.0 - p) * (1.0 - p);
    _sprite->set_scale(_sprite->get_scale() * (0.25 + 0.75 * e));
    _sprite->set_modulate(RELEASE_TINT.with_alpha(float(0.28 + 0.72 * e)));
    _sprite->translate(_to_sprite_space(-swim_direction * (7.0 * std::sin(p * PI))));
}

void RiverFish::_apply_reaction_kick() {
    if (!_sprite) return;
    // The reaction never steers the fish: only the sprite flicks away from the threat.
    const double q = _reaction_time / std::max(_reaction_duration, 0.001);
    _sprite->rotate(std::sin((1.0 - q) * 6.0 * PI) * 0.13 * q);
    _sprite->translate(_to_sprite_space(_reaction_direction * (4.0 * q)));
}

Vector2 RiverFish::_to_sprite_space(Vector2 world_offset) const {
    const Vector2 turned = world_offset.rotated(-get_rotation());
    return _size_scale > 0.0 ? turned / _size_scale : turned;
}

void RiverFish::_ease_heading(double target_angle, double weight) {
    const double difference = engine::fposmod(target_angle - get_rotation() + PI, TAU) - PI;
    set_rotation(get_rotation() + difference * weight);
}

void RiverFish::capture(std::string_view source, std::optional<Vector2> target_position) {
    if (_captured) return;
    const CaptureStyle& style = capture_style(source);
    _captured = true;
    _reaction_duration = style.tier1_duration + CAPTURE_EXTRA_PER_TIER * (fish_tier - 1);
    _reaction_time = _reaction_duration;
    _capture_origin = get_position();
    _capture_normal = swim_normal();
    if (target_position && target_position->is_finite()) {
        _capture_target = *target_position;
    } else {
        switch (style.drift) {
        case CaptureDrift::AgainstNormal:
            _capture_target = _capture_origin - _capture_normal * style.drift_distance;
            break;
        case CaptureDrift::BackAlongCourse:
            _capture_target = _capture_origin - swim_direction * style.drift_distance;
            break;
        case CaptureDrift::AlongNormal:
            _capture_target = _capture_origin + _capture_normal * style.drift_distance;
            break;
        }
    }
    // Last: the pay-out runs inside this call and may take the fish off the river.
    caught.emit(coin_value, is_rare, get_global_position(), std::string(source), fish_name, specimen_weight,
                is_fish_king);
}

void RiverFish::play_escape_reaction(std::string_view /*source*/, Vector2 threat_position) {
    if (_captured) return;
    _start_reaction(ESCAPE_REACTION_BASE_DURATION + ESCAPE_EXTRA_PER_TIER * (fish_tier - 1), threat_position,
                    -swim_normal());
}

void RiverFish::startle(Vector2 threat_position) {
    if (_captured || is_reacting()) return;
    _start_reaction(STARTLE_DURATION, threat_position, swim_normal());
}

void RiverFish::_start_reaction(double duration, Vector2 threat_position, Vector2 direction_at_threat) {
    _reaction_duration = duration;
    _reaction_time = duration;
    // A threat right on the fish gives no direction of its own.
    const Vector2 away = get_position() - threat_position;
    _reaction_direction = away.length_squared() <= THREAT_AT_FISH_SQUARED ? direction_at_threat : away.normalized();
}

bool RiverFish::attract_to_basket(int index, Vector2 target) {
    if (_captured || basket_target_id >= 0 || index < 0) return false;
    basket_target_id = index;
    basket_target = target;
    return true;
}

void RiverFish::apply_current_drift(Vector2 offset) {
    if (_captured || basket_target_id >= 0) return;
    set_position(get_position() + offset);
    _base_position += offset;
}

void RiverFish::set_environment_vitality(double value) { _vitality = std::clamp(value, 0.55, 1.16); }

void RiverFish::play_hatchery_release() {
    _release_time = HATCHERY_RELEASE_DURATION;
    if (!_sprite) return;
    _sprite->set_scale(Vector2{SPRITE_BASE_SCALE, SPRITE_BASE_SCALE} * 0.25);
    _sprite->set_modulate(RELEASE_TINT.with_alpha(0.28f));
}

void RiverFish::remove_silently() {
    if (!_captured) {
        // Captured with nothing left to animate: no `caught`, no drift, and the fish stays where it is.
        _captured = true;
        _reaction_time = 0.0;
        _reaction_duration = 0.0;
        _capture_origin = get_position();
        _capture_target = get_position();
    }
    hide();
    queue_free();
}

double RiverFish::capture_difficulty_multiplier() const {
    if (is_fish_king) return 0.18;
    // Fish up to normal size are slightly easier; big specimens fight harder.
    return std::clamp(1.06 - std::max(0.0, specimen_scale - 1.0) * 0.38, 0.82, 1.06);
}

void RiverFish::draw(engine::Canvas& canvas) {
    // Painted once in the fish's own frame, under the sprite: the marks turn and scale with the fish.
    if (!_texture) canvas.draw_colored_polygon(BODY_HEXAGON, is_rare ? RARE_BODY_COLOR : _body_color);
    if (is_rare) {
        canvas.draw_arc({}, 22.0, 0.0, TAU, 48, RARE_RING_COLOR, 2.0);
        canvas.draw_circle({18, -17}, 2.0, RARE_SPARK_COLOR);
        canvas.draw_circle({-17, 15}, 1.5, RARE_SPARK_COLOR);
    }
    if (is_fish_king) {
        canvas.draw_arc({}, 27.0, 0.0, TAU, 56, KING_RING_COLOR, 2.4);
        canvas.draw_arc({}, 32.0, 0.18, 1.18 * PI, 32, KING_ARC_COLOR, 1.4);
        canvas.draw_colored_polygon(KING_CROWN, KING_CROWN_COLOR);
    }
}
