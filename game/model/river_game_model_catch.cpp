// How fish come into the river and how catches turn into coins: the four catch records, the inlet's
// flow, the rewarded-ad flow boost, the tier spawn weights and the rare and fish-king chances.

#include "engine/core/math.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <algorithm>

std::int64_t RiverGameModel::catch_reward_value(std::int64_t value) const { return value; }

// What every catch record books alike. Purses and counters stop at their limit, so a save that holds them
// there cannot turn the next catch into a debt.
void RiverGameModel::_book_catch_value(std::int64_t value, bool is_rare) {
    count_up(coins, value);
    count_up(total_caught);
    count_up(watershed_caught);
    count_up(watershed_fishing_income, value);
    if (is_rare) count_up(rare_caught);
}

std::int64_t RiverGameModel::_book_catch(CatchTool tool, std::int64_t value, bool is_rare, std::string_view fish_name,
                                         double specimen_weight, bool is_fish_king) {
    value = catch_reward_value(value);
    _book_catch_value(value, is_rare);
    std::string_view order_source;
    switch (tool) {
    case CatchTool::hand_net:
        count_up(hand_net_catches);
        count_up(hand_net_income, value);
        order_source = "hand_net";
        break;
    case CatchTool::net:
        count_up(net_catches);
        count_up(net_income, value);
        // The forest's nets are its baskets and the gorge's sit below the wheels; each chapter counts its own.
        if (current_watershed_id == WATERSHED_FOREST_BEND) count_up(basket_harvested);
        if (current_watershed_id == WATERSHED_STONE_GORGE) count_up(gorge_net_harvested);
        order_source = "net";
        break;
    case CatchTool::rod:
        count_up(rod_catches);
        count_up(rod_income, value);
        if (current_watershed_id == WATERSHED_STONE_GORGE) count_up(gorge_wheel_harvested);
        order_source = "rod";
        break;
    }
    // Only the hand net discovers a species and sets its best weight.
    const bool by_hand = tool == CatchTool::hand_net;
    _record_fish_collection(fish_name, is_rare, by_hand, by_hand ? specimen_weight : 0.0);
    const std::int64_t king_reward = is_fish_king ? _record_fish_king(fish_name, specimen_weight) : 0;
    _advance_fishing_order(order_source, is_rare);
    changed.emit();
    return king_reward;
}

std::int64_t RiverGameModel::record_catch(std::int64_t value, bool is_rare, std::string_view fish_name,
                                          double specimen_weight, bool is_fish_king) {
    if (value <= 0) return 0;
    return _book_catch(CatchTool::hand_net, value, is_rare, fish_name, specimen_weight, is_fish_king);
}

std::int64_t RiverGameModel::record_net_catch(std::int64_t value, bool is_rare, std::string_view fish_name,
                                              double specimen_weight, bool is_fish_king) {
    if (value <= 0 || net_count() == 0) return 0;
    return _book_catch(CatchTool::net, value, is_rare, fish_name, specimen_weight, is_fish_king);
}

std::int64_t RiverGameModel::record_rod_catch(std::int64_t value, bool is_rare, std::string_view fish_name,
                                              double specimen_weight, bool is_fish_king) {
    if (!rod_owned || value <= 0) return 0;
    return _book_catch(CatchTool::rod, value, is_rare, fish_name, specimen_weight, is_fish_king);
}

void RiverGameModel::record_ice_catch(std::int64_t value, bool is_rare, std::string_view fish_name) {
    if (value <= 0) return;
    value = catch_reward_value(value);
    _book_catch_value(value, is_rare);
    count_up(ice_catches);
    count_up(ice_income, value);
    _record_fish_collection(fish_name, is_rare);
    // Ice holes count towards the orders that ask for automatic catches.
    _advance_fishing_order("ice", is_rare);
    changed.emit();
}

void RiverGameModel::record_fish_spawned() {
    count_up(fish_spawned);
    changed.emit();
}

double RiverGameModel::spawn_interval() const {
    const int level = engine::clamp(inlet_level, 1, MAX_INLET_LEVEL);
    return INLET_SPAWN_INTERVALS[static_cast<std::size_t>(level - 1)] * event_spawn_interval_multiplier() /
           habitat_flow_multiplier() / ad_fish_flow_multiplier();
}

int RiverGameModel::spawn_batch_size() const {
    const int level = engine::clamp(inlet_level, 1, MAX_INLET_LEVEL);
    return INLET_SPAWN_BATCHES[static_cast<std::size_t>(level - 1)] + (current_event == EVENT_FISH_SURGE ? 1 : 0);
}

