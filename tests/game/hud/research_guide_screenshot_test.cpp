// Renders the researcher's panel and the fish guide into the build tree (test-output/) for people to look at,
// at 1280 x 720 and 1920 x 1080 and at each interface scale, the researcher's panel with the tooltip of a row
// the river's health still holds back, and a discovery card in mid-flight. Only coarse facts are checked: the
// panels and the tooltip stay on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../scene/river_game_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/hud/touch_fish_scroll.h"
#include "river_game_panels_fixture.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct ShotCase {
    const char* scale;
    engine::Vector2 canvas;
};

std::string shot_name(const ShotCase& c) {
    return std::string(c.scale) + "_" + std::to_string(int(c.canvas.x)) + "x" + std::to_string(int(c.canvas.y));
}

// Some research done, a few species found, one of them crowned.
void develop(RiverGameModel& m) {
    m.test_unlock_all_watersheds = true;
    m.switch_watershed(RiverGameModel::WATERSHED_STONE_GORGE);
    m.coins = 12'345'678'901;
    m.ecology_value = 52.0;
    m.ecology_project_levels[std::string(RiverGameModel::PROJECT_REED_BUFFER)] = 3;
    m.ecology_project_levels[std::string(RiverGameModel::PROJECT_SPAWNING_BED)] = 1;
    for (std::size_t i : {0u, 1u, 2u, 5u, 7u, 11u}) {
        const std::string& id = RiverGameModel::FISH_CATALOG[i].id;
        m.discovered_fish_ids.push_back(id);
        m.fish_catches_by_id[id] = 37 + std::int64_t(i) * 113;
        m.rare_fish_catches_by_id[id] = std::int64_t(i);
        m.fish_best_weights_by_id[id] = 0.4 + 0.37 * double(i);
    }
    m.fish_king_weights_by_id[RiverGameModel::FISH_CATALOG[2].id] = 4.2;
}

class PanelsShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(PanelsShot, ResearchPanel) {
    HarnessOptions options;
    options.canvas_size = GetParam().canvas;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode(GetParam().scale);
    h.change_model(develop);
    game._on_ecology_npc_button_pressed();
    h.step_frames(5);
    const engine::Rect2 panel = game.ecology_project_panel->get_global_rect();
    EXPECT_GE(panel.position.y, 0.0);
    EXPECT_LE(panel.end().y, GetParam().canvas.y);
    ASSERT_TRUE(h.app().render_png(test_output_path("panel_research_" + shot_name(GetParam()) + ".png").string()));
}

