// The catch feed and the accountant's record tiles in the running scene: real hand-net casts over real
// fish, which catches the feed reports, how many cards it keeps, that its cards age only while play runs,
// and the tiles that count the same catches.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../scene/river_game_harness.h"
#include "engine/ui/label.h"
#include "game/hud/accountant_records.h"
#include "game/hud/river_catch_feed.h"
#include "game/scene/river_fish.h"

namespace scene_test {
namespace {

// No inlet batches: the fish in the river are the test's own.
class CatchFeedScene : public ::testing::Test {
protected:
    CatchFeedScene() : h(options()) {
        game.spawn_elapsed = -1.0e6;
        h.step();
    }

    static HarnessOptions options() {
        HarnessOptions options;
        options.arrival_sequences = false;
        return options;
    }

    RiverFish* still_fish_at(engine::Vector2 at, std::size_t type = 0) {
        const RiverFishType fish_type(RiverGameModel::FISH_CATALOG[type]);
        game._spawn_fish(0.0, &fish_type, at);
        RiverFish* fish = nullptr;
        for (engine::Node* node : game.fish_container->get_children()) {
            if (auto* f = node->as<RiverFish>(); f && !f->is_queued_for_deletion()) fish = f;
        }
        fish->swim_speed = 0.0;
        return fish;
    }

    // One open net over one fish, by the player's hand or the automatic net, cast again over a new fish
    // until one is caught: the capture roll is the river's own.
    void cast_over_a_fish(double progress, bool automatic, std::size_t type = 0) {
        const engine::Vector2 at = game.river_point(progress, 0.0);
        const std::int64_t caught = game.model.hand_net_catches;
        for (int attempt = 0; attempt < 40; ++attempt) {
            RiverFish* fish = still_fish_at(at, type);
            HandNetCastRecord cast;
            cast.position = at;
            cast.origin = at;
            cast.phase = "active";
            cast.remaining = 0.5;
            cast.automatic = automatic;
            game.hand_net_casts.push_back(cast);
            const auto judged = [&] { return game.model.capture_failures + game.model.hand_net_catches; };
            const std::int64_t before = judged();
            h.step_until([&] { return judged() > before; }, 30);
            if (game.model.hand_net_catches > caught) return;
            fish->remove_silently();
            h.step();
        }
        FAIL() << "the net caught nothing";
    }

    const std::vector<CatchFeedEntry>& cards() { return game.catch_feed_widget->entries(); }

