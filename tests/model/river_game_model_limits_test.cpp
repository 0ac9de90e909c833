// The model at the edges of its numbers: spans of time that are no span, purses and counters at the top of
// their type, and specimen weights that are no number or round to nothing, each also through a save and a
// reload.

#include "game/model/model_save_record.h"
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

// The 64-bit limit, 9223372036854775807. Adding even 1 to it with plain signed arithmetic is
// undefined behaviour, so the model has to check for room before it adds.
constexpr std::int64_t TOP = std::numeric_limits<std::int64_t>::max();
// Comparisons such as less than, greater than or equals are false for this value, so a guard
// written as "span <= 0" lets it through.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

// A model earning background income from the valley while the forest is played.
RiverGameModel earning_in_the_forest() {
    // The helper returns a model, and gtest's ASSERT macros only work in functions returning void,
    // so a failed setup is reported with EXPECT and the test goes on.
    RiverGameModel model;
    // Opens the forest without finishing the valley's milestones or beating its boss, so the model
    // keeps an empty purse and fresh counters.
    model.test_unlock_all_watersheds = true;
    model.auto_hand_net_level = 1;
    EXPECT_TRUE(model.switch_watershed("forest_bend"));
    EXPECT_GT(model.total_background_income_rate(), 0.0);
    return model;
}

// What a file holds: the record written out as text and read back into a fresh model.
RiverGameModel reloaded(RiverGameModel& model) {
    RiverGameModel loaded;
    // Going through text matters: nlohmann writes a NaN or an infinity as null, so a bad number
    // that an in-memory copy would carry along shows up as a difference here.
    loaded.load_from_dict(json::parse(model_save_record_to_json(model.to_dict()).dump()));
    return loaded;
}

} // namespace

