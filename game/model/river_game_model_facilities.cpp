// The inlet and its stages, the hatchery boxes, and the facilities that the later watersheds put in place
// of the common tools: geothermal springs, ice holes, the forest baskets' stock and the gorge warehouse.

#include "engine/core/math.h"
#include "game/model/grown_price.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <algorithm>
#include <cstddef>

namespace {

// Prices and upgrades the inlet, the hatchery and the special facilities, and keeps the stock of
// the ice holes, baskets and gorge warehouse. Each purchase follows one path: a cost method
// returns 0 when nothing is for sale, _spend takes the price, then the level or list grows and
// changed is emitted. The purchase methods do not test the limits again, so they depend on _spend
// refusing a price of 0. This helper reads a per-level table and clamps the level to the table, so
// a stored level of 0 reads the first entry and one past the end reads the last.
template <typename T, std::size_t N>
const T& level_entry(const std::array<T, N>& table, int level) {
    return table[static_cast<std::size_t>(engine::clamp(level, 1, static_cast<int>(N)) - 1)];
}

} // namespace

// ---- Inlet ----

std::int64_t RiverGameModel::inlet_upgrade_cost() const {
    if (inlet_level >= MAX_INLET_LEVEL) return 0;
    // The entry for the present level is the price of leaving it: at level 1 the first entry pays
    // for level 2.
    return scaled_watershed_cost(level_entry(INLET_UPGRADE_COSTS, inlet_level));
}

bool RiverGameModel::upgrade_inlet() {
    if (!_spend(inlet_upgrade_cost())) return false;
    // A stored level below 1 was priced as level 1, so it must become 2 here and not 1, or the
    // player would pay for the same step twice. The other upgrades that start at level 1 do the
    // same.
    inlet_level = std::max(1, inlet_level) + 1;
    changed.emit();
    return true;
}

std::string_view RiverGameModel::inlet_type_name() const { return level_entry(INLET_STAGES, inlet_level); }

// At the top level this returns the same name as inlet_type_name.
std::string_view RiverGameModel::next_inlet_type_name() const {
    return level_entry(INLET_STAGES, std::min(inlet_level + 1, MAX_INLET_LEVEL));
}

// ---- Hatchery boxes ----

int RiverGameModel::hatchery_count() const { return static_cast<int>(hatchery_positions.size()); }

// The price grows with the boxes already standing, so the first one is bought with zero growth
// steps.
std::int64_t RiverGameModel::hatchery_purchase_cost() const {
    if (hatchery_count() >= MAX_HATCHERY_COUNT) return 0;
    return scaled_watershed_cost(grown_price(HATCHERY_PURCHASE_BASE_COST, HATCHERY_PURCHASE_COST_GROWTH,
                                             hatchery_count(), PriceRounding::nearest));
}

// Paid first, stored second: a refused payment leaves the list as it was. The position is taken as
// given.
bool RiverGameModel::purchase_hatchery_at(engine::Vector2 position) {
    if (!_spend(hatchery_purchase_cost())) return false;
    hatchery_positions.push_back(position);
    changed.emit();
    return true;
}

// Growth counts the upgrades already made and not the level: level 1 means zero steps, level 3
// means two.
std::int64_t RiverGameModel::hatchery_speed_upgrade_cost() const {
    if (hatchery_speed_level >= MAX_HATCHERY_LEVEL) return 0;
    return scaled_watershed_cost(grown_price(HATCHERY_SPEED_UPGRADE_BASE_COST, HATCHERY_UPGRADE_COST_GROWTH,
                                             std::max(1, hatchery_speed_level) - 1, PriceRounding::nearest));
}

bool RiverGameModel::upgrade_hatchery_speed() {
    if (!_spend(hatchery_speed_upgrade_cost())) return false;
    hatchery_speed_level = std::max(1, hatchery_speed_level) + 1;
    changed.emit();
    return true;
}

// Shares growth rate and top level with the speed upgrade but has its own base cost and level, so
// the two rise independently.
std::int64_t RiverGameModel::hatchery_quality_upgrade_cost() const {
    if (hatchery_quality_level >= MAX_HATCHERY_LEVEL) return 0;
    return scaled_watershed_cost(grown_price(HATCHERY_QUALITY_UPGRADE_BASE_COST, HATCHERY_UPGRADE_COST_GROWTH,
                                             std::max(1, hatchery_quality_level) - 1, PriceRounding::nearest));
}

bool RiverGameModel::upgrade_hatchery_quality() {
    if (!_spend(hatchery_quality_upgrade_cost())) return false;
    hatchery_quality_level = std::max(1, hatchery_quality_level) + 1;
    changed.emit();
    return true;
}

