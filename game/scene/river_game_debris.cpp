// Debris and drift treasure in the river: how often a piece comes and how many the river holds, the bursts
// that open the debris events, which row each piece takes, what an escaped piece costs, and the hand net's
// judging of what it touches. Trash that reaches the mouth pollutes it; a treasure only the player's own
// cast can fish out, and it floats away harmlessly otherwise.

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "game/scene/debris_types.h"
#include "game/scene/river_debris.h"
#include "game/scene/river_game.h"

void RiverGame::_spawn_debris(double start_progress) {
    if (!debris_container) return;
    // The draws keep this order so one seed replays the same river.
    const DebrisTypeRecord& type = _choose_debris_type_for_event();
    const double reach = std::max(0.0, river_half_width() - DEBRIS_SPAWN_BANK_CLEARANCE);
    const double lateral = rng.randf_range(-reach, reach);
    const double speed =
            rng.randf_range(DEBRIS_MIN_SPEED, DEBRIS_MAX_SPEED) * model.watershed_debris_speed_multiplier();
    const double phase = rng.randf_range(-DEBRIS_PHASE_SPREAD, DEBRIS_PHASE_SPREAD);

    auto debris = std::make_unique<RiverDebris>();
    debris->configure(type, river_point(start_progress, lateral), speed, phase, river_direction(),
                      river_length() * FISH_EXIT_RIVER_LENGTHS);
    debris->escaped.connect(lifetime(),
                            [this, id = debris->debris_id](const std::string& name) { _on_debris_escaped(name, id); });
    debris_container->add_child(std::move(debris));
}

double RiverGame::_debris_spawn_interval() const { return DebrisSpawnRules::spawn_interval(model); }

int RiverGame::_active_debris_limit() const { return DebrisSpawnRules::active_limit(model.current_event); }

int RiverGame::_event_debris_burst_count(std::string_view event_id) {
    return DebrisSpawnRules::event_burst_count(event_id);
}

void RiverGame::_seed_event_debris(std::string_view event_id) {
    if (!debris_container) return;
    // Cut to the room left under the event's own cap, down to none.
    const int count = DebrisSpawnRules::event_seed_count(event_id, debris_container->get_child_count());
    for (int k = 0; k < count; ++k) _spawn_debris(DebrisSpawnRules::event_seed_progress(k));
}

const DebrisTypeRecord& RiverGame::_choose_debris_type_for_event() {
    return DebrisSpawnRules::choose_type_for_event(model.current_event, rng);
}

const DebrisTypeRecord& RiverGame::_choose_drift_treasure_type() {
    return DebrisSpawnRules::choose_drift_treasure_type(rng.randf_range(0.0, 100.0));
}

void RiverGame::_on_debris_escaped(std::string_view /*debris_name*/, std::string_view debris_id) {
    // A treasure floats away with no consequence.
    if (debris_id == DebrisTypeRecord::DRIFT_TREASURE_ID) return;
    const double spread = POLLUTION_PULSE_SPREAD * river_half_width();
    pollution_pulses.push_back(
            {river_point(POLLUTION_PULSE_PROGRESS, rng.randf_range(-spread, spread)), POLLUTION_PULSE_DURATION});
    queue_redraw();
    // Every fifth unintercepted piece of the watershed costs ecology.
    model.record_debris_escaped();
}

void RiverGame::_judge_hand_net_debris(HandNetCastRecord& cast) {
    if (!debris_container) return;
    const double reach = model.hand_net_radius() + HAND_NET_DEBRIS_REACH;
    // By index: a taken piece stays a child until the frame ends, and listing the children would allocate.
    for (int i = 0; i < debris_container->get_child_count(); ++i) {
        auto* debris = debris_container->get_child(i)->as<RiverDebris>();
        if (!debris || debris->is_leaving()) continue;
        // The automatic net leaves treasure to the player and does not even look at it.
        if (cast.automatic && debris->is_drift_treasure()) continue;
        const std::uint64_t id = debris->get_instance_id();
        if (cast.attempted.count(id) > 0) continue;
        const engine::Vector2 at = debris->get_global_position();
        if (at.distance_to(cast.position) > reach) continue;
        cast.attempted.insert(id);
        if (!model.hand_net_debris_capture_succeeds(rng.randf())) continue;
        if (debris->is_drift_treasure()) {
            const std::int64_t reward = model.claim_drift_treasure(debris->treasure_tier);
            // A treasure counts as the cast's success, without raising the combo.
            cast.caught_count += 1;
            _spawn_coin_burst(at, reward, true);
            debris->caught_by_net();
            continue;
        }
        const bool grants_ecology = model.hand_net_debris_ecology_succeeds(rng.randf());
        const int gain = model.record_hand_net_debris_catch(grants_ecology);
        debris->caught_by_net();
        _show_activity_note(gain > 0 ? fmt::format("清理垃圾 · 生态 +{}", gain) : "清理垃圾 · 减少堵网风险");
    }
    queue_redraw();
}
