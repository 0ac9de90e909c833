// The scene's side of the watershed boss: sending it in once every milestone is claimed, answering its
// signals (the arrival in the arena, each ability, the end of its death), the hand net's damage, and the win:
// the reward, the sounds and the watershed result card. The boss itself runs on its own update, so all of this
// goes on while play is paused: its abilities still eat fish and steal coins then.

#include <algorithm>

#include "engine/scene/scene_tree.h"
#include "game/hud/journey_result.h"
#include "game/scene/river_boss.h"
#include "game/scene/river_game.h"

namespace {

// The arena keeps the boss's body this far inside the banks.
constexpr double ARENA_BANK_CLEARANCE = 12.0;
constexpr double ARENA_MIN_HALF_WIDTH = 18.0;
constexpr double ARENA_CENTER_PROGRESS = 0.55;
// Upstream of the river's start, out of sight, so the boss is seen swimming in.
constexpr double ENTRY_START_PROGRESS = -0.14;

BossDefinition boss_definition_by_id(std::string_view boss_id) {
    for (const BossDefinition& row : BOSS_DEFINITIONS) {
        if (row.id == boss_id) return row;
    }
    return {};
}

} // namespace

BossDefinition RiverGame::_boss_definition() const { return boss_definition_for(model.current_watershed_id); }

RiverBoss* RiverGame::_live_boss() const {
    const engine::SceneTree* tree = get_tree();
    if (current_boss == 0 || !tree) return nullptr;
    engine::Node* node = tree->instance_from_id(current_boss);
    auto* boss = node ? node->as<RiverBoss>() : nullptr;
    return boss && !boss->is_queued_for_deletion() ? boss : nullptr;
}

void RiverGame::_ensure_current_boss() {
    if (_live_boss()) return;
    current_boss = 0;
    if (!model.boss_can_spawn() || !boss_container) return;
    const BossDefinition definition = _boss_definition();
    if (definition.empty()) return;

    auto boss = std::make_unique<RiverBoss>();
    boss->configure(definition, river_point(ARENA_CENTER_PROGRESS, 0.0), river_direction(), river_normal());
    boss->arena_half_width =
            std::max(ARENA_MIN_HALF_WIDTH, river_half_width() - boss->hit_radius - ARENA_BANK_CLEARANCE);
    boss->begin_entry(river_point(ENTRY_START_PROGRESS, 0.0));
    boss->entered_arena.connect(lifetime(), [this](RiverBoss* arrived) { _on_boss_entered_arena(arrived); });
    boss->attack_requested.connect(lifetime(), [this](RiverBoss* attacker, const std::string& ability) {
        _on_boss_attack_requested(attacker, ability);
    });
    boss->defeated.connect(lifetime(), [this](RiverBoss* beaten) { _on_boss_death_animation_finished(beaten); });
    current_boss = boss_container->add_child(std::move(boss))->get_instance_id();
    // The goal card tells the player the boss is swimming in.
    _refresh_milestone_hud();
}

double RiverGame::_hand_net_boss_damage() const { return model.hand_net_boss_damage(); }

void RiverGame::_on_boss_entered_arena(RiverBoss* boss) {
    // A boss cleared by a watershed switch may still report; only the current one counts.
    if (!boss || boss->get_instance_id() != current_boss) return;
    _play_sfx("boss");
    _refresh_milestone_hud();
}

void RiverGame::_on_boss_attack_requested(RiverBoss* boss, std::string_view /*ability_id*/) {
    if (!boss || boss->get_instance_id() != current_boss) return;
    const BossAbilityContext context{model, fish_container, rng, [this](double progress, double lateral) {
                                         return river_point(progress, lateral);
                                     }};
    boss->use_ability(context);
    _add_water_splash(boss->get_position());
    _queue_fishing_marks_redraw();
}

void RiverGame::_on_boss_death_animation_finished(RiverBoss* boss) {
    // The boss is already queued to leave, so it is matched by id, not by being live.
    if (!boss || boss->get_instance_id() != current_boss) return;
    const std::int64_t reward = model.record_boss_defeated(_boss_definition().reward);
    _play_sfx("legendary");
    current_boss = 0;
    _refresh_hud();
    if (JourneyResult* card = _journey_result_card()) card->present(model, reward);
    _layout_hud_for_viewport(_ui_viewport_size());
    queue_redraw();
}

void RiverGame::_settle_dying_boss_before_clearing() {
    RiverBoss* boss = _live_boss();
    if (!boss || !boss->is_dying() || boss->is_defeat_emitted()) return;
    // The killing hit already won the fight; leaving before the death has played out must not undo it. The
    // model may have switched watersheds already, so the defeat is booked where the boss swam.
    const BossDefinition definition = boss_definition_by_id(boss->boss_id);
    if (definition.empty()) return;
    model.record_boss_defeated_in(definition.watershed_id, definition.reward);
    current_boss = 0;
}

void RiverGame::_add_water_splash(engine::Vector2 position) {
    water_splashes.push_back({position, WATER_SPLASH_DURATION});
    if (water_splashes.size() > MAX_TRANSIENT_FISHING_EFFECTS) {
        water_splashes.erase(water_splashes.begin(),
                             water_splashes.end() - std::ptrdiff_t(MAX_TRANSIENT_FISHING_EFFECTS));
    }
}

JourneyResult* RiverGame::_journey_result_card() {
    // Made with the HUD; a scene without its HUD has no card to show.
    return journey_result ? journey_result->as<JourneyResult>() : nullptr;
}