// Draws a line between a span that is not a finite positive number, which pays 0 and reports no
// change, and one that is finite but enormous, which pays up to the limit. Each row then runs an
// ordinary tick on the same model, because a bad remainder left by the first call would only show
// in the second.
TEST(BackgroundIncome, SpansThatAreNoSpanPayNothingAndLaterTicksStillPay) {
    struct Row {
        const char* name;
        double span;
        // The payout stops at the purse's limit.
        bool saturates;
    };
    // Infinity pays nothing while 1e300 fills the purse. At a rate of 0.1 the huge span is worth
    // 1e299, far over the 64-bit limit of about 9.2e18. For the largest double the product with a
    // rate above 1 is itself infinite, and the payout must still be the limit.
    const Row rows[] = {{"infinite", INFINITE, false},
                        {"minus infinite", -INFINITE, false},
                        {"not a number", NOT_A_NUMBER, false},
                        {"negative", -600.0, false},
                        {"huge", 1e300, true},
                        {"largest", std::numeric_limits<double>::max(), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RiverGameModel model = earning_in_the_forest();
        const double rate = model.total_background_income_rate();
        // Attached after the setup, so the switch to the forest is not counted.
        ChangeCounter changes(model);
        const std::int64_t paid = model.advance_background_income(row.span);
        EXPECT_EQ(paid, row.saturates ? TOP : 0);
        // Purse and income counter can be compared with the payout directly because both start at
        // 0 in this model.
        EXPECT_EQ(model.coins, paid);
        EXPECT_EQ(model.total_background_income, paid);
        EXPECT_EQ(changes.count, row.saturates ? 1 : 0);
        // The remainder is the fraction of a coin carried to the next tick. NaN fails both
        // comparisons, so this also catches a remainder spoiled by the span.
        EXPECT_TRUE(model.background_income_remainder >= 0.0 && model.background_income_remainder < 1.0);

        // The next honest tick pays what it is due, even with the purse already full.
        const double due = rate * 100.0 + model.background_income_remainder;
        // The amount due is worked out before this call because the call replaces the remainder.
        // With a rate of 0.25 and 0.5 carried over, 100 gives 25.5: 25 is paid and 0.5 stays.
        const std::int64_t next = model.advance_background_income(100.0);
        EXPECT_EQ(next, static_cast<std::int64_t>(std::floor(due)));
        EXPECT_GT(next, 0);
        // The return value is what the tick earned, not what the purse could take: after a
        // saturating span it is still positive although the coins cannot rise.
        EXPECT_EQ(model.coins, row.saturates ? TOP : next);
        EXPECT_TRUE(model.background_income_remainder >= 0.0 && model.background_income_remainder < 1.0);
    }
}

// Runs each recording, claiming and spending action once against a model that is already full. A
// counter that wrapped would turn negative and a purse that wrapped would lose everything, so the
// checks ask for the exact limit.
TEST(Limits, PurseAndCountersAtTheirLimitStayThere) {
    // Every whole-game and watershed counter at the top of its type, as a damaged save may load them.
    RiverGameModel full = earning_in_the_forest();
    for (std::int64_t* counter :
         {&full.coins, &full.total_caught, &full.rare_caught, &full.fish_spawned, &full.capture_failures,
          &full.fish_escaped_downstream, &full.debris_escaped_downstream, &full.hand_net_catches, &full.hand_net_income,
          &full.net_catches, &full.net_income, &full.rod_catches, &full.rod_income, &full.total_background_income,
          &full.watershed_caught, &full.basket_harvested, &full.watershed_fishing_income, &full.trash_cleared,
          &full.watershed_unintercepted_debris}) {
        *counter = TOP;
    }
    // This level is an int, so it has its own, lower limit and cannot join the 64-bit list above.
    full.cleanup_level = std::numeric_limits<int>::max();
    // The per-species counters are keyed by id, while the catches below pass the display name 黄鲈.
    full.fish_catches_by_id = {{"yellow_perch", TOP}};
    full.rare_fish_catches_by_id = {{"yellow_perch", TOP}};
    full.discovered_fish_ids = {"yellow_perch"};
    full.rod_owned = true;
    // One net with one blockage: the two clearing rows pass index 0, which must exist in both
    // lists.
    full.net_positions = {{735.0, 360.0}};
    full.net_blockages = {60.0};
    full.manager_hired = true;
    full.ecology_value = 50.0;
    // Puts the order exactly at its target, whatever that is for the current index, so that the
    // order row has something to claim.
    full.fishing_order_progress = full.fishing_order_target();

    struct Row {
        const char* name;
        std::function<void(RiverGameModel&)> act;
        // Coins the action takes from the full purse. It stays 0 for the actions that only earn or
        // count.
        std::int64_t spent = 0;
    };
    // The checks inside the actions prove that the claim or purchase went through. Without them a
    // refused action would leave the counters at the limit and pass unnoticed. The cleanup price
    // is read from the full model, before the cleanup runs.
    const Row rows[] = {
            {"hand-net catch", [](RiverGameModel& m) { m.record_catch(TOP, true, "黄鲈", 0.5, true); }},
            {"net catch", [](RiverGameModel& m) { m.record_net_catch(40, true, "黄鲈"); }},
            {"rod catch", [](RiverGameModel& m) { m.record_rod_catch(40, true, "黄鲈"); }},
            {"ice catch", [](RiverGameModel& m) { m.record_ice_catch(40, true, "黄鲈"); }},
            {"fish spawned", [](RiverGameModel& m) { m.record_fish_spawned(); }},
            {"capture failure", [](RiverGameModel& m) { m.record_capture_failure(); }},
            {"fish escaped", [](RiverGameModel& m) { m.record_fish_escaped(); }},
            {"debris escaped", [](RiverGameModel& m) { m.record_debris_escaped(); }},
            {"debris in the hand net", [](RiverGameModel& m) { m.record_hand_net_debris_catch(true); }},
            {"net cleared by hand", [](RiverGameModel& m) { m.clear_net_blockage(0); }},
            {"net cleared by the maintenance", [](RiverGameModel& m) { m.auto_clear_net_blockage(0); }},
            {"riverbank cleanup", [](RiverGameModel& m) { EXPECT_TRUE(m.improve_ecology()); }, full.cleanup_cost()},
            {"order claimed", [](RiverGameModel& m) { EXPECT_GT(m.claim_fishing_order(), 0); }},
            {"goal claimed", [](RiverGameModel& m) { EXPECT_GT(m.claim_current_milestone(), 0); }},
            {"boss beaten", [](RiverGameModel& m) { EXPECT_GT(m.record_boss_defeated(500), 0); }},
            {"drift treasure", [](RiverGameModel& m) { EXPECT_GT(m.claim_drift_treasure(4), 0); }},
            {"background income", [](RiverGameModel& m) { EXPECT_GT(m.advance_background_income(600.0), 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so a spent purse or a claimed order does not carry over to
        // the next action.
        RiverGameModel model = full;
        row.act(model);
        EXPECT_EQ(model.coins, TOP - row.spent);
        for (std::int64_t counter : {model.total_caught,
                                     model.rare_caught,
                                     model.fish_spawned,
                                     model.capture_failures,
                                     model.fish_escaped_downstream,
                                     model.debris_escaped_downstream,
                                     model.hand_net_catches,
                                     model.hand_net_income,
                                     model.net_catches,
                                     model.net_income,
                                     model.rod_catches,
                                     model.rod_income,
                                     model.total_background_income,
                                     model.watershed_caught,
                                     model.basket_harvested,
                                     model.watershed_fishing_income,
                                     model.trash_cleared,
                                     model.watershed_unintercepted_debris,
                                     model.fish_catch_count("yellow_perch"),
                                     model.fish_rare_count("yellow_perch")}) {
            EXPECT_EQ(counter, TOP);
        }
        // The level already stands at the int limit, so anything but that same value means it
        // wrapped or fell.
        EXPECT_GE(model.cleanup_level, full.cleanup_level);
        // The ice counters are not filled above and may grow in the ice row, so they are only
        // checked for not being negative.
        EXPECT_GE(model.ice_catches, 0);
        EXPECT_GE(model.ice_income, 0);
        // Several income counters are at the limit at once, so a total formed by plain addition
        // would overflow even if each of them is held correctly.
        EXPECT_EQ(model.total_fishing_income(), TOP);
    }
}

// The same limits reached through a load. Numbers too big for their field must come in as the
// field's maximum, and the next catch and cleanup must then work from there.
TEST(Limits, CountersLoadedAtTheirLimitStayThereThroughTheNextCatch) {
    RiverGameModel model;
    // 1e30 does not fit in 64 bits and 1e12 does not fit in an int of about 2.1e9. Converting such
    // doubles directly is undefined, so the load has to clamp first.
    model.load_from_dict(json{{"coins", 1e30},
                              {"total_caught", TOP},
                              {"watershed_caught", TOP},
                              {"hand_net_catches", TOP},
                              {"hand_net_income", TOP},
                              {"watershed_fishing_income", TOP},
                              {"cleanup_level", 1e12},
                              {"ecology_value", 50.0}});
    EXPECT_EQ(model.coins, TOP);
    EXPECT_EQ(model.cleanup_level, std::numeric_limits<int>::max());
    model.record_catch(5, false, "鲫鱼");
    EXPECT_TRUE(model.improve_ecology());
    // The price is read after the cleanup, yet it equals the amount charged because the level was
    // already at its maximum and could not rise. The catch before it left the purse at the limit.
    EXPECT_EQ(model.coins, TOP - model.cleanup_cost());
    for (std::int64_t counter : {model.total_caught, model.watershed_caught, model.hand_net_catches,
                                 model.hand_net_income, model.watershed_fishing_income}) {
        EXPECT_EQ(counter, TOP);
    }
    EXPECT_EQ(model.cleanup_level, std::numeric_limits<int>::max());
}

// Follows a specimen weight from the catch into the king and best records, then through a reload.
// A weight that is no finite number falls back to the ordinary one, a positive weight is kept in
// hundredths, and zero or less records nothing and pays no bounty.
TEST(FishKing, OddWeightsRecordOnceAndSurviveASaveAndReload) {
    // The carp's ordinary specimen weighs 0.045 × 5 × 1.65 kg.
    const double carp_weight = RiverGameModel::weight_to_hundredths(0.045 * 5 * 1.65);
    // 0.37125 kg is 37.125 hundredths, which rounds to 37. The first three rows rely on this
    // value, so the test stops if it is off.
    ASSERT_EQ(carp_weight, 0.37);
    struct Row {
        const char* name;
        double weight;
        // 0 when the catch records no king.
        double recorded;
    };
    // A positive live weight is never rounded away: 0.004 is 0.4 hundredths and would round to 0,
    // but is raised to 0.01. 0.005 rounds up to 0.01, and 0.016 is 1.6 hundredths and becomes
    // 0.02.
    const Row rows[] = {{"not a number", NOT_A_NUMBER, carp_weight},
                        {"infinite", INFINITE, carp_weight},
                        {"minus infinite", -INFINITE, carp_weight},
                        {"below half a hundredth", 0.004, 0.01},
                        {"half a hundredth", 0.005, 0.01},
                        {"just above a hundredth", 0.016, 0.02},
                        {"ordinary", 2.5, 2.5},
                        {"beyond any fish", 1e300, RiverGameModel::MAX_RECORDED_WEIGHT_KG},
                        {"nothing", 0.0, 0.0},
                        {"negative", -1.0, 0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RiverGameModel model;
        const std::int64_t reward = model.record_catch(5, false, "鲤鱼", row.weight, true);
        const bool kept = row.recorded > 0.0;
        // The first carp king in the valley pays max(80, 5 × 20).
        EXPECT_EQ(reward, kept ? 100 : 0);
        // The lookup gives 0 for a species without a record, which is what the last two rows
        // expect. The weights are compared exactly, so they must be the very doubles the literals
        // stand for.
        EXPECT_EQ(model.fish_king_weight("carp"), row.recorded);
        EXPECT_EQ(model.fish_best_weight("carp"), row.recorded);

        RiverGameModel loaded = reloaded(model);
        // Whole maps are compared, so an entry that is dropped, added or rounded a second time
        // during the reload shows up.
        EXPECT_EQ(loaded.fish_king_weights_by_id, model.fish_king_weights_by_id);
        EXPECT_EQ(loaded.fish_best_weights_by_id, model.fish_best_weights_by_id);
        // The bounty is paid once per species, also across a reload.
        EXPECT_EQ(loaded.record_catch(5, false, "鲤鱼", 1.0, true), kept ? 0 : 100);
    }
}

// Order matters on load: rounding comes first and the test for a positive weight second. The other
// way round, 0.004 would pass as positive and then be stored as 0.
TEST(FishKing, SavedWeightsAreSnappedBeforeTheyAreTested) {
    struct Row {
        const char* name;
        // Held as json so that a row can also carry text where a number belongs.
        json saved;
        // Absent when the load keeps no record.
        std::optional<double> loaded;
    };
    // Unlike a live catch, a saved 0.004 is not raised to 0.01 but dropped. 1.236 is 123.6
    // hundredths and loads as 1.24.
    const Row rows[] = {{"rounds to nothing", 0.004, std::nullopt},
                        {"rounds up to a hundredth", 0.005, 0.01},
                        {"more than two decimals", 1.236, 1.24},
                        {"negative", -0.2, std::nullopt},
                        {"beyond any fish", 1e300, RiverGameModel::MAX_RECORDED_WEIGHT_KG},
                        {"text", "heavy", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RiverGameModel model;
        model.load_from_dict(json{{"fish_best_weights_by_id", {{"carp", row.saved}}},
                                  {"fish_king_weights_by_id", {{"carp", row.saved}}}});
        for (const auto* weights : {&model.fish_best_weights_by_id, &model.fish_king_weights_by_id}) {
            if (row.loaded) {
                EXPECT_EQ(weights->at("carp"), *row.loaded);
            } else {
                // Checks the map itself, because a stored 0 would look the same as a missing entry
                // through the weight lookup.
                EXPECT_FALSE(weights->contains("carp"));
            }
        }
        // What was read is what the next save writes, and reading that again changes nothing.
        const json saved = model_save_record_to_json(model.to_dict());
        // If rounding were not stable, a weight could creep with each save. Comparing both records
        // as JSON covers the other saved fields too.
        RiverGameModel again = reloaded(model);
        EXPECT_EQ(model_save_record_to_json(again.to_dict()), saved);
    }
}