double RiverGameModel::estimated_fish_per_minute() const {
    return spawn_batch_size() * 60.0 / std::max(0.1, spawn_interval());
}

bool RiverGameModel::has_ad_flow_boost(std::string_view watershed_id) const {
    // Boosts stored for a watershed this game does not know stay in the file and boost nothing.
    if (watershed_definition(_resolve_watershed_id(watershed_id)).id.empty()) return false;
    auto found = ad_boost_watersheds.find(std::string(_resolve_watershed_id(watershed_id)));
    return found != ad_boost_watersheds.end() && found->second;
}

bool RiverGameModel::activate_ad_boost(std::string_view reward_id, std::string_view watershed_id) {
    const std::string_view target = _resolve_watershed_id(watershed_id);
    // A request pays out once, a boost already in place is not bought twice, and a watershed outside the
    // catalog would take the payout and boost nothing.
    if (reward_id.empty() || reward_id == last_ad_reward_id || has_ad_flow_boost(target) ||
        watershed_definition(target).id.empty()) {
        return false;
    }
    last_ad_reward_id = std::string(reward_id);
    ad_boost_watersheds[std::string(target)] = true;
    changed.emit();
    return true;
}

double RiverGameModel::ad_fish_flow_multiplier() const { return has_ad_flow_boost() ? 2.0 : 1.0; }

// The boost lasts for the rest of the game; there is nothing to count down.
void RiverGameModel::advance_ad_boost(double) {}

double RiverGameModel::fish_spawn_weight(int fish_tier) const {
    const int tier = engine::clamp(fish_tier, 1, MAX_CAPTURE_LEVEL);
    const double above_first = tier - 1;
    const double pass_bonus = ecology_project_level(PROJECT_FISH_PASS) * FISH_PASS_WEIGHT_PER_LEVEL;
    const double inlet_bonus = inlet_level == MAX_INLET_LEVEL ? above_first * FINAL_INLET_TIER_WEIGHT_BONUS : 0.0;
    double event_bonus = 0.0;
    if (current_event == EVENT_FOREST_SHADE) {
        event_bonus = above_first * FOREST_SHADE_TIER_WEIGHT_BONUS;
    } else if (current_event == EVENT_FOREST_MIST_MIGRATION) {
        event_bonus = above_first * FOREST_MIST_TIER_WEIGHT_BONUS;
    } else if (current_event == EVENT_GORGE_FISH_RUN) {
        event_bonus = above_first * GORGE_FISH_RUN_TIER_WEIGHT_BONUS;
    }
    return FISH_TIER_SPAWN_WEIGHTS[static_cast<std::size_t>(tier - 1)] *
           (1.0 + above_first * pass_bonus + inlet_bonus + event_bonus);
}

double RiverGameModel::event_fish_spawn_weight_multiplier(std::string_view fish_id) const {
    const bool sighted = current_event == EVENT_FISH_KING_SIGHTING && fish_id == event_target_fish_id;
    return sighted ? FISH_KING_SIGHTING_WEIGHT_MULTIPLIER : 1.0;
}

double RiverGameModel::rare_chance() const {
    const double mist = current_event == EVENT_FOREST_MIST_MIGRATION ? FOREST_MIST_RARE_BONUS : 0.0;
    const double chance =
            BASE_RARE_CHANCE + std::max(0.0, ecology_value - INITIAL_ECOLOGY_VALUE) * RARE_CHANCE_PER_ECOLOGY + mist;
    return engine::clamp(chance, BASE_RARE_CHANCE, MAX_RARE_CHANCE);
}

double RiverGameModel::fish_king_spawn_chance(bool from_hatchery, std::string_view fish_id) const {
    const int lure = engine::clamp(fish_king_lure_level, 0, MAX_FISH_KING_LURE_LEVEL);
    double chance = FISH_KING_LURE_CHANCES[static_cast<std::size_t>(lure)];
    if (from_hatchery) {
        chance += (hatchery_quality_level - 1) * HATCHERY_FISH_KING_CHANCE_PER_LEVEL;
    } else if (current_event == EVENT_FISH_KING_SIGHTING && !fish_id.empty() && fish_id == event_target_fish_id) {
        return std::min(chance * FISH_KING_SIGHTING_CHANCE_MULTIPLIER, FISH_KING_SIGHTING_CHANCE_CAP);
    }
    // Bred fish and every fish outside a sighting stay within the best lure's chance.
    return std::min(chance, FISH_KING_LURE_CHANCES.back());
}

std::string RiverGameModel::event_target_fish_name() const {
    const FishTypeRecord* fish = find_fish_type(event_target_fish_id);
    return fish == nullptr ? std::string("目标鱼") : fish->name;
}
