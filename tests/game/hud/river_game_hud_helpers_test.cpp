// The HUD's construction helpers: the interface canvas, where the fixed elements sit on it, the interface
// scale's font pass, the accountant's panel and the activity note.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../scene/river_game_harness.h"
#include "engine/scene/canvas_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

namespace scene_test {
namespace {

using engine::Vector2;

// The window is what the harness is given; the canvas is the size the interface must report for
// it.
struct CanvasCase {
    const char* name;
    std::string display;
    Vector2 window;
    Vector2 canvas;
};

class InterfaceCanvas : public ::testing::TestWithParam<CanvasCase> {};

// The cases treat each axis by itself, with 1280 by 720 as the least. A 1000 by 600 window is
// raised on both axes, while 1280 by 960 keeps its extra height.
TEST_P(InterfaceCanvas, IsTheVisibleAreaRaisedToTheSmallestCanvas) {
    HarnessOptions options;
    options.display_server = GetParam().display;
    options.canvas_size = GetParam().window;
    RiverGameHarness h(options);
    const Vector2 size = h.game()._ui_viewport_size();
    EXPECT_DOUBLE_EQ(size.x, GetParam().canvas.x);
    EXPECT_DOUBLE_EQ(size.y, GetParam().canvas.y);
}

// The headless case expects 1280 by 720 although its window is larger, so there the window size
// must not be used at all.
INSTANTIATE_TEST_SUITE_P(Windows, InterfaceCanvas,
                         ::testing::Values(CanvasCase{"Wide", "x11", {1600.0, 720.0}, {1600.0, 720.0}},
                                           CanvasCase{"Small", "x11", {1000.0, 600.0}, {1280.0, 720.0}},
                                           CanvasCase{"Tall", "x11", {1280.0, 960.0}, {1280.0, 960.0}},
                                           CanvasCase{"Headless", "headless", {1600.0, 900.0}, {1280.0, 720.0}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HudLayout, PlacesTheFixedElementsForTheCanvas) {
    HarnessOptions options;
    options.canvas_size = {1600.0, 720.0};
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    // Makes a bare control of a known size under the HUD canvas. Assigning it to one of the game's
    // fields below makes the layout move it in place of the built element, so the expected
    // positions follow from the round sizes given here.
    auto make = [&](const char* name, Vector2 size) {
        auto* control = game.hud_canvas->make_child<engine::Control>(name);
        control->set_size(size);
        return control;
    };
    game.top_status_panel = make("TopBar", {600.0, 60.0});
    game.side_panel = make("GoalCard", {300.0, 200.0});
    game.event_banner = make("EventBanner", {420.0, 90.0});
    game.catch_feed = make("CatchFeed", {320.0, 240.0});
    game.journey_result = make("JourneyResult", {640.0, 420.0});
    auto* menu = game.hud_canvas->make_child<engine::Button>("菜单");
    // The layout sets only the button's height on the screen. The x of 18 is given here to show
    // that it survives, and the y of 0 to show that it is replaced.
    menu->set_position({18.0, 0.0});
    menu->set_size({72.0, 72.0});
    game.menu_button = menu;

    // Must run after the fields are assigned, since it places whatever they point to at that
    // moment.
    game._layout_hud_for_viewport(game._ui_viewport_size());

    // Centred across the 1600 wide canvas: (1600 - 600) / 2 = 500. The journey result below
    // follows the same sum, (1600 - 640) / 2 = 480.
    EXPECT_DOUBLE_EQ(game.top_status_panel->get_position().x, 500.0);
    EXPECT_DOUBLE_EQ(game.top_status_panel->get_position().y, 12.0);
    EXPECT_DOUBLE_EQ(game.side_panel->get_position().x, 1600.0 - 300.0 - 12.0);
    EXPECT_DOUBLE_EQ(game.side_panel->get_position().y, 12.0);
    EXPECT_DOUBLE_EQ(game.event_banner->get_position().y, 720.0 - 110.0 - 90.0);
    EXPECT_DOUBLE_EQ(game.catch_feed->get_position().y, 720.0 - 240.0 - 92.0);
    EXPECT_DOUBLE_EQ(game.journey_result->get_position().x, 480.0);
    EXPECT_DOUBLE_EQ(game.journey_result->get_position().y, 110.0);
    // The button stands 16 above the lower edge: 720 - 72 - 16 = 632.
    EXPECT_DOUBLE_EQ(menu->get_position().y, 632.0);
    EXPECT_DOUBLE_EQ(menu->get_position().x, 18.0);
}

// Fonts of an open HUD after a sequence of scale modes; every pass starts from the built sizes.
struct ScaleCase {
    const char* name;
    std::vector<std::string> modes;
    // Expected for both the weather line and the activity note, which share one size in every
    // mode.
    int weather_font;
    int compact_font;
    double compact_height;
};

class InterfaceScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(InterfaceScale, ScalesFromTheBuiltSizesWithoutCompounding) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    auto compact = game._create_compact_upgrade_button("数量", nullptr);
    engine::Button* row = game.hud_canvas->add_child(std::move(compact));
    // The modes are applied in turn to the same HUD, and only the last may show in the result.
    // Scaling the current size instead of the built one would turn the row's height of 40 into
    // about 113 after "compact", "large", "standard", where 56.8 is expected.
    for (const std::string& mode : GetParam().modes) game._apply_ui_scale_mode(mode);
    EXPECT_EQ(game.weather_status_label->get_theme_font_size(), GetParam().weather_font);
    EXPECT_EQ(game.activity_note_label->get_theme_font_size(), GetParam().weather_font);
    EXPECT_EQ(row->get_theme_font_size(), GetParam().compact_font);
    EXPECT_NEAR(row->get_custom_minimum_size().y, GetParam().compact_height, 1e-9);
    // The recorded sizes must come through every pass unchanged, because the next pass starts from
    // them. From 14 the factors 1.28, 1.42 and 1.56 give 17.92, 19.88 and 21.84, which round to
    // the 18, 20 and 22 of the cases.
    EXPECT_EQ(*row->base_font_size, 14);
    EXPECT_DOUBLE_EQ(*row->base_minimum_height, 40.0);
}

INSTANTIATE_TEST_SUITE_P(
        Modes, InterfaceScale,
        ::testing::Values(ScaleCase{"Compact", {"compact"}, 23, 18, 40.0 * 1.28},
                          ScaleCase{"Standard", {"standard"}, 26, 20, 40.0 * 1.42},
                          ScaleCase{"Large", {"large"}, 28, 22, 40.0 * 1.56},
                          ScaleCase{"UnknownIsStandard", {"huge"}, 26, 20, 40.0 * 1.42},
                          ScaleCase{"SwitchingBack", {"compact", "large", "standard"}, 26, 20, 40.0 * 1.42}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// Walks the game's own table of facility rows and compares each row's build with the names listed
// here. A row that becomes compact, or stops being so, must be moved in or out of this set.
TEST(CompactUpgradeButton, BuildsTheFacilityPanelsSecondaryRowsAndOnlyThem) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    const std::set<std::string> secondary = {"AutoHandNetButton", "FishKingLureButton", "RodCountButton",
                                             "RodSpeedButton",    "RodQualityButton",   "WheelTransportButton",
                                             "IceAddHoleButton",  "IceBaitButton",      "IceNetButton",
                                             "IcePullButton",     "IceAutoButton"};
    int compact_rows = 0;
    for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
        const engine::Button* row = game.*definition.field;
        ASSERT_NE(row, nullptr) << definition.name;
        // The scale remembers the type each row was built with: the compact button's 14.
        const bool compact = row->base_font_size == 14 && row->get_h_size_flags() == engine::SIZE_EXPAND_FILL;
        EXPECT_EQ(compact, secondary.contains(std::string(definition.name))) << definition.name;
        EXPECT_EQ(row->get_text_alignment(), engine::HorizontalAlignment::Left) << definition.name;
        compact_rows += compact ? 1 : 0;
    }
    // The loop cannot notice a listed name that no row carries, since it visits only the table's
    // rows. Such a name leaves the count short and fails here.
    EXPECT_EQ(compact_rows, int(secondary.size()));
    // Built compact, the rows still act: the lure row's press reaches its handler.
    const int lure = game.model.fish_king_lure_level;
    // Coins enough that the price cannot be what stops the upgrade.
    game.model.coins = 1'000'000'000;
    game.fish_king_lure_button->emit_pressed();
    EXPECT_EQ(game.model.fish_king_lure_level, lure + 1);
}

TEST(InterfaceScale, StatisticsPanelKeepsItsOwnSizesWithSixteenAtLeast) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    auto* title = game.statistics_panel->find_child("Title")->as<engine::Label>();
    ASSERT_NE(title, nullptr);
    // All three modes run in one game, so a size that crept up from pass to pass would show as
    // well as one that differs by mode.
    for (const char* mode : {"compact", "standard", "large"}) {
        game._apply_ui_scale_mode(mode);
        EXPECT_EQ(game.statistics_detail_label->get_theme_font_size(), 16) << mode;
        EXPECT_EQ(game.statistics_order_label->get_theme_font_size(), 20) << mode;
        EXPECT_EQ(title->get_theme_font_size(), 28) << mode;
        EXPECT_EQ(game.statistics_panel->get_size(), RiverGame::STATISTICS_PANEL_SIZE) << mode;
    }
}

// Compact scaling by 1.28 would give about 19 for the row's 15 and 15 for the badge's 12. Both
// must read 20 instead, and the row must be 80 high, so these are set sizes and not scaled ones.
TEST(InterfaceScale, PriceBadgeButtonsTakeTheirFixedSizes) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    auto* row = game.hud_canvas->make_child<engine::Button>("升级");
    row->add_theme_font_size_override(15);
    auto* badge = row->make_child<engine::Button>("120");
    // The name has to be in place before the scale pass below, which is to treat this button as a
    // price badge.
    badge->set_name("FacilityPriceBadge");
    badge->add_theme_font_size_override(12);
    game._apply_ui_scale_mode("compact");
    EXPECT_DOUBLE_EQ(row->get_custom_minimum_size().y, 80.0);
    EXPECT_EQ(row->get_theme_font_size(), 20);
    EXPECT_EQ(badge->get_theme_font_size(), 20);
}

TEST(StatisticsPanel, IsBuiltHiddenWithItsCardInsideTheMargins) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    ASSERT_NE(game.statistics_panel, nullptr);
    EXPECT_FALSE(game.statistics_panel->is_visible());
    EXPECT_FALSE(game.statistics_detail_label->is_visible());
    game.statistics_panel->show();
    game._center_npc_panel(game.statistics_panel);
    // The rectangles below are read only after the panel has been shown and centred and a frame
    // has passed, so that they describe the finished layout.
    h.flush_frame();
    auto* card = game.statistics_panel->find_child("FishingOrderCard")->as<engine::Control>();
    ASSERT_NE(card, nullptr);
    const engine::Rect2 panel = game.statistics_panel->get_global_rect();
    const engine::Rect2 inner = card->get_global_rect();
    // These are least distances: 60 at either side and 80 at the top, the room the panel's margins
    // must leave around the card.
    EXPECT_GE(inner.position.x - panel.position.x, 60.0);
    EXPECT_GE(panel.end().x - inner.end().x, 60.0);
    EXPECT_GE(inner.position.y - panel.position.y, 80.0);
    // Centred in the interface at whole pixels.
    EXPECT_DOUBLE_EQ(panel.position.x, 290.0);
    EXPECT_DOUBLE_EQ(panel.position.y, 80.0);
}