double RiverGameModel::hatchery_spawn_interval() const {
    return level_entry(HATCHERY_SPAWN_INTERVALS, hatchery_speed_level);
}

// Builds on the river's own weight, so fish pass, final inlet and event bonuses count for bred
// fish too. Quality favours high tiers: tier 1 gains nothing, while tier 3 at quality level 4
// gains 2 * 3 = 6 times the weight per level.
double RiverGameModel::hatchery_fish_weight(int fish_tier) const {
    const int tier = engine::clamp(fish_tier, 1, MAX_CAPTURE_LEVEL);
    const int quality_steps = engine::clamp(hatchery_quality_level, 1, MAX_HATCHERY_LEVEL) - 1;
    return fish_spawn_weight(tier) * (1.0 + (tier - 1) * quality_steps * HATCHERY_QUALITY_WEIGHT_PER_LEVEL);
}

// A box breeds only species that are both unlocked and discovered. The result is empty until at
// least one species is both.
std::vector<const FishTypeRecord*> RiverGameModel::hatchery_available_fish_types() const {
    std::vector<const FishTypeRecord*> types;
    for (const FishTypeRecord* type : unlocked_fish_types()) {
        if (is_fish_discovered(type->id)) types.push_back(type);
    }
    return types;
}

// ---- Geothermal springs ----

bool RiverGameModel::geothermal_is_available() const { return current_watershed_id == WATERSHED_WETLAND_REACH; }

// The springs have no speed level of their own and use the rod's. Level 1 gives the base interval;
// later levels shorten it by less and less, down to GEOTHERMAL_MIN_INTERVAL.
double RiverGameModel::geothermal_interval() const {
    const int speed_steps = engine::clamp(rod_speed_level, 1, MAX_CAPTURE_LEVEL) - 1;
    return std::max(GEOTHERMAL_MIN_INTERVAL,
                    GEOTHERMAL_BASE_INTERVAL / (1.0 + speed_steps * GEOTHERMAL_SPEED_PER_LEVEL));
}

// Follows the rod's quality level in the same way, but grows evenly from 1.0 at level 1.
double RiverGameModel::geothermal_value_multiplier() const {
    return 1.0 + (engine::clamp(rod_quality_level, 1, MAX_CAPTURE_LEVEL) - 1) * GEOTHERMAL_VALUE_PER_LEVEL;
}

// ---- Ice holes ----

bool RiverGameModel::ice_fishing_is_available() const { return current_watershed_id == WATERSHED_SNOW_SOURCE; }

// Counts positions and not stocks, because the two lists can differ in length after loading.
int RiverGameModel::ice_hole_count() const { return static_cast<int>(ice_hole_positions.size()); }

std::int64_t RiverGameModel::ice_hole_purchase_cost() const {
    if (!ice_fishing_is_available() || ice_hole_count() >= MAX_ICE_HOLE_COUNT) return 0;
    return scaled_watershed_cost(
            grown_price(ICE_HOLE_BASE_COST, ICE_HOLE_COST_GROWTH, ice_hole_count(), PriceRounding::nearest));
}

// Holes and stocks are parallel lists, matched by index. With 3 holes and 5 loaded stocks, the
// stocks are first cut to 3, then both lists grow to 4.
bool RiverGameModel::purchase_ice_hole_at(engine::Vector2 position) {
    if (!_spend(ice_hole_purchase_cost())) return false;
    // A loaded record may carry more or fewer stocks than holes; the new hole's stock must sit at its index.
    ice_hole_stocks.resize(ice_hole_positions.size(), 0);
    ice_hole_positions.push_back(position);
    ice_hole_stocks.push_back(0);
    changed.emit();
    return true;
}

// Bait sets how often fish gather, through ice_gather_interval. Outside the snow the price is 0,
// so no bait is sold there.
std::int64_t RiverGameModel::ice_bait_upgrade_cost() const {
    if (!ice_fishing_is_available() || ice_bait_level >= MAX_ICE_UPGRADE_LEVEL) return 0;
    return scaled_watershed_cost(grown_price(ICE_BAIT_BASE_COST, ICE_BAIT_COST_GROWTH, std::max(1, ice_bait_level) - 1,
                                             PriceRounding::nearest));
}

bool RiverGameModel::upgrade_ice_bait() {
    if (!_spend(ice_bait_upgrade_cost())) return false;
    ice_bait_level = std::max(1, ice_bait_level) + 1;
    changed.emit();
    return true;
}

