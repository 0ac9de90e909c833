#pragma once

// The watershed's boss: a node with an animated sprite and a floating health bar that swims in from
// upstream, roams an arena in mid-river on its own seeded generator and, at the rhythm of its ability clock,
// uses its ability (devour, dash, guard, stealth or plunder). It takes damage only from the hand net, heals
// by eating fish and plays its death before it reports `defeated`. It runs on its own per-frame update, so
// it keeps fighting while the scene's play is paused.
//
// The boss asks for its ability with `attack_requested`; the scene's handler, which knows whether this is
// still the current boss, answers with use_ability(), which does the boss's part: it eats fish, heals,
// dashes, steals coins and drops the ability's effect beside itself in its container.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/random_number_generator.h"
#include "engine/core/signal.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/scene/node_2d.h"
#include "game/model/boss_definition.h"

namespace engine {
class Canvas;
class Sprite2D;
} // namespace engine

class BossSkillFx;
class RiverGameModel;

// What an ability reaches of the river. Positions are those of the boss's container, which shares its
// space with the fish container.
struct BossAbilityContext {
    // The coins the thefts take.
    RiverGameModel& model;
    // The fish the abilities eat; none eaten when null.
    engine::Node* fish_container = nullptr;
    // The scene's generator: the dash's destination is a roll of the river, not of the boss.
    engine::RandomNumberGenerator& rng;
    // The river's point at a progress along it and a lateral offset from its middle.
    std::function<engine::Vector2(double progress, double lateral)> river_point;
};

// What one use of an ability did.
struct BossAbilityOutcome {
    double radius = 0.0;
    int eaten = 0;
    double healed = 0.0;
    std::int64_t stolen = 0;
    // The clamped destination, for a dash.
    std::optional<engine::Vector2> dash_target;
    // Null when the boss had no container to put it in.
    BossSkillFx* effect = nullptr;
};

class RiverBoss : public engine::Node2D {
public:
    enum class State { Enter, Idle, Move, Attack, Death };

    static constexpr double FRAME_SIZE = 48.0;
    static constexpr double IDLE_FPS = 5.0;
    static constexpr double MOVE_FPS = 8.0;
    static constexpr double ATTACK_FPS = 10.0;
    static constexpr double HURT_FPS = 10.0;
    static constexpr double DEATH_FPS = 8.0;
    static constexpr double ENTER_FPS = 6.0;

    static constexpr double IDLE_DURATION = 0.8;
    static constexpr double ATTACK_FIRE_TIME = 0.28;
    static constexpr double ATTACK_DURATION = 0.78;
    // The death animation shows at least this long before the defeat counts.
    static constexpr double DEATH_MIN_DURATION = 0.82;
    static constexpr double HEALTH_BAR_DEATH_HIDE = 0.72;
    static constexpr double ARRIVAL_DISTANCE = 5.0;
    static constexpr double ENTRY_ARRIVAL_DISTANCE = 0.01;
    static constexpr double DASH_SPEED_FACTOR = 6.0;
    static constexpr double GUARD_DAMAGE_FACTOR = 0.35;
    static constexpr double HIT_FLASH_DURATION = 0.1;
    static constexpr float STEALTH_OPACITY = 0.34f;
    static constexpr double BASE_HIT_RADIUS = 94.0;
    static constexpr double DEFAULT_VISUAL_SCALE = 6.0;
    static constexpr double HEALTH_BAR_WIDTH = 240.0;
    static constexpr double HEALTH_BAR_HEIGHT = 12.0;

    RiverBoss() : Node2D("RiverBoss") {}

    void configure(const BossDefinition& definition, engine::Vector2 center, engine::Vector2 direction,
                   engine::Vector2 normal);
    // Puts the boss upstream; it swims to a point a little upstream of the arena's centre, untouchable.
    void begin_entry(engine::Vector2 upstream_position);
    // A move at dash speed to the destination clamped into the arena.
    void start_dash(engine::Vector2 destination);
    // The damage dealt, 0 while entering, dying or untargetable; a hit never interrupts a move or an attack.
    double take_hand_net_damage(double base_damage);
    // The health gained, up to the maximum; 0 while dying.
    double heal(double amount);
    // The boss's part of its ability; the scene calls it from its `attack_requested` handler.
    BossAbilityOutcome use_ability(const BossAbilityContext& context);

