/*
 * Plays the chapters on a RiverGameModel in small time steps to estimate how long goals, boss
 * fights and waits between purchases take. Each turn of run turns income into coins and catches,
 * lets _run_goal_action try a purchase, claims a finished goal and, once the chapter's goals are
 * all claimed, settles the boss fight and moves to the next watershed. Between purchases the coins
 * live in a fractional purse, not in the model, so rewards have to be added there. The catch
 * counters keep their fractions from step to step in the same spirit.
 */
#include "game/model/campaign_balance_simulator.h"

#include "engine/core/random_number_generator.h"

#include "game/model/balance_simulator_purse_sync.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Tool = CaptureProfile::Tool;

// Every hatchery a run buys is requested at this one point.
constexpr engine::Vector2 HATCHERY_POINT = {300.0, 190.0};
// Ice holes are cut in a row across the ice, one step apart.
constexpr double ICE_HOLE_FIRST_X = 300.0;
constexpr double ICE_HOLE_SPACING = 100.0;
constexpr double ICE_HOLE_Y = 190.0;
constexpr int MAX_HAND_NET_TRAINING = 4;

constexpr std::array<std::string_view, 5> ALL_RESEARCH = {
        RiverGameModel::PROJECT_REED_BUFFER, RiverGameModel::PROJECT_SPAWNING_BED, RiverGameModel::PROJECT_FISH_PASS,
        RiverGameModel::PROJECT_FOREST_SHELTER, RiverGameModel::PROJECT_STONE_ANCHOR};

// Applied only to figures on their way into the report; the running clock keeps full precision, so
// rounding errors do not add up over a run.
double round_to_hundredths(double value) { return std::round(value * 100.0) / 100.0; }

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Per minute from a cycle in seconds; a cycle that never completes yields nothing.
double per_minute(double interval_seconds) { return interval_seconds > 0.0 ? 60.0 / interval_seconds : 0.0; }

// A negative activity would turn catches into losses; NaN would poison every sum. Both mean no hand work.
double hand_activity(double activity) { return activity > 0.0 ? activity : 0.0; }

// One manual catch: the species is drawn by how often it swims by and how well the hand net takes it.
void draw_discovery(RiverGameModel& model, engine::RandomNumberGenerator& rng) {
    const auto fish = model.unlocked_fish_types();
    double weight_sum = 0.0;
    for (const FishTypeRecord* type : fish) {
        weight_sum += model.fish_spawn_weight(type->unlock_level) * model.hand_net_capture_chance(type->unlock_level);
    }
    // Nothing can be drawn from an empty list or from weights that sum to zero; the negated test
    // stops NaN as well.
    if (!(weight_sum > 0.0)) return;
    // Walks the list until the drawn amount is used up. With weights 3 and 1, a random 0.8 gives
    // 3.2; the first fish leaves 0.2 and the second takes it below zero, so the second is caught.
    // Should rounding leave a trace above zero after the last fish, this catch discovers nothing.
    double draw = rng.randf() * weight_sum;
    for (const FishTypeRecord* type : fish) {
        draw -= model.fish_spawn_weight(type->unlock_level) * model.hand_net_capture_chance(type->unlock_level);
        if (draw <= 0.0) {
            if (!model.is_fish_discovered(type->id)) model.discovered_fish_ids.push_back(type->id);
            return;
        }
    }
}

} // namespace