    RiverGameHarness h;
    TestRiverGame& game = h.game();
};

TEST_F(CatchFeedScene, ReplacesTheEmptyAreaInItsPlace) {
    ASSERT_NE(game.catch_feed_widget, nullptr);
    EXPECT_EQ(static_cast<engine::Control*>(game.catch_feed_widget), game.catch_feed);
    EXPECT_EQ(game.catch_feed->get_name(), "CatchFeed");
    EXPECT_EQ(game.catch_feed->get_size(), (engine::Vector2{250.0, 302.0}));
    EXPECT_DOUBLE_EQ(game.catch_feed->get_position().x, 18.0);
    EXPECT_DOUBLE_EQ(game.catch_feed->get_position().y + 302.0, 720.0 - 92.0);
    EXPECT_EQ(game.catch_feed->get_mouse_filter(), engine::MouseFilter::Ignore);
}

TEST_F(CatchFeedScene, ReportsTheHandNetsCatchesOnly) {
    cast_over_a_fish(0.4, false);
    ASSERT_EQ(cards().size(), 1u);
    const CatchFeedEntry& card = cards().front();
    const FishTypeRecord& fish = RiverGameModel::FISH_CATALOG[0];
    EXPECT_EQ(card.fish_name, fish.name);
    EXPECT_EQ(card.texture_path, fish.texture_path);
    EXPECT_EQ(card.source, RiverCatchFeed::HAND_NET_SOURCE);
    EXPECT_GT(card.value, 0);
    EXPECT_EQ(card.combo_level, game.hand_net_combo_level);

    // The automatic net's catch and those of every other tool pass the feed by.
    cast_over_a_fish(0.5, true);
    const std::string_view other_tools[] = {RiverFish::SOURCE_RIVER_NET, RiverFish::SOURCE_SHORE_ROD,
                                            RiverFish::SOURCE_WATERWHEEL};
    for (std::string_view source : other_tools) {
        game._on_fish_caught(12, false, {500.0, 400.0}, source, fish.name);
    }
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(CatchFeedScene, KeepsTheFourNewestCards) {
    for (int i = 0; i < 5; ++i) {
        cast_over_a_fish(0.3 + 0.08 * i, false, std::size_t(i % 3));
    }
    ASSERT_EQ(cards().size(), RiverCatchFeed::MAX_VISIBLE);
    // The newest is last, the first catch is gone: the oldest card left is the second catch.
    EXPECT_EQ(cards().front().fish_name, RiverGameModel::FISH_CATALOG[1].name);
    EXPECT_EQ(cards().back().fish_name, RiverGameModel::FISH_CATALOG[1].name);
    EXPECT_LE(cards().back().age, cards().front().age);
}

TEST_F(CatchFeedScene, CardsAgeOnlyWhilePlayRuns) {
    cast_over_a_fish(0.4, false);
    ASSERT_EQ(cards().size(), 1u);
    const double age = cards().front().age;
    game.gameplay_active = false;
    h.step_frames(120);
    EXPECT_DOUBLE_EQ(cards().front().age, age) << "paused play freezes the feed";
    game.gameplay_active = true;
    h.step(0.5);
    EXPECT_DOUBLE_EQ(cards().front().age, age + 0.5);
    h.step_until([&] { return cards().empty(); }, 400);
    EXPECT_TRUE(cards().empty()) << "gone once its age reaches the lifetime";
}

TEST_F(CatchFeedScene, ANewGameEmptiesTheFeed) {
    cast_over_a_fish(0.4, false);
    ASSERT_FALSE(cards().empty());
    game._perform_new_game();
    EXPECT_TRUE(cards().empty());
}

// ---- Record tiles --------------------------------------------------------------------------------------

TEST_F(CatchFeedScene, TheRecordTilesCountTheCatchesAfterTheNextRefresh) {
    AccountantRecords* records = game.statistics_records_widget;
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(static_cast<engine::Control*>(records), game.statistics_records);
    // The last element of the panel's column, below the fishing-order card.
    const engine::Node* column = records->get_parent();
    EXPECT_EQ(column->get_child(column->get_child_count() - 1), records);
    ASSERT_EQ(records->values.size(), 6u);
    EXPECT_EQ(records->values.at("total")->get_text(), "0");

    for (int i = 0; i < 3; ++i) cast_over_a_fish(0.3 + 0.1 * i, false, std::size_t(i));
    h.step();
    EXPECT_EQ(records->values.at("total")->get_text(), std::to_string(game.model.watershed_caught));
    EXPECT_EQ(game.model.watershed_caught, 3);
    EXPECT_EQ(records->values.at("income")->get_text(), std::to_string(game.model.watershed_fishing_income));
    const WatershedCollectionProgress collection =
            game.model.watershed_collection_progress(game.model.current_watershed_id);
    EXPECT_GE(collection.discovered, 1);
    EXPECT_EQ(records->values.at("collection")->get_text(),
              std::to_string(collection.discovered) + " / " + std::to_string(collection.total));
    EXPECT_EQ(collection.total, 9) << "the valley's species";
    EXPECT_EQ(records->values.at("orders")->get_text(), std::to_string(game.model.fishing_order_index));
}

TEST_F(CatchFeedScene, TheRecordTilesUseCompactNumbersLateInTheGame) {
    h.change_model([](RiverGameModel& m) {
        m.watershed_caught = 123'456'789;
        m.watershed_fishing_income = 100'000;
        m.trash_cleared = 99'999;
    });
    h.step();
    AccountantRecords* records = game.statistics_records_widget;
    EXPECT_EQ(records->values.at("total")->get_text(), "1.2亿");
    EXPECT_EQ(records->values.at("income")->get_text(), "10.0万");
    EXPECT_EQ(records->values.at("trash")->get_text(), "99999");
}

} // namespace
} // namespace scene_test
