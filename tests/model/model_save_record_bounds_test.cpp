// Damaged records read into a model that keeps every bound, in the live working set and in every stored
// one: hand-made damage to the watersheds not being played, nesting far beyond any saved field, and a
// fixed-seed stream of random damage to a late game's record.

#include "game/model/model_save_record.h"
#include "game/model/river_game_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// late_game_record visits the watersheds in this order, so its record is left being played in
// wetland_reach, and a test that needs another one writes current_watershed_id itself. The names
// must match the keys of watershed_states.
const std::vector<std::string> CHAIN = {"valley_stream", "forest_bend", "snow_source", "stone_gorge", "wetland_reach"};

// The bounds a working set keeps whether it is being played or stored; the caller names the watershed.
void expect_state_within_bounds(const WatershedLocalState& s, const std::string& watershed_id) {
    SCOPED_TRACE(watershed_id);
    using M = RiverGameModel;
    // A braced list in a range-for takes one element type from all its members, so a counter of
    // another width needs a check of its own.
    for (std::int64_t count : {s.watershed_caught, s.basket_harvested, s.gorge_wheel_harvested, s.gorge_net_harvested,
                               s.watershed_fishing_income, s.ice_catches, s.ice_income, s.trash_cleared,
                               s.watershed_unintercepted_debris, s.fishing_order_progress}) {
        EXPECT_GE(count, 0);
    }
    const auto within = [](int level, int low, int high) { return level >= low && level <= high; };
    EXPECT_TRUE(within(s.inlet_level, 1, M::MAX_INLET_LEVEL));
    EXPECT_TRUE(within(s.hatchery_speed_level, 1, M::MAX_HATCHERY_LEVEL));
    EXPECT_TRUE(within(s.hatchery_quality_level, 1, M::MAX_HATCHERY_LEVEL));
    EXPECT_TRUE(within(s.ice_bait_level, 1, M::MAX_ICE_UPGRADE_LEVEL));
    EXPECT_TRUE(within(s.ice_net_level, 1, M::MAX_ICE_UPGRADE_LEVEL));
    EXPECT_TRUE(within(s.ice_auto_level, 0, 1));
    EXPECT_TRUE(within(s.hand_net_level, 1, M::MAX_CAPTURE_LEVEL));
    EXPECT_TRUE(within(s.hand_net_size_level, 1, M::MAX_CAPTURE_LEVEL));
    EXPECT_TRUE(within(s.auto_hand_net_level, 0, M::MAX_AUTO_HAND_NET_LEVEL));
    EXPECT_TRUE(within(s.fish_king_lure_level, 0, M::MAX_FISH_KING_LURE_LEVEL));
    EXPECT_TRUE(within(s.net_level, 1, M::MAX_TOOL_LEVEL));
    EXPECT_TRUE(within(s.rod_count, 1, M::MAX_ROD_COUNT));
    EXPECT_TRUE(within(s.rod_speed_level, 1, M::MAX_CAPTURE_LEVEL));
    EXPECT_TRUE(within(s.rod_quality_level, 1, M::MAX_CAPTURE_LEVEL));
    EXPECT_GE(s.cleanup_level, 0);
    EXPECT_TRUE(within(s.manager_level, 1, M::MAX_MANAGER_LEVEL));
    EXPECT_TRUE(within(s.fishing_order_index, 0, M::MAX_SAVED_FISHING_ORDER_INDEX));
    // The milestone bound is the one that depends on the id. A stored state can sit under an id
    // this game does not know, since a stray byte in a key is enough, and the count is asked for
    // that id too.
    EXPECT_TRUE(within(s.milestone_index, 0, M::watershed_milestone_count(watershed_id)));

    EXPECT_LE(s.hatchery_positions.size(), static_cast<std::size_t>(M::MAX_HATCHERY_COUNT));
    EXPECT_LE(s.ice_hole_positions.size(), static_cast<std::size_t>(M::MAX_ICE_HOLE_COUNT));
    EXPECT_LE(s.net_positions.size(), static_cast<std::size_t>(M::MAX_NET_COUNT));
    // Holes and stocks, like nets and blockages, are parallel lists: index i in one belongs to
    // index i in the other, so a reader that skips an entry must skip it in both.
    EXPECT_EQ(s.ice_hole_stocks.size(), s.ice_hole_positions.size());
    EXPECT_EQ(s.net_blockages.size(), s.net_positions.size());
    EXPECT_EQ(s.net_owned, !s.net_positions.empty());
    // The limit is the last entry of the capacity table, whatever upgrade levels the state holds.
    for (int stock : s.ice_hole_stocks) EXPECT_TRUE(within(stock, 0, M::ICE_HOLE_CAPACITIES.back()));
    // Written as two comparisons, so a NaN fails as well: each comparison with it is false.
    for (double blockage : s.net_blockages) EXPECT_TRUE(blockage >= 0.0 && blockage <= M::MAX_NET_BLOCKAGE);
    for (const auto* points : {&s.hatchery_positions, &s.ice_hole_positions, &s.net_positions}) {
        for (const engine::Vector2& point : *points) EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    }

    EXPECT_TRUE(s.ecology_value >= 0.0 && s.ecology_value <= M::MAX_ECOLOGY_VALUE);
    EXPECT_TRUE(s.gorge_guide_progress >= M::GORGE_GUIDE_MIN_PROGRESS &&
                s.gorge_guide_progress <= M::GORGE_GUIDE_MAX_PROGRESS);
    EXPECT_LE(std::abs(s.gorge_guide_lateral), M::GORGE_GUIDE_MAX_LATERAL);
    std::vector<std::string> level_ids;
    // The map hands out its keys sorted, so level_ids needs no sort of its own. A project listed
    // twice makes the list longer than level_ids and fails the comparison.
    for (const auto& [project_id, level] : s.ecology_project_levels) {
        level_ids.push_back(project_id);
        EXPECT_TRUE(within(level, 1, M::MAX_SAVED_RESEARCH_LEVEL)) << project_id;
    }
    // The built list names each leveled project once, in the order it was built in.
    std::vector<std::string> listed = s.ecology_projects;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, level_ids);
    EXPECT_TRUE(s.current_event == M::EVENT_NONE || M::event_is_known(s.current_event)) << s.current_event;
    EXPECT_TRUE(s.event_remaining >= 0.0 && s.event_remaining <= M::MAX_SAVED_EVENT_SECONDS);
    // A sighting keeps whatever target it was saved with; only a sighting has one.
    if (s.current_event != M::EVENT_FISH_KING_SIGHTING) {
        EXPECT_EQ(s.event_target_fish_id, "");
    }
}