TEST_P(PanelsShot, FishGuide) {
    HarnessOptions options;
    options.canvas_size = GetParam().canvas;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode(GetParam().scale);
    h.change_model(develop);
    game._open_game_menu();
    game._open_fish_guide_from_menu();
    h.step_frames(5);
    const engine::Rect2 page = game.fish_guide_panel->get_global_rect();
    EXPECT_DOUBLE_EQ(page.size.x, GetParam().canvas.x);
    EXPECT_DOUBLE_EQ(page.size.y, GetParam().canvas.y);
    ASSERT_TRUE(h.app().render_png(test_output_path("panel_fish_guide_" + shot_name(GetParam()) + ".png").string()));
    // Further down, where the snow and lava fish begin.
    game.fish_guide_scroll->set_v_scroll(game.fish_guide_scroll->get_v_scroll_max());
    h.step_frames(2);
    ASSERT_TRUE(
            h.app().render_png(test_output_path("panel_fish_guide_" + shot_name(GetParam()) + "_end.png").string()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelsShot,
                         ::testing::Values(ShotCase{"compact", {1280.0, 720.0}}, ShotCase{"standard", {1280.0, 720.0}},
                                           ShotCase{"large", {1280.0, 720.0}}, ShotCase{"compact", {1920.0, 1080.0}},
                                           ShotCase{"standard", {1920.0, 1080.0}}, ShotCase{"large", {1920.0, 1080.0}}),
                         [](const auto& param_info) { return shot_name(param_info.param); });

// Counts into the hundred thousands at the largest type: every digit shows, the line wrapping where it must.
TEST(FishGuideShot, LargeCountsKeepEveryDigitAtTheLargeScale) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode("large");
    const std::string id = RiverGameModel::FISH_CATALOG[1].id;
    h.change_model([&id](RiverGameModel& m) {
        m.discovered_fish_ids.push_back(id);
        m.fish_catches_by_id[id] = 1'234'567;
        m.rare_fish_catches_by_id[id] = 149'960;
        m.fish_best_weights_by_id[id] = 1.25;
    });
    game._open_game_menu();
    game._open_fish_guide_from_menu();
    h.step_frames(5);
    const RiverGame::FishGuideCardRecord* card = game._fish_guide_card(id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->count->get_text(), "捕获 1234567\u3000·\u3000金鳞 149960\n纪录 1.25 kg");
    // The words stay inside their card.
    const engine::Rect2 words = card->count->get_global_rect();
    const engine::Rect2 frame = card->card->get_global_rect();
    EXPECT_GE(words.position.x, frame.position.x);
    EXPECT_LE(words.end().x, frame.end().x);
    EXPECT_LE(words.end().y, frame.end().y);
    ASSERT_TRUE(h.app().render_png(test_output_path("panel_fish_guide_large_counts_1280x720.png").string()));
}

class ResearchTooltipShot : public ::testing::TestWithParam<ShotCase> {};

// The valley's spawning bed asks for ecology 40 and the river stands at 35: the pointer on its badge.
TEST_P(ResearchTooltipShot, ARowHeldBackByTheRiversHealthSaysWhyOnItsBadge) {
    RiverGameHarness h(quiet_river(GetParam().canvas));
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode(GetParam().scale);
    h.change_model([](RiverGameModel& m) {
        m.coins = 149'960;
        m.ecology_value = 35.0;
        m.ecology_project_levels[std::string(RiverGameModel::PROJECT_REED_BUFFER)] = 1;
    });
    game._on_ecology_npc_button_pressed();
    h.step_frames(3);
    engine::Button* row = game._ecology_project_button(RiverGameModel::PROJECT_SPAWNING_BED);
    ASSERT_TRUE(row->is_disabled());
    auto* badge = row->find_child(RiverGame::RESEARCH_BADGE_NAME, false)->as<engine::Control>();
    const engine::Rect2 rect = badge->get_global_rect();
    h.move_mouse(rect.position + rect.size * 0.5);
    h.step_frames(45);
    const engine::Gui& gui = engine::Gui::of(h.tree());
    ASSERT_TRUE(gui.is_tooltip_visible());
    EXPECT_TRUE(gui.get_tooltip_text_shown().ends_with("生态要求：40"));
    ASSERT_TRUE(h.app().render_png(
            test_output_path("panel_research_tooltip_ecology_" + shot_name(GetParam()) + ".png").string()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResearchTooltipShot,
                         ::testing::Values(ShotCase{"standard", {1280.0, 720.0}}, ShotCase{"large", {1920.0, 1080.0}}),
                         [](const auto& param_info) { return shot_name(param_info.param); });

TEST(DiscoveryShot, ACardAtTheHoldAndInMidFlight) {
    // No character introduces itself meanwhile: the card is seen over the river alone.
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    h.step_frames(10);
    game._queue_fish_discovery_animation(RiverGameModel::FISH_CATALOG[2].id);
    h.step_frames(60, 0.01);
    ASSERT_TRUE(game.fish_discovery_overlay->is_visible());
    ASSERT_TRUE(h.app().render_png(test_output_path("discovery_card_hold.png").string()));
    // Halfway through the flight.
    h.step_frames(150, 0.01);
    ASSERT_TRUE(game.fish_discovery_active);
    ASSERT_TRUE(h.app().render_png(test_output_path("discovery_card_flight.png").string()));
}

} // namespace
} // namespace scene_test
