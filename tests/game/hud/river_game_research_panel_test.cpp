// The researcher's panel: which rows each watershed shows and under which names, each row's state and badge
// (affordable, short of coins, short of ecology, at the cap, the cleanup at full ecology, coins past 32
// bits), a build through the badge, the refused badge that stays quiet, and the researcher's opener.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scene/river_game_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"

namespace scene_test {
namespace {

// A null row or a missing badge child comes back as null, so callers can stop at ASSERT_NE(badge,
// nullptr) with a readable failure instead of a crash.
engine::Button* badge_of(engine::Button* row) {
    engine::Node* badge = row ? row->find_child(RiverGame::RESEARCH_BADGE_NAME, false) : nullptr;
    return badge ? badge->as<engine::Button>() : nullptr;
}

// The opener is a toggle: pressed while the panel is up, it would close it, so it is pressed only
// when the panel is hidden. The frame is flushed either way, so rows written by an earlier model
// change are up to date before a test reads them.
void open_research_panel(RiverGameHarness& h) {
    if (!h.game().ecology_project_panel->is_visible()) h.game()._on_ecology_npc_button_pressed();
    h.flush_frame();
}

// The visible rows after the cleanup row, by their name in the current watershed.
std::vector<std::string> shown_project_names(RiverGame& game) {
    // Names are asked of the model at the time of the call, because one project id goes by
    // different names: the reed buffer's id reads 芦苇缓冲带 in the valley and 冰下探鱼 in the snow.
    std::vector<std::string> names;
    for (const RiverGame::EcologyProjectRow& row : game.ecology_project_buttons) {
        if (row.button->is_visible()) {
            names.emplace_back(game.model.ecology_project_definition(row.project_id).name);
        }
    }
    return names;
}

// One watershed and the rows it must show. The projects are compared as a whole vector, so a
// missing row, an extra one or two swapped ones all fail. The name becomes the test's suffix and
// has to be unique and made of letters and digits.
struct WatershedRows {
    const char* name;
    std::string_view watershed;
    std::vector<std::string> projects;
};

class ResearchRowsByWatershed : public ::testing::TestWithParam<WatershedRows> {};

TEST_P(ResearchRowsByWatershed, ShowsTheCleanupRowAndTheWatershedsProjectsInOrder) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) {
        // The unlock flag is set before the switch, so that the switch is asked for with the
        // watersheds already open.
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(GetParam().watershed);
    });
    open_research_panel(h);
    // Visible in the tree also needs the panel above the row to be shown, so this fails too if the
    // opener did not open it.
    EXPECT_TRUE(game.cleanup_button->is_visible_in_tree());
    EXPECT_EQ(shown_project_names(game), GetParam().projects);
}

INSTANTIATE_TEST_SUITE_P(
        Watersheds, ResearchRowsByWatershed,
        ::testing::Values(
                WatershedRows{
                        "Valley", RiverGameModel::WATERSHED_VALLEY_STREAM, {"芦苇缓冲带", "砾石产卵床", "小型鱼道"}},
                WatershedRows{"Forest", RiverGameModel::WATERSHED_FOREST_BEND, {"饵香扩散", "鱼篓协作", "林荫聚鱼"}},
                WatershedRows{"Snow", RiverGameModel::WATERSHED_SNOW_SOURCE, {"冰下探鱼", "连洞引流", "薄冰保温"}},
                WatershedRows{"Gorge",
                              RiverGameModel::WATERSHED_STONE_GORGE,
                              {"芦苇缓冲带", "砾石产卵床", "小型鱼道", "石锚导流桩"}},
                WatershedRows{
                        "Wetland", RiverGameModel::WATERSHED_WETLAND_REACH, {"芦苇缓冲带", "砾石产卵床", "小型鱼道"}}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

struct RowStateCase {
    // Each case differs from the affordable one in what it tests: ecology 39 and 45 lie on either
    // side of the required 40, and level 3 is the cap.
    const char* name;
    // 64 bits wide on purpose. Squeezed into a signed 32-bit integer, 12,345,678,901 would wrap to
    // -539,222,987 and the row would look short of coins.
    std::int64_t coins;
    double ecology;
    int level;
    bool enabled;
    // Empty: the row's price, every digit of it.
    const char* badge_text;
};

class SpawningBedRow : public ::testing::TestWithParam<RowStateCase> {};

TEST_P(SpawningBedRow, TakesItsStateAndBadgeFromCoinsEcologyAndLevel) {
    const RowStateCase& c = GetParam();
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) {
        m.coins = c.coins;
        m.ecology_value = c.ecology;
        // Level 0 writes no entry, so those cases also check that a project absent from the level
        // map counts as unbuilt.
        if (c.level > 0) m.ecology_project_levels[std::string(RiverGameModel::PROJECT_SPAWNING_BED)] = c.level;
    });
    open_research_panel(h);
    engine::Button* row = game._ecology_project_button(RiverGameModel::PROJECT_SPAWNING_BED);
    engine::Button* badge = badge_of(row);
    ASSERT_NE(badge, nullptr);
    // Read after the model change, because the price follows the level: the case at level 1
    // expects the price of the step to level 2.
    const std::int64_t cost = game.model.ecology_project_cost(RiverGameModel::PROJECT_SPAWNING_BED);
    EXPECT_EQ(row->is_disabled(), !c.enabled);
    EXPECT_EQ(badge->is_disabled(), !c.enabled);
    // An empty badge_text is recognised by its first character being the terminator. Only the row
    // at its cap swaps the price for a word.
    EXPECT_EQ(badge->get_text(), *c.badge_text ? std::string(c.badge_text) : std::to_string(cost));
    // The lock goes with every disabled state, the cap included, not just with a shortage of
    // coins.
    EXPECT_EQ(badge->get_icon(), c.enabled ? game.price_coin_icon : game.price_lock_icon);
    // The tooltip has the same shape in all the cases: the ecology requirement stays in it when it
    // is already met and at the cap.
    EXPECT_EQ(row->get_tooltip_text(),
              "当前：" + game.model.ecology_project_effect_text(RiverGameModel::PROJECT_SPAWNING_BED) +
                      "\n生态要求：40");
    // A disabled badge's press does nothing at all.
    if (!c.enabled) {
        const std::int64_t before = game.model.coins;
        // The handler is called directly, past the GUI's own check for disabled buttons, so the
        // handler itself must refuse. Its empty result means no sound to play.
        EXPECT_EQ(game._on_research_price_button_pressed(row), "");
        EXPECT_EQ(game.model.coins, before);
        EXPECT_EQ(game.model.ecology_project_level(RiverGameModel::PROJECT_SPAWNING_BED), c.level);
    }
}

