/*
 * Runs a boss as a state machine that swims in, idles, roams or dashes within a rectangular arena
 * laid along the river, attacks when a clock runs out, and dies. configure() sets the figures,
 * enter_tree() builds the sprite and the health bar, and process() then drives the states, which
 * change through _enter_state(). An attack only emits attack_requested from here; its effect on
 * fish, coins and the boss itself comes from use_ability(). The flags entering, dying,
 * untargetable and defense_active cut across the states and decide whether a hit counts and how
 * much of it.
 */
#include "game/scene/river_boss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <fmt/printf.h>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"
#include "game/art/boss_skill_fx.h"
#include "game/model/river_game_model.h"
#include "game/scene/river_fish.h"

using engine::Color;
using engine::Vector2;

namespace {

// Red and green above 1 lift the sprite beyond its own colours, which gives a warm flash. The
// alpha here is never used as it stands: _apply_sprite_look() replaces it with _opacity.
constexpr Color HIT_TINT{1.7f, 1.4f, 1.0f, 1.0f};
constexpr Color BAR_FRAME_COLOR = Color::from_rgba8(0x2b, 0x1d, 0x1c);
constexpr Color BAR_TRACK_COLOR = Color::from_rgba8(0x4d, 0x29, 0x28);
// The fill blends from this colour to the full one by the share of health left, so the bar changes
// hue as well as length.
constexpr Color BAR_EMPTY_COLOR = Color::from_rgba8(0xd9, 0x4c, 0x45);
constexpr Color BAR_FULL_COLOR = Color::from_rgba8(0xf0, 0xb8, 0x4a);
constexpr double BAR_FRAME_MARGIN = 3.0;
constexpr double BAR_TEXT_GAP = 8.0;
constexpr int BAR_FONT_SIZE = 20;
// The bar floats this far above the highest visible row of the idle sheet, drawn at scale.
constexpr double BAR_CLEARANCE = 28.0;
// The swim-in ends this share of the arena's half length upstream of its centre.
constexpr double ENTRY_TARGET_SHARE = 0.35;

constexpr double DEVOUR_RADIUS = 340.0;
// Guard and stealth get this radius too, though they eat nothing; for them it only goes into the
// outcome and the effect.
constexpr double OTHER_ABILITY_RADIUS = 270.0;
constexpr double DEVOUR_HEAL_SHARE = 0.004;
// The cap takes over from 3000 maximum health, where 0.004 of it is 12; a boss with 1000 heals 4
// per fish.
constexpr double DEVOUR_HEAL_CAP = 12.0;

// The share of the player's coins a thief takes, raised to the floor when the share is smaller. An
// ability without a row steals nothing.
struct TheftRule {
    std::string_view ability;
    double share;
    std::int64_t floor;
};
constexpr std::array<TheftRule, 2> THEFT_RULES{{{"stealth", 0.025, 25}, {"plunder", 0.07, 80}}};

struct EatLimit {
    std::string_view ability;
    int limit;
};
// An ability without a row, such as guard or stealth, eats no fish, and use_ability() then skips
// the search.
constexpr std::array<EatLimit, 3> EAT_LIMITS{{{"devour", 24}, {"plunder", 12}, {"dash", 6}}};

// FNV-1a: the same id gives the same roaming route every time the boss swims in.
std::uint64_t seed_from_id(std::string_view id) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Taking the bytes as unsigned char keeps the hash of a non-ASCII id the same whether plain
    // char is signed or not. The unsigned multiplication wraps, which the hash relies on.
    for (unsigned char c : id) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A zero vector has no direction to normalize, so the fallback stands in for it.
Vector2 unit_or(Vector2 v, Vector2 fallback) { return v.length_squared() > 0.0 ? v.normalized() : fallback; }

} // namespace

// ---- Configuration ----