    // The reach within which an ability eats fish.
    static double ability_radius(std::string_view ability);
    // How many fish within reach an ability eats at most.
    static int ability_eat_limit(std::string_view ability);
    // The coins a theft takes from a purse: a share of it with a floor, never more than it holds.
    static std::int64_t theft_amount(std::string_view ability, std::int64_t coins);
    // Health a devour gives back per fish eaten.
    double devour_heal_per_fish() const;
    engine::Vector2 clamp_to_arena(engine::Vector2 point) const;

    State get_state() const { return state; }
    static std::string_view state_name(State state);
    double get_state_elapsed() const { return state_elapsed; }
    bool is_attack_emitted() const { return attack_emitted; }
    bool is_dying() const { return dying; }
    bool is_defeat_emitted() const { return defeat_emitted; }
    double get_hit_flash() const { return hit_flash; }
    // Null before the boss enters the scene.
    engine::Sprite2D* get_sprite() const { return _sprite; }
    // The node that paints the health bar over the sprite; null before the boss enters the scene.
    engine::Node2D* get_health_bar() const { return _health_bar; }
    // Frames of the sheet showing now; 1 without a sheet.
    int get_frame_count() const { return _frame_count; }
    int get_frame() const { return _frame; }

    std::string boss_id;
    std::string boss_name = "河中巨兽";
    std::string ability_id = "devour";
    double maximum_health = 100.0;
    double health = 100.0;
    double attack_interval = 7.0;
    double attack_elapsed = 0.0;
    double move_speed = 38.0;
    double visual_scale = DEFAULT_VISUAL_SCALE;
    double hit_radius = BASE_HIT_RADIUS;
    bool entering = false;
    double entry_speed = 190.0;
    engine::Vector2 entry_target;
    bool dashing = false;
    double health_bar_y = -100.0;
    bool artwork_faces_left = false;
    engine::Vector2 arena_center;
    engine::Vector2 arena_direction{1.0, 0.0};
    engine::Vector2 arena_normal{0.0, 1.0};
    double arena_half_length = 360.0;
    double arena_half_width = 125.0;
    engine::Vector2 target_position;
    BossTextures animation_textures;
    bool defense_active = false;
    bool untargetable = false;

    engine::Signal<RiverBoss*, std::string> attack_requested;
    engine::Signal<double, double> health_changed;
    engine::Signal<RiverBoss*> defeated;
    engine::Signal<RiverBoss*> entered_arena;

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    struct Sheets {
        engine::TextureRef idle;
        engine::TextureRef walk;
        engine::TextureRef attack;
        engine::TextureRef hurt;
        engine::TextureRef death;
    };

    void _load_sheets();
    void _seed_generator();
    void _enter_state(State next);
    void _process_entry(double delta);
    void _process_move(double delta);
    void _process_attack();
    void _start_attack();
    void _advance_animation(double delta);
    void _apply_sprite_look();
    void _face(engine::Vector2 heading);
    void _draw_health_bar(engine::Canvas& canvas) const;
    void _emit_health_changed();
    double _fps() const;
    const engine::TextureRef& _sheet_for(State for_state) const;

    State state = State::Idle;
    double state_elapsed = 0.0;
    double frame_elapsed = 0.0;
    bool attack_emitted = false;
    bool dying = false;
    bool defeat_emitted = false;
    double hit_flash = 0.0;
    engine::RandomNumberGenerator _rng;
    Sheets _sheets;
    bool _sheets_loaded = false;
    int _frame = 0;
    int _frame_count = 1;
    float _opacity = 1.0f;
    engine::Sprite2D* _sprite = nullptr;
    engine::Node2D* _health_bar = nullptr;
};
