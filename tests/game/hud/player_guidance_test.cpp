/*
 * Checks the advice given to the player from two sides. The first half covers the upgrade table: a
 * key is resolved to a step by action_for, described by preview and metric, and the description is
 * compared with what the step really does to a copy of the model. The second half covers the goal:
 * the current milestone, the characters already met and the boss decide the action, button, detail
 * and task line. Models are set up by writing their fields directly, with the watershed chosen
 * first because titles, prices, milestones and available facilities depend on it.
 */
#include "game/hud/player_guidance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/strings.h"
#include "game/model/model_save_record.h"
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

namespace {

using Prepare = std::function<void(RiverGameModel&)>;

// Puts nets on the river without paying for them. Three nets stand at x = 600, 710 and 820. The
// blockages are resized along with the positions so that each net has an entry, and ownership
// follows the count given here, so the helper suits a model that has no nets yet.
void place_nets(RiverGameModel& m, int count) {
    for (int i = 0; i < count; ++i) m.net_positions.push_back({600.0 + 110.0 * i, 300.0});
    m.net_blockages.resize(m.net_positions.size(), 0.0);
    m.net_owned = count > 0;
}

// Hatcheries have no ownership flag to set here; their positions alone make them count as
// standing.
void place_hatcheries(RiverGameModel& m, int count) {
    for (int i = 0; i < count; ++i) m.hatchery_positions.push_back({200.0 + 80.0 * i, 300.0});
}

// Keeps one stock entry for each hole, starting with no fish in it.
void place_ice_holes(RiverGameModel& m, int count) {
    for (int i = 0; i < count; ++i) m.ice_hole_positions.push_back({400.0 + 100.0 * i, 300.0});
    m.ice_hole_stocks.resize(m.ice_hole_positions.size(), 0);
}

// The watershed is set before prepare runs, so a preparation may ask the model what is possible
// there, as build_everything does. Calling an empty std::function would throw, which is why a case
// without preparation is tested for first.
RiverGameModel model_in(const char* watershed, const Prepare& prepare = {}) {
    RiverGameModel m;
    m.current_watershed_id = watershed;
    if (prepare) prepare(m);
    return m;
}

// Every facility of the watershed stands once, so every step of its panels has something to act on.
void build_everything(RiverGameModel& m) {
    place_hatcheries(m, 1);
    place_nets(m, 1);
    m.rod_owned = true;
    // Holes are placed only where the model allows ice fishing, which depends on the current
    // watershed. Elsewhere the ice rows keep reporting a missing hole, and
    // EveryRefusalIsWhatTheModelWouldDo counts on that.
    if (m.ice_fishing_is_available()) place_ice_holes(m, 1);
}

// ---- The table --------------------------------------------------------------------------------------------

TEST(PlayerGuidanceActions, KeysAreUniqueAndEveryRowCanBePricedAndPerformed) {
    std::set<std::string_view> keys;
    for (const UpgradeActionRow& row : PlayerGuidance::ACTIONS) {
        SCOPED_TRACE(std::string(row.key));
        // insert() reports false in second when the key is already there, so a duplicate fails at
        // its own row and not just in the total below.
        EXPECT_TRUE(keys.insert(row.key).second);
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.operation.empty());
        EXPECT_FALSE(row.cost_query.empty());
        ASSERT_NE(row.perform, nullptr);
        ASSERT_NE(row.price, nullptr);
        // Only these two steps use the position handed to perform. A new step that has to be
        // placed on the map must be added here as well.
        EXPECT_EQ(row.takes_position, row.key == "hatchery" || row.key == "ice_hole");
    }
    // A new row changes this number. The preview cases below cover all 21 keys, so it needs a case
    // there too.
    EXPECT_EQ(keys.size(), 21u);
}

TEST(PlayerGuidanceActions, MaintenanceStandsForThePurchaseUntilTheCleaningIsOwned) {
    RiverGameModel m;
    place_nets(m, 1);
    // One key stands for two steps: action_for gives the purchase while manager_hired is false and
    // the level upgrade once it is true. Code that prices or performs a step should therefore go
    // through action_for and not take the row straight from the table.
    const UpgradeActionRow* row = PlayerGuidance::action_for(m, "maintenance");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->operation, "purchase_net_maintenance");
    EXPECT_EQ(row->cost_query, "net_maintenance_purchase_cost");
    EXPECT_EQ(row->price(m), m.net_maintenance_purchase_cost());

    m.manager_hired = true;
    row = PlayerGuidance::action_for(m, "maintenance");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->operation, "upgrade_net_maintenance");
    EXPECT_EQ(row->price(m), m.net_maintenance_upgrade_cost());

    // An unknown key gives a null pointer, so callers have to check the result before using it.
    EXPECT_EQ(PlayerGuidance::action_for(m, "harpoon"), nullptr);
}

// ---- Previews ---------------------------------------------------------------------------------------------

