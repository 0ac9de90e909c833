#pragma once

// One live fish in the river: a node with a single sprite child that swims down its course with a body sway,
// reacts to nets, splashes, feeding zones, currents and baskets, and plays a short capture animation when a
// catching tool takes it. It derives its coin value, weight and catch difficulty from its type and specimen
// size, reports to the scene through three signals and frees itself once captured or gone downstream.
// Contacts are distance checks made by its callers; the fish itself takes part in no picking.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/signal.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/scene/node_2d.h"
#include "game/model/fish_type_record.h"
#include "game/scene/net_index_set.h"

namespace engine {
class Canvas;
class Sprite2D;
} // namespace engine

// A fish type as a live fish needs it: the catalogue row plus what only the river adds (a geothermal
// release sells for more; a body colour for fish drawn without a picture). A catalogue row converts to it.
struct RiverFishType {
    RiverFishType() = default;
    RiverFishType(FishTypeRecord row) : record(std::move(row)) {}

    FishTypeRecord record{"whitebait", "白条鱼", 1, 5, 1.0, 1.0, ""};
    std::string color = "#f2f0cf";
    double sale_multiplier = 1.0;
};

class RiverFish : public engine::Node2D {
public:
    static constexpr double SPRITE_BASE_SCALE = 1.35;
    static constexpr double MAX_VISUAL_TURN = 0.096;
    static constexpr double ESCAPE_REACTION_BASE_DURATION = 0.34;
    static constexpr double CAPTURE_REACTION_BASE_DURATION = 0.3;
    static constexpr double HATCHERY_RELEASE_DURATION = 0.9;
    static constexpr double DEFAULT_EXIT_DISTANCE = 1050.0;
    // Closer than this to its basket, a homing fish reports its arrival.
    static constexpr double BASKET_ARRIVAL_DISTANCE = 15.0;

    // The names of the catching tools; they travel with `caught` and choose the bookkeeping of the catch.
    static constexpr std::string_view SOURCE_HAND_NET = "手抄网";
    static constexpr std::string_view SOURCE_RIVER_NET = "拦河网";
    static constexpr std::string_view SOURCE_SHORE_ROD = "岸边钓鱼竿";
    static constexpr std::string_view SOURCE_WATERWHEEL = "水轮提鱼机";

    RiverFish() : Node2D("RiverFish") {}

    // Called once, before the fish enters the scene.
    void configure(engine::Vector2 position, double speed, const RiverFishType& fish_type, bool is_rare, double phase,
                   engine::Vector2 swim_direction = {1.0, 0.0}, double exit_distance = DEFAULT_EXIT_DISTANCE,
                   double specimen_scale = 1.0, bool is_fish_king = false);

    // Reports the catch at once (inside this call) and starts the capture animation; a second call does
    // nothing. Without a finite target the source's own default target is used.
    void capture(std::string_view source, std::optional<engine::Vector2> target_position = std::nullopt);
    // The struggle after a failed catch; restarts a running reaction.
    void play_escape_reaction(std::string_view source, engine::Vector2 threat_position);
    // The short flinch at a splash; a running reaction is left alone.
    void startle(engine::Vector2 threat_position);
    // Binds the fish to a forest basket for good; false, changing nothing, when captured or already bound.
    bool attract_to_basket(int index, engine::Vector2 target);
    // Moves the fish and its course at once; ignored while captured or basket-bound.
    void apply_current_drift(engine::Vector2 offset);
    void set_environment_vitality(double value);
    double get_environment_vitality() const { return _vitality; }
    // The slow emergence of a fish released from a hatchery box or a spring.
    void play_hatchery_release();
    // Takes the fish off the river without a catch: no `caught`, no animation (a basket or warehouse stores
    // it, the boss eats it). The fish is hidden and goes at the end of the frame.
    void remove_silently();