void RiverBoss::configure(const BossDefinition& definition, Vector2 center, Vector2 direction, Vector2 normal) {
    // From here to the scale, an empty text or a figure that is not above zero falls back to a
    // working default. A zero attack interval, for instance, would otherwise restart the attack as
    // soon as the last one ended.
    boss_id = definition.id.empty() ? "boss" : std::string(definition.id);
    boss_name = definition.name.empty() ? "河中巨兽" : std::string(definition.name);
    ability_id = definition.ability.empty() ? "devour" : std::string(definition.ability);
    maximum_health = definition.health > 0.0 ? definition.health : 100.0;
    health = maximum_health;
    attack_interval = definition.attack_interval > 0.0 ? definition.attack_interval : 7.0;
    move_speed = definition.move_speed > 0.0 ? definition.move_speed : 38.0;
    visual_scale = definition.visual_scale > 0.0 ? definition.visual_scale : DEFAULT_VISUAL_SCALE;
    artwork_faces_left = definition.faces_left;
    animation_textures = definition.textures;
    // The hit area grows with the picture: at twice the default scale the radius doubles too.
    hit_radius = BASE_HIT_RADIUS * visual_scale / DEFAULT_VISUAL_SCALE;
    // Holds until _load_sheets() measures the idle sheet, and stays if there is none.
    health_bar_y = -100.0;

    dying = false;
    defeat_emitted = false;
    entering = false;
    untargetable = false;
    defense_active = false;
    dashing = false;
    attack_elapsed = 0.0;
    attack_emitted = false;
    hit_flash = 0.0;

    arena_center = center;
    // Both axes must be unit length, because clamp_to_arena() reads distances straight from dot
    // products with them.
    arena_direction = unit_or(direction, {1.0, 0.0});
    arena_normal = unit_or(normal, {0.0, 1.0});
    set_position(center);
    target_position = center;

    // The new definition may name other sheets, so the next _load_sheets() has to run again.
    // Outside the tree there is no texture cache to ask, and enter_tree() does this work later.
    _sheets_loaded = false;
    if (is_inside_tree()) {
        _load_sheets();
        if (_sprite) _sprite->set_scale({visual_scale, visual_scale});
        _seed_generator();
        _enter_state(State::Idle);
    }
    _emit_health_changed();
}

void RiverBoss::enter_tree() {
    // The children are built once; entering the tree again reuses them.
    if (!_sprite) {
        auto sprite = std::make_unique<engine::Sprite2D>("Sprite");
        sprite->set_texture_filter(engine::TextureFilter::Nearest);
        _sprite = add_child(std::move(sprite));
        // A child after the sprite, so the bar is drawn over the boss.
        _health_bar = make_child<engine::Node2D>("HealthBar");
        _health_bar->set_draw_delegate([this](engine::Canvas& canvas) { _draw_health_bar(canvas); });
    }
    _sprite->set_scale({visual_scale, visual_scale});
    _load_sheets();
    _seed_generator();
    // begin_entry() may come before the boss joins the tree. Its state change then found no sprite
    // to dress, so the state is entered again here.
    _enter_state(entering ? State::Enter : State::Idle);
}

void RiverBoss::_load_sheets() {
    if (_sheets_loaded) return;
    // Raised before the loading, so a sheet that is missing is not asked for again until
    // configure() lowers the flag.
    _sheets_loaded = true;
    engine::TextureCache& cache = get_tree()->get_texture_cache();
    auto load = [&cache](std::string_view path) { return path.empty() ? nullptr : cache.get(path); };
    _sheets = {load(animation_textures.idle), load(animation_textures.walk), load(animation_textures.attack),
               load(animation_textures.hurt), load(animation_textures.death)};
    if (_sheets.idle) {
        // The bar keeps clear of the figure's highest visible row, whatever the sheet's empty margin.
        const double top_row = _sheets.idle->used_rect().position.y;
        // The row is counted from the top of the frame, while y is counted from its middle and
        // grows downwards. With a 128-pixel frame, a top row of 20 and scale 2, the bar would sit
        // at (20 - 64) * 2 - 28 = -116.
        health_bar_y = (top_row - FRAME_SIZE / 2.0) * visual_scale - BAR_CLEARANCE;
    }
    if (_health_bar) _health_bar->queue_redraw();
}