// Treats the river as a budget of fish per minute: each tool takes its catch out of `rest`, and
// the next one works with what remains, so the order decides who goes short. Ice fishing and
// background income lie outside that budget. income.total is in coins per minute, the other fields
// in fish per minute. The model is only read.
CampaignBalanceSimulator::Income CampaignBalanceSimulator::income_per_minute(const RiverGameModel& model,
                                                                             double activity, FlowOrder order) {
    const double hands = hand_activity(activity);
    const std::string_view basin = model.current_watershed_id;
    const bool wetland = basin == RiverGameModel::WATERSHED_WETLAND_REACH;
    const CaptureProfile hand = FullProgressionSimulator::capture_profile(model, Tool::hand_net);

    double flow = model.estimated_fish_per_minute() * OPERATING_UPTIME;
    if (model.hatchery_count() > 0) {
        flow += model.hatchery_count() * per_minute(model.hatchery_spawn_interval()) * HATCHERY_YIELD;
    }
    if (wetland && model.rod_owned) {
        flow += model.rod_count * per_minute(model.geothermal_interval()) * GEOTHERMAL_YIELD;
    }

    Income income;
    double rest = flow;
    // Automatic casts do not depend on the player's activity, so an idle player with the upgrade
    // still has a manual catch, and still makes discoveries through it.
    const double auto_casts = model.auto_hand_net_level > 0 ? per_minute(model.auto_hand_net_interval()) : 0.0;
    const auto work_the_hand_net = [&] {
        // Capped by the fish left: casts good for 12 fish a minute land 8 when only 8 remain.
        income.manual = std::min(rest, (MANUAL_CASTS_PER_MINUTE * hands + auto_casts) * hand.success);
        rest -= income.manual;
        income.total += income.manual * hand.value;
    };
    if (order == FlowOrder::hand_net_first) work_the_hand_net();

    // Snow rods are ice holes and wetland rods are springs: neither takes fish from the river.
    if (model.rod_owned && !wetland && basin != RiverGameModel::WATERSHED_SNOW_SOURCE) {
        const CaptureProfile rod = FullProgressionSimulator::capture_profile(model, Tool::rod);
        double capacity = model.rod_count * per_minute(model.rod_interval()) * rod.success * OPERATING_UPTIME;
        if (basin == RiverGameModel::WATERSHED_STONE_GORGE) capacity *= GORGE_WHEEL_YIELD;
        const double rod_catches = std::min(rest, capacity);
        rest -= rod_catches;
        income.total += rod_catches * rod.value;
        income.rod = rod_catches;
        income.catches += rod_catches;
    }
    if (model.net_count() > 0) {
        const CaptureProfile net = FullProgressionSimulator::capture_profile(model, Tool::net);
        double net_catches = 0.0;
        if (basin == RiverGameModel::WATERSHED_FOREST_BEND) {
            // Baskets hold what the bait draws in until the player empties them.
            const double emptied = model.net_count() * model.basket_capacity() * hands * BASKET_ROUNDS_PER_MINUTE;
            // The smaller of what swims in and what the player empties counts, and bait scales the
            // result. With no hand work `emptied` is 0, so baskets yield nothing, unlike the nets
            // in the other branch.
            net_catches = std::min(rest * BASKET_FLOW_SHARE, emptied) *
                          (BASKET_BAIT_BASE_YIELD + BASKET_BAIT_YIELD_PER_LEVEL * model.forest_basket_bait_level);
        } else {
            // `slip` is the share of fish that gets past one net, and each further net works on
            // what the one before let through. If a net holds 0.4 of the fish, two hold 1 - 0.6 *
            // 0.6 = 0.64, not 0.8.
            const double slip = 1.0 - model.net_capture_chance() * net.success;
            net_catches = rest * (1.0 - std::pow(slip, model.net_count()));
        }
        rest -= net_catches;
        income.total += net_catches * net.value;
        income.net = net_catches;
        income.catches += net_catches;
    }
    if (order == FlowOrder::machines_first) work_the_hand_net();
    if (model.ice_hole_count() > 0) {
        const double holes = model.ice_hole_count();
        // Holes give the lesser of what they gather and what the player pulls out, so they too
        // stand idle without hand work.
        income.ice = std::min(holes * per_minute(model.ice_gather_interval()),
                              holes * model.ice_hole_capacity() * ICE_PULLS_PER_MINUTE * hands) *
                     OPERATING_UPTIME;
        income.total += income.ice * hand.value;
    }
    income.total += model.total_background_income_rate() * 60.0;
    // Rod and net catches were added in their own blocks; the manual catch waits until here
    // because either order may have set it.
    income.catches += income.manual + income.ice;
    return income;
}

std::optional<double> CampaignBalanceSimulator::boss_fight_minutes(const RiverGameModel& model,
                                                                   const BossDefinition& boss, double activity) {
    const double damage_per_minute =
            model.hand_net_boss_damage() * BOSS_HITS_PER_MINUTE * hand_activity(activity) * BOSS_HIT_SHARE;
    // No damage means the fight never ends, which is reported as no duration and not as an
    // infinite one. Otherwise 2200 health at 1100 damage a minute takes 2 minutes plus the
    // arrival.
    if (!(damage_per_minute > 0.0)) return std::nullopt;
    return std::max(0.0, boss.health) / damage_per_minute + BOSS_ARRIVAL_MINUTES;
}

