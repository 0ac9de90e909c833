// Fish in the river, the hand net and the sale of a catch, driven through the scene harness with its seeded
// generator: the type and specimen draws over many rolls, one judgement per fish and cast, the combo, the
// books of each tool and the fish that swim out.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/scene/river_fish.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

// Returns the fish in child order, so back() is the latest one as long as a spawn adds its node at
// the end. Fish already queued for deletion are still children of the container and are left out,
// so a caught or escaped fish does not count as live.
std::vector<RiverFish*> live_fish(TestRiverGame& game) {
    std::vector<RiverFish*> out;
    for (engine::Node* node : game.fish_container->get_children()) {
        if (auto* fish = node->as<RiverFish>(); fish && !fish->is_queued_for_deletion()) out.push_back(fish);
    }
    return out;
}

// A fish that stays where it is put, so a net can keep it in its circle for as long as it is open.
RiverFish* still_fish_at(TestRiverGame& game, engine::Vector2 at) {
    // A fixed catalogue entry keeps the type draw out of the tests that only need some fish to be
    // there.
    const RiverFishType type(RiverGameModel::FISH_CATALOG.front());
    game._spawn_fish(0.0, &type, at);
    RiverFish* fish = live_fish(game).back();
    fish->swim_speed = 0.0;
    return fish;
}

// Starts in the "active" phase with no flight, so a test can push it straight into hand_net_casts
// without going through _cast_hand_net. Origin and position coincide because nothing is thrown.
HandNetCastRecord open_net_at(engine::Vector2 at, double open_for) {
    HandNetCastRecord cast;
    cast.position = at;
    cast.origin = at;
    cast.phase = "active";
    cast.remaining = open_for;
    return cast;
}

TEST(FishSpawning, TypeDrawsFollowTheWeightsOverManyRolls) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    const auto options = game.model.watershed_fish_types();
    // With a single type its share would be 1 whatever the weights, so the comparison needs
    // several types to mean anything.
    ASSERT_GE(options.size(), 3u);
    double total = 0.0;
    std::map<std::string, double> weights;
    for (const FishTypeRecord* type : options) {
        // A type's weight is its unlock tier's weight times the current event's multiplier; the
        // share expected below is that product over the sum of the products. Ids must be unique,
        // since a repeated id would overwrite its weight here but be added to the total twice.
        weights[type->id] = game.model.fish_spawn_weight(type->unlock_level) *
                            game.model.event_fish_spawn_weight_multiplier(type->id);
        total += weights[type->id];
    }
    // At 40000 rolls the standard deviation of a share is at most 0.0025, reached at a share of
    // one half, so the tolerance of 0.01 leaves at least four deviations.
    constexpr int ROLLS = 40000;
    std::map<std::string, int> drawn;
    for (int i = 0; i < ROLLS; ++i) ++drawn[game._choose_fish_type(options).id];
    for (const auto& [id, weight] : weights) {
        // Indexing the map gives 0 for a type that was never drawn, so such a type is still
        // compared with its expected share.
        EXPECT_NEAR(drawn[id] / double(ROLLS), weight / total, 0.01) << id;
    }
    // With no types to choose from, the draw falls back to a fixed fish and still returns a usable
    // type.
    EXPECT_EQ(game._choose_fish_type({}).name, "白条鱼");
}

struct SpecimenCase {
    const char* name;
    bool from_hatchery;
    int hatchery_quality;
    int lure_level;
};

class SpecimenRolls : public ::testing::TestWithParam<SpecimenCase> {};