struct PreviewCase {
    // Becomes part of the test's name, so two labels must still differ after spaces and
    // punctuation are replaced.
    const char* label;
    const char* watershed;
    const char* key;
    Prepare prepare;
    const char* title;
    // A refused step does not have to cost 0: hatchery speed without a hatchery still shows 200,
    // while net capture without a net shows 0.
    std::int64_t cost;
    const char* before;
    const char* after;
    // Empty text means the step is available. It must not be null, because the test builds a
    // std::string from it.
    const char* reason;
};

std::vector<PreviewCase> preview_cases() {
    const auto none = [](RiverGameModel&) {};
    // The same key can change its title, unit and price with the watershed. The net key raises
    // capture for 120 in the valley but basket capacity for 480 in the forest; first net and first
    // rod also cost four times as much there, 520 against 130 and 280 against 70.
    return {
            // The purse plays no part: a step with its price unpaid is still shown.
            {"inlet with no coins", "valley_stream", "inlet", [](RiverGameModel& m) { m.coins = 0; }, "扩建入水口", 160,
             "鱼流 24/分", "鱼流 29/分", ""},
            {"hatchery with two standing", "valley_stream", "hatchery",
             [](RiverGameModel& m) { place_hatcheries(m, 2); }, "新增养殖箱", 505, "2 个", "3 个", ""},
            {"hatchery speed", "valley_stream", "hatchery_speed", [](RiverGameModel& m) { place_hatcheries(m, 1); },
             "繁育速度", 200, "8.0 秒", "6.0 秒", ""},
            {"hatchery speed without a hatchery", "valley_stream", "hatchery_speed", none, "繁育速度", 200, "8.0 秒",
             "8.0 秒", "先放置养殖箱"},
            {"hatchery quality without a hatchery", "valley_stream", "hatchery_quality", none, "鱼苗品质", 280,
             "五阶权重 0.04", "五阶权重 0.04", "先放置养殖箱"},
            {"hand net", "valley_stream", "hand", none, "高级鱼捕获能力", 55, "五阶基础 6%", "五阶基础 16%", ""},
            {"hand net range", "valley_stream", "hand_size", none, "手抄网范围", 45, "半径 30", "半径 38", ""},
            {"automatic hand net", "valley_stream", "auto_hand", none, "自动抄网", 220, "未启用", "7.0 秒", ""},
            {"fish-king lure", "valley_stream", "lure", none, "鱼王诱饵", 900, "出现率 0.35%", "出现率 0.45%", ""},
            {"net capture", "valley_stream", "net", [](RiverGameModel& m) { place_nets(m, 1); }, "拦网捕获能力", 120,
             "五阶基础 3%", "五阶基础 9%", ""},
            {"net capture without a net", "valley_stream", "net", none, "拦网捕获能力", 0, "五阶基础 3%", "五阶基础 3%",
             "先放置拦河网"},
            {"basket capacity", "forest_bend", "net", [](RiverGameModel& m) { place_nets(m, 1); }, "篓体容量", 480,
             "6 条/篓", "8 条/篓", ""},
            {"basket capacity without a basket", "forest_bend", "net", none, "篓体容量", 0, "6 条/篓", "6 条/篓",
             "先放置鱼篓"},
            {"first net", "valley_stream", "add_net", none, "新增拦河网", 130, "0 个", "1 个", ""},
            {"first basket", "forest_bend", "add_net", none, "新增鱼篓", 520, "0 个", "1 个", ""},
            // Before the cleaning is owned the row buys it; the level upgrade comes after.
            {"net cleaning bought", "valley_stream", "maintenance", [](RiverGameModel& m) { place_nets(m, 1); },
             "自动清网", 400, "未启用", "14.0 秒", ""},
            {"basket patrol bought", "forest_bend", "maintenance", [](RiverGameModel& m) { place_nets(m, 1); },
             "自动巡篓", 1600, "未启用", "14.0 秒", ""},
            {"basket bait", "forest_bend", "bait", [](RiverGameModel& m) { place_nets(m, 1); }, "鱼篓诱饵", 360,
             "吸引至 1 阶鱼", "吸引至 2 阶鱼", ""},
            {"first rod", "valley_stream", "rod", none, "建设钓鱼竿", 70, "0 台", "1 台", ""},
            {"first rod in the forest", "forest_bend", "rod", none, "建设钓鱼竿", 280, "0 台", "1 台", ""},
            {"first waterwheel", "stone_gorge", "rod", none, "建设水轮", 3150, "0 台", "1 台", ""},
            {"first spring", "wetland_reach", "rod", none, "建设地热泉", 9800, "0 台", "1 台", ""},
            {"rod count", "valley_stream", "rod_count", [](RiverGameModel& m) { m.rod_owned = true; }, "设施数量", 70,
             "1 台", "2 台", ""},
            {"rod count without a rod", "valley_stream", "rod_count", none, "设施数量", 0, "0 台", "0 台",
             "先建设设施"},
            {"rod speed at its cap", "valley_stream", "rod_speed",
             [](RiverGameModel& m) {
                 m.rod_owned = true;
                 // At the highest level nothing is left to buy, so the price is 0 and the text
                 // after the step equals the text before it.
                 m.rod_speed_level = RiverGameModel::MAX_TOOL_LEVEL;
             },
             "捕鱼速度", 0, "5.0 秒", "5.0 秒", "已达上限"},
            {"wheel lift cycle", "stone_gorge", "rod_speed", [](RiverGameModel& m) { m.rod_owned = true; },
             "水轮提鱼周期", 3375, "5.0 秒", "4.2 秒", ""},
            {"fish per wheel turn", "stone_gorge", "rod_quality", [](RiverGameModel& m) { m.rod_owned = true; },
             "每轮每台提鱼", 3825, "1 条", "2 条", ""},
            {"cooling cycle", "wetland_reach", "rod_speed", [](RiverGameModel& m) { m.rod_owned = true; }, "冷却循环",
             10500, "10.0 秒", "7.4 秒", ""},
            {"crystal growth", "wetland_reach", "rod_quality", [](RiverGameModel& m) { m.rod_owned = true; },
             "矿晶培育", 11900, "×1.00", "×1.20", ""},
            {"wheel transport", "stone_gorge", "transport", [](RiverGameModel& m) { m.rod_owned = true; }, "自动运鱼",
             11250, "未启用", "12.0 秒/次", ""},
            // The price shows outside the gorge, but the model refuses the step there.
            {"transport outside the gorge", "valley_stream", "transport", [](RiverGameModel& m) { m.rod_owned = true; },
             "自动运鱼", 250, "未启用", "未启用", "尚未满足建设条件"},
            {"first ice hole", "snow_source", "ice_hole", none, "开凿冰洞", 3920, "0 口", "1 口", ""},
            {"ice bait without a hole", "snow_source", "ice_bait", none, "投饵速度", 3500, "8.0 秒", "8.0 秒",
             "先开凿冰洞"},
            {"ice bait", "snow_source", "ice_bait", [](RiverGameModel& m) { place_ice_holes(m, 1); }, "投饵速度", 3500,
             "8.0 秒", "6.0 秒", ""},
            {"ice net", "snow_source", "ice_net", [](RiverGameModel& m) { place_ice_holes(m, 1); }, "冰洞容量", 4760,
             "3 条/洞", "5 条/洞", ""},
            {"ice automation", "snow_source", "ice_auto", [](RiverGameModel& m) { place_ice_holes(m, 1); }, "自动收网",
             15400, "手动收网", "自动收网", ""},
            {"ice hole outside the snow", "valley_stream", "ice_hole", none, "开凿冰洞", 0, "0 口", "0 口", "已达上限"},
            // The snow has ice holes instead: its keeper's row names him, and nothing can be built there.
            {"no rods on the snow", "snow_source", "rod", none, "建设打窝仙人", 0, "0 台", "0 台", "已达上限"},
    };
}

class PlayerGuidancePreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PlayerGuidancePreview, ShowsPriceEffectAndReason) {
    const PreviewCase& c = GetParam();
    // The preparation runs while the model is built; the model is const from here on, as a preview
    // needs no write access to it.
    const RiverGameModel m = model_in(c.watershed, c.prepare);
    const UpgradePreviewRecord record = PlayerGuidance{}.preview(m, c.key);
    EXPECT_EQ(record.title, c.title);
    EXPECT_EQ(record.cost, c.cost);
    EXPECT_EQ(record.before, c.before);
    EXPECT_EQ(record.after, c.after);
    EXPECT_EQ(record.reason, c.reason);
    // Availability and reason must agree: a step is available exactly when no reason is given. The
    // panels can rely on either of the two.
    EXPECT_EQ(record.available, std::string(c.reason).empty());
}

// The prefix Steps/ becomes part of the generated suite's name and keeps these cases apart from
// the plain tests below that use the same suite name.
INSTANTIATE_TEST_SUITE_P(Steps, PlayerGuidancePreview, ::testing::ValuesIn(preview_cases()),
                         [](const auto& param_info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "fish-king lure" becomes fish_king_lure. The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char ch : std::string(param_info.param.label))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Buys each available step for real and compares the outcome with the preview, so a changed
// formula in the model cannot leave the shown effect behind.
TEST(PlayerGuidancePreview, AfterIsWhatTheRealPurchaseGivesForEveryKeyInEveryWatershed) {
    const PlayerGuidance guidance;
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        // Both states are needed because the maintenance key leads to a different step in each of
        // them.
        for (bool maintenance_owned : {false, true}) {
            RiverGameModel m = model_in(watershed.id.c_str(), build_everything);
            m.manager_hired = maintenance_owned;
            for (const UpgradeActionRow& row : PlayerGuidance::ACTIONS) {
                SCOPED_TRACE(watershed.id + " " + std::string(row.key) + (maintenance_owned ? " owned" : ""));
                // Each row works on a fresh copy, so a purchase made for one key cannot change the
                // price or effect of the next.
                RiverGameModel live = m;
                const UpgradePreviewRecord record = guidance.preview(live, row.key);
                const UpgradeActionRow* step = PlayerGuidance::action_for(live, row.key);
                ASSERT_NE(step, nullptr);
                EXPECT_EQ(record.cost, step->price(live));
                EXPECT_EQ(record.before, guidance.metric(live, row.key));
                // A refused step has no purchase to compare with; it must promise no change, and
                // the loop moves on.
                if (!record.available) {
                    EXPECT_EQ(record.after, record.before);
                    continue;
                }
                // The purse holds exactly the shown price. If the preview asked too little, the
                // purchase would fail; if it asked too much, coins would be left over and the
                // check for 0 would catch it.
                live.coins = record.cost;
                ASSERT_TRUE(step->perform(live, {0.0, 0.0}));
                EXPECT_EQ(live.coins, 0);
                // Reads the bought state through the same metric that produced the text before the
                // step, so both texts share one format.
                EXPECT_EQ(guidance.metric(live, row.key), record.after);
            }
        }
    }
}