// The purse comes in by value, so the caller has to store the result. The boss's pay is taken from
// the model's return value, because coins held only in the model are overwritten by the next
// PurseSync.
double CampaignBalanceSimulator::settle_boss_fight(RiverGameModel& model, double purse, double income_per_minute,
                                                   double fight_minutes, const BossDefinition& boss) {
    purse += income_per_minute * fight_minutes * BOSS_FIGHT_INCOME_SHARE;
    return purse + static_cast<double>(model.record_boss_defeated(boss.reward));
}

CampaignBalanceSimulator::FlowOrder CampaignBalanceSimulator::_flow_order(const RiverGameModel& model) const {
    // When harvests are not counted, the counters would not move whatever the order, so the hand
    // net keeps its precedence.
    if (harvests_ != HarvestTally::Mode::counted || model.milestone_is_complete()) return FlowOrder::hand_net_first;
    // The goals counted by basket, waterwheel and net harvests. A hand net that takes the whole flow first
    // would leave these counters standing however long the player works, and the more active the player, the
    // sooner the hand net takes it all.
    const std::string_view id = model.current_milestone_definition().id;
    const bool harvest_goal = id == RiverGameModel::FOREST_MILESTONE_AUTOMATION_THREE ||
                              id == RiverGameModel::GORGE_MILESTONE_AUTOMATION_FOUR ||
                              id == RiverGameModel::GORGE_MILESTONE_RESEARCH_EIGHT;
    return harvest_goal ? FlowOrder::machines_first : FlowOrder::hand_net_first;
}

// Tries at most one action for the current goal and passes on the model's answer. Goals are
// recognised by words inside their ids and the first match wins, so the order of the tests
// matters: an id with both "ecology" and "research" in it would count as ecology. The actions pay
// from model.coins, so the call belongs inside a PurseSync.
bool CampaignBalanceSimulator::_run_goal_action(RiverGameModel& model) const {
    if (model.milestone_is_complete()) return false;
    const MilestoneDefinition goal = model.current_milestone_definition();
    const std::string_view id = goal.id;
    // Training never runs ahead of the inlet: at inlet level 2 the cap is 2, at level 6 it is 4.
    const int hand_net_cap = std::min(MAX_HAND_NET_TRAINING, model.inlet_level);

    if (contains(id, "ecology")) return model.improve_ecology();
    if (contains(id, "discover")) {
        // A goal of 8 species cannot be met while 6 are unlocked, so the inlet comes first. After
        // that the hand net is trained, and once it is at its cap the goal waits for
        // draw_discovery.
        if (static_cast<std::int64_t>(model.unlocked_fish_types().size()) < goal.target) return model.upgrade_inlet();
        return model.hand_net_level < hand_net_cap && model.upgrade_hand_net();
    }
    const bool shelter = contains(id, "shelter");
    const bool anchor = contains(id, "anchor");
    if (contains(id, "research") || shelter || anchor || id == "first_project") {
        if (!shelter && !anchor) return FullProgressionSimulator::build_cheapest_research(model, ALL_RESEARCH);
        const std::string_view project =
                shelter ? RiverGameModel::PROJECT_FOREST_SHELTER : RiverGameModel::PROJECT_STONE_ANCHOR;
        // The project's ecology is a threshold that cleanup has to reach first.
        if (model.ecology_value < model.ecology_project_definition(project).ecology_required) {
            return model.improve_ecology();
        }
        // The anchor goal also wants the guide current laid; laying it costs nothing.
        if (anchor && harvests_ == HarvestTally::Mode::counted && !model.gorge_guide_placed &&
            model.ecology_project_level(project) > 0) {
            // Passes back the position the model already holds, so only the fact that the guide is
            // laid changes.
            return model.set_gorge_guide(model.gorge_guide_progress, model.gorge_guide_lateral);
        }
        return model.build_ecology_project(project);
    }
    if (contains(id, "inlet") || id == "lava_final") return model.upgrade_inlet();
    if (contains(id, "buy_rod") || id == "lava_spring") return model.purchase_rod();
    if (contains(id, "place") || id == "lava_net") return model.purchase_net();
    if (contains(id, "automation")) {
        // Rods take the flow before it reaches the baskets, so a player who is after basket harvests baits the
        // baskets instead of adding rods.
        if (harvests_ == HarvestTally::Mode::counted && id == RiverGameModel::FOREST_MILESTONE_AUTOMATION_THREE) {
            return model.upgrade_basket_bait();
        }
        // One purchase per step, in a fixed order: the first rod, rods up to the target, then nets
        // up to the target. Only the gorge has something left to buy after that.
        if (!model.rod_owned) return model.purchase_rod();
        if (model.rod_count < goal.target) return model.upgrade_rod_count();
        if (model.net_count() < goal.target) return model.purchase_net();
        return model.current_watershed_id == RiverGameModel::WATERSHED_STONE_GORGE &&
               model.upgrade_waterwheel_transport();
    }
    if (contains(id, "hatchery")) return model.purchase_hatchery_at(HATCHERY_POINT);
    if (id == "snow_open_hole" || id == "snow_three_holes") {
        // The count before the purchase picks the place: holes go to x = 300, 400 and 500, so no
        // two share a spot.
        return model.purchase_ice_hole_at({ICE_HOLE_FIRST_X + ICE_HOLE_SPACING * model.ice_hole_count(), ICE_HOLE_Y});
    }
    if (id == "snow_upgrades") {
        // Keeps the two levels abreast, bait first: from 1 and 1 it buys bait, from 2 and 1 the
        // net. An upgrade that cannot be paid for yet is tried again next step, not swapped for
        // the other.
        return model.ice_bait_level <= model.ice_net_level ? model.upgrade_ice_bait() : model.upgrade_ice_net();
    }
    if (id == "lava_cooling") return model.upgrade_rod_speed();
    if (id == "lava_crystal") return model.upgrade_rod_quality();
    if (id == "lava_expand") return model.upgrade_rod_count();
    if (id == "lava_refine") {
        return model.rod_speed_level < goal.target ? model.upgrade_rod_speed() : model.upgrade_rod_quality();
    }
    // Goals that match none of the tests above leave the money free for general growth: automatic
    // casts, then training, then rod quality up to level 3.
    if (model.auto_hand_net_level <= 0) return model.upgrade_auto_hand_net();
    if (model.hand_net_level < hand_net_cap) return model.upgrade_hand_net();
    return model.rod_owned && model.rod_quality_level < 3 && model.upgrade_rod_quality();
}