TEST_P(SpecimenRolls, SizeClassesAndKingsComeInTheirShares) {
    const SpecimenCase& c = GetParam();
    QuietRiver h;
    TestRiverGame& game = h.game();
    game.model.hatchery_quality_level = c.hatchery_quality;
    game.model.fish_king_lure_level = c.lure_level;
    const std::string id = RiverGameModel::FISH_CATALOG.front().id;
    // The chance comes from the model, so this test checks that the roll honours it and not what
    // its value is.
    const double king_chance = game.model.fish_king_spawn_chance(c.from_hatchery, id);
    // Hatchery quality shifts the scale of ordinary fish by 0.025 for each level above the first:
    // quality 5 adds 0.1, quality 1 and inlet fish add nothing.
    const double bonus = c.from_hatchery ? 0.025 * (c.hatchery_quality - 1) : 0.0;

    constexpr int ROLLS = 60000;
    int kings = 0, giants = 0, large = 0;
    for (int i = 0; i < ROLLS; ++i) {
        const RiverGame::FishSpecimenProfile profile = game._roll_fish_specimen_profile(c.from_hatchery, id);
        // Kings have a scale range of their own, above that of ordinary fish, and must not be
        // counted as giants as well.
        if (profile.fish_king) {
            ++kings;
            EXPECT_GE(profile.scale, 1.66);
            EXPECT_LE(profile.scale, 1.8);
            continue;
        }
        EXPECT_GE(profile.scale, 0.82);
        EXPECT_LE(profile.scale, 1.62);
        // The class limits apply to the scale before the hatchery bonus. At quality 5 a fish of
        // scale 1.46 has a raw scale of 1.36 and is a giant, while one of 1.40 has 1.30 and is
        // only large.
        const double raw = profile.scale - bonus;
        // The small tolerances absorb the rounding of the subtraction: a raw scale on 1.36 still
        // counts as a giant, and one on 1.12 stays in the class below large.
        if (raw >= 1.36 - 1e-9) {
            ++giants;
        } else if (raw >= 1.12 + 1e-9) {
            ++large;
        }
    }
    EXPECT_NEAR(kings / double(ROLLS), king_chance, 0.0025);
    // A king is decided before the size class, so the class shares apply only to the remaining
    // rolls. With a king chance of 0.02, giants would make up 0.98 * 0.018 = 0.01764 of all rolls.
    const double ordinary = 1.0 - king_chance;
    EXPECT_NEAR(giants / double(ROLLS), ordinary * 0.018, 0.004);
    EXPECT_NEAR(large / double(ROLLS), ordinary * 0.142, 0.008);
}

INSTANTIATE_TEST_SUITE_P(Sources, SpecimenRolls,
                         ::testing::Values(SpecimenCase{"Inlet", false, 1, 0}, SpecimenCase{"LuredInlet", false, 1, 5},
                                           SpecimenCase{"HatcheryLowQuality", true, 1, 0},
                                           SpecimenCase{"HatcheryTopQuality", true, 5, 5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FishSpawning, OneFishEntersAtTheUpperEdgeAndIsCounted) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    const std::int64_t before = game.model.fish_spawned;
    game._spawn_fish();
    const std::vector<RiverFish*> fish = live_fish(game);
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_EQ(game.model.fish_spawned, before + 1);
    // No step has run since the spawn, so the position is still the entry point and can be
    // compared exactly.
    EXPECT_NEAR(game.river_progress(fish[0]->get_position()), RiverGame::FISH_SPAWN_PROGRESS, 1e-9);
    EXPECT_LE(std::abs(game.river_lateral_offset(fish[0]->get_position())),
              game.river_half_width() - RiverGame::FISH_SPAWN_BANK_CLEARANCE + 1e-9);
    // The exit lies 6 percent of the river's length beyond its mouth, so a fish leaves the scene
    // only after passing the end of the axis.
    EXPECT_NEAR(fish[0]->get_exit_distance(), game.river_length() * 1.06, 1e-6);
}

TEST(FishSpawning, AHatcheryBreedsOnlyDiscoveredFishOnItsBox) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    // One box only, so index 0 is valid and index 1 is out of range and must be refused.
    game.model.hatchery_positions = {{320.0, 210.0}};
    EXPECT_FALSE(game._spawn_hatchery_fish(0)) << "nothing discovered yet";
    EXPECT_DOUBLE_EQ(game._hatchery_cycle_progress(), 0.0);
    game.model.discovered_fish_ids.push_back(RiverGameModel::FISH_CATALOG.front().id);
    EXPECT_FALSE(game._spawn_hatchery_fish(1)) << "no second box";
    ASSERT_TRUE(game._spawn_hatchery_fish(0));
    const std::vector<RiverFish*> fish = live_fish(game);
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_EQ(fish[0]->get_position(), (engine::Vector2{320.0, 210.0}));
    EXPECT_TRUE(fish[0]->is_hatchery_releasing());
    // The pulse is kept under the index of the box and starts at its full value; it is read before
    // any step can run it down.
    EXPECT_DOUBLE_EQ(game.hatchery_spawn_pulses.at(0), 1.0);
    game.hatchery_elapsed = game.model.hatchery_spawn_interval() * 0.5;
    EXPECT_NEAR(game._hatchery_cycle_progress(), 0.5, 1e-9);
}