// The refusal of every key in every watershed, on a bare river and on one where everything stands once,
// checked against what the model itself does with the step.
TEST(PlayerGuidancePreview, EveryRefusalIsWhatTheModelWouldDo) {
    const PlayerGuidance guidance;
    // These reasons name the facility that has to stand first. They are told apart from the other
    // two refusals because they say what is missing, and the step is not tried for them.
    const std::set<std::string> facility_reasons = {"先放置养殖箱", "先放置鱼篓", "先放置拦河网", "先建设设施",
                                                    "先开凿冰洞"};
    // Counts the refusals so that the test cannot pass without having checked any: the branches
    // below are skipped for every available step.
    int refused = 0;
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        for (bool built : {false, true}) {
            const RiverGameModel m =
                    built ? model_in(watershed.id.c_str(), build_everything) : model_in(watershed.id.c_str());
            for (const UpgradeActionRow& row : PlayerGuidance::ACTIONS) {
                SCOPED_TRACE(watershed.id + " " + std::string(row.key) + (built ? " built" : " bare"));
                const UpgradePreviewRecord record = guidance.preview(m, row.key);
                const UpgradeActionRow* step = PlayerGuidance::action_for(m, row.key);
                EXPECT_EQ(record.cost, step->price(m));
                EXPECT_EQ(record.available, record.reason.empty());
                if (record.available) continue;
                ++refused;
                EXPECT_EQ(record.after, record.before);
                // A copy with plenty of coins, so that a refusal by the model below cannot come
                // from the price.
                RiverGameModel rich = m;
                rich.coins = PlayerGuidance::PREVIEW_COINS;
                if (facility_reasons.count(record.reason)) {
                    // Nothing stands yet for the step to act on; with everything built only the ice rows say
                    // so, away from the snow where no hole can be cut.
                    EXPECT_TRUE(!built || (record.reason == "先开凿冰洞" && !m.ice_fishing_is_available()))
                            << record.reason;
                } else if (record.reason == "已达上限") {
                    // A price of 0 or less is how the model says that there is no further step,
                    // and performing it must fail even with a full purse.
                    EXPECT_LE(record.cost, 0);
                    EXPECT_FALSE(step->perform(rich, {0.0, 0.0}));
                } else {
                    // What remains is a step that has a price but is refused for where it is, such
                    // as transport in the valley: it shows 250, yet the model turns it down
                    // outside the gorge.
                    EXPECT_EQ(record.reason, "尚未满足建设条件");
                    EXPECT_GT(record.cost, 0);
                    EXPECT_FALSE(step->perform(rich, {0.0, 0.0}));
                }
            }
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(PlayerGuidancePreview, LeavesTheLiveModelUntouchedAndSilent) {
    const PlayerGuidance guidance;
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        SCOPED_TRACE(watershed.id);
        RiverGameModel m = model_in(watershed.id.c_str(), build_everything);
        m.coins = 12345;
        // The counter is attached after the model is set up, so it can only see changes announced
        // during the previews.
        ChangeCounter changes(m);
        // The whole saved state is compared, which also catches a preview that changes a field
        // without announcing it.
        const ModelSaveRecord before = m.to_dict();
        for (const UpgradeActionRow& row : PlayerGuidance::ACTIONS) guidance.preview(m, row.key);
        EXPECT_EQ(m.to_dict(), before);
        EXPECT_EQ(changes.count, 0);
        EXPECT_EQ(m.coins, 12345);
    }
}

// An unknown key does not crash or throw: it gets the general refusal, and the texts before and
// after stay empty because there is no metric to show.
TEST(PlayerGuidancePreview, AnUnknownKeyIsRefusedWithoutAMetric) {
    const UpgradePreviewRecord record = PlayerGuidance{}.preview(RiverGameModel{}, "harpoon");
    EXPECT_FALSE(record.available);
    EXPECT_EQ(record.reason, "尚未满足建设条件");
    EXPECT_EQ(record.before, "");
    EXPECT_EQ(record.after, "");
    EXPECT_EQ(PlayerGuidance{}.metric(RiverGameModel{}, "harpoon"), "");
}

// ---- Metrics ----------------------------------------------------------------------------------------------

TEST(PlayerGuidanceMetric, EveryKeyHasATextInEveryWatershed) {
    const PlayerGuidance guidance;
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        const RiverGameModel m = model_in(watershed.id.c_str(), build_everything);
        for (const UpgradeActionRow& row : PlayerGuidance::ACTIONS) {
            SCOPED_TRACE(watershed.id + " " + std::string(row.key));
            EXPECT_FALSE(guidance.metric(m, row.key).empty());
        }
    }
}

