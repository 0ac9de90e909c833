// Renders into the build tree (test-output/) for people to look at: the facility panel of each character
// with its upgrade comparisons and the tooltip of one row, in the valley and late in the last watershed;
// the researcher's rows in the gorge; the catch feed with four cards over the running river; and the
// statistics panel late in the game.
// Only coarse facts are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../scene/river_game_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "game/hud/river_catch_feed.h"
#include "game/scene/river_fish.h"
#include "river_game_hud_fixture.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct ComparisonShot {
    const char* category;
    bool late;
    // The row whose badge the pointer rests on, so its tooltip shows.
    engine::Button* RiverGame::*hovered;
};

class ComparisonPanelShot : public ::testing::TestWithParam<ComparisonShot> {};

TEST_P(ComparisonPanelShot, RendersTheCharactersRowsAndATooltip) {
    const ComparisonShot& c = GetParam();
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) {
        if (c.late) {
            develop_late_game(m);
            m.coins = 150'000;
        } else {
            develop_valley(m);
            m.coins = 160;
        }
    });
    open_facility_panel(game, c.category);
    h.step_frames(3);
    engine::Button* row = game.*c.hovered;
    ASSERT_TRUE(row->is_visible_in_tree());
    engine::Control* badge = row->find_child(RiverGame::FACILITY_BADGE_NAME, false)->as<engine::Control>();
    const engine::Rect2 rect = badge->get_global_rect();
    h.move_mouse(rect.position + rect.size * 0.5);
    h.step_frames(45);
    EXPECT_TRUE(engine::Gui::of(h.tree()).is_tooltip_visible());
    const std::string file = std::string("comparisons_") + (c.late ? "late_" : "valley_") + c.category + ".png";
    ASSERT_TRUE(h.app().render_png(test_output_path(file).string()));
}

INSTANTIATE_TEST_SUITE_P(Characters, ComparisonPanelShot,
                         ::testing::Values(ComparisonShot{"inlet", false, &RiverGame::inlet_button},
                                           ComparisonShot{"hand_net", false, &RiverGame::hand_net_button},
                                           ComparisonShot{"net", false, &RiverGame::add_net_button},
                                           ComparisonShot{"rod", false, &RiverGame::rod_speed_button},
                                           ComparisonShot{"inlet", true, &RiverGame::hatchery_speed_button},
                                           ComparisonShot{"hand_net", true, &RiverGame::auto_hand_net_button},
                                           ComparisonShot{"net", true, &RiverGame::net_button},
                                           ComparisonShot{"rod", true, &RiverGame::rod_quality_button}),
                         [](const auto& param_info) {
                             return std::string(param_info.param.late ? "Late" : "Valley") + "_" +
                                    param_info.param.category;
                         });

// The researcher's rows in the gorge, where the stone anchor's two-part effect takes the most room: one
// project unbuilt, one on its way, one finished.
TEST(ResearchComparisonShot, TheGorgesProjectsSayWhatTheirNextLevelChanges) {
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_STONE_GORGE);
        m.ecology_value = 52.0;
        m.coins = 40'000;
        m.ecology_project_levels[std::string(RiverGameModel::PROJECT_SPAWNING_BED)] = 1;
        m.ecology_project_levels[std::string(RiverGameModel::PROJECT_FISH_PASS)] = 3;
    });
    game._on_ecology_npc_button_pressed();
    h.step_frames(3);
    ASSERT_TRUE(game.ecology_project_panel->is_visible());
    EXPECT_EQ(game.cleanup_button->get_text(), "河岸治理 · 固定\n生态 52 → 57");
    ASSERT_TRUE(h.app().render_png(test_output_path("comparisons_research_gorge.png").string()));
}

TEST(CatchFeedShot, FourCardsOverTheRunningRiver) {
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    h.step();
    // Four real sales by hand, a little apart so the cards show different ages.
    for (int i = 0; i < 4; ++i) {
        game._on_fish_caught(20 + 10 * i, i == 2, game.river_point(0.3 + 0.1 * i, 0.0), RiverFish::SOURCE_HAND_NET,
                             RiverGameModel::FISH_CATALOG[std::size_t(i)].name, 0.4 + 0.9 * i, i == 3);
        h.step_frames(6);
    }
    ASSERT_EQ(game.catch_feed_widget->entries().size(), 4u);
    h.step_frames(12);
    ASSERT_TRUE(h.app().render_png(test_output_path("catch_feed_running_four_cards.png").string()));
}

TEST(StatisticsShot, LateInTheGame) {
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        develop_late_game(m);
        m.watershed_caught = 386'204;
        m.watershed_fishing_income = 123'456'789;
        m.trash_cleared = 2840;
        m.fishing_order_index = 27;
        // Most of the watershed's species recorded, two of them with a fish king.
        int recorded = 0;
        for (const FishTypeRecord* fish : m.watershed_fish_types()) {
            if (recorded == 4) break;
            m.discovered_fish_ids.push_back(fish->id);
            if (recorded++ < 2) m.fish_king_weights_by_id[fish->id] = 12.5;
        }
    });
    h.step();
    game._on_statistics_npc_button_pressed();
    h.step_frames(3);
    ASSERT_TRUE(game.statistics_panel->is_visible());
    ASSERT_TRUE(h.app().render_png(test_output_path("statistics_late_game.png").string()));
}

} // namespace
} // namespace scene_test