TEST(FishSpawning, FishThatSwimOutAreCountedAsEscapes) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    for (int i = 0; i < 3; ++i) game._spawn_fish(0.12 * i);
    const std::int64_t before = game.model.fish_escaped_downstream;
    // 700 steps of 0.05 make 35 simulated seconds, enough for all three fish to pass their exit
    // distance.
    h.step_frames(700, 0.05);
    EXPECT_TRUE(live_fish(game).empty());
    EXPECT_EQ(game.model.fish_escaped_downstream, before + 3);
}

TEST(HandNet, CastsFromTheNearerBankAndOneThrowFliesAtATime) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    const engine::Vector2 lower = game.river_point(0.4, 60.0);
    // A target 40 units beyond the bank is refused, and the refusal leaves no cast behind: the
    // next one is the first in the list.
    EXPECT_FALSE(game._cast_hand_net(game.river_point(0.4, game.river_half_width() + 40.0)));
    ASSERT_TRUE(game._cast_hand_net(lower));
    ASSERT_EQ(game.hand_net_casts.size(), 1u);
    // This reference is used only until the second cast below, because adding to the list may move
    // its records. Later checks index the list again.
    const HandNetCastRecord& cast = game.hand_net_casts[0];
    EXPECT_EQ(cast.phase, "throw");
    EXPECT_EQ(cast.position, lower);
    // The lateral offset of the target is positive, so the thrower stands on that bank, 34 units
    // past the water's edge and level with the target along the river.
    EXPECT_NEAR(game.river_lateral_offset(cast.origin), game.river_half_width() + 34.0, 1e-6);
    EXPECT_NEAR(game.river_progress(cast.origin), 0.4, 1e-9);
    EXPECT_TRUE(game.water_splashes.empty());
    EXPECT_FALSE(game._cast_hand_net(game.river_point(0.5, -60.0))) << "still in the air";
    // Just long enough to end the flight. The splash belongs to the landing, which is why there
    // was none while the net was in the air.
    h.step(0.26);
    EXPECT_EQ(game.hand_net_casts[0].phase, "active");
    EXPECT_EQ(game.water_splashes.size(), 1u);
    // Only a net in flight blocks a new throw; one that is already open does not. The target now
    // has a negative offset, so the net comes from the opposite bank.
    EXPECT_TRUE(game._cast_hand_net(game.river_point(0.5, -60.0)));
    EXPECT_LT(game.river_lateral_offset(game.hand_net_casts[1].origin), 0.0);
}

TEST(HandNet, EachFishIsJudgedOncePerCastByItsId) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    const engine::Vector2 at = game.river_point(0.4, 0.0);
    // Five seconds keep the net open over all the steps below, so its attempted set can be read at
    // the end.
    game.hand_net_casts.push_back(open_net_at(at, 5.0));
    const std::uint64_t first_id = still_fish_at(game, at)->get_instance_id();
    // Whether the fish is caught depends on a roll, but each judgement adds to exactly one of the
    // two counters, so their sum counts judgements whatever the outcome.
    const auto judged = [&game] { return game.model.capture_failures + game.model.hand_net_catches; };
    const std::int64_t before = judged();
    h.step_frames(20);
    EXPECT_EQ(judged(), before + 1) << "judged once however long it stays";
    ASSERT_EQ(game.hand_net_casts[0].attempted.size(), 1u);
    EXPECT_EQ(game.hand_net_casts[0].attempted.count(first_id), 1u);

    // Gone and freed, its place (and perhaps its memory) taken by a newcomer, which is a different fish.
    // The catch may already have freed it: look it up by id, never through the old pointer.
    if (engine::Node* node = h.tree().instance_from_id(first_id)) {
        if (auto* fish = node->as<RiverFish>(); fish && !fish->is_captured()) fish->remove_silently();
    }
    h.step();
    // The newcomer has a new instance id, so it is judged although it lies on the same spot under
    // the same cast. Remembering fish by address could mistake it for the old one.
    still_fish_at(game, at);
    h.step_frames(5);
    EXPECT_EQ(judged(), before + 2);
    EXPECT_EQ(game.hand_net_casts[0].attempted.size(), 2u);
}