// The caller gives the capacity. A weight of zero passes here, while the best and king weights of
// the collection must be above zero.
void expect_stock_within_bounds(const std::vector<StoredFishRecord>& fish, std::size_t most) {
    EXPECT_LE(fish.size(), most);
    for (const StoredFishRecord& entry : fish) {
        EXPECT_GE(entry.value, 0);
        EXPECT_TRUE(std::isfinite(entry.weight) && entry.weight >= 0.0);
    }
}

void expect_within_bounds(const RiverGameModel& model) {
    for (std::int64_t count :
         {model.coins, model.total_caught, model.rare_caught, model.fish_spawned, model.capture_failures,
          model.fish_escaped_downstream, model.debris_escaped_downstream, model.hand_net_catches, model.hand_net_income,
          model.net_catches, model.net_income, model.rod_catches, model.rod_income, model.total_background_income}) {
        EXPECT_GE(count, 0);
    }
    // Half open: a remainder of 1.0 is already a whole coin and fails.
    EXPECT_TRUE(model.background_income_remainder >= 0.0 && model.background_income_remainder < 1.0);
    EXPECT_TRUE(RiverGameModel::watershed_is_implemented(model.current_watershed_id));
    EXPECT_TRUE(model.forest_basket_bait_level >= 1 &&
                model.forest_basket_bait_level <= RiverGameModel::MAX_FOREST_BASKET_BAIT_LEVEL);
    EXPECT_TRUE(model.gorge_transport_level >= 0 &&
                model.gorge_transport_level <= RiverGameModel::MAX_GORGE_TRANSPORT_LEVEL);
    EXPECT_LE(model.forest_basket_stock.size(), static_cast<std::size_t>(RiverGameModel::MAX_NET_COUNT));
    // 14 and 64 are the capacities worked out in model_save_record_test.cpp; a change to either
    // has to reach both files.
    for (const auto& basket : model.forest_basket_stock) expect_stock_within_bounds(basket, 14);
    expect_stock_within_bounds(model.gorge_wheel_stock, 64);
    for (const auto& [fish_id, count] : model.fish_catches_by_id) {
        EXPECT_TRUE(RiverGameModel::_is_known_fish_id(fish_id));
        EXPECT_GT(count, 0);
    }
    // Rare catches are part of a fish's catches, so 7 rare ones out of 3 caught break the rule
    // even though both numbers look valid alone.
    for (const auto& [fish_id, count] : model.rare_fish_catches_by_id) {
        EXPECT_TRUE(count > 0 && count <= model.fish_catch_count(fish_id)) << fish_id;
    }
    for (const auto* weights : {&model.fish_best_weights_by_id, &model.fish_king_weights_by_id}) {
        for (const auto& [fish_id, weight] : *weights) {
            EXPECT_TRUE(RiverGameModel::_is_known_fish_id(fish_id));
            EXPECT_TRUE(std::isfinite(weight) && weight > 0.0) << fish_id;
        }
    }
    for (const std::string& fish_id : model.discovered_fish_ids)
        EXPECT_TRUE(RiverGameModel::_is_known_fish_id(fish_id));

    // The model derives from WatershedLocalState, so its own base part is the live working set and
    // passes through the same checks as the stored ones.
    expect_state_within_bounds(model, model.current_watershed_id);
    ASSERT_TRUE(model.watershed_states.contains(model.current_watershed_id));
    // This holds right after a load. Writing a live field, as late_game_record does, leaves the
    // stored entry as it was, so the check does not suit a model that has been changed since.
    EXPECT_EQ(model.watershed_states.at(model.current_watershed_id), static_cast<const WatershedLocalState&>(model));
    for (const auto& [watershed_id, state] : model.watershed_states) expect_state_within_bounds(state, watershed_id);
}