TEST(PlayerGuidanceMetric, OwnedSwitchesReadAsIntervals) {
    const PlayerGuidance guidance;
    RiverGameModel m = model_in("stone_gorge", build_everything);
    // Higher levels shorten the intervals: the hand net reads 2.0 s at level 5 against 7.0 s after
    // its first purchase, and transport 4.0 s at level 3 against 12.0 s.
    m.auto_hand_net_level = 5;
    m.manager_hired = true;
    m.gorge_transport_level = 3;
    EXPECT_EQ(guidance.metric(m, "auto_hand"), "2.0 秒");
    EXPECT_EQ(guidance.metric(m, "maintenance"), "14.0 秒");
    EXPECT_EQ(guidance.metric(m, "transport"), "4.0 秒/次");
    EXPECT_EQ(guidance.metric(m, "rod"), "1 台");
    // Taking away ownership alone brings the shown count to 0, although the count stored in the
    // model is not touched.
    m.rod_owned = false;
    EXPECT_EQ(guidance.metric(m, "rod_count"), "0 台");
}

// ---- The goal ---------------------------------------------------------------------------------------------

// Characters open by progress anywhere in the journey: a finished valley opens them all.
void meet_every_character(RiverGameModel& m) {
    WatershedLocalState finished = RiverGameModel::_default_local_watershed_state();
    finished.milestone_index = RiverGameModel::watershed_milestone_count(RiverGameModel::WATERSHED_VALLEY_STREAM);
    // The finished state goes under a watershed other than the current one, because the tests set
    // the current one's milestone index themselves and that must stay as it is.
    const std::string elsewhere = m.current_watershed_id == "valley_stream" ? "forest_bend" : "valley_stream";
    m.watershed_states[elsewhere] = finished;
    // These species also show up in the tasks. The valley's eight-species task reads 2/8 after the
    // three are added, since it counts local fish only.
    for (const char* fish : {"whitebait", "crucian", "yellow_perch"}) m.discovered_fish_ids.push_back(fish);
}

RiverGameModel at_milestone(const char* watershed, std::string_view milestone_id, const Prepare& prepare = {}) {
    RiverGameModel m = model_in(watershed);
    const auto chain = m.milestone_definitions();
    // Milestones are looked up by id, so a case does not depend on its place in the chain. An id
    // that is not in the chain leaves the index where it was, and the check after the loop reports
    // it.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].id == milestone_id) m.milestone_index = static_cast<int>(i);
    }
    EXPECT_EQ(m.current_milestone_definition().id, milestone_id);
    // Runs last, so a preparation may change values that the milestone measures without disturbing
    // the lookup.
    if (prepare) prepare(m);
    return m;
}

struct RoutingCase {
    const char* watershed;
    const char* milestone;
    // Runs once the milestone is set. Most cases leave it empty and show the advice for a river
    // where nothing has been done.
    Prepare prepare;
    const char* action;
    const char* button;
    const char* task;
};