// The net level sets how many fish a hole can hold, through ice_hole_capacity.
std::int64_t RiverGameModel::ice_net_upgrade_cost() const {
    if (!ice_fishing_is_available() || ice_net_level >= MAX_ICE_UPGRADE_LEVEL) return 0;
    return scaled_watershed_cost(grown_price(ICE_NET_BASE_COST, ICE_NET_COST_GROWTH, std::max(1, ice_net_level) - 1,
                                             PriceRounding::nearest));
}

bool RiverGameModel::upgrade_ice_net() {
    if (!_spend(ice_net_upgrade_cost())) return false;
    ice_net_level = std::max(1, ice_net_level) + 1;
    changed.emit();
    return true;
}

// A single purchase and not a ladder: any level above 0 means it is already owned.
std::int64_t RiverGameModel::ice_auto_upgrade_cost() const {
    if (!ice_fishing_is_available() || ice_auto_level > 0) return 0;
    return scaled_watershed_cost(ICE_AUTO_COST);
}

bool RiverGameModel::unlock_ice_automation() {
    if (!_spend(ice_auto_upgrade_cost())) return false;
    ice_auto_level = 1;
    changed.emit();
    return true;
}

double RiverGameModel::ice_gather_interval() const { return level_entry(ICE_GATHER_INTERVALS, ice_bait_level); }

int RiverGameModel::ice_hole_capacity() const { return level_entry(ICE_HOLE_CAPACITIES, ice_net_level); }

// Adds at most one fish to each hole and returns how many holes gained one. With capacity 5,
// stocks of 5, 2 and -1 become 5, 3 and 1, and the result is 2.
int RiverGameModel::gather_ice_hole_fish() {
    if (!ice_fishing_is_available()) return 0;
    const std::size_t holes = ice_hole_positions.size();
    // Only ever lengthens the list, since the loop below indexes a stock for every hole.
    if (ice_hole_stocks.size() < holes) ice_hole_stocks.resize(holes, 0);
    const int capacity = ice_hole_capacity();
    int gathered = 0;
    // Stocks beyond the last hole belong to no hole and gather nothing.
    for (std::size_t hole = 0; hole < holes; ++hole) {
        if (ice_hole_stocks[hole] < capacity) {
            ice_hole_stocks[hole] = std::max(0, ice_hole_stocks[hole]) + 1;
            ++gathered;
        }
    }
    // With every hole full nothing has changed, so no signal goes out.
    if (gathered == 0) return 0;
    // Gathered fish count as spawned, which keeps them in the base of catch_rate.
    count_up(fish_spawned, static_cast<std::int64_t>(gathered));
    changed.emit();
    return gathered;
}

// Empties one hole and returns its number of fish. No coins are booked here; that is the work of
// record_ice_catch. An index outside the list gives 0.
int RiverGameModel::pull_ice_hole(int index) {
    if (index < 0 || index >= static_cast<int>(ice_hole_stocks.size())) return 0;
    int& stock = ice_hole_stocks[static_cast<std::size_t>(index)];
    if (stock == 0) return 0;
    // A negative stock yields no fish but is still reset to 0 and signalled.
    const int pulled = std::max(0, stock);
    stock = 0;
    changed.emit();
    return pulled;
}

// Empties all holes with one signal at the end instead of one per hole.
int RiverGameModel::pull_ice_holes() {
    int pulled = 0;
    bool emptied = false;
    for (int& stock : ice_hole_stocks) {
        if (stock == 0) continue;
        pulled += std::max(0, stock);
        stock = 0;
        // Kept apart from the sum, because clearing a negative stock changes the state while
        // adding no fish.
        emptied = true;
    }
    if (emptied) changed.emit();
    return pulled;
}

// ---- Forest baskets ----

bool RiverGameModel::basket_is_available() const { return current_watershed_id == WATERSHED_FOREST_BEND; }

// Holds for one basket. Level 1 already includes one step of BASKET_CAPACITY_PER_NET_LEVEL on top
// of the base.
int RiverGameModel::basket_capacity() const {
    return BASKET_BASE_CAPACITY + BASKET_CAPACITY_PER_NET_LEVEL * engine::clamp(net_level, 1, MAX_TOOL_LEVEL);
}

// The stock list grows only when a fish is stored, so a basket beyond its end is simply empty.
int RiverGameModel::basket_stock_count(int index) const {
    if (index < 0 || index >= static_cast<int>(forest_basket_stock.size())) return 0;
    return static_cast<int>(forest_basket_stock[static_cast<std::size_t>(index)].size());
}

