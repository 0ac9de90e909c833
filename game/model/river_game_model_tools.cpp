// The catching tools of the current watershed: the hand net with its size, automatic caster and
// fish-king lure; the barrier nets with their blockage and maintenance crew; the shore rods. Prices,
// chances, intervals and the purchases that move the levels.

#include "engine/core/math.h"
#include "game/model/grown_price.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <algorithm>
#include <cmath>

namespace {

// Base prices round before the watershed scales them, so a price can differ by a coin from scaling the
// unrounded base: the second rod is 70 x 1.65 = 115.5, which goes up to 116.
std::int64_t grown_base_price(std::int64_t base, double growth, int steps) {
    return grown_price(base, growth, steps, PriceRounding::nearest);
}

// The comparison is strict, so a chance of 0 fails even on a roll of 0. A roll outside 0 to 1 is
// pulled to the nearer end before it is compared.
bool roll_below(double roll, double chance) { return engine::clamp(roll, 0.0, 1.0) < chance; }

// One debris item taken out by hand is worth one point, like one net cleaning.
constexpr double HAND_NET_DEBRIS_ECOLOGY_GAIN = 1.0;

// Whole ecology points a gain adds below the top. Worked out from the room left rather than from the
// difference of the sums: 30.4 + 1 - 30.4 is a hair below 1 in doubles and would truncate to nothing.
int whole_ecology_gain(double before, double gain) {
    // With a gain of 1 and half a point of room left, the smaller of the two is 0.5, which
    // truncates to 0. With a full point of room or more the answer is 1. An ecology value already
    // past the top gives negative room, which the lower bound turns into 0.
    return static_cast<int>(std::clamp(std::min(gain, RiverGameModel::MAX_ECOLOGY_VALUE - before), 0.0, gain));
}

} // namespace

bool RiverGameModel::_spend(std::int64_t price) {
    // The price methods answer 0 when there is nothing to buy, such as at the top level, so
    // refusing a price of 0 is what enforces those limits. The purchase methods rely on it and do
    // not test the limits again. A refusal leaves the coins as they were.
    if (price <= 0 || coins < price) return false;
    coins -= price;
    return true;
}

double RiverGameModel::fish_tier_capture_chance(int tool_level, int fish_tier) {
    // A tool at or above the fish's tier has gap 0 and takes the first factor. A fish further
    // above the tool than the table reaches takes the last one.
    const int gap = engine::clamp(fish_tier - tool_level, 0, static_cast<int>(TIER_GAP_CAPTURE_FACTORS.size()) - 1);
    return TIER_GAP_CAPTURE_FACTORS[static_cast<std::size_t>(gap)];
}

// ---- Hand net ----

std::int64_t RiverGameModel::hand_net_upgrade_cost() const {
    if (hand_net_level >= MAX_CAPTURE_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(HAND_NET_UPGRADE_BASE_COST, TOOL_UPGRADE_COST_GROWTH, hand_net_level - 1));
}

