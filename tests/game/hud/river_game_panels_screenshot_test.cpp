// Renders the event banner with the goal card, the milestone guide, the watershed map (also with every
// watershed open), the result card after a boss win and the accountant's page with its order card into the
// build tree (test-output/) for people to look at, at both window sizes and every interface scale. Only
// coarse facts are checked: what is shown stays on the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/scene/river_boss.h"
#include "river_game_hud_fixture.h"
#include "river_game_panels_fixture.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct Screen {
    const char* name;
    engine::Vector2 size;
};

struct PanelScene {
    const char* name;
    std::function<void(RiverGameHarness&)> prepare;
    // The control that must lie wholly on the screen.
    std::function<engine::Control*(RiverGame&)> shown;
};

// Every milestone claimed, the boss swum in and beaten with the hand net, its death played out.
void win_the_valley_boss(RiverGameHarness& h) {
    RiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        develop_valley(m);
        // No automatic cast: a first catch meanwhile would lay its discovery card over the result.
        m.auto_hand_net_level = 0;
        m.watershed_caught = 128'406;
        finish_milestones(m, false);
    });
    h.step();
    RiverBoss* boss = game._live_boss();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(h.step_until([boss] { return !boss->entering; }, 2000));
    boss->take_hand_net_damage(1e9);
    ASSERT_TRUE(h.step_until([&game] { return game.current_boss == 0; }, 2000));
    ASSERT_TRUE(game.model.boss_defeated);
}

const PanelScene PANEL_SCENES[] = {
        {"goal_event",
         [](RiverGameHarness& h) {
             h.change_model([](RiverGameModel& m) {
                 m.watershed_caught = 3;
                 m.coins = 4'321;
             });
             ASSERT_TRUE(h.game().model.start_event(RiverGameModel::EVENT_VALLEY_CLEAR_CURRENT, 40.0));
             // Shown once before the player can open its details, as in play.
             h.game()._refresh_event_hud();
             h.game()._toggle_event_details();
             ASSERT_TRUE(h.game().event_detail_label->is_visible());
         },
         [](RiverGame& g) { return g.event_banner; }},
        {"goal_boss",
         [](RiverGameHarness& h) { h.change_model([](RiverGameModel& m) { finish_milestones(m, false); }); },
         [](RiverGame& g) { return g.side_panel; }},
        {"milestone_guide",
         [](RiverGameHarness& h) {
             h.change_model([](RiverGameModel& m) { m.watershed_caught = 3; });
             h.game().milestone_panel->show();
             h.game()._center_npc_panel(h.game().milestone_panel);
         },
         [](RiverGame& g) { return g.milestone_panel; }},
        {"map",
         [](RiverGameHarness& h) {
             h.change_model([](RiverGameModel& m) { finish_milestones(m, true); });
             h.game()._on_watershed_button_pressed();
         },
         [](RiverGame& g) { return g.watershed_panel; }},
        {"map_all_open",
         [](RiverGameHarness& h) {
             h.change_model([](RiverGameModel& m) {
                 develop_late_game(m);
                 m.switch_watershed(RiverGameModel::WATERSHED_SNOW_SOURCE);
             });
             h.game()._on_watershed_button_pressed();
         },
         [](RiverGame& g) { return g.watershed_panel; }},
        {"result_card", win_the_valley_boss, [](RiverGame& g) { return g.journey_result; }},
        {"statistics_order",
         [](RiverGameHarness& h) {
             h.change_model([](RiverGameModel& m) {
                 develop_valley(m);
                 m.fishing_order_progress = 1'000'000;
             });
             h.game()._on_statistics_npc_button_pressed();
         },
         [](RiverGame& g) { return g.statistics_panel; }},
};

using ShotParam = std::tuple<Screen, const char*, int>;

std::string shot_name(const ::testing::TestParamInfo<ShotParam>& param_info) {
    const Screen& screen = std::get<0>(param_info.param);
    return std::string(screen.name).replace(4, 1, "_") + "_" + std::get<1>(param_info.param) + "_" +
           PANEL_SCENES[std::get<2>(param_info.param)].name;
}

class PanelShot : public ::testing::TestWithParam<ShotParam> {};

TEST_P(PanelShot, RendersOnScreen) {
    const auto& [screen, scale, scene_index] = GetParam();
    const PanelScene& scene = PANEL_SCENES[scene_index];
    RiverGameHarness h(quiet_river(screen.size));
    TestRiverGame& game = h.game();
    game._apply_ui_scale_mode(scale);
    scene.prepare(h);
    game._refresh_hud();
    h.step_frames(3);
    engine::Control* shown = scene.shown(game);
    ASSERT_TRUE(shown->is_visible_in_tree());
    const engine::Rect2 rect = shown->get_global_rect();
    EXPECT_GE(rect.position.x, 0.0);
    EXPECT_GE(rect.position.y, 0.0);
    EXPECT_LE(rect.end().x, screen.size.x + 0.5);
    EXPECT_LE(rect.end().y, screen.size.y + 0.5);
    const std::string file = std::string("panels_") + scene.name + "_" + screen.name + "_" + scale + ".png";
    ASSERT_TRUE(h.app().render_png(test_output_path(file).string()));
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelShot,
                         ::testing::Combine(::testing::Values(Screen{"1280x720", {1280.0, 720.0}},
                                                              Screen{"1920x1080", {1920.0, 1080.0}}),
                                            ::testing::Values("compact", "standard", "large"),
                                            ::testing::Range(0, int(std::size(PANEL_SCENES)))),
                         shot_name);

} // namespace
} // namespace scene_test