void RiverBoss::_seed_generator() { _rng.seed(seed_from_id(boss_id)); }

// ---- Commands from the scene ----

void RiverBoss::begin_entry(Vector2 upstream_position) {
    set_position(upstream_position);
    // Needs the arena's half length to be set already. With 400 the swim-in ends 140 upstream of
    // the centre.
    entry_target = arena_center - arena_direction * (arena_half_length * ENTRY_TARGET_SHARE);
    entering = true;
    untargetable = true;
    attack_elapsed = 0.0;
    _enter_state(State::Enter);
}

// Splits the offset into its parts along and across the river, clamps each and puts them together
// again. With half sizes 300 and 80, a point 350 along and -20 across comes back as 300 and -20. A
// negative half size counts as 0, which pins that part to the centre.
Vector2 RiverBoss::clamp_to_arena(Vector2 point) const {
    const Vector2 offset = point - arena_center;
    const double half_length = std::max(0.0, arena_half_length);
    const double half_width = std::max(0.0, arena_half_width);
    return arena_center + arena_direction * engine::clamp(offset.dot(arena_direction), -half_length, half_length) +
           arena_normal * engine::clamp(offset.dot(arena_normal), -half_width, half_width);
}

void RiverBoss::start_dash(Vector2 destination) {
    // Neither a swim-in nor a death can be turned into a dash.
    if (entering || dying) return;
    // The dash may end somewhere other than the requested point, so callers should read
    // target_position afterwards.
    target_position = clamp_to_arena(destination);
    dashing = true;
    _enter_state(State::Move);
}

// Returns the damage after the guard's reduction but not cut to the health that was left: a hit of
// 20 on a boss with 5 returns 20. A boss that cannot be hit returns 0 and emits nothing. The
// negated comparison also turns away NaN.
double RiverBoss::take_hand_net_damage(double base_damage) {
    if (entering || dying || untargetable || !(base_damage > 0.0)) return 0.0;
    const double damage = defense_active ? base_damage * GUARD_DAMAGE_FACTOR : base_damage;
    health = std::max(0.0, health - damage);
    _emit_health_changed();
    if (health <= 0.0) {
        dying = true;
        defense_active = false;
        untargetable = false;
        _enter_state(State::Death);
    } else {
        // Only a tint: the hit leaves a move or an attack running.
        hit_flash = HIT_FLASH_DURATION;
        _apply_sprite_look();
    }
    return damage;
}

// Returns what was really gained: healing 12 at 95 of 100 gives 5.
double RiverBoss::heal(double amount) {
    if (dying || !(amount > 0.0)) return 0.0;
    const double before = health;
    health = std::min(maximum_health, health + amount);
    _emit_health_changed();
    return health - before;
}

void RiverBoss::_emit_health_changed() {
    if (_health_bar) _health_bar->queue_redraw();
    health_changed.emit(health, maximum_health);
}

// ---- Abilities ----

double RiverBoss::ability_radius(std::string_view ability) {
    return ability == "devour" ? DEVOUR_RADIUS : OTHER_ABILITY_RADIUS;
}

int RiverBoss::ability_eat_limit(std::string_view ability) {
    for (const EatLimit& row : EAT_LIMITS) {
        if (row.ability == ability) return row.limit;
    }
    return 0;
}

std::int64_t RiverBoss::theft_amount(std::string_view ability, std::int64_t coins) {
    if (coins <= 0) return 0;
    for (const TheftRule& rule : THEFT_RULES) {
        if (rule.ability != ability) continue;
        // For plunder, 2000 coins lose 140; 1000 would lose 70, so the floor makes it 80; 50 coins
        // lose all 50, since the last min never takes more than there is.
        const std::int64_t share = engine::round_half_away(double(coins) * rule.share);
        return std::min(coins, std::max(rule.floor, share));
    }
    return 0;
}

double RiverBoss::devour_heal_per_fish() const { return std::min(DEVOUR_HEAL_CAP, DEVOUR_HEAL_SHARE * maximum_health); }