CampaignBalanceSimulator::Report CampaignBalanceSimulator::run(int seed_value, double activity) const {
    Report report;
    // Negative seeds are valid: the cast wraps them, so -1 becomes the largest 64-bit value.
    engine::RandomNumberGenerator rng(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed_value)));
    const double hands = hand_activity(activity);
    const double span = span_.minutes();

    RiverGameModel model;
    double purse = 0.0;
    double minute = 0.0;
    double chapter_started = 0.0;
    double goal_started = 0.0;
    double last_purchase = 0.0;
    double catch_sum = 0.0;
    double ice_sum = 0.0;
    double manual_sum = 0.0;
    int chapters_done = 0;
    HarvestTally harvests(harvests_);

    while (minute < span && chapters_done < CHAPTER_COUNT) {
        // The last step ends at the span, so no report passes it.
        const bool last_step = span - minute <= STEP;
        const double step = last_step ? span - minute : STEP;
        // Taken before this step's purchase, so an upgrade starts to pay in the following step.
        const Income income = income_per_minute(model, hands, _flow_order(model));
        purse += income.total * step;

        catch_sum += income.catches * step;
        // The counters hold whole fish, so the fraction is carried over: 2.6 a step books 2 fish,
        // then 3 from 3.2.
        const double whole_catches = std::floor(catch_sum);
        catch_sum -= whole_catches;
        model.total_caught += static_cast<std::int64_t>(whole_catches);
        model.watershed_caught += static_cast<std::int64_t>(whole_catches);
        ice_sum += income.ice * step;
        const double whole_ice = std::floor(ice_sum);
        ice_sum -= whole_ice;
        // These fish are already in the totals above; this is a separate count of the ice catch
        // alone.
        model.ice_catches += static_cast<std::int64_t>(whole_ice);
        harvests.book(model, income.rod * step, income.net * step);

        manual_sum += income.manual * step;
        // One draw per whole fish: 2.4 catches make two draws and leave 0.4 for the next step.
        for (; manual_sum >= 1.0; manual_sum -= 1.0) draw_discovery(model, rng);

        // The expected number of pieces in this step serves as the chance of one. The second
        // random number is drawn only after a catch.
        if (rng.randf() < step * hands * DEBRIS_CATCHES_PER_MINUTE) {
            model.record_hand_net_debris_catch(rng.randf() < RiverGameModel::HAND_NET_DEBRIS_ECOLOGY_CHANCE);
        }

        {
            // The block ends before any reward is added, because the destructor overwrites the
            // purse with what the model has left. A purse of 57.8 lends 57 coins; a purchase for
            // 40 brings back 17.8.
            PurseSync sync(model, purse);
            const std::int64_t coins_before = model.coins;
            _run_goal_action(model);
            // Judged by the coins and not by the action's result, since some actions cost nothing
            // and should not end a wait.
            if (model.coins < coins_before) {
                report.purchase_gap = std::max(report.purchase_gap, minute - last_purchase);
                last_purchase = minute;
            }
        }

        // The last step assigns the span itself, as a sum could land just short of it and start
        // another tiny step.
        minute = last_step ? span : minute + STEP;

        if (model.milestone_is_complete()) {
            // Recorded before the claim, while the model's current goal is still the one just
            // finished.
            report.goals.push_back({model.current_watershed_id, std::string(model.current_milestone_definition().id),
                                    round_to_hundredths(minute - goal_started)});
            purse += static_cast<double>(model.claim_current_milestone());
            goal_started = minute;
        }

        if (model.all_milestones_claimed()) {
            const BossDefinition boss = boss_definition_for(model.current_watershed_id);
            const std::optional<double> fight = boss_fight_minutes(model, boss, hands);
            if (!fight || minute + *fight > span) {
                // Nobody is at the hand net to beat the boss, or the fight outlasts the run: the player is still
                // at it when the time runs out.
                minute = span;
                break;
            }
            minute += *fight;
            report.chapters.push_back({model.current_watershed_id, round_to_hundredths(minute - chapter_started),
                                       round_to_hundredths(*fight), std::llround(income.total)});
            // The fight is paid at the income measured at the start of this step, the same figure
            // the chapter record shows.
            purse = settle_boss_fight(model, purse, income.total, *fight, boss);
            ++chapters_done;
            chapter_started = minute;
            goal_started = minute;
            last_purchase = minute;
            if (chapters_done < CHAPTER_COUNT) {
                const auto next = static_cast<std::size_t>(chapters_done);
                // Relies on the catalog being in chapter order: after one finished chapter, index
                // 1 is next. If the model refuses the switch the run ends here and the report
                // stays incomplete.
                if (!model.switch_watershed(RiverGameModel::WATERSHED_CATALOG[next].id)) break;
            }
        }
    }

    report.minutes = round_to_hundredths(minute);
    report.complete = chapters_done >= CHAPTER_COUNT;
    report.stuck = report.complete ? MilestoneDefinition{} : model.current_milestone_definition();
    report.coins = static_cast<std::int64_t>(std::floor(purse));
    return report;
}

