#pragma once

// One piece of debris, or a drift treasure, floating down the river: a node with a single sprite child that
// drifts along its course with a sideways sway and a slow wobble. A treasure glows and sparkles by its tier.
// Nets and the hand net take it off the river with caught_by_net(); a piece that passes the end of its course
// reports `escaped` once and frees itself. Without its picture it shows a drawn shape of its kind.

#include <string>

#include "engine/core/color.h"
#include "engine/core/signal.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/scene/node_2d.h"
#include "game/scene/debris_types.h"
#include "game/scene/net_index_set.h"

namespace engine {
class Canvas;
class Sprite2D;
} // namespace engine

class RiverDebris : public engine::Node2D {
public:
    static constexpr double DEFAULT_EXIT_DISTANCE = 1050.0;
    static constexpr double SWAY_AMPLITUDE = 7.0;
    static constexpr double PHASE_RATE = 2.2;
    static constexpr double WOBBLE_AMPLITUDE = 0.18;

    RiverDebris() : Node2D("RiverDebris") {}

    // Called once, before the piece enters the scene. A zero direction drifts right, as an unset one does.
    void configure(const DebrisTypeRecord& debris_type, engine::Vector2 start_position, double speed, double phase,
                   engine::Vector2 direction = {1.0, 0.0}, double exit_distance = DEFAULT_EXIT_DISTANCE);
    // Taken by a barrier net or the hand net: gone at the end of the frame, with no signal, and it drifts no more.
    void caught_by_net();

    bool is_drift_treasure() const { return debris_id == DebrisTypeRecord::DRIFT_TREASURE_ID; }
    // Caught, escaped or otherwise freed: nets and the hand net leave it alone.
    bool is_leaving() const { return _leaving || is_queued_for_deletion(); }

    // The point on the straight drift line, without the sway.
    engine::Vector2 get_base_position() const { return _base_position; }
    engine::Vector2 get_spawn_position() const { return _spawn_position; }
    double get_exit_distance() const { return _exit_distance; }
    double get_phase() const { return _phase; }
    double get_visual_scale() const { return _visual_scale; }
    engine::Color get_color() const { return _color; }
    const std::string& get_texture_path() const { return _texture_path; }
    // Null before the piece enters the scene.
    engine::Sprite2D* get_sprite() const { return _sprite; }
    // Null when the picture is missing; the drawn shape shows instead.
    const engine::TextureRef& get_texture() const { return _texture; }
    // The lower-bank side of the course: (-d.y, d.x).
    engine::Vector2 drift_normal() const { return {-drift_direction.y, drift_direction.x}; }

    std::string debris_id = "leaf";
    std::string debris_name = "落叶";
    double blockage_amount = 8.0;
    int treasure_tier = 0;
    double drift_speed = 72.0;
    engine::Vector2 drift_direction{1.0, 0.0};
    // Barrier nets already met; each net acts on a piece once.
    NetIndexSet checked_net_ids;

    // debris_name; the scene binds the piece's id in its handler.
    engine::Signal<std::string> escaped;

protected:
    void enter_tree() override;
    void process(double delta) override;
    void draw(engine::Canvas& canvas) override;

private:
    void _apply_drift_pose();
    void _draw_treasure_glow(engine::Canvas& canvas) const;
    void _draw_fallback_shape(engine::Canvas& canvas) const;

    engine::Vector2 _base_position;
    engine::Vector2 _spawn_position;
    double _exit_distance = DEFAULT_EXIT_DISTANCE;
    double _phase = 0.0;
    engine::Color _color = engine::Color::from_rgba8(0xc7, 0x89, 0x45);
    std::string _texture_path;
    double _visual_scale = 1.0;
    engine::TextureRef _texture;
    engine::Sprite2D* _sprite = nullptr;
    bool _leaving = false;
};