INSTANTIATE_TEST_SUITE_P(
        States, SpawningBedRow,
        ::testing::Values(RowStateCase{"Affordable", 5000, 45.0, 0, true, ""},
                          RowStateCase{"CoinsShort", 100, 45.0, 0, false, ""},
                          // Enough coins, but the river is not healthy enough yet: the price shows, locked.
                          RowStateCase{"EcologyShort", 5000, 39.0, 0, false, ""},
                          RowStateCase{"AtTheCap", 5000, 45.0, 3, false, "满级"},
                          // Coins past what 32 bits hold still afford a row.
                          RowStateCase{"CoinsPast32Bits", 12'345'678'901, 45.0, 1, true, ""}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ResearchCleanupRow, AtFullEcologyKeepsItsPriceLockedAndDisabled) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        // The same purse buys a cleanup in the next test, so here it is the full ecology and not
        // the coins that locks the row.
        m.coins = 9000;
        m.ecology_value = RiverGameModel::MAX_ECOLOGY_VALUE;
    });
    open_research_panel(h);
    engine::Button* badge = badge_of(game.cleanup_button);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(game.cleanup_button->is_disabled());
    EXPECT_TRUE(badge->is_disabled());
    // Unlike a project at its cap, whose badge turns to 满级, the cleanup goes on showing its price.
    EXPECT_EQ(badge->get_text(), std::to_string(game.model.cleanup_cost()));
    EXPECT_EQ(badge->get_icon(), game.price_lock_icon);
    EXPECT_EQ(game._on_research_price_button_pressed(game.cleanup_button), "");
    EXPECT_EQ(game.model.coins, 9000);
}

TEST(ResearchCleanupRow, ItsBadgeSpendsTheCostForFiveEcologyWithTheUpgradeSound) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.coins = 9000; });
    open_research_panel(h);
    // Cost and ecology are noted before the press, since the press spends the one and raises the
    // other.
    const std::int64_t cost = game.model.cleanup_cost();
    const double before = game.model.ecology_value;
    EXPECT_EQ(game._on_research_price_button_pressed(game.cleanup_button), "upgrade");
    EXPECT_EQ(game.model.coins, 9000 - cost);
    // This holds as long as the starting ecology is at least a full gain below the maximum; nearer
    // to it the gain is cut short, as from 98 to 100. The message below spells out the +5, so a
    // change to the gain constant has to be made there as well.
    EXPECT_DOUBLE_EQ(game.model.ecology_value, before + RiverGameModel::RIVERBANK_CLEANUP_ECOLOGY_GAIN);
    EXPECT_EQ(game.message_label->get_text(), "本次河岸治理完成：生态 +5，当前流域治理费用保持不变。");
}