TEST(HandNet, TheComboRisesWithSuccessesAndBreaksOnAManualEmptyCast) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    game._register_manual_hand_net_success({});
    game._register_manual_hand_net_success({});
    EXPECT_EQ(game.hand_net_combo_level, 2);
    // Each success refills the whole window, so the time left is not summed over successes.
    EXPECT_DOUBLE_EQ(game.hand_net_combo_remaining, RiverGame::HAND_NET_COMBO_WINDOW);

    HandNetCastRecord empty;
    empty.automatic = true;
    game._finish_hand_net_cast(empty);
    EXPECT_EQ(game.hand_net_combo_level, 2) << "the automatic net never breaks it";
    // A manual cast with a catch leaves the level as it is: the rise comes from registering the
    // success, not from finishing the cast.
    HandNetCastRecord lucky;
    lucky.caught_count = 1;
    game._finish_hand_net_cast(lucky);
    EXPECT_EQ(game.hand_net_combo_level, 2);

    // Nine seconds leave the combo standing and a further 1.01 end it, which brackets the window
    // without naming its length.
    h.step_frames(9, 1.0);
    EXPECT_EQ(game.hand_net_combo_level, 2);
    h.step(1.01);
    EXPECT_EQ(game.hand_net_combo_level, 0) << "the window ran out";

    // Seven successes in a row go past the cap, so the level must stop at the maximum.
    for (int i = 0; i < 7; ++i) game._register_manual_hand_net_success({});
    EXPECT_EQ(game.hand_net_combo_level, RiverGame::HAND_NET_COMBO_MAX_LEVEL);
    HandNetCastRecord missed;
    game._finish_hand_net_cast(missed);
    EXPECT_EQ(game.hand_net_combo_level, 0);
    EXPECT_DOUBLE_EQ(game.hand_net_combo_remaining, 0.0);

    // Levels 0 and 1 sell at the plain price, and each level above the first adds 0.08: level 5
    // gives 1 + 4 * 0.08 = 1.32.
    const double factors[] = {1.0, 1.0, 1.08, 1.16, 1.24, 1.32};
    for (int level = 0; level <= 5; ++level) {
        EXPECT_NEAR(RiverGame::_hand_net_combo_multiplier(level), factors[level], 1e-12) << level;
    }
}

TEST(HandNet, TheAutomaticNetAimsAtAFishOrWaits) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    game.model.auto_hand_net_level = 1;
    EXPECT_FALSE(game._try_auto_hand_net_cast());
    RiverFish* fish = still_fish_at(game, game.river_point(0.45, 20.0));
    ASSERT_TRUE(game._try_auto_hand_net_cast());
    ASSERT_EQ(game.hand_net_casts.size(), 1u);
    EXPECT_TRUE(game.hand_net_casts[0].automatic);
    // The fish does not swim and no step has run, so its present position is the one the net aimed
    // at.
    EXPECT_EQ(game.hand_net_casts[0].position, fish->get_global_position());
}

struct BookingCase {
    const char* name;
    std::string_view source;
    // A pointer to the model's counter lets one test body check whichever income the source should
    // feed.
    std::int64_t RiverGameModel::*income;
};

class PayoutBooking : public ::testing::TestWithParam<BookingCase> {};

TEST_P(PayoutBooking, EachToolBooksItsOwnIncome) {
    const BookingCase& c = GetParam();
    QuietRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_owned = true;
    game.model.net_positions = {RiverGameModel::DEFAULT_NET_POSITION};
    const std::int64_t coins = game.model.coins;
    const std::int64_t incomes[] = {game.model.hand_net_income, game.model.net_income, game.model.rod_income};
    game._on_fish_caught(12, false, {500.0, 400.0}, c.source, "鲤鱼");
    EXPECT_EQ(game.model.coins, coins + 12);
    EXPECT_EQ(game.model.*c.income, 12);
    // The sum of the three counters shows a sale booked under two tools: it would rise by 24
    // instead of 12.
    EXPECT_EQ(game.model.hand_net_income + game.model.net_income + game.model.rod_income,
              incomes[0] + incomes[1] + incomes[2] + 12)
            << "booked once, by one tool";
    // Only sales booked as hand net income discover the fish. An unknown source is booked that way
    // too, so it also discovers.
    const bool discovers = c.income == &RiverGameModel::hand_net_income;
    EXPECT_EQ(game.model.is_fish_discovered(RiverGameModel::fish_id_from_name("鲤鱼")), discovers);
    ASSERT_FALSE(game.coin_bursts.empty());
    EXPECT_EQ(game.coin_bursts.front().amount, 12);
    EXPECT_DOUBLE_EQ(game.net_flash, RiverGame::CATCH_FLASH_DURATION);
    EXPECT_EQ(game.caught_flash_position, (engine::Vector2{500.0, 400.0}));
}