BossAbilityOutcome RiverBoss::use_ability(const BossAbilityContext& context) {
    BossAbilityOutcome outcome;
    outcome.radius = ability_radius(ability_id);

    // The oldest fish within reach go first; they are neither caught nor escaped for the model.
    const int limit = ability_eat_limit(ability_id);
    if (context.fish_container && limit > 0) {
        // Global positions keep the distance right even if the fish and the boss hang under
        // different parents.
        const Vector2 mouth = get_global_position();
        for (engine::Node* child : context.fish_container->get_children()) {
            auto* fish = child->as<RiverFish>();
            if (!fish || fish->is_captured() || fish->is_queued_for_deletion()) continue;
            if (fish->get_global_position().distance_to(mouth) > outcome.radius) continue;
            fish->remove_silently();
            if (++outcome.eaten >= limit) break;
        }
    }

    // The effect becomes a sibling of the boss, so the boss's local position is valid for it
    // unchanged.
    if (engine::Node* container = get_parent()) {
        auto effect = std::make_unique<BossSkillFx>();
        effect->ability = ability_id;
        effect->radius = outcome.radius;
        effect->set_position(get_position());
        // Added after the boss, so it is drawn over it; it stays where the boss stood.
        outcome.effect = container->add_child(std::move(effect));
    }

    if (ability_id == "devour") {
        // Ten fish at 1000 maximum health offer 40, but the outcome records only what heal() could
        // add.
        outcome.healed = heal(outcome.eaten * devour_heal_per_fish());
    } else if (ability_id == "dash") {
        // These draws use the caller's generator, not _rng, so a dash leaves the sequence of
        // roaming points untouched.
        const double progress = context.rng.randf_range(0.24, 0.82);
        const double lateral = context.rng.randf_range(-arena_half_width, arena_half_width);
        start_dash(context.river_point ? context.river_point(progress, lateral) : arena_center);
        outcome.dash_target = target_position;
        // The effect wants its destination relative to itself, and measured to the clamped target
        // rather than the drawn point.
        if (outcome.effect) outcome.effect->destination = target_position - outcome.effect->get_position();
    } else if (ability_id == "stealth" || ability_id == "plunder") {
        // The boss steals even while play is paused; the next save keeps the loss.
        outcome.stolen = theft_amount(ability_id, context.model.coins);
        context.model.coins -= outcome.stolen;
        context.model.changed.emit();
    }
    // The guard needs nothing here: it went up when the attack began and falls when the attack ends.
    return outcome;
}

// ---- Per frame ----

void RiverBoss::process(double delta) {
    if (defeat_emitted) return;
    hit_flash = std::max(0.0, hit_flash - delta);
    _apply_sprite_look();

    if (entering) {
        _process_entry(delta);
        // The attack clock stands still during the swim-in, so the first attack comes a full
        // interval after arrival.
        return;
    }
    state_elapsed += delta;
    if (dying) {
        if (_health_bar && state_elapsed > HEALTH_BAR_DEATH_HIDE) _health_bar->hide();
        _advance_animation(delta);
        return;
    }

    // This also runs during an attack, and _start_attack() resets it, so the interval is measured
    // from start to start.
    attack_elapsed += delta;
    switch (state) {
    case State::Idle:
        if (state_elapsed >= IDLE_DURATION) {
            const double u = _rng.randf_range(-arena_half_length, arena_half_length);
            const double v = _rng.randf_range(-arena_half_width, arena_half_width);
            target_position = arena_center + arena_direction * u + arena_normal * v;
            _enter_state(State::Move);
        }
        break;
    case State::Move:
        _process_move(delta);
        break;
    case State::Attack:
        _process_attack();
        break;
    case State::Enter:
    case State::Death:
        break;
    }
    // The clock can cut an idle or a move short, never an attack.
    if (!dying && attack_elapsed >= attack_interval && state != State::Attack) _start_attack();
    _advance_animation(delta);
}