std::vector<RoutingCase> routing_cases() {
    // The inner lambda holds nets by value because it is stored in the returned list and called
    // long after place has returned.
    const auto place = [](int nets) { return [nets](RiverGameModel& m) { place_nets(m, nets); }; };
    // One milestone can lead to different characters. With two of three nets placed it sends the
    // player to the net maker, with three to the angler, and the count stays 0/3 because no rod is
    // bought yet. Counts begin at the model's starting values, so the inlet reads 1/3 and the
    // ecology 30/45 before anything is done.
    return {
            {"valley_stream", "first_catch", {}, "river", "返回河面捕鱼", "点击河面，用手抄网捕获 1 条鱼（0/1）。"},
            {"valley_stream", "automation_three", place(2), "net", "前往拦河网工匠",
             "放置 3 张拦河网并购买 3 根鱼竿（0/3）。"},
            {"valley_stream", "automation_three", place(3), "rod", "前往钓鱼佬",
             "放置 3 张拦河网并购买 3 根鱼竿（0/3）。"},
            {"valley_stream",
             "discover_fifteen",
             {},
             "river",
             "返回河面捕鱼",
             "用手抄网捕获 8 种不同的当地鱼（2/8）。"},
            {"valley_stream",
             "ecology_45",
             {},
             "researcher",
             "前往河流研究员",
             "找研究员治理河岸，把生态提高到 45（30/45）。"},
            {"valley_stream",
             "inlet_three",
             {},
             "inlet",
             "前往入水口工程师",
             "找入水口工程师把入水口升到 3 级（1/3）。"},
            {"valley_stream",
             "build_hatchery",
             {},
             "inlet",
             "前往入水口工程师",
             "找入水口工程师购买并放置 1 个养殖箱（0/1）。"},
            {"valley_stream",
             "first_project",
             {},
             "researcher",
             "前往河流研究员",
             "找研究员升级任意一项生态研究（0/1）。"},
            {"forest_bend",
             "forest_place_two_nets",
             {},
             "net",
             "前往林湾鱼篓匠",
             "找鱼篓匠购买并放置 2 只鱼篓（0/2）。"},
            {"forest_bend",
             "forest_automation_three",
             {},
             "river",
             "返回河面捕鱼",
             "从鱼篓收获12条鱼，点击或自动巡篓均可（0/12）。"},
            {"forest_bend", "forest_clear_ten", {}, "river", "返回河面捕鱼", "用手抄网捞起 10 件漂流垃圾（0/10）。"},
            {"forest_bend",
             "forest_shelter_one",
             {},
             "researcher",
             "前往河流研究员",
             "找研究员把林荫聚鱼升到 1 级（0/1）。"},
            {"snow_source", "snow_open_hole", {}, "rod", "前往打窝仙人", "找打窝仙人开凿 1 口冰洞（0/1）。"},
            {"snow_source", "snow_catch_twenty", {}, "river", "返回河面捕鱼", "从冰洞收网，累计捕获 60 条鱼（0/60）。"},
            {"snow_source",
             "snow_upgrades",
             {},
             "rod",
             "前往打窝仙人",
             "找打窝仙人把投饵和冰洞容量合计升到 8 级（2/8）。"},
            {"stone_gorge", "gorge_buy_rod", {}, "rod", "前往水轮匠", "找水轮匠建造第一台水轮（0/1）。"},
            {"stone_gorge",
             "gorge_place_three_nets",
             {},
             "net",
             "前往拦河网工匠",
             "找拦河网工匠购买并放置 1 张渔网（0/1）。"},
            {"stone_gorge",
             "gorge_anchor_one",
             {},
             "researcher",
             "前往河流研究员",
             "找研究员建设石锚导流桩，再到水轮匠处设置导流口。"},
            {"stone_gorge", "gorge_anchor_one",
             [](RiverGameModel& m) { m.ecology_project_levels[std::string(RiverGameModel::PROJECT_STONE_ANCHOR)] = 1; },
             "rod", "前往水轮匠", "找研究员建设石锚导流桩，再到水轮匠处设置导流口。"},
            {"stone_gorge",
             "gorge_automation_four",
             {},
             "river",
             "返回河面捕鱼",
             "从水轮鱼仓运出24条鱼，点击鱼仓或自动运输均可（0/24）。"},
            {"stone_gorge", "gorge_research_eight", {}, "river", "返回河面捕鱼", "用下游拦河网捕获12条鱼（0/12）。"},
            {"wetland_reach", "lava_survey", {}, "river", "返回河面捕鱼", "点击河面，用手抄网捕获 1 条鱼（0/1）。"},
            {"wetland_reach", "lava_spring", {}, "rod", "前往地热工程师", "找地热工程师建造 1 座热泉（0/1）。"},
            {"wetland_reach", "lava_cooling", {}, "rod", "前往地热工程师", "找地热工程师把冷却循环升到 2 级（0/2）。"},
            {"wetland_reach", "lava_refine", {}, "rod", "前往地热工程师", "把冷却循环和矿晶培育分别升到 4 级（0/4）。"},
            {"wetland_reach", "lava_harvest", {}, "river", "返回河面捕鱼", "累计捕获 500 条当地鱼（0/500）。"},
            {"wetland_reach",
             "lava_final",
             {},
             "inlet",
             "前往入水口工程师",
             "找入水口工程师把入水口升到 6 级（1/6）。"},
    };
}

