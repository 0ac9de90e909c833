// The river's coordinates, the camera and the world's light. One straight river crosses the world from its
// source at the upper left to its mouth at the lower right; everything in it is placed by progress along it
// and offset across it. Nothing here is cached: a watershed switch changes the width for every caller at once.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/river_game.h"
#include "game/scene/world_light.h"

using engine::Vector2;

Vector2 RiverGame::river_direction() const { return (RIVER_END - RIVER_START).normalized(); }

Vector2 RiverGame::river_normal() const {
    const Vector2 d = river_direction();
    return {-d.y, d.x};
}

double RiverGame::river_length() const { return RIVER_START.distance_to(RIVER_END); }

double RiverGame::river_half_width() const { return RIVER_HALF_WIDTH * model.watershed_width_multiplier(); }

engine::Rect2 RiverGame::world_background_rect() const {
    return engine::Rect2{{-BACKGROUND_MARGIN, -BACKGROUND_MARGIN},
                         {WORLD_SIZE.x + 2.0 * BACKGROUND_MARGIN, WORLD_SIZE.y + 2.0 * BACKGROUND_MARGIN}};
}

Vector2 RiverGame::river_point(double progress_ratio, double lateral_offset) const {
    return RIVER_START + river_direction() * (river_length() * progress_ratio) + river_normal() * lateral_offset;
}

double RiverGame::river_progress(Vector2 world_position) const {
    return (world_position - RIVER_START).dot(river_direction()) / river_length();
}

double RiverGame::river_lateral_offset(Vector2 world_position) const {
    return (world_position - RIVER_START).dot(river_normal());
}

// Upper-bank characters stand beyond the far edge of the water, lower-bank ones beyond the near edge; all
// follow the watershed's width.
Vector2 RiverGame::researcher_feet_position() const { return river_point(0.59, -river_half_width() - 82.0); }
Vector2 RiverGame::accountant_feet_position() const { return river_point(0.46, -river_half_width() - 58.0); }
Vector2 RiverGame::inlet_engineer_feet_position() const { return river_point(0.22, river_half_width() + 64.0); }
Vector2 RiverGame::hand_net_fisher_feet_position() const { return river_point(0.48, river_half_width() + 125.0); }
Vector2 RiverGame::net_craftsman_feet_position() const { return river_point(0.68, river_half_width() + 125.0); }
Vector2 RiverGame::rod_keeper_feet_position() const { return river_point(0.36, river_half_width() + 140.0); }

bool RiverGame::_is_point_in_river(Vector2 world_position, double margin) const {
    const double progress = river_progress(world_position);
    if (progress < RIVER_VISUAL_START_PROGRESS || progress > RIVER_VISUAL_END_PROGRESS) return false;
    return std::abs(river_lateral_offset(world_position)) <= river_half_width() - margin;
}

Vector2 RiverGame::screen_to_world(Vector2 screen_position) const {
    const engine::SceneTree* tree = get_tree();
    if (!tree || !tree->get_root()) return screen_position;
    return tree->get_root()->screen_to_world(screen_position);
}

Vector2 RiverGame::world_to_screen(Vector2 world_position) const {
    const engine::SceneTree* tree = get_tree();
    if (!tree || !tree->get_root()) return world_position;
    return tree->get_root()->world_to_screen(world_position);
}

void RiverGame::_apply_camera_zoom(double factor) { _apply_camera_zoom_at(factor, _ui_viewport_size() * 0.5); }

void RiverGame::_apply_camera_zoom_at(double factor, Vector2 screen_position) {
    if (!camera || !(factor > 0.0) || !std::isfinite(factor)) return;
    const double z0 = camera->get_zoom();
    const Vector2 offset = screen_position - _ui_viewport_size() * 0.5;
    // Works on the raw centre, so near the world's edges the point under the pointer may drift a little.
    const Vector2 under_pointer = camera->get_position() + offset / z0;
    const double z1 = std::clamp(z0 * factor, CAMERA_MIN_ZOOM, CAMERA_MAX_ZOOM);
    camera->set_zoom(z1);
    camera->set_position(under_pointer - offset / z1);
    _pan_camera({});
    queue_redraw();
}

void RiverGame::_pan_camera(Vector2 offset) {
    if (!camera) return;
    const Vector2 centre = camera->get_position() + offset;
    camera->set_position({std::clamp(centre.x, 0.0, WORLD_SIZE.x), std::clamp(centre.y, 0.0, WORLD_SIZE.y)});
}

void RiverGame::_update_camera_movement(double delta) {
    if (!camera || !get_tree()) return;
    const engine::Input& input = get_tree()->get_input();
    auto held = [&input](engine::Key a, engine::Key b) { return input.is_key_pressed(a) || input.is_key_pressed(b); };
    Vector2 movement;
    if (held(engine::Key::A, engine::Key::Left)) movement.x -= 1.0;
    if (held(engine::Key::D, engine::Key::Right)) movement.x += 1.0;
    if (held(engine::Key::W, engine::Key::Up)) movement.y -= 1.0;
    if (held(engine::Key::S, engine::Key::Down)) movement.y += 1.0;
    if (movement.length_squared() == 0.0) return;
    // The same screen speed at every zoom, and diagonals no faster.
    _pan_camera(movement.normalized() * (CAMERA_MOVE_SPEED * delta / camera->get_zoom()));
}

bool RiverGame::_is_night(double day_cycle_seconds) {
    const double ratio = day_cycle_seconds / DAY_LENGTH_SECONDS;
    return ratio >= 0.7 || ratio < 0.2;
}

void RiverGame::_create_world_lighting() {
    world_ambient = engine::Color::from_rgba8(0xe7, 0xe9, 0xe0);
    // The tint multiplies the world's canvas only; the HUD layers stay untinted.
    if (get_tree() && get_tree()->get_root()) get_tree()->get_root()->set_canvas_modulate(world_ambient);

    auto sun = std::make_unique<WorldLight>("WorldSunlight", WorldLight::Shape::Directional,
                                            engine::Color::from_rgba8(0xff, 0xf2, 0xd8), DAY_SUN_ENERGY);
    sun->set_area(world_background_rect());
    sun->set_z_index(WORLD_LIGHT_Z);
    world_sunlight = add_child(std::move(sun));

    auto point = std::make_unique<WorldLight>("WorldLight", WorldLight::Shape::Point,
                                              engine::Color::from_rgba8(0xff, 0xe2, 0xae), DAY_POINT_LIGHT_ENERGY);
    point->set_position(POINT_LIGHT_POSITION);
    point->set_texture(WorldLight::make_radial_gradient(POINT_LIGHT_TEXTURE_SIZE));
    point->set_z_index(WORLD_LIGHT_Z);
    world_light = add_child(std::move(point));
}

void RiverGame::_update_world_lighting() {
    if (!world_sunlight || !world_light) return;
    const bool night = _is_night(day_cycle_time);
    world_light->set_energy(night ? NIGHT_POINT_LIGHT_ENERGY : DAY_POINT_LIGHT_ENERGY);
    world_sunlight->set_energy(night ? NIGHT_SUN_ENERGY : DAY_SUN_ENERGY);
}