INSTANTIATE_TEST_SUITE_P(
        Sources, PayoutBooking,
        ::testing::Values(BookingCase{"HandNet", RiverFish::SOURCE_HAND_NET, &RiverGameModel::hand_net_income},
                          BookingCase{"RiverNet", RiverFish::SOURCE_RIVER_NET, &RiverGameModel::net_income},
                          BookingCase{"ShoreRod", RiverFish::SOURCE_SHORE_ROD, &RiverGameModel::rod_income},
                          BookingCase{"Waterwheel", RiverFish::SOURCE_WATERWHEEL, &RiverGameModel::rod_income},
                          BookingCase{"UnknownTool", "无名工具", &RiverGameModel::hand_net_income}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Payout, AManualCatchInACastAtComboThreeSellsForTheBonus) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    HandNetCastRecord cast;
    cast.combo_level = 3;
    game.active_hand_net_cast_context = cast;
    const std::int64_t coins = game.model.coins;
    game._on_fish_caught(12, false, {}, RiverFish::SOURCE_HAND_NET, "白条鱼");
    // Combo level 3 multiplies by 1.16: 12 * 1.16 = 13.92, which is paid as 14, so the price is
    // rounded and not cut to 13.
    EXPECT_EQ(game.model.coins, coins + 14);

    // The combo level stays at 3, so the automatic flag alone takes the bonus away and adds the
    // plain 12 to the earlier 14.
    cast.automatic = true;
    game.active_hand_net_cast_context = cast;
    game._on_fish_caught(12, false, {}, RiverFish::SOURCE_HAND_NET, "白条鱼");
    EXPECT_EQ(game.model.coins, coins + 26) << "the automatic net sells without the combo";
}

TEST(CoinBursts, CoinCountFollowsTheValueAndRarity) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    struct Case {
        std::int64_t value;
        bool rare;
        std::size_t coins;
    };
    // The cases fit three coins plus one for every 18 of value, with at most four extra, and one
    // more for a rare fish: 72 gives 3 + 4 = 7, and a rare 5000 gives 8.
    for (const Case& c : {Case{0, false, 3}, Case{17, false, 3}, Case{18, false, 4}, Case{72, false, 7},
                          Case{5000, false, 7}, Case{0, true, 4}, Case{5000, true, 8}}) {
        game.coin_bursts.clear();
        game._spawn_coin_burst({600.0, 500.0}, c.value, c.rare);
        ASSERT_EQ(game.coin_bursts.size(), c.coins) << c.value << (c.rare ? " rare" : "");
        // The first coin carries the whole amount and the others carry 0, so adding up a burst
        // counts the sale once.
        EXPECT_EQ(game.coin_bursts[0].amount, c.value);
        for (std::size_t i = 0; i < c.coins; ++i) {
            const CoinBurstRecord& coin = game.coin_bursts[i];
            // A negative age is a delay before take-off. The coins leave 0.035 seconds apart, so
            // the fourth starts at -0.105.
            EXPECT_NEAR(coin.age, -0.035 * double(i), 1e-12);
            EXPECT_LT(coin.scatter.y, coin.start.y) << "the fan opens upwards";
            if (i > 0) {
                EXPECT_EQ(coin.amount, 0);
            }
        }
    }
    // A coin's flight ends at the counter's target, and the coins leave the list once they arrive.
    const CoinBurstRecord& last = game.coin_bursts.back();
    // A copy, so that moving its age to the end of the flight leaves the list as the game made it.
    CoinBurstRecord arrived = last;
    arrived.age = arrived.duration;
    EXPECT_LT(game._coin_effect_position(arrived).distance_to(game._coin_collection_target_world()), 1e-6);
    h.step_frames(90);
    EXPECT_TRUE(game.coin_bursts.empty());
}

} // namespace
} // namespace scene_test