    bool is_captured() const { return _captured; }
    bool is_reacting() const { return !_captured && _reaction_time > 0.0; }
    bool is_hatchery_releasing() const { return _release_time > 0.0; }
    double capture_reaction_duration() const { return _captured ? _reaction_duration : 0.0; }
    double escape_reaction_duration() const { return is_reacting() ? _reaction_duration : 0.0; }
    double capture_difficulty_multiplier() const;

    // The point on the straight course, without the body sway.
    engine::Vector2 get_base_position() const { return _base_position; }
    engine::Vector2 get_spawn_position() const { return _spawn_position; }
    double get_exit_distance() const { return _exit_distance; }
    // Type size times specimen size; also the node's uniform scale.
    double get_size_scale() const { return _size_scale; }
    engine::Color get_body_color() const { return _body_color; }
    const std::string& get_texture_path() const { return _texture_path; }
    // Null before the fish enters the scene.
    engine::Sprite2D* get_sprite() const { return _sprite; }
    // The fish's picture; null when its asset is missing (the fish then shows its painted body).
    const engine::TextureRef& get_texture() const { return _texture; }
    // The lower-bank side of the course: (-d.y, d.x).
    engine::Vector2 swim_normal() const { return {-swim_direction.y, swim_direction.x}; }

    std::string fish_id = "whitebait";
    std::string fish_name = "白条鱼";
    int fish_tier = 1;
    double swim_speed = 90.0;
    std::int64_t coin_value = 5;
    bool is_rare = false;
    bool is_fish_king = false;
    double specimen_scale = 1.0;
    double specimen_weight = 0.0;
    engine::Vector2 swim_direction{1.0, 0.0};
    // Nets that have already judged this fish or that it has passed.
    NetIndexSet checked_net_ids;
    // While above 0 the fish circles feeding_orbit_center; feeding refreshes it every frame it holds the fish.
    double feeding_orbit_time = 0.0;
    engine::Vector2 feeding_orbit_center;
    // The forest basket the fish homes to, -1 for none; the basket releases it by writing -1 back.
    int basket_target_id = -1;
    engine::Vector2 basket_target;

    // value, is_rare, catch position, source, fish name, specimen weight, is_fish_king
    engine::Signal<std::int64_t, bool, engine::Vector2, std::string, std::string, double, bool> caught;
    engine::Signal<> escaped;
    engine::Signal<RiverFish*, int> basket_arrived;

protected:
    void enter_tree() override;
    void process(double delta) override;
    void draw(engine::Canvas& canvas) override;

private:
    void _process_capture(double delta);
    void _process_basket_homing(double delta);
    void _process_feeding_orbit(double delta);
    void _process_swimming(double delta);
    void _apply_visual_animation();
    void _apply_release_overlay();
    void _apply_reaction_kick();
    // A world-space offset in px as the sprite's position in the fish's own (turned and scaled) frame.
    engine::Vector2 _to_sprite_space(engine::Vector2 world_offset) const;
    void _ease_heading(double target_angle, double weight);
    void _start_reaction(double duration, engine::Vector2 threat_position, engine::Vector2 direction_at_threat);

    engine::Vector2 _base_position;
    engine::Vector2 _spawn_position;
    double _exit_distance = DEFAULT_EXIT_DISTANCE;
    double _phase = 0.0;
    bool _captured = false;
    bool _escaped = false;
    engine::Color _body_color = engine::Color::from_rgba8(0xf2, 0xf0, 0xcf);
    double _size_scale = 1.0;
    std::string _texture_path;
    engine::TextureRef _texture;
    engine::Sprite2D* _sprite = nullptr;
    double _anim_rate = 2.7;
    double _turn_amp = 0.088;
    double _stretch_amp = 0.032;
    double _bob_amp = 1.6;
    double _vitality = 1.0;
    double _reaction_time = 0.0;
    double _reaction_duration = 0.0;
    engine::Vector2 _capture_origin;
    engine::Vector2 _capture_target;
    engine::Vector2 _capture_normal{0.0, 1.0};
    engine::Vector2 _reaction_direction{0.0, 1.0};
    double _release_time = 0.0;
};