// A late game with every watershed worked on and every facility built, as its file would hold it.
json late_game_record() {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    for (const std::string& watershed_id : CHAIN) {
        // The switch has to come before the fields are set, because it replaces the live working
        // set; values written earlier would stay with the watershed being left.
        if (watershed_id != model.current_watershed_id) model.switch_watershed(watershed_id);
        model.inlet_level = 5;
        model.hatchery_positions = {{260.0, 190.0}, {400.0, 190.0}};
        model.hatchery_speed_level = 3;
        model.ice_hole_positions = {{520.0, 300.0}, {640.0, 300.0}};
        model.ice_hole_stocks = {3, 7};
        model.net_positions = {{600.0, 300.0}, {735.0, 360.0}, {850.0, 300.0}};
        model.net_blockages = {10.0, 55.5, 90.0};
        // Ownership, parallel lists and the project list are set to agree with each other, so the
        // undamaged record keeps the rules and a failure points at the damage.
        model.net_owned = true;
        model.rod_owned = true;
        model.rod_count = 2;
        model.ecology_project_levels = {{"reed_buffer", 2}, {"spawning_bed", 1}};
        model.ecology_projects = {"reed_buffer", "spawning_bed"};
        model.current_event = "fish_surge";
        model.event_remaining = 40.0;
        model.fishing_order_index = 7;
        model.fishing_order_progress = 2;
        model.milestone_index = 3;
        model.boss_defeated = true;
    }
    model.coins = 123456;
    model.total_caught = 900;
    model.rare_caught = 40;
    // The counts by fish add up to 312, not to the 900 caught above; no check here ties the two.
    // The 4 rare carp do have to stay within the 12 carp.
    model.fish_catches_by_id = {{"whitebait", 300}, {"carp", 12}};
    model.rare_fish_catches_by_id = {{"carp", 4}};
    model.fish_best_weights_by_id = {{"carp", 6.25}};
    model.fish_king_weights_by_id = {{"carp", 9.5}};
    model.discovered_fish_ids = {"whitebait", "carp"};
    // Each fish is value, rare, name, weight, king. The outer list holds one list per basket, here
    // two baskets with one fish each.
    model.forest_basket_stock = {{{5, false, "黄鲈", 0.8, false}}, {{9, true, "虹鳟", 1.5, true}}};
    model.gorge_wheel_stock = {{20, false, "港湾狗鱼", 3.25, false}};
    // Going through text gives the numbers the JSON types a parser gives them, which can differ
    // from those of a document built in memory.
    return json::parse(model_save_record_to_json(model.to_dict()).dump());
}

RiverGameModel loaded_from(const json& record) {
    RiverGameModel model;
    // The record does not carry this switch, so it is set before the load; without it a saved
    // watershed that counts as locked is replaced by the valley.
    model.test_unlock_all_watersheds = true;
    model.load_from_dict(record);
    return model;
}

} // namespace