void RiverBoss::_process_entry(double delta) {
    state_elapsed += delta;
    const Vector2 to_target = entry_target - get_position();
    const double distance = to_target.length();
    const double step = entry_speed * delta;
    // Landing exactly on the target prevents an overshoot on a long frame, and also keeps a
    // distance of 0 out of the division below.
    if (step >= distance) {
        set_position(entry_target);
    } else {
        set_position(get_position() + to_target * (step / distance));
    }
    // Swimming in, the boss always faces downstream.
    if (_sprite) _sprite->set_flip_h(artwork_faces_left);
    _advance_animation(delta);
    if (get_position().distance_to(entry_target) <= ENTRY_ARRIVAL_DISTANCE) {
        // The flags fall before the signal, so a handler of entered_arena already finds a boss
        // that can be hit.
        entering = false;
        untargetable = false;
        _enter_state(State::Idle);
        entered_arena.emit(this);
    }
}

void RiverBoss::_process_move(double delta) {
    const Vector2 to_target = target_position - get_position();
    const double distance = to_target.length();
    if (distance <= ARRIVAL_DISTANCE) {
        dashing = false;
        _enter_state(State::Idle);
        return;
    }
    const double speed = move_speed * (dashing ? DASH_SPEED_FACTOR : 1.0);
    // The step is capped at the distance left: with 10 to go and 19 possible this frame, the boss
    // moves 10.
    set_position(get_position() + to_target * (std::min(distance, speed * delta) / distance));
    _face(to_target);
}

void RiverBoss::_process_attack() {
    if (!attack_emitted && state_elapsed >= ATTACK_FIRE_TIME) {
        // Set before the signal, so each attack asks for its ability once however long it lasts.
        attack_emitted = true;
        attack_requested.emit(this, ability_id);
        // A dash has turned the attack into a move.
        if (state != State::Attack) return;
    }
    if (state_elapsed >= ATTACK_DURATION) {
        // Guard and stealth end here. untargetable must fall before _enter_state(), which reads it
        // to choose the opacity.
        defense_active = false;
        untargetable = false;
        _enter_state(State::Idle);
    }
}

void RiverBoss::_start_attack() {
    attack_elapsed = 0.0;
    attack_emitted = false;
    // Both protections cover the whole attack, including the wind-up before the ability fires, and
    // must be set before _enter_state() so that stealth shows at once.
    if (ability_id == "guard") defense_active = true;
    if (ability_id == "stealth") untargetable = true;
    _enter_state(State::Attack);
}

void RiverBoss::_face(Vector2 heading) {
    if (!_sprite) return;
    // Artwork facing left is mirrored when heading downstream, artwork facing right when heading
    // upstream. A heading straight across the river counts as downstream.
    const bool upstream = heading.dot(arena_direction) < 0.0;
    _sprite->set_flip_h(upstream != artwork_faces_left);
}

// ---- States and animation ----

std::string_view RiverBoss::state_name(State for_state) {
    switch (for_state) {
    case State::Enter:
        return "enter";
    case State::Idle:
        return "idle";
    case State::Move:
        return "move";
    case State::Attack:
        return "attack";
    case State::Death:
        return "death";
    }
    return "idle";
}

const engine::TextureRef& RiverBoss::_sheet_for(State for_state) const {
    switch (for_state) {
    case State::Enter:
    case State::Move:
        return _sheets.walk;
    case State::Attack:
        return _sheets.attack;
    case State::Death:
        return _sheets.death;
    case State::Idle:
        break;
    }
    return _sheets.idle;
}

double RiverBoss::_fps() const {
    switch (state) {
    case State::Idle:
        return IDLE_FPS;
    case State::Move:
        return MOVE_FPS;
    case State::Attack:
        return ATTACK_FPS;
    case State::Death:
        return DEATH_FPS;
    case State::Enter:
        break;
    }
    return ENTER_FPS;
}