// Without a single net there is nothing to bait, hence the price of 0. Growth is truncated here,
// unlike the hatchery and ice prices, which round to nearest.
std::int64_t RiverGameModel::basket_bait_cost() const {
    if (forest_basket_bait_level >= MAX_FOREST_BASKET_BAIT_LEVEL || net_count() < 1) return 0;
    return scaled_watershed_cost(grown_price(FOREST_BASKET_BAIT_BASE_COST, FOREST_BASKET_BAIT_COST_GROWTH,
                                             std::max(1, forest_basket_bait_level) - 1, PriceRounding::truncate));
}

bool RiverGameModel::upgrade_basket_bait() {
    // The price shows everywhere, but bait only goes into the forest's own baskets.
    if (!basket_is_available()) return false;
    if (!_spend(basket_bait_cost())) return false;
    forest_basket_bait_level = std::max(1, forest_basket_bait_level) + 1;
    changed.emit();
    return true;
}

// False means that the fish was not stored and is still the caller's to deal with: wrong
// watershed, no such basket or a full one.
bool RiverGameModel::store_basket_fish(int index, const StoredFishRecord& fish) {
    if (!basket_is_available() || index < 0 || index >= net_count()) return false;
    if (basket_stock_count(index) >= basket_capacity()) return false;
    // Storing into basket 2 of an empty list creates three entries, of which 0 and 1 stay empty.
    if (forest_basket_stock.size() <= static_cast<std::size_t>(index)) {
        forest_basket_stock.resize(static_cast<std::size_t>(index) + 1);
    }
    forest_basket_stock[static_cast<std::size_t>(index)].push_back(fish);
    changed.emit();
    return true;
}

// Hands the whole content to the caller and keeps no copy. Booking the catches is left to the
// caller.
std::vector<StoredFishRecord> RiverGameModel::take_basket_stock(int index) {
    if (!basket_is_available() || index < 0 || index >= static_cast<int>(forest_basket_stock.size())) return {};
    std::vector<StoredFishRecord> taken = std::move(forest_basket_stock[static_cast<std::size_t>(index)]);
    // A moved-from vector is valid, but its content is not specified, so it is cleared explicitly.
    forest_basket_stock[static_cast<std::size_t>(index)].clear();
    // The scene redraws the emptied basket even when nothing was in it.
    changed.emit();
    return taken;
}

// ---- Gorge warehouse ----

bool RiverGameModel::waterwheel_is_available() const { return current_watershed_id == WATERSHED_STONE_GORGE; }

// All wheels share one warehouse, so the room per wheel is multiplied by their number. The clamp
// counts at least one wheel; store_waterwheel_fish tests separately whether any is owned.
int RiverGameModel::waterwheel_capacity() const {
    return engine::clamp(rod_count, 1, MAX_ROD_COUNT) *
           (WATERWHEEL_BASE_CAPACITY +
            WATERWHEEL_CAPACITY_PER_QUALITY * engine::clamp(rod_quality_level, 1, MAX_CAPTURE_LEVEL));
}

// Transport starts at level 0 and not 1, so the level itself is the number of growth steps and the
// first upgrade costs the base price.
std::int64_t RiverGameModel::waterwheel_transport_cost() const {
    if (!rod_owned || gorge_transport_level >= MAX_GORGE_TRANSPORT_LEVEL) return 0;
    return scaled_watershed_cost(grown_price(GORGE_TRANSPORT_BASE_COST, GORGE_TRANSPORT_COST_GROWTH,
                                             std::max(0, gorge_transport_level), PriceRounding::truncate));
}

bool RiverGameModel::upgrade_waterwheel_transport() {
    // The price shows wherever wheels stand, but the transport serves only the gorge's warehouse.
    if (!waterwheel_is_available()) return false;
    if (!_spend(waterwheel_transport_cost())) return false;
    gorge_transport_level = std::max(0, gorge_transport_level) + 1;
    changed.emit();
    return true;
}

// New fish go to the back, which makes the front the oldest. False leaves the fish with the
// caller.
bool RiverGameModel::store_waterwheel_fish(const StoredFishRecord& fish) {
    if (!waterwheel_is_available() || !rod_owned) return false;
    if (static_cast<int>(gorge_wheel_stock.size()) >= waterwheel_capacity()) return false;
    gorge_wheel_stock.push_back(fish);
    changed.emit();
    return true;
}

// Hands out one fish per call, oldest first. An empty warehouse gives nullopt and no signal,
// unlike take_basket_stock.
std::optional<StoredFishRecord> RiverGameModel::take_waterwheel_fish() {
    if (!waterwheel_is_available() || gorge_wheel_stock.empty()) return std::nullopt;
    // Moved out before the erase, which destroys the front entry and shifts the others forward.
    StoredFishRecord oldest = std::move(gorge_wheel_stock.front());
    gorge_wheel_stock.erase(gorge_wheel_stock.begin());
    changed.emit();
    return oldest;
}
