// The discovery card: its queue (cards back to back, 2.27 s each, in the order of discovery; a discovery
// during a card leaves it alone; an unknown id queues nothing), its three phases, that it plays on under the
// pause menu, the watershed price in its info line, and the cancellation that hides it without completing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../scene/river_game_harness.h"
#include "engine/ui/label.h"

namespace scene_test {
namespace {

constexpr double STEP = 0.01;
constexpr double CARD_SECONDS = RiverGame::FISH_DISCOVERY_REVEAL_DURATION + RiverGame::FISH_DISCOVERY_HOLD_DURATION +
                                RiverGame::FISH_DISCOVERY_FLY_DURATION;

const FishTypeRecord& fish(std::size_t index) { return RiverGameModel::FISH_CATALOG[index]; }

// Steps until the card shows another fish or the overlay closes; the seconds that took.
double seconds_until_card_changes(RiverGameHarness& h) {
    RiverGame& game = h.game();
    const std::string shown = game.fish_discovery_name_label->get_text();
    int steps = 0;
    while (steps < 1000 && game.fish_discovery_overlay->is_visible() &&
           game.fish_discovery_name_label->get_text() == shown) {
        h.step(STEP);
        ++steps;
    }
    return steps * STEP;
}

TEST(FishDiscovery, TheCardTakesTwoPointTwoSevenSeconds) { EXPECT_NEAR(CARD_SECONDS, 2.27, 1e-9); }

TEST(FishDiscovery, ThreeDiscoveriesInOneFramePlayBackToBackInTheirOrder) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    for (std::size_t i : {4u, 0u, 9u}) game._queue_fish_discovery_animation(fish(i).id);
    EXPECT_TRUE(game.fish_discovery_active);
    EXPECT_EQ(game.fish_discovery_queue.size(), 2u);
    EXPECT_EQ(game.fish_discovery_name_label->get_text(), fish(4).name);

    std::vector<std::string> played = {game.fish_discovery_name_label->get_text()};
    for (int card = 0; card < 3; ++card) {
        const double seconds = seconds_until_card_changes(h);
        EXPECT_NEAR(seconds, CARD_SECONDS, 2.5 * STEP) << "card " << card;
        // The next card starts in the very frame the last one ends: the overlay never blinks off between.
        if (card < 2) {
            EXPECT_TRUE(game.fish_discovery_overlay->is_visible());
            EXPECT_TRUE(game.fish_discovery_active);
            played.push_back(game.fish_discovery_name_label->get_text());
        }
    }
    EXPECT_EQ(played, (std::vector<std::string>{fish(4).name, fish(0).name, fish(9).name}));
    EXPECT_FALSE(game.fish_discovery_overlay->is_visible());
    EXPECT_FALSE(game.fish_discovery_active);
    EXPECT_TRUE(game.fish_discovery_queue.empty());
    EXPECT_EQ(game.fish_discovery_tween, nullptr);
}

TEST(FishDiscovery, ADiscoveryDuringTheHoldNeitherRestartsNorShortensTheCard) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._queue_fish_discovery_animation(fish(2).id);
    h.step_frames(100, STEP);
    game._queue_fish_discovery_animation(fish(5).id);
    EXPECT_EQ(game.fish_discovery_name_label->get_text(), fish(2).name);
    EXPECT_NEAR(1.0 + seconds_until_card_changes(h), CARD_SECONDS, 2.5 * STEP);
    EXPECT_EQ(game.fish_discovery_name_label->get_text(), fish(5).name);
}

TEST(FishDiscovery, AnIdOutsideTheCatalogQueuesNothingAndLeavesTheCardAlone) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._queue_fish_discovery_animation("no_such_fish");
    EXPECT_FALSE(game.fish_discovery_active);
    EXPECT_FALSE(game.fish_discovery_overlay->is_visible());
    EXPECT_TRUE(RiverGame::_fish_definition_by_id("no_such_fish").id.empty());

    game._queue_fish_discovery_animation(fish(1).id);
    h.step_frames(50, STEP);
    game._queue_fish_discovery_animation("");
    EXPECT_TRUE(game.fish_discovery_queue.empty());
    EXPECT_NEAR(0.5 + seconds_until_card_changes(h), CARD_SECONDS, 2.5 * STEP);
}

struct CancelCase {
    const char* name;
    // How the river is cleared under the card.
    void (*clear)(RiverGame&);
};

class FishDiscoveryCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(FishDiscoveryCancel, HidesTheCardAtOnceDropsTheQueueAndNeverCompletes) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._queue_fish_discovery_animation(fish(3).id);
    game._queue_fish_discovery_animation(fish(6).id);
    h.step_frames(120, STEP);
    GetParam().clear(game);
    EXPECT_FALSE(game.fish_discovery_overlay->is_visible());
    EXPECT_FALSE(game.fish_discovery_active);
    EXPECT_TRUE(game.fish_discovery_queue.empty());
    EXPECT_EQ(game.fish_discovery_tween, nullptr);
    // No completion follows: the waiting card never shows.
    h.step_frames(400, STEP);
    EXPECT_FALSE(game.fish_discovery_overlay->is_visible());
    EXPECT_EQ(game.fish_discovery_name_label->get_text(), fish(3).name);
}

INSTANTIATE_TEST_SUITE_P(
        Ways, FishDiscoveryCancel,
        ::testing::Values(CancelCase{"Directly", [](RiverGame& g) { g._cancel_fish_discovery_animations(); }},
                          // A watershed switch and a new game clear the river this way.
                          CancelCase{"RiverCleared", [](RiverGame& g) { g._clear_runtime_entities(); }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FishDiscovery, PlaysOnUnderThePauseMenu) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._queue_fish_discovery_animation(fish(7).id);
    h.step_frames(30, STEP);
    game._open_game_menu();
    EXPECT_FALSE(game.gameplay_active);
    EXPECT_TRUE(game.fish_discovery_overlay->is_visible());
    EXPECT_NEAR(0.3 + seconds_until_card_changes(h), CARD_SECONDS, 2.5 * STEP);
    EXPECT_FALSE(game.fish_discovery_overlay->is_visible());
}

TEST(FishDiscovery, TheInfoLineShowsTheWatershedsPrice) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_STONE_GORGE);
    });
    const FishTypeRecord& f = fish(8);
    game._queue_fish_discovery_animation(f.id);
    const std::string expected = std::string(game.model.current_watershed_definition().name) + " · 鱼种等级 L" +
                                 std::to_string(f.unlock_level) + " · 基础售价 " + std::to_string(f.base_value) +
                                 " · 当前售价 " + std::to_string(game.model.scaled_fish_value(f.base_value)) + " 金币";
    EXPECT_EQ(game.fish_discovery_info_label->get_text(), expected);
    EXPECT_NE(game.model.scaled_fish_value(f.base_value), f.base_value);
}

TEST(FishDiscovery, RevealsHoldsAndFliesItsCentreOntoTheMenuButton) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._queue_fish_discovery_animation(fish(0).id);
    engine::Control* card = game.fish_discovery_card;
    engine::Control* glow = game.fish_discovery_glow;
    EXPECT_DOUBLE_EQ(card->get_scale().x, 0.56);
    EXPECT_FLOAT_EQ(card->get_modulate().a, 0.0f);
    EXPECT_DOUBLE_EQ(glow->get_rotation(), -0.16);

    // The end of the reveal.
    h.step_frames(35, STEP);
    EXPECT_NEAR(card->get_scale().x, 1.0, 0.02);
    EXPECT_NEAR(glow->get_rotation(), 0.0, 0.03);
    // Centred on the reference area's middle, whatever the interface scale made of its size.
    EXPECT_DOUBLE_EQ(card->get_position().x + card->get_size().x * 0.5, 640.0);
    EXPECT_DOUBLE_EQ(card->get_position().y + card->get_size().y * 0.5, 356.0);

    // The middle of the hold: the glow turns on, the card stands still.
    h.step_frames(67, STEP);
    EXPECT_GT(glow->get_rotation(), 0.1);
    EXPECT_LT(glow->get_rotation(), 0.34);
    EXPECT_DOUBLE_EQ(card->get_scale().x, 1.0);

    // Just before the end the card is nearly gone, its centre almost on (58, 678).
    h.step_frames(124, STEP);
    ASSERT_TRUE(game.fish_discovery_active);
    const engine::Vector2 centre = card->get_position() + card->get_size() * 0.5;
    EXPECT_NEAR(centre.x, 58.0, 25.0);
    EXPECT_NEAR(centre.y, 678.0, 25.0);
    EXPECT_LT(card->get_scale().x, 0.2);
    EXPECT_LT(card->get_modulate().a, 0.1f);
}

} // namespace
} // namespace scene_test