bool RiverGameModel::upgrade_hand_net() {
    // The price is worked out from the level as it stands, so payment has to come before the level
    // goes up. On a refusal nothing changes and no signal goes out.
    if (!_spend(hand_net_upgrade_cost())) return false;
    ++hand_net_level;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::hand_net_size_upgrade_cost() const {
    if (hand_net_size_level >= MAX_CAPTURE_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(HAND_NET_SIZE_UPGRADE_BASE_COST, TOOL_UPGRADE_COST_GROWTH, hand_net_size_level - 1));
}

bool RiverGameModel::upgrade_hand_net_size() {
    if (!_spend(hand_net_size_upgrade_cost())) return false;
    ++hand_net_size_level;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::auto_hand_net_upgrade_cost() const {
    // This level counts from 0, not 1, so it is itself the number of growth steps: the first
    // purchase costs the base price and the second one step more.
    if (auto_hand_net_level >= MAX_AUTO_HAND_NET_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(AUTO_HAND_NET_BASE_COST, AUTO_HAND_NET_COST_GROWTH, auto_hand_net_level));
}

bool RiverGameModel::upgrade_auto_hand_net() {
    if (!_spend(auto_hand_net_upgrade_cost())) return false;
    ++auto_hand_net_level;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::fish_king_lure_upgrade_cost() const {
    if (fish_king_lure_level >= MAX_FISH_KING_LURE_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(FISH_KING_LURE_BASE_COST, FISH_KING_LURE_COST_GROWTH, fish_king_lure_level));
}

bool RiverGameModel::upgrade_fish_king_lure() {
    if (!_spend(fish_king_lure_upgrade_cost())) return false;
    ++fish_king_lure_level;
    changed.emit();
    return true;
}

double RiverGameModel::hand_net_capture_chance(int fish_tier) const {
    // The bounded level also picks the table entry below, so a level outside the range cannot read
    // past the accuracy table.
    const int level = engine::clamp(hand_net_level, 1, MAX_CAPTURE_LEVEL);
    double event_factor = 1.0;
    if (current_event == EVENT_VALLEY_SHALLOW_SCHOOL) {
        event_factor = VALLEY_SHALLOW_HAND_NET_MULTIPLIER;
    } else if (current_event == EVENT_GORGE_EDDY) {
        event_factor = GORGE_EDDY_HAND_NET_MULTIPLIER;
    }
    const double chance = HAND_NET_ACCURACY[static_cast<std::size_t>(level - 1)] *
                          fish_tier_capture_chance(level, fish_tier) * event_factor;
    // The cap comes after the event factor, so no event can lift the chance above it.
    return std::min(MAX_HAND_NET_CAPTURE_CHANCE, chance);
}

double RiverGameModel::hand_net_radius() const {
    return HAND_NET_BASE_RADIUS + (hand_net_size_level - 1) * HAND_NET_RADIUS_PER_LEVEL;
}

double RiverGameModel::auto_hand_net_interval() const {
    // Level 0 has no entry in the table; 0.0 here means there is no automatic casting, not casting
    // without a pause.
    if (auto_hand_net_level <= 0) return 0.0;
    const int level = std::min(auto_hand_net_level, MAX_AUTO_HAND_NET_LEVEL);
    return AUTO_HAND_NET_INTERVALS[static_cast<std::size_t>(level - 1)];
}

double RiverGameModel::hand_net_boss_damage() const {
    const int chapter_of_row = current_watershed_definition().chapter;
    // A watershed whose chapter is 0 or less counts as chapter 1, which keeps the growth factor
    // below at 1.0 instead of shrinking the damage.
    const int chapter = chapter_of_row > 0 ? chapter_of_row : 1;
    // The 2 takes off the first level of the net and of its size, while the caster counts in full
    // from 0. Levels 1, 1 and 0 give no training; levels 3, 2 and 1 give 4.
    const int training = std::max(0, hand_net_level + hand_net_size_level + auto_hand_net_level - 2);
    return (HAND_NET_BOSS_BASE_DAMAGE + HAND_NET_BOSS_DAMAGE_PER_LEVEL * training) *
           (1.0 + (chapter - 1) * HAND_NET_BOSS_CHAPTER_GROWTH);
}

double RiverGameModel::hand_net_debris_capture_chance() const {
    return engine::clamp(HAND_NET_DEBRIS_BASE_CHANCE + (hand_net_level - 1) * HAND_NET_DEBRIS_LEVEL_BONUS, 0.0,
                         MAX_HAND_NET_DEBRIS_CHANCE);
}

bool RiverGameModel::hand_net_debris_capture_succeeds(double roll) const {
    return roll_below(roll, hand_net_debris_capture_chance());
}

bool RiverGameModel::hand_net_debris_ecology_succeeds(double roll) const {
    const bool branches = current_event == EVENT_FOREST_BRANCH_DRIFT;
    // The branch event replaces the usual chance; the two are not multiplied or added.
    return roll_below(roll, branches ? FOREST_BRANCH_ECOLOGY_CHANCE : HAND_NET_DEBRIS_ECOLOGY_CHANCE);
}

int RiverGameModel::record_hand_net_debris_catch(bool grants_ecology) {
    count_up(trash_cleared);
    // Only whole points count as gained: just below the top the last fraction pays nothing.
    const int gained = grants_ecology ? whole_ecology_gain(ecology_value, HAND_NET_DEBRIS_ECOLOGY_GAIN) : 0;
    // This must follow the line above, which measures the gain from the value before it rises. The
    // value itself still takes the last fraction up to the top, even when the reported gain is 0.
    if (grants_ecology) ecology_value = std::min(MAX_ECOLOGY_VALUE, ecology_value + HAND_NET_DEBRIS_ECOLOGY_GAIN);
    changed.emit();
    return gained;
}

// ---- Nets ----

int RiverGameModel::net_count() const { return static_cast<int>(net_positions.size()); }

std::int64_t RiverGameModel::net_purchase_cost() const {
    if (net_count() >= MAX_NET_COUNT) return 0;
    // The number of nets already placed is the number of growth steps, so the first net costs the
    // base price.
    return scaled_watershed_cost(grown_base_price(NET_COST, NET_COST_GROWTH, net_count()));
}

bool RiverGameModel::purchase_net_at(engine::Vector2 point) {
    // Payment comes before the net is added, because the price depends on how many nets there are.
    if (!_spend(net_purchase_cost())) return false;
    // A loaded record may carry more or fewer blockages than nets; the new net's blockage must sit at its index.
    net_blockages.resize(net_positions.size(), 0.0);
    net_positions.push_back(point);
    net_blockages.push_back(0.0);
    net_owned = true;
    changed.emit();
    return true;
}

bool RiverGameModel::purchase_net() { return purchase_net_at(DEFAULT_NET_POSITION); }

std::int64_t RiverGameModel::net_upgrade_cost() const {
    if (net_count() == 0 || net_level >= MAX_TOOL_LEVEL) return 0;
    return scaled_watershed_cost(grown_base_price(NET_UPGRADE_BASE_COST, TOOL_UPGRADE_COST_GROWTH, net_level - 1));
}

bool RiverGameModel::upgrade_net() {
    if (!_spend(net_upgrade_cost())) return false;
    ++net_level;
    changed.emit();
    return true;
}

double RiverGameModel::net_capture_chance() const {
    if (net_level >= MAX_TOOL_LEVEL) return 1.0;
    // Level 1 gives 0.28 and level 3 gives 0.28 + 2 x 0.08 = 0.44. The top level does not follow
    // this line and is certain.
    return 0.28 + (net_level - 1) * 0.08;
}

double RiverGameModel::net_fish_capture_chance(int fish_tier) const {
    return fish_tier_capture_chance(net_level, fish_tier);
}

// Levels 1, 2 and 3 give 1.0, 0.8 and 0.6; from there the floor holds.
double RiverGameModel::net_blockage_multiplier() const { return std::max(0.6, 1.0 - (net_level - 1) * 0.2); }

double RiverGameModel::net_blockage_at(int net_id) const {
    // A net without a blockage entry reads as clear. The cleaning methods lean on this: an index
    // outside the list gives 0.0 and they return before they touch it.
    if (net_id < 0 || net_id >= static_cast<int>(net_blockages.size())) return 0.0;
    return net_blockages[static_cast<std::size_t>(net_id)];
}

double RiverGameModel::highest_net_blockage() const {
    if (net_blockages.empty()) return 0.0;
    return *std::max_element(net_blockages.begin(), net_blockages.end());
}

void RiverGameModel::_fill_net_blockages() {
    // This only lengthens the list. Existing blockages keep their values and their indexes, and
    // the added ones start clear.
    if (net_blockages.size() < net_positions.size()) net_blockages.resize(net_positions.size(), 0.0);
}

void RiverGameModel::add_net_blockage(int net_id, double amount) {
    // Written as a negated test so that an amount that is not a number is refused too, along with
    // zero and negative ones.
    if (net_id < 0 || net_id >= net_count() || !(amount > 0.0)) return;
    _fill_net_blockages();
    // The reference is taken after the list has been filled, since growing the list can move its
    // elements.
    double& blockage = net_blockages[static_cast<std::size_t>(net_id)];
    blockage = engine::clamp(blockage + amount, 0.0, MAX_NET_BLOCKAGE);
    // Also a net already full reports the hit: the scene flashes the net on every change signal.
    changed.emit();
}

double RiverGameModel::net_efficiency(int net_id) const {
    const double blockage = net_blockage_at(net_id);
    // The steps are tested from the highest down, and each limit belongs to the worse step: 49.9
    // works at 1.0, 50 at 0.7, 80 at 0.3, and 100 catches nothing.
    if (blockage >= 100.0) return 0.0;
    if (blockage >= 80.0) return 0.3;
    if (blockage >= 50.0) return 0.7;
    return 1.0;
}

int RiverGameModel::clear_net_blockage(int net_id) {
    const double blockage = net_blockage_at(net_id);
    if (blockage <= 0.0) return 0;
    const double cleared = std::min(MANUAL_CLEAR_AMOUNT, blockage);
    net_blockages[static_cast<std::size_t>(net_id)] = std::max(0.0, blockage - cleared);
    // Measured before the next line raises the ecology, since the room left below the top decides
    // how many whole points are reported.
    const int gained = whole_ecology_gain(ecology_value, MANUAL_CLEANUP_ECOLOGY_GAIN);
    ecology_value = std::min(MAX_ECOLOGY_VALUE, ecology_value + MANUAL_CLEANUP_ECOLOGY_GAIN);
    // Every started 25 points of blockage is one piece of debris taken out of the river.
    count_up(trash_cleared,
             std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(cleared / BLOCKAGE_PER_TRASH_UNIT))));
    changed.emit();
    return gained;
}

double RiverGameModel::auto_clear_net_blockage(int net_id) {
    const double blockage = net_blockage_at(net_id);
    if (!manager_hired || blockage <= 0.0) return 0.0;
    const double cleared = std::min(MANAGER_CLEAR_AMOUNT, blockage);
    net_blockages[static_cast<std::size_t>(net_id)] = std::max(0.0, blockage - cleared);
    // A crew's cleaning counts as one piece however much it removed, and unlike cleaning by hand
    // it adds no ecology.
    count_up(trash_cleared);
    changed.emit();
    return cleared;
}

// ---- Net maintenance ----

std::int64_t RiverGameModel::net_maintenance_purchase_cost() const {
    if (manager_hired) return 0;
    return scaled_watershed_cost(NET_MAINTENANCE_PURCHASE_COST);
}

bool RiverGameModel::purchase_net_maintenance() {
    // A crew without a net to tend is refused even though the price is shown.
    if (net_count() == 0) return false;
    if (!_spend(net_maintenance_purchase_cost())) return false;
    manager_hired = true;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::net_maintenance_upgrade_cost() const {
    // Without a crew the answer is 0, so an upgrade cannot be bought before the crew is hired.
    if (!manager_hired || manager_level >= MAX_NET_MAINTENANCE_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(NET_MAINTENANCE_UPGRADE_BASE_COST, NET_MAINTENANCE_COST_GROWTH, manager_level - 1));
}

bool RiverGameModel::upgrade_net_maintenance() {
    if (!_spend(net_maintenance_upgrade_cost())) return false;
    ++manager_level;
    changed.emit();
    return true;
}

bool RiverGameModel::net_maintenance_owned() const { return manager_hired; }

int RiverGameModel::net_maintenance_level() const { return manager_level; }

double RiverGameModel::net_maintenance_interval() const {
    // Level 1 works at the base interval, level 3 at the base divided by 1.5, and level 5 at half
    // of it.
    return BASE_NET_MAINTENANCE_INTERVAL / (1.0 + (manager_level - 1) * 0.25);
}

// ---- Rods ----

std::int64_t RiverGameModel::rod_purchase_cost() const {
    // The price is 0 both where rods do not exist and where they are already owned, so a second
    // purchase is refused by the payment.
    if (current_watershed_id == WATERSHED_SNOW_SOURCE || rod_owned) return 0;
    return scaled_watershed_cost(ROD_COST);
}

bool RiverGameModel::purchase_rod() {
    // The snow source has ice holes instead of rods.
    if (current_watershed_id == WATERSHED_SNOW_SOURCE) return false;
    if (!_spend(rod_purchase_cost())) return false;
    rod_owned = true;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::rod_count_upgrade_cost() const {
    // The count, speed and quality upgrades all answer 0 until the rods are owned, which closes
    // them to purchase.
    if (!rod_owned || rod_count >= MAX_ROD_COUNT) return 0;
    return scaled_watershed_cost(
            grown_base_price(ROD_COUNT_UPGRADE_BASE_COST, TOOL_UPGRADE_COST_GROWTH, rod_count - 1));
}

bool RiverGameModel::upgrade_rod_count() {
    if (!_spend(rod_count_upgrade_cost())) return false;
    ++rod_count;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::rod_speed_upgrade_cost() const {
    if (!rod_owned || rod_speed_level >= MAX_CAPTURE_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(ROD_SPEED_UPGRADE_BASE_COST, TOOL_UPGRADE_COST_GROWTH, rod_speed_level - 1));
}

bool RiverGameModel::upgrade_rod_speed() {
    if (!_spend(rod_speed_upgrade_cost())) return false;
    ++rod_speed_level;
    changed.emit();
    return true;
}

std::int64_t RiverGameModel::rod_quality_upgrade_cost() const {
    if (!rod_owned || rod_quality_level >= MAX_CAPTURE_LEVEL) return 0;
    return scaled_watershed_cost(
            grown_base_price(ROD_QUALITY_UPGRADE_BASE_COST, TOOL_UPGRADE_COST_GROWTH, rod_quality_level - 1));
}

bool RiverGameModel::upgrade_rod_quality() {
    if (!_spend(rod_quality_upgrade_cost())) return false;
    ++rod_quality_level;
    changed.emit();
    return true;
}

double RiverGameModel::rod_interval() const {
    // The gorge's waterwheels run on a linear cycle of their own instead of the rods' speed curve.
    if (current_watershed_id == WATERSHED_STONE_GORGE) {
        // Levels 1, 3 and 5 give 0, 0.5 and 1, so each level takes off an equal share of the time
        // between slowest and fastest. Levels beyond 5 stay at the fastest.
        const double progress = engine::clamp((rod_speed_level - 1) / 4.0, 0.0, 1.0);
        return engine::lerp(GORGE_WHEEL_SLOWEST_INTERVAL, GORGE_WHEEL_FASTEST_INTERVAL, progress);
    }
    // Each further level saves less time: level 2 cuts the base interval to 0.8 of itself and
    // level 3 to about 0.67.
    return BASE_ROD_INTERVAL / (1.0 + (rod_speed_level - 1) * 0.25);
}

double RiverGameModel::rod_fish_capture_chance(int fish_tier) const {
    const int quality = engine::clamp(rod_quality_level, 1, MAX_CAPTURE_LEVEL);
    // The quality level counts twice, once for the accuracy and once for the gap to the fish's
    // tier. No event factor enters here, unlike for the hand net.
    return ROD_ACCURACY[static_cast<std::size_t>(quality - 1)] * fish_tier_capture_chance(quality, fish_tier);
}
