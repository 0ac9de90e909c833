// The barrier nets and the forest's baskets in their place. Every fish and every piece of debris meets each
// net once, on the frame it crosses the net's line: a fish is rolled against the net's chance, debris clogs
// it. In the forest the baskets lure nearby fish instead, store what swims in and sell it when harvested.
// The upkeep of both (the maintenance cycle and a player's click) is here too.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/scene/river_debris.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

using engine::Vector2;

static_assert(RiverGame::NET_FISH_REACH == RiverGame::NET_LENGTH / 2.0 + 14.0);
static_assert(RiverGame::NET_DEBRIS_REACH == RiverGame::NET_LENGTH / 2.0 + 10.0);

namespace {

RiverFish* fish_in_play(engine::Node* node) { return RiverGame::_fish_in_play(node); }

} // namespace

// ---- Barrier nets ---------------------------------------------------------------------------------------

void RiverGame::_check_net_catches() {
    if (!fish_container || model.net_positions.empty()) return;
    const Vector2 direction = river_direction();
    const Vector2 normal = river_normal();
    const int nets = int(model.net_positions.size());
    // A catch pays inside capture(); nothing there adds or removes fish, so the indexes stay put.
    for (int f = 0; f < fish_container->get_child_count(); ++f) {
        RiverFish* fish = fish_in_play(fish_container->get_child(f));
        if (!fish) continue;
        const Vector2 at = fish->get_global_position();
        const double progress = river_progress(at);
        for (int n = 0; n < nets; ++n) {
            const Vector2 net = model.net_positions[std::size_t(n)];
            if (progress < river_progress(net) || !fish->checked_net_ids.insert(n)) continue;
            // Met for good: whatever happens now, this net never acts on the fish again.
            if (std::abs((at - net).dot(normal)) > NET_FISH_REACH + POSITION_TOLERANCE) continue;
            const double chance = model.net_capture_chance() * model.net_efficiency(n) *
                                  model.net_fish_capture_chance(fish->fish_tier) *
                                  fish->capture_difficulty_multiplier();
            // Rolled even at a chance of 0, so a clogged net still counts the fish that slip through.
            if (_chance_roll_succeeds(rng.randf(), chance)) {
                net_reaction_pulses[n] = NET_REACTION_DURATION;
                fish->capture(RiverFish::SOURCE_RIVER_NET, net - direction * NET_CATCH_UPSTREAM);
                break;
            }
            model.record_capture_failure();
            fish->play_escape_reaction(RiverFish::SOURCE_RIVER_NET, net);
            net_reaction_pulses[n] = NET_MISS_REACTION_SHARE * NET_REACTION_DURATION;
        }
    }
}

void RiverGame::_check_debris_net() {
    if (!debris_container || model.net_positions.empty()) return;
    const Vector2 normal = river_normal();
    const int nets = int(model.net_positions.size());
    const double factor = model.net_blockage_multiplier() * model.watershed_blockage_multiplier();
    for (int d = 0; d < debris_container->get_child_count(); ++d) {
        auto* debris = debris_container->get_child(d)->as<RiverDebris>();
        // Treasures pass every net untouched.
        if (!debris || debris->is_leaving() || debris->is_drift_treasure()) continue;
        const Vector2 at = debris->get_global_position();
        const double progress = river_progress(at);
        for (int n = 0; n < nets; ++n) {
            const Vector2 net = model.net_positions[std::size_t(n)];
            if (progress < river_progress(net) || !debris->checked_net_ids.insert(n)) continue;
            if (std::abs((at - net).dot(normal)) > NET_DEBRIS_REACH + POSITION_TOLERANCE) continue;
            // No roll: a net takes every piece that meets it, full or not.
            model.add_net_blockage(n, debris->blockage_amount * factor);
            debris->caught_by_net();
            queue_redraw();
            break;
        }
    }
}

void RiverGame::_mark_net_passed_downstream(int net_index, double progress) {
    if (net_index < 0) return;
    if (fish_container) {
        for (int i = 0; i < fish_container->get_child_count(); ++i) {
            auto* fish = fish_container->get_child(i)->as<RiverFish>();
            if (fish && river_progress(fish->get_global_position()) > progress) fish->checked_net_ids.insert(net_index);
        }
    }
    if (debris_container) {
        for (int i = 0; i < debris_container->get_child_count(); ++i) {
            auto* debris = debris_container->get_child(i)->as<RiverDebris>();
            if (debris && river_progress(debris->get_global_position()) > progress) {
                debris->checked_net_ids.insert(net_index);
            }
        }
    }
}

// ---- Forest baskets -------------------------------------------------------------------------------------

namespace {

// Uncaptured fish already on their way to basket `index`.
int fish_bound_to(engine::Node& container, int index) {
    int bound = 0;
    for (int i = 0; i < container.get_child_count(); ++i) {
        const RiverFish* fish = fish_in_play(container.get_child(i));
        if (fish && fish->basket_target_id == index) ++bound;
    }
    return bound;
}

// A fish a basket may take: free, small enough for the bait, near enough.
bool lurable(const RiverFish& fish, int bait_level, Vector2 basket) {
    return fish.basket_target_id < 0 && fish.fish_tier <= bait_level &&
           fish.get_global_position().distance_to(basket) <= RiverGame::BASKET_LURE_RADIUS;
}

} // namespace