// Puts the same damage into all four watersheds that are not being played, then switches to each,
// so bounds applied only to the live working set would show up.
TEST(StoredWatershed, DamagedStatesAreHeldToTheirBoundsAsIfPlayed) {
    const json damaged = {{"inlet_level", 1e9},
                          {"net_positions", json::array({{{"x", 600}}, 7})},
                          {"net_blockages", json::array({500, 20, 30, 40})},
                          {"ice_hole_stocks", json::array({1, 2, 3})},
                          {"ecology_project_levels", {{"reed_buffer", 1e9}, {"bogus", 2}}},
                          {"milestone_index", 999},
                          {"fishing_order_index", -4},
                          {"current_event", "fish_king_sighting"},
                          {"event_target_fish_id", "dragon"},
                          {"event_remaining", 1e12},
                          {"gorge_guide_progress", -3.0},
                          {"gorge_guide_lateral", 1e300}};
    json record = late_game_record();
    // With the valley being played, the four damaged entries are reached only as stored states.
    record["current_watershed_id"] = "valley_stream";
    for (const std::string& watershed_id : CHAIN) {
        if (watershed_id != "valley_stream") record["watershed_states"][watershed_id] = damaged;
    }

    RiverGameModel model = loaded_from(record);
    expect_within_bounds(model);
    const WatershedLocalState& forest = model.watershed_states.at("forest_bend");
    EXPECT_EQ(forest.inlet_level, 6);
    // The entry 7 is no net: it is skipped with the blockage at its index.
    ASSERT_EQ(forest.net_positions.size(), 1u);
    // The entry has no y, so the default of 360 fills it.
    EXPECT_EQ(forest.net_positions[0], (engine::Vector2{600.0, 360.0}));
    // 500 is cut to 100 for the one net that is left; 20 goes with the skipped entry, and 30 and
    // 40 have no net to belong to.
    EXPECT_THAT(forest.net_blockages, testing::ElementsAre(100.0));
    EXPECT_TRUE(forest.ice_hole_stocks.empty());
    EXPECT_EQ(forest.ecology_project_levels, (std::map<std::string, int>{{"reed_buffer", 99}}));
    // A sighting of a fish this game does not know runs on and names its target "目标鱼".
    EXPECT_EQ(forest.current_event, "fish_king_sighting");
    EXPECT_EQ(forest.event_target_fish_id, "dragon");
    EXPECT_EQ(forest.event_remaining, RiverGameModel::MAX_SAVED_EVENT_SECONDS);
    EXPECT_EQ(forest.gorge_guide_progress, 0.08);
    EXPECT_EQ(forest.gorge_guide_lateral, 300.0);
    // Bounded on reading, a stored state comes back from a switch as it was stored.
    for (const std::string& watershed_id : CHAIN) {
        // A copy, so nothing the switch does to the map can change the expected value.
        const WatershedLocalState stored = model.watershed_states.at(watershed_id);
        if (watershed_id != model.current_watershed_id) {
            ASSERT_TRUE(model.switch_watershed(watershed_id));
        }
        EXPECT_EQ(static_cast<const WatershedLocalState&>(model), stored) << watershed_id;
    }
}

// A state without levels gets them by counting its list: forest_shelter appears twice and reaches
// level 2, reed_buffer once and reaches 1, and the unknown name is dropped.
TEST(StoredWatershed, ProjectListOfAnOlderStateCountsItsLevels) {
    json record = late_game_record();
    record["current_watershed_id"] = "valley_stream";
    json& forest = record["watershed_states"]["forest_bend"];
    forest.erase("ecology_project_levels");
    forest["ecology_projects"] = json::array({"forest_shelter", "reed_buffer", "forest_shelter", "bogus"});

    RiverGameModel model = loaded_from(record);
    EXPECT_EQ(model.watershed_states.at("forest_bend").ecology_project_levels,
              (std::map<std::string, int>{{"forest_shelter", 2}, {"reed_buffer", 1}}));
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    EXPECT_EQ(model.ecology_project_level("forest_shelter"), 2);
    EXPECT_EQ(model.ecology_project_level("reed_buffer"), 1);
}

TEST(DeeplyNestedRecord, ReadsTheNestedFieldsAsDefaults) {
    // Copying a value this deep would take a stack frame per level, so the record is made as text.
    constexpr std::size_t DEPTH = 150000;
    // Opens 150000 arrays and closes them all again, which is valid JSON of 300000 characters.
    const std::string deep = std::string(DEPTH, '[') + std::string(DEPTH, ']');
    json outline = late_game_record();
    outline["current_watershed_id"] = "snow_source";
    outline["coins"] = "DEEP";
    outline["watershed_states"]["snow_source"]["inlet_level"] = "DEEP";
    std::string text = outline.dump();
    // The quotes belong to the match, hence 6 characters, and go with it, so an array replaces the
    // string. The next search can start at the same place because the inserted brackets contain no
    // match.
    for (std::size_t at = text.find("\"DEEP\""); at != std::string::npos; at = text.find("\"DEEP\"", at)) {
        text.replace(at, 6, deep);
    }
    // With exceptions off a parse error gives a discarded value, which is no object, so the check
    // below catches a mistake in the text surgery.
    const json record = json::parse(text, nullptr, false);
    ASSERT_TRUE(record.is_object());

    RiverGameModel model = loaded_from(record);
    expect_within_bounds(model);
    EXPECT_EQ(model.current_watershed_id, "snow_source");
    EXPECT_EQ(model.coins, 0);
    EXPECT_EQ(model.inlet_level, 1);
}