TEST(PlayerGuidanceGoal, RoutesEachMilestoneToItsCharacterAndTask) {
    const PlayerGuidance guidance;
    for (const RoutingCase& c : routing_cases()) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.milestone);
        RiverGameModel m = at_milestone(c.watershed, c.milestone, c.prepare);
        // Without this a locked character's milestone would send the player back to the river, and
        // the routes in the table could not be seen.
        meet_every_character(m);
        // A completed milestone leads to claiming its reward whatever character it belongs to, so
        // each case has to start unfinished.
        ASSERT_FALSE(m.milestone_is_complete());
        const GuidanceGoalRecord goal = guidance.goal(m);
        EXPECT_EQ(goal.action, c.action);
        EXPECT_EQ(goal.button, c.button);
        EXPECT_EQ(guidance.task_text(m), c.task);
    }
}

TEST(PlayerGuidanceGoal, EveryStageOfEveryChainNamesTheBossAndEndsItsTaskWithTheCount) {
    const PlayerGuidance guidance;
    // The full set of actions a goal may carry. Whoever handles a goal's button must know each of
    // them, so a new action belongs here too.
    const std::set<std::string> actions = {"claim", "map", "river", "inlet", "researcher", "net", "rod"};
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        const int count = RiverGameModel::watershed_milestone_count(watershed.id);
        // The count itself is included: at that index every reward is claimed, the boss is next
        // and the task line is empty.
        for (int index = 0; index <= count; ++index) {
            SCOPED_TRACE(watershed.id + " " + std::to_string(index));
            RiverGameModel m = model_in(watershed.id.c_str());
            m.milestone_index = index;
            const GuidanceGoalRecord goal = guidance.goal(m);
            EXPECT_TRUE(actions.count(goal.action)) << goal.action;
            EXPECT_FALSE(goal.button.empty());
            EXPECT_TRUE(engine::contains(goal.detail, "首领"));
            // Where baskets replace the nets, texts shared between watersheds must not mention
            // nets.
            if (m.basket_is_available()) {
                EXPECT_FALSE(engine::contains(goal.detail, "拦河网"));
                EXPECT_FALSE(engine::contains(goal.detail, "拦网"));
            }
            const std::string task = guidance.task_text(m);
            if (index == count) {
                EXPECT_EQ(task, "");
                continue;
            }
            EXPECT_TRUE(engine::ends_with(task, "。")) << task;
            EXPECT_FALSE(engine::contains(task, "\n")) << task;
            const std::string milestone(m.current_milestone_definition().id);
            // This task describes two steps in a row, the anchor and then its outlet, and is the
            // one that carries no count.
            if (milestone != "gorge_anchor_one") {
                EXPECT_TRUE(engine::contains(task, "（")) << task;
            }
            EXPECT_TRUE(engine::contains(goal.detail, std::string(m.current_milestone_definition().title) + "\u3000"));
            // At index 4 of 13 this reads 4/13 claimed and 9 still to go.
            const std::string route = "阶段奖励 " + std::to_string(index) + "/" + std::to_string(count) +
                                      " 已领取；还需 " + std::to_string(count - index) + " 项，再击败首领。";
            EXPECT_TRUE(engine::contains(goal.detail, route)) << goal.detail;
        }
    }
}

// The HUD keeps one record and one task line and rewrites them on every refresh: whatever an earlier stage
// left in them, the texts are those of the stage now.
TEST(PlayerGuidanceGoal, AKeptRecordAndTaskLineReadAsFreshOnesAtEveryStage) {
    const PlayerGuidance guidance;
    GuidanceGoalRecord kept;
    // Starts with leftover words, so a call that kept old text would show at the first stage
    // already.
    std::string task = "earlier words";
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        const int count = RiverGameModel::watershed_milestone_count(watershed.id);
        // Runs one past the count: the count stands for a boss still to be beaten and count + 1
        // for a beaten one. The index given to the model is capped, since it has no stage beyond
        // the count.
        for (int index = 0; index <= count + 1; ++index) {
            SCOPED_TRACE(watershed.id + " " + std::to_string(index));
            RiverGameModel m = model_in(watershed.id.c_str());
            m.milestone_index = std::min(index, count);
            m.boss_defeated = index > count;
            guidance.goal_into(m, kept);
            const GuidanceGoalRecord fresh = guidance.goal(m);
            EXPECT_EQ(kept.action, fresh.action);
            EXPECT_EQ(kept.button, fresh.button);
            EXPECT_EQ(kept.detail, fresh.detail);
            // append_task_text must add to what is already in the line. The bracket has to
            // survive, and it stands alone at the stages without a task.
            task.assign("「");
            guidance.append_task_text(m, task);
            EXPECT_EQ(task, "「" + guidance.task_text(m));
        }
    }
}