void RiverGame::_update_forest_baskets(double delta) {
    if (!fish_container) return;
    basket_lure_elapsed += delta;
    if (basket_lure_elapsed < BASKET_LURE_INTERVAL) return;
    basket_lure_elapsed = 0.0;

    const int capacity = model.basket_capacity();
    const int bait = std::clamp(model.forest_basket_bait_level, 1, RiverGameModel::MAX_FOREST_BASKET_BAIT_LEVEL);
    const int pass_level = std::min(3, model.ecology_project_level(RiverGameModel::PROJECT_FISH_PASS));
    const bool top_bait = bait == RiverGameModel::MAX_FOREST_BASKET_BAIT_LEVEL;
    const int batch = top_bait ? 3 : 1;
    const double chance = top_bait ? 1.0 : 0.15 + 0.08 * bait;
    const int baskets = std::min<int>(model.net_count(), int(model.net_positions.size()));
    const auto load = [&](int index) {
        return model.basket_stock_count(index) + fish_bound_to(*fish_container, index);
    };

    for (int b = 0; b < baskets; ++b) {
        const Vector2 basket = model.net_positions[std::size_t(b)];
        const int reserved = fish_bound_to(*fish_container, b);
        if (model.basket_stock_count(b) + reserved >= capacity) {
            // The fish pass hands a full basket's fish on to the next basket with room within its reach.
            if (pass_level <= 0) continue;
            const double reach = BASKET_LURE_RADIUS + BASKET_HANDOVER_REACH_PER_PASS_LEVEL * pass_level;
            for (int i = 0; i < fish_container->get_child_count(); ++i) {
                RiverFish* fish = fish_in_play(fish_container->get_child(i));
                if (!fish || fish->is_fish_king || !lurable(*fish, bait, basket)) continue;
                for (int other = 0; other < baskets; ++other) {
                    const Vector2 target = model.net_positions[std::size_t(other)];
                    if (other == b || target.distance_to(basket) > reach || load(other) >= capacity) continue;
                    fish->attract_to_basket(other, target);
                    break;
                }
            }
            continue;
        }
        int lured = 0;
        for (int i = 0; i < fish_container->get_child_count(); ++i) {
            if (lured >= batch || model.basket_stock_count(b) + reserved + lured >= capacity) break;
            RiverFish* fish = fish_in_play(fish_container->get_child(i));
            if (!fish || !lurable(*fish, bait, basket)) continue;
            if (!_chance_roll_succeeds(rng.randf(), chance)) continue;
            if (!fish->attract_to_basket(b, basket)) continue;
            _push_water_splash(basket);
            ++lured;
        }
    }
}

void RiverGame::_on_basket_fish_arrived(RiverFish* fish, int index) {
    if (!fish || fish->is_captured() || fish->is_queued_for_deletion()) return;
    const StoredFishRecord stored{fish->coin_value, fish->is_rare, fish->fish_name, fish->specimen_weight,
                                  fish->is_fish_king};
    if (model.store_basket_fish(index, stored)) {
        // Not a catch yet: it is paid and counted when the basket is harvested.
        fish->remove_silently();
    } else {
        // A full basket, or one that is gone: the fish swims on and may be lured again later.
        fish->basket_target_id = -1;
        fish->swim_direction = river_direction();
    }
    queue_redraw();
}

bool RiverGame::_harvest_basket(int index) {
    const std::vector<StoredFishRecord> stock = model.take_basket_stock(index);
    const Vector2 at = index >= 0 && std::size_t(index) < model.net_positions.size()
                               ? model.net_positions[std::size_t(index)]
                               : river_point(0.5, 0.0);
    for (const StoredFishRecord& fish : stock) {
        _on_fish_caught(fish.value, fish.rare, at, RiverFish::SOURCE_RIVER_NET, fish.name, fish.weight, fish.king);
    }
    queue_redraw();
    return !stock.empty();
}

// ---- Upkeep ---------------------------------------------------------------------------------------------

bool RiverGame::_run_net_maintenance_cycle() {
    const int nets = model.net_count();
    if (model.basket_is_available()) {
        // The basket patroller empties every basket in turn.
        bool any = false;
        for (int i = 0; i < nets; ++i) any = _harvest_basket(i) || any;
        return any;
    }
    bool cleaned = false;
    if (model.net_maintenance_level() >= RiverGameModel::MAX_NET_MAINTENANCE_LEVEL) {
        for (int i = 0; i < nets; ++i) cleaned = model.auto_clear_net_blockage(i) > 0.0 || cleaned;
    } else {
        int worst = -1;
        for (int i = 0; i < nets; ++i) {
            if (model.net_blockage_at(i) > 0.0 &&
                (worst < 0 || model.net_blockage_at(i) > model.net_blockage_at(worst)))
                worst = i;
        }
        if (worst >= 0) cleaned = model.auto_clear_net_blockage(worst) > 0.0;
    }
    if (cleaned) queue_redraw();
    return cleaned;
}

bool RiverGame::_try_clean_clicked_net(Vector2 target_position) {
    const int net = _net_at_position(target_position);
    if (net < 0) return false;
    if (model.basket_is_available()) {
        _harvest_basket(net);
        return true;
    }
    // A clean net still takes the click, so it casts no hand net.
    if (model.net_blockage_at(net) <= 0.0) return true;
    const int gain = model.clear_net_blockage(net);
    _show_activity_note(fmt::format("清理拦网 · 堵塞 {:.0f}% · 生态 +{}", model.net_blockage_at(net), gain));
    queue_redraw();
    return true;
}
