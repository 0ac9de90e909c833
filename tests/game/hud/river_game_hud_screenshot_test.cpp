// Renders the HUD into the build tree (test-output/) for people to look at: the HUD over the valley at each
// interface scale, the top bar holding a seven-digit purse at the large scale on both window sizes, the facility
// panel of each valley character, and the gorge's rod panel at each scale. Only coarse facts are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../scene/river_game_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "river_game_hud_fixture.h"
#include "river_game_panels_fixture.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

class HudAtScale : public ::testing::TestWithParam<const char*> {};

TEST_P(HudAtScale, RendersOverTheValley) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode(GetParam());
    h.change_model([](RiverGameModel& m) { m.coins = 12840; });
    h.step_frames(20);
    // The bar keeps its height at every scale: its labels fit inside it.
    EXPECT_DOUBLE_EQ(game.top_status_panel->get_size().y, 72.0);
    const std::filesystem::path out = test_output_path(std::string("hud_valley_") + GetParam() + ".png");
    ASSERT_TRUE(h.app().render_png(out.string()));
}

INSTANTIATE_TEST_SUITE_P(Scales, HudAtScale, ::testing::Values("compact", "standard", "large"),
                         [](const auto& param_info) { return std::string(param_info.param); });

struct TopBarScreen {
    const char* name;
    engine::Vector2 size;
};

void PrintTo(const TopBarScreen& screen, std::ostream* os) { *os << screen.name; }

class TopBarAtLargeScale : public ::testing::TestWithParam<TopBarScreen> {};

// Every digit of the purse shows at the largest type: the bar widens around it and stays centred.
TEST_P(TopBarAtLargeScale, HoldsEveryDigitOfTheCoinsCentredOnTheScreen) {
    const TopBarScreen& screen = GetParam();
    RiverGameHarness h(quiet_river(screen.size));
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode("large");
    h.change_model([](RiverGameModel& m) { m.coins = 1'234'567; });
    h.step_frames(3);
    EXPECT_EQ(game.top_coins_label->get_text(), "1234567");
    const engine::Rect2 bar = game.top_status_panel->get_global_rect();
    const engine::Rect2 coins = game.top_coins_label->get_global_rect();
    EXPECT_DOUBLE_EQ(bar.size.y, 72.0);
    EXPECT_NEAR(bar.position.x + bar.size.x * 0.5, screen.size.x * 0.5, 0.5);
    EXPECT_GE(coins.size.x, game.top_coins_label->get_combined_minimum_size().x);
    EXPECT_GE(coins.position.x, bar.position.x);
    EXPECT_LE(coins.end().x, bar.end().x);
    const std::string file = std::string("hud_top_bar_1234567_large_") + screen.name + ".png";
    ASSERT_TRUE(h.app().render_png(test_output_path(file).string()));
}

INSTANTIATE_TEST_SUITE_P(Screens, TopBarAtLargeScale,
                         ::testing::Values(TopBarScreen{"1280x720", {1280.0, 720.0}},
                                           TopBarScreen{"1920x1080", {1920.0, 1080.0}}),
                         [](const auto& param_info) { return std::string(param_info.param.name).replace(4, 1, "_"); });

// The lava chapter's prices run to six digits and more: every badge keeps its box and every digit.
TEST(LatePricesShot, TheBadgesHoldEveryDigitAtTheLargeScale) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode("large");
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_WETLAND_REACH);
        m.coins = 1'234'567;
        m.inlet_level = 5;
    });
    open_facility_panel(game, "inlet");
    h.step_frames(3);
    auto* badge = game.inlet_button->find_child(RiverGame::FACILITY_BADGE_NAME, false)->as<engine::Button>();
    EXPECT_EQ(badge->get_text(), std::to_string(game.model.inlet_upgrade_cost()));
    EXPECT_GE(badge->get_text().size(), 6u);
    EXPECT_DOUBLE_EQ(badge->get_size().x, 114.0);
    ASSERT_TRUE(h.app().render_png(test_output_path("hud_facility_lava_prices_large.png").string()));
}

struct PanelShot {
    const char* category;
    // Late enough in the valley that every row shows a level and a price.
    bool developed;
};

class FacilityPanelShot : public ::testing::TestWithParam<PanelShot> {};

TEST_P(FacilityPanelShot, RendersEachValleyCharacter) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    if (GetParam().developed) develop_valley(game.model);
    h.change_model([](RiverGameModel& m) { m.coins += 900; });
    open_facility_panel(game, GetParam().category);
    h.step_frames(5);
    EXPECT_TRUE(game.upgrade_panel->is_visible());
    const engine::Rect2 panel = game.upgrade_panel->get_global_rect();
    // The panel stays on screen.
    EXPECT_GE(panel.position.y, 0.0);
    EXPECT_LE(panel.end().y, 720.0);
    const std::string file =
            std::string("hud_facility_") + GetParam().category + (GetParam().developed ? "_developed" : "") + ".png";
    ASSERT_TRUE(h.app().render_png(test_output_path(file).string()));
}

INSTANTIATE_TEST_SUITE_P(ValleyCharacters, FacilityPanelShot,
                         ::testing::Values(PanelShot{"inlet", false}, PanelShot{"hand_net", false},
                                           PanelShot{"net", false}, PanelShot{"rod", false}, PanelShot{"inlet", true},
                                           PanelShot{"hand_net", true}, PanelShot{"net", true}, PanelShot{"rod", true}),
                         [](const auto& param_info) {
                             return std::string(param_info.param.category) +
                                    (param_info.param.developed ? "Developed" : "");
                         });

// The gorge's rod panel is the tallest: four upgrade cards and the guide's action button below them.
class GorgeRodPanelShot : public ::testing::TestWithParam<const char*> {};

TEST_P(GorgeRodPanelShot, FitsItsFrameAtEveryScale) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.milestone_index = 6;
        m.current_watershed_id = std::string(RiverGameModel::WATERSHED_STONE_GORGE);
        m.rod_owned = true;
        m.coins = 5'000;
    });
    game._apply_ui_scale_mode(GetParam());
    open_facility_panel(game, "rod");
    h.step_frames(5);
    ASSERT_TRUE(game.guide_button->is_visible_in_tree());
    ASSERT_TRUE(game.wheel_transport_button->is_visible_in_tree());
    EXPECT_EQ(game.upgrade_panel->get_size(), RiverGame::FACILITY_PANEL_SIZE);
    const engine::Rect2 panel = game.upgrade_panel->get_global_rect();
    // The guide button keeps the panel's bottom margin to the frame.
    EXPECT_LE(game.guide_button->get_global_rect().end().y, panel.end().y - 42.0);
    EXPECT_GE(panel.position.y, 0.0);
    const std::string file = std::string("hud_facility_gorge_rod_") + GetParam() + ".png";
    ASSERT_TRUE(h.app().render_png(test_output_path(file).string()));
}

INSTANTIATE_TEST_SUITE_P(Scales, GorgeRodPanelShot, ::testing::Values("compact", "standard", "large"),
                         [](const auto& param_info) { return std::string(param_info.param); });

} // namespace
} // namespace scene_test