namespace {

// Random damage of one kind to a value: another kind, an extreme number, or nothing at all.
json replacement(std::uint32_t roll) {
    static const std::vector<json> values = {
            nullptr,
            "text",
            true,
            json::array(),
            json::object(),
            json::array({1, "x", nullptr}),
            std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            1e300,
            -1e300,
            std::numeric_limits<std::uint64_t>::max(),
            std::numeric_limits<std::int64_t>::min(),
            -1,
            0,
            2.5,
            json::parse("[[[[[[[[[[1]]]]]]]]]]"),
            "fish_king_sighting",
    };
    // The remainder picks the entry: with 18 values, roll 20 takes index 2, which is true. Adding
    // a value changes the damage of all later rounds.
    return values[roll % values.size()];
}

// Every value of the record, the record itself first; a damaged place is drawn from all of them alike.
std::vector<json*> every_value(json& record) {
    std::vector<json*> values = {&record};
    // An index, not an iterator, since the loop appends to the vector it walks and growth would
    // invalidate iterators. The pointers lead into the record itself and hold only until it is
    // changed.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i]->is_structured()) continue;
        for (json& inner : *values[i]) values.push_back(&inner);
    }
    return values;
}

void damage(json& record, std::mt19937& random) {
    // Collected anew on each call, because the previous hit may have freed or moved values.
    const std::vector<json*> values = every_value(record);
    json* place = values[random() % values.size()];
    // Half the draws replace the value outright. A draw of 1 does so too when the place is no
    // list, and a draw of 0 does nothing unless the place is an object with entries.
    switch (random() % 4) {
    case 0:
        if (place->is_object() && !place->empty()) {
            auto entry = place->begin();
            // Iterators over a JSON object cannot jump, so std::advance walks there step by step.
            std::advance(entry, static_cast<std::ptrdiff_t>(random() % place->size()));
            place->erase(entry);
        }
        break;
    case 1:
        if (place->is_array()) {
            place->push_back(replacement(random()));
            break;
        }
        [[fallthrough]];
    default:
        *place = replacement(random());
        break;
    }
}

} // namespace

TEST(RandomDamage, EveryLoadStaysWithinBoundsAndReadsItsOwnSaveAlike) {
    const json good = late_game_record();
    const std::string good_text = good.dump();
    // The standard fixes this generator's sequence and the draws use plain remainders, so a
    // failing round comes back on the next run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        json record = good;
        // Rounds 4, 14, 24 and so on cut the text, rounds 9, 19, 29 change one byte, and the other
        // 80 damage the parsed values.
        if (round % 5 == 4) {
            // A file cut short, or with a stray byte: whatever still parses is read.
            std::string text = good_text;
            if (round % 10 == 9) {
                text[random() % text.size()] = static_cast<char>(random() % 256);
            } else {
                // The remainder is below the size, so at least one character is lost and the outer
                // object stays unclosed. These rounds hand the loader a discarded value, from an
                // empty text at the extreme.
                text.resize(random() % text.size());
            }
            record = json::parse(text, nullptr, false);
        } else {
            // One to six hits, each drawn from the record as the hits before it left it.
            for (std::uint32_t hits = 1 + random() % 6; hits > 0; --hits) damage(record, random);
        }

        RiverGameModel model;
        model.test_unlock_all_watersheds = round % 2 == 0;
        ASSERT_NO_THROW(model.load_from_dict(record));
        expect_within_bounds(model);

        const ModelSaveRecord saved = model.to_dict();
        RiverGameModel reloaded;
        reloaded.test_unlock_all_watersheds = model.test_unlock_all_watersheds;
        reloaded.load_from_dict(json::parse(model_save_record_to_json(saved).dump()));
        // The first load has already bounded the values, so a second load must change nothing; a
        // bound that cuts further on each pass fails here.
        ASSERT_EQ(reloaded.to_dict(), saved);
        // Expectations do not end the loop by themselves, so it stops after the first bad round
        // and the log shows that one alone.
        if (HasFailure()) break;
    }
}