// The second note comes 1.0 s after the first and must start a full 3.5 s of its own. After 34
// more steps it is 3.4 s old and still shown, though the first note's time ran out long before;
// two steps later, at 3.6 s, it is gone. Staying 0.1 s clear of the limit on both sides keeps
// rounding in the summed steps from deciding the result.
TEST(ActivityNote, ShowsForThreeAndAHalfSecondsFromItsOwnStart) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._show_activity_note("已移动 · 等级和库存保留");
    EXPECT_TRUE(game.activity_note_label->is_visible());
    h.step_frames(10, 0.1);
    game._show_activity_note("导流口已调整");
    h.step_frames(34, 0.1);
    EXPECT_TRUE(game.activity_note_label->is_visible());
    EXPECT_EQ(game.activity_note_label->get_text(), "导流口已调整");
    h.step_frames(2, 0.1);
    EXPECT_FALSE(game.activity_note_label->is_visible());
}

TEST(ActivityNote, HidesWhilePlayIsPausedAndCountsDownMeanwhile) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._show_activity_note("清理垃圾 · 减少堵网风险");
    game.gameplay_active = false;
    h.step(1.0);
    EXPECT_FALSE(game.activity_note_label->is_visible());
    EXPECT_FALSE(game.weather_status_label->is_visible());
    // The countdown runs on while the note is hidden: 3.5 - 1.0 = 2.5. After resuming, another
    // second leaves 1.5, so the note comes back into view.
    EXPECT_DOUBLE_EQ(game.activity_note_remaining, 2.5);
    game._resume_game_from_menu();
    h.step(1.0);
    EXPECT_TRUE(game.activity_note_label->is_visible());
}