// Restarts both clocks and the animation even when the state is unchanged. Without a sprite the
// state still changes; only the picture is skipped.
void RiverBoss::_enter_state(State next) {
    state = next;
    state_elapsed = 0.0;
    frame_elapsed = 0.0;
    _frame = 0;
    if (next == State::Idle) dashing = false;
    // Stealth shows the boss faint; the swim-in, untouchable too, shows it whole.
    _opacity = untargetable && next != State::Enter ? STEALTH_OPACITY : 1.0f;
    if (!_sprite) return;
    // When a state has no sheet, the previous texture and its frame count stay in use.
    if (const engine::TextureRef& sheet = _sheet_for(next)) {
        _sprite->set_texture(sheet);
        // Frames lie side by side, so the width gives their number. At least 1 is kept because
        // _advance_animation() takes a remainder by it.
        _frame_count = std::max(1, int(sheet->get_width() / FRAME_SIZE));
        _sprite->set_hframes(_frame_count);
    }
    _sprite->set_frame(0);
    _apply_sprite_look();
}

void RiverBoss::_advance_animation(double delta) {
    frame_elapsed += delta;
    if (frame_elapsed < 1.0 / _fps()) return;
    // The surplus time is dropped, so a slow frame advances the animation by one picture at most
    // and never skips any.
    frame_elapsed = 0.0;
    if (state != State::Death) {
        _frame = (_frame + 1) % _frame_count;
    } else if (_frame < _frame_count - 1) {
        ++_frame;
    }
    if (_sprite) _sprite->set_frame(_frame);
    // Both the last picture and the minimum time are required. The test is reached only on an
    // animation tick, so defeat can come up to one picture's time after the minimum has passed.
    if (state == State::Death && _frame == _frame_count - 1 && state_elapsed >= DEATH_MIN_DURATION && !defeat_emitted) {
        // From here on process() returns at once, so the defeat is reported a single time.
        defeat_emitted = true;
        queue_free();
        // Last: the handler pays the reward and may clear the river.
        defeated.emit(this);
    }
}

void RiverBoss::_apply_sprite_look() {
    if (!_sprite) return;
    // The opacity goes over either tint, so a flash still running when stealth begins is faint as
    // well.
    _sprite->set_modulate((hit_flash > 0.0 ? HIT_TINT : engine::colors::WHITE).with_alpha(_opacity));
}

// ---- Health bar ----

void RiverBoss::_draw_health_bar(engine::Canvas& canvas) const {
    // The lower bound of 1 keeps a maximum of 0 from dividing, and the clamp keeps the fill inside
    // the track.
    const double ratio = engine::clamp(health / std::max(1.0, maximum_health), 0.0, 1.0);
    const double left = -HEALTH_BAR_WIDTH / 2.0;
    const double top = health_bar_y;
    canvas.draw_rect({left - BAR_FRAME_MARGIN, top - BAR_FRAME_MARGIN, HEALTH_BAR_WIDTH + 2 * BAR_FRAME_MARGIN,
                      HEALTH_BAR_HEIGHT + 2 * BAR_FRAME_MARGIN},
                     BAR_FRAME_COLOR);
    canvas.draw_rect({left, top, HEALTH_BAR_WIDTH, HEALTH_BAR_HEIGHT}, BAR_TRACK_COLOR);
    if (ratio > 0.0) {
        canvas.draw_rect({left, top, HEALTH_BAR_WIDTH * ratio, HEALTH_BAR_HEIGHT},
                         BAR_EMPTY_COLOR.lerp(BAR_FULL_COLOR, float(ratio)));
    }
    const engine::SceneTree* tree = get_tree();
    // Without a font the bar is still drawn, just without the name and figures.
    if (!tree || !tree->get_default_font()) return;
    // The figures are rounded to whole numbers, so a boss with 0.4 health left reads as 0 though
    // it still lives.
    const std::string text = fmt::sprintf("%s  %.0f/%.0f", boss_name, health, maximum_health);
    canvas.draw_string(*tree->get_default_font(), {left, top - BAR_TEXT_GAP}, text, engine::HorizontalAlignment::Center,
                       HEALTH_BAR_WIDTH, BAR_FONT_SIZE, engine::colors::WHITE);
}