nlohmann::json CampaignBalanceSimulator::Report::to_json() const {
    // Made as an array from the start, so a run without a finished chapter gives [] and not null.
    nlohmann::json chapter_list = nlohmann::json::array();
    for (const ChapterRecord& chapter : chapters) {
        chapter_list.push_back({{"basin", chapter.basin},
                                {"minutes", chapter.minutes},
                                {"boss_minutes", chapter.boss_minutes},
                                {"income", chapter.income}});
    }
    nlohmann::json goal_list = nlohmann::json::array();
    for (const GoalRecord& goal : goals) {
        goal_list.push_back({{"basin", goal.basin}, {"id", goal.id}, {"minutes", goal.minutes}});
    }
    // A complete run has no stuck goal and keeps this empty object, so the key is present either
    // way.
    nlohmann::json stuck_goal = nlohmann::json::object();
    if (!stuck.empty()) {
        stuck_goal = {{"id", stuck.id},
                      {"title", stuck.title},
                      {"description", stuck.description},
                      {"target", stuck.target},
                      {"reward", stuck.reward}};
    }
    return {{"minutes", minutes},  {"complete", complete}, {"chapters", chapter_list},    {"goals", goal_list},
            {"stuck", stuck_goal}, {"coins", coins},       {"purchase_gap", purchase_gap}};
}