// The weather is set directly on the game, and the line follows at the next step. Normal flow is
// put in words; otherwise the change is a signed percentage, with the plus sign written out. Only
// the ending is checked for the other two weathers, so their names may change freely.
TEST(WeatherStatus, ReadsTheWeatherAndTheFishFlow) {
    RiverGameHarness h;
    h.step();
    EXPECT_EQ(h.game().weather_status_label->get_text(), "晴 · 鱼流正常");
    h.game().current_weather = "blizzard";
    h.step();
    EXPECT_TRUE(h.game().weather_status_label->get_text().ends_with("鱼流-13%"));
    h.game().current_weather = "rain";
    h.step();
    EXPECT_TRUE(h.game().weather_status_label->get_text().ends_with("鱼流+9%"));
}

TEST(CloseButtons, ThoseBeginningWithCloseAreHidden) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    auto* close = game.hud_canvas->make_child<engine::Button>("关闭设施面板");
    auto* back = game.hud_canvas->make_child<engine::Button>("返回");
    // The search starts at the game itself and must reach buttons deep in the HUD canvas. It goes
    // by the button's text: "关闭设施面板" begins with "关闭" and is hidden, while "返回" stays.
    game._hide_redundant_close_buttons(&game);
    EXPECT_FALSE(close->is_visible());
    EXPECT_TRUE(back->is_visible());
}

} // namespace
} // namespace scene_test