TEST(ResearchBadge, AClickOnTheBadgeBuildsTheProjectAndAClickOnTheWordsDoesNothing) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.coins = 5000;
        m.ecology_value = 45.0;
    });
    open_research_panel(h);
    engine::Button* row = game._ecology_project_button(RiverGameModel::PROJECT_REED_BUFFER);
    engine::Button* badge = badge_of(row);
    ASSERT_NE(badge, nullptr);
    // Taken before the click, because after it the model quotes the dearer step to level 2.
    const std::int64_t cost = game.model.ecology_project_cost(RiverGameModel::PROJECT_REED_BUFFER);

    // The words and the icon take no click: the panel under them does, and nothing is bought.
    const engine::Rect2 row_rect = row->get_global_rect();
    // Four tenths across and half way down: in a row 300 wide that is 120 in from its left edge,
    // over the words and short of the badge on the right.
    h.click(row_rect.position + engine::Vector2{row_rect.size.x * 0.4, row_rect.size.y * 0.5});
    h.step();
    EXPECT_EQ(game.model.ecology_project_level(RiverGameModel::PROJECT_REED_BUFFER), 0);
    EXPECT_EQ(game.model.coins, 5000);
    EXPECT_TRUE(game.ecology_project_panel->is_visible());

    const engine::Rect2 badge_rect = badge->get_global_rect();
    // The centre of the badge, sent as a real click, so hit testing and the button's signal are
    // covered along with the handler.
    h.click(badge_rect.position + badge_rect.size * 0.5);
    h.step();
    EXPECT_EQ(game.model.ecology_project_level(RiverGameModel::PROJECT_REED_BUFFER), 1);
    EXPECT_EQ(game.model.coins, 5000 - cost);
    // The refresh the purchase brought shows the next level's price.
    EXPECT_EQ(badge->get_text(), std::to_string(game.model.ecology_project_cost(RiverGameModel::PROJECT_REED_BUFFER)));
}

TEST(ResearchBadge, APriceShowsEveryDigitUpPastWhat32BitsHoldInsideItsBox) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The scale is set before the panel opens, so the badge is measured in the large layout.
    game._apply_ui_scale_mode("large");
    open_research_panel(h);
    engine::Button* badge = badge_of(game.cleanup_button);
    // Two prices a compact form would both write as 15.0万, and one past 32 bits.
    for (const std::int64_t price : {149'960LL, 149'999LL, 12'345'678'901LL}) {
        SCOPED_TRACE(price);
        // The price is handed straight to the badge with no matching cost in the model, which lets
        // any figure be tried.
        game._refresh_research_price_badge(game.cleanup_button, price);
        h.flush_frame();
        EXPECT_EQ(badge->get_text(), std::to_string(price));
        // The box stays clear of the row's words; the figure is drawn small enough to sit beside the coin.
        EXPECT_DOUBLE_EQ(badge->get_size().x, 114.0);
        // Measured at the font size really drawn and not the theme's, because a long figure is
        // shrunk to fit.
        const double figure =
                badge->get_theme_font()->get_string_size(badge->get_text(), badge->get_drawn_font_size()).x;
        // The figure and the coin icon together have 114 - 22 = 92 units of the box.
        EXPECT_LE(figure + RiverGame::PRICE_BADGE_ICON_WIDTH, 114.0 - 22.0);
    }
}

TEST(ResearchOpener, OpeningCentresThePanelAndClosesTheOthersAndASecondPressCloses) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // Focus and both other panels are set up as open first, so that closing them is something the
    // checks below can see.
    game.facility_focus = "inlet";
    game.upgrade_panel->show();
    game.statistics_panel->show();
    game._on_ecology_npc_button_pressed();
    h.flush_frame();
    EXPECT_TRUE(game.ecology_project_panel->is_visible());
    EXPECT_FALSE(game.upgrade_panel->is_visible());
    EXPECT_FALSE(game.statistics_panel->is_visible());
    EXPECT_TRUE(game.facility_focus.empty());
    const engine::Rect2 rect = game.ecology_project_panel->get_rect();
    // The centre is rounded to whole units on a 1280 by 720 view: a panel 501 wide would give
    // 389.5 and so stand at 390.
    EXPECT_DOUBLE_EQ(rect.position.x, std::round((1280.0 - rect.size.x) * 0.5));
    EXPECT_DOUBLE_EQ(rect.position.y, std::round((720.0 - rect.size.y) * 0.5));
    EXPECT_EQ(game.message_label->get_text(), "河流研究员：各项研究最高 3 级，费用会逐级提高。");

    game._on_ecology_npc_button_pressed();
    // No frame is flushed in between: the press hides the panel at once.
    EXPECT_FALSE(game.ecology_project_panel->is_visible());
}

} // namespace
} // namespace scene_test
