// The hand net in the live river and the watershed activities it shares the frame with (the nets and
// baskets, the rods and the ice holes have their own files). The hand net is the player's own: a throw from the nearer
// bank, a short active circle that judges everything it touches once, and the reel-in; the combo of
// successive manual casts raises the price of the fish they catch.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "game/scene/river_boss.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

RiverFish* RiverGame::_fish_in_play(engine::Node* node) {
    auto* fish = node ? node->as<RiverFish>() : nullptr;
    if (!fish || fish->is_queued_for_deletion() || fish->is_captured()) return nullptr;
    return fish;
}

void RiverGame::_push_water_splash(engine::Vector2 at) {
    water_splashes.push_back({at, WATER_SPLASH_DURATION});
    if (water_splashes.size() > MAX_TRANSIENT_FISHING_EFFECTS) {
        water_splashes.erase(water_splashes.begin(),
                             water_splashes.end() - std::ptrdiff_t(MAX_TRANSIENT_FISHING_EFFECTS));
    }
}

bool RiverGame::_cast_hand_net(engine::Vector2 target_position, bool automatic) {
    if (!_is_point_in_river(target_position)) return false;
    // Landed nets never block the next throw; only one may be in the air.
    if (_hand_net_throw_active()) return false;
    const double side = river_lateral_offset(target_position) >= 0.0 ? 1.0 : -1.0;
    HandNetCastRecord cast;
    cast.position = target_position;
    cast.origin =
            river_point(river_progress(target_position), side * (river_half_width() + HAND_NET_THROWER_BANK_OFFSET));
    cast.phase = "throw";
    cast.throw_remaining = HAND_NET_THROW_DURATION;
    cast.remaining = HAND_NET_DURATION;
    cast.automatic = automatic;
    hand_net_casts.push_back(std::move(cast));
    _queue_fishing_marks_redraw();
    if (!automatic) _play_sfx("cast");
    return true;
}

bool RiverGame::_hand_net_throw_active() const {
    return std::any_of(hand_net_casts.begin(), hand_net_casts.end(),
                       [](const HandNetCastRecord& cast) { return cast.phase == "throw"; });
}

double RiverGame::_hand_net_combo_multiplier(int level) {
    return 1.0 + HAND_NET_COMBO_BONUS_PER_LEVEL * std::max(0, level - 1);
}

void RiverGame::_register_manual_hand_net_success(engine::Vector2 /*cast_position*/) {
    hand_net_combo_level = std::min(HAND_NET_COMBO_MAX_LEVEL, hand_net_combo_level + 1);
    hand_net_combo_remaining = HAND_NET_COMBO_WINDOW;
}

bool RiverGame::_try_auto_hand_net_cast() {
    if (model.auto_hand_net_level <= 0 || _hand_net_throw_active() || !fish_container) return false;
    // A boss that can be hit is always the automatic net's target.
    if (const RiverBoss* boss = _live_boss(); boss && !boss->is_dying() && !boss->untargetable) {
        return _cast_hand_net(boss->get_global_position(), true);
    }
    int candidates = 0;
    for (int i = 0; i < fish_container->get_child_count(); ++i) {
        if (_fish_in_play(fish_container->get_child(i))) ++candidates;
    }
    if (candidates == 0) return false;
    std::int64_t pick = rng.randi_range(0, candidates - 1);
    for (int i = 0; i < fish_container->get_child_count(); ++i) {
        RiverFish* fish = _fish_in_play(fish_container->get_child(i));
        if (!fish) continue;
        if (pick-- == 0) return _cast_hand_net(fish->get_global_position(), true);
    }
    return false;
}

void RiverGame::_activate_hand_net_cast(HandNetCastRecord& cast) {
    cast.phase = "active";
    cast.remaining = HAND_NET_DURATION;
    _push_water_splash(cast.position);
    if (fish_container) {
        const double startle_radius = model.hand_net_radius() * HAND_NET_STARTLE_RADIUS_FACTOR;
        for (int i = 0; i < fish_container->get_child_count(); ++i) {
            RiverFish* fish = _fish_in_play(fish_container->get_child(i));
            if (fish && fish->get_global_position().distance_to(cast.position) <= startle_radius) {
                fish->startle(cast.position);
            }
        }
    }
    queue_redraw();
}

void RiverGame::_finish_hand_net_cast(HandNetCastRecord& cast) {
    // Only a manual cast that took nothing at all breaks the run.
    if (cast.automatic || cast.caught_count > 0) return;
    hand_net_combo_level = 0;
    hand_net_combo_remaining = 0.0;
}

void RiverGame::_check_hand_net_contacts() {
    if (!fish_container) return;
    const double radius = model.hand_net_radius();
    // By index: a catch may add casts' splashes or coins, but never changes the list of casts itself.
    for (std::size_t c = 0; c < hand_net_casts.size(); ++c) {
        if (hand_net_casts[c].phase != "active") continue;
        // A fish's catch runs the pay-out inside capture(); nothing there adds fish to the river.
        for (int i = 0; i < fish_container->get_child_count(); ++i) {
            HandNetCastRecord& cast = hand_net_casts[c];
            RiverFish* fish = _fish_in_play(fish_container->get_child(i));
            if (!fish || cast.attempted.count(fish->get_instance_id()) > 0) continue;
            const double reach = radius + HAND_NET_FISH_REACH_PER_SCALE * fish->get_scale().x;
            if (fish->get_global_position().distance_to(cast.position) > reach) continue;
            // Judged once per cast by its id: a fish lingering in the circle is not rolled again.
            cast.attempted.insert(fish->get_instance_id());
            const double chance =
                    model.hand_net_capture_chance(fish->fish_tier) * fish->capture_difficulty_multiplier();
            if (rng.randf() > chance) {
                model.record_capture_failure();
                fish->play_escape_reaction(RiverFish::SOURCE_HAND_NET, cast.position);
                continue;
            }
            if (!cast.automatic && cast.caught_count == 0) {
                _register_manual_hand_net_success(cast.position);
                cast.combo_level = hand_net_combo_level;
            }
            cast.caught_count += 1;
            active_hand_net_cast_context = cast;
            fish->capture(RiverFish::SOURCE_HAND_NET, cast.position - river_normal() * HAND_NET_CATCH_PULL);
            active_hand_net_cast_context.reset();
        }
        _judge_hand_net_boss(hand_net_casts[c]);
        _judge_hand_net_debris(hand_net_casts[c]);
    }
}

void RiverGame::_judge_hand_net_boss(HandNetCastRecord& cast) {
    RiverBoss* boss = _live_boss();
    if (!boss || boss->is_dying() || boss->entering) return;
    if (cast.attempted.count(boss->get_instance_id()) > 0) return;
    if (boss->get_global_position().distance_to(cast.position) > model.hand_net_radius() + boss->hit_radius) return;
    // One attempt per cast, even when the boss is hidden and the hit does nothing.
    cast.attempted.insert(boss->get_instance_id());
    if (boss->take_hand_net_damage(_hand_net_boss_damage()) <= 0.0) return;
    cast.caught_count += 1;
    _add_water_splash(boss->get_global_position());
    queue_redraw();
}