TEST(PlayerGuidanceGoal, DetailLaysOutTitleProgressExplanationRouteAndNextStep) {
    RiverGameModel m = at_milestone("valley_stream", "discover_three");
    meet_every_character(m);
    // Replaces the species that meet_every_character added, so that one fish counts towards this
    // milestone. It has to come after that call.
    m.discovered_fish_ids = {"whitebait"};
    const GuidanceGoalRecord goal = PlayerGuidance{}.goal(m);
    EXPECT_EQ(goal.action, "river");
    EXPECT_EQ(goal.detail,
              "发现三种鱼\u3000" + m.milestone_progress_text() +
                      "\n\n使用手抄网捕获不同鱼种，首次捞获时会解锁对应图鉴。 用手抄网首次捕获才会登记新鱼种。"
                      "\n\n阶段奖励 4/13 已领取；还需 9 项，再击败首领。\n完成本关后：解锁林湾缓河");
}

TEST(PlayerGuidanceGoal, ACompletedMilestoneIsClaimedEvenWhenItsCharacterIsLocked) {
    // The researcher opens with the valley's sixth stage or three discovered fish; neither holds here.
    RiverGameModel m = at_milestone("forest_bend", "forest_ecology_fifty");
    // Makes sure of the situation the test is about: the character is locked, so the goal falls
    // back to the river and offers a button about gathering progress.
    ASSERT_FALSE(m.npc_is_unlocked("researcher"));
    GuidanceGoalRecord goal = PlayerGuidance{}.goal(m);
    EXPECT_EQ(goal.action, "river");
    EXPECT_EQ(goal.button, "返回河面积累进度");

    // Reaches the target of 50 while the character stays locked. Claiming is decided before the
    // character is looked at, so the reward never has to wait for a meeting.
    m.ecology_value = 50.0;
    ASSERT_TRUE(m.milestone_is_complete());
    goal = PlayerGuidance{}.goal(m);
    EXPECT_EQ(goal.action, "claim");
    EXPECT_EQ(goal.button, "领取阶段奖励");
    EXPECT_TRUE(engine::contains(goal.detail, "\n\n本项目标已达成。领取奖励后才会推进阶段与首领解锁进度。\n\n"));
}

struct BossStageCase {
    const char* watershed;
    bool boss_defeated;
    const char* action;
    const char* button;
    const char* detail;
};

TEST(PlayerGuidanceGoal, AfterTheLastMilestoneTheBossDecides) {
    const std::vector<BossStageCase> cases = {
            {"valley_stream", false, "river", "返回河面挑战",
             "阶段奖励已全部领取，首领挑战已开放。\n用手抄网瞄准首领的移动路径，持续抛网。升级手抄网可提高伤害。\n"
             "击败首领后：解锁林湾缓河"},
            {"valley_stream", true, "map", "查看流域航图",
             "本关阶段与首领均已完成。\n解锁林湾缓河。可前往航图继续经营与收藏。"},
            {"stone_gorge", true, "map", "查看流域航图",
             "本关阶段与首领均已完成。\n解锁熔岩炼狱。可前往航图继续经营与收藏。"},
            {"wetland_reach", false, "river", "返回河面挑战",
             "阶段奖励已全部领取，首领挑战已开放。\n用手抄网瞄准首领的移动路径，持续抛网。升级手抄网可提高伤害。\n"
             "击败首领后：全部流域通关"},
            {"wetland_reach", true, "map", "查看流域航图",
             "本关阶段与首领均已完成。\n全部流域通关。可前往航图继续经营与收藏。"},
    };
    for (const BossStageCase& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + (c.boss_defeated ? " beaten" : " alive"));
        RiverGameModel m = model_in(c.watershed);
        // The chain's length depends on the watershed, so the count is read from a model that is
        // already placed in it.
        m.milestone_index = m.milestone_count();
        m.boss_defeated = c.boss_defeated;
        const GuidanceGoalRecord goal = PlayerGuidance{}.goal(m);
        EXPECT_EQ(goal.action, c.action);
        EXPECT_EQ(goal.button, c.button);
        EXPECT_EQ(goal.detail, c.detail);
        EXPECT_EQ(PlayerGuidance{}.task_text(m), "");
    }
}

TEST(PlayerGuidanceTask, CapsTheCountAtTheTarget) {
    RiverGameModel m = at_milestone("valley_stream", "catch_five_hundred", [](RiverGameModel& model) {
        // The catch is kept per watershed and in total; both are set so that the model stays
        // consistent.
        model.watershed_caught = 612;
        model.total_caught = 612;
    });
    // 612 caught fish show as 500/500: the count stops at the target and never reads as more than
    // the task asks for.
    EXPECT_EQ(PlayerGuidance{}.task_text(m), "累计捕获 500 条当地鱼（500/500）。");

    // The same cap holds for a count of another kind: 40 harvested fish show as 12/12.
    m = at_milestone("forest_bend", "forest_automation_three",
                     [](RiverGameModel& model) { model.basket_harvested = 40; });
    EXPECT_EQ(PlayerGuidance{}.task_text(m), "从鱼篓收获12条鱼，点击或自动巡篓均可（12/12）。");
}

} // namespace
