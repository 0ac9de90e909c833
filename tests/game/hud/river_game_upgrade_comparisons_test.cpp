// The upgrade comparisons of the facility and research rows and the milestone guide's action button,
// driven through the scene harness: what each row says before and after its step, the shortfall in its
// tooltip, that working it out leaves the live model exactly as it was, and where the guide's button leads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "../scene/river_game_harness.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/hud/player_guidance.h"
#include "game/model/model_save_record.h"
#include "game/scene/river_fish.h"
#include "river_game_hud_fixture.h"
#include "tests/model/change_counter.h"

namespace scene_test {
namespace {

engine::Label* comparison_of(engine::Button* row) {
    engine::Node* node = row->find_child(RiverGame::UPGRADE_COMPARISON_NAME, false);
    return node ? node->as<engine::Label>() : nullptr;
}

engine::Button* badge_of(engine::Button* row) {
    return row->find_child(RiverGame::FACILITY_BADGE_NAME, false)->as<engine::Button>();
}

// The tooltip's lines: current, upgraded, then the shortfall or the reason when there is one, and for the
// capture rows the note.
std::vector<std::string> tooltip_lines(engine::Button* row) {
    return engine::split(comparison_of(row)->get_tooltip_text(), "\n");
}

struct ShorteningCase {
    std::string_view before;
    std::string_view after;
    std::string_view shown;
};

TEST(UpgradeComparisonText, SaysAUnitWordBothTextsBeginWithOnlyOnce) {
    const ShorteningCase cases[] = {
            {"鱼流 12/分", "鱼流 15/分", "15/分"},
            {"五阶基础 35%", "五阶基础 41%", "41%"},
            {"半径 40", "半径 46", "46"},
            {"吸引至 2 阶鱼", "吸引至 3 阶鱼", "3 阶鱼"},
            // A text that begins with its number keeps both whole.
            {"2 个", "3 个", "3 个"},
            {"2.0 秒", "1.5 秒", "1.5 秒"},
            // No blank in the before text: nothing to share.
            {"未启用", "4.0 秒", "4.0 秒"},
            {"×1.20", "×1.35", "×1.35"},
            {"手动收网", "自动收网", "自动收网"},
            // Different first words stay.
            {"五阶基础 35%", "出现率 0.40%", "出现率 0.40%"},
    };
    for (const ShorteningCase& c : cases) {
        EXPECT_EQ(RiverGame::_shortened_comparison_after(c.before, c.after), c.shown) << c.before << " / " << c.after;
    }
}

struct ResearchLinesCase {
    std::string_view before;
    std::string_view after;
    std::string_view lines;
};

TEST(UpgradeComparisonText, ResearchLinesPairEachPartOfTheNextLevel) {
    const ResearchLinesCase cases[] = {
            {"尚未生效", "漂流物 -9%", "漂流物 无加成 → -9%"},
            {"漂流物 -9%", "漂流物 -17%", "漂流物 -9% → -17%"},
            // The second part of a two-part effect has no label of its own at level 0.
            {"尚未生效", "鱼速 -4% · 后台收益 +10%", "鱼速 无加成 → -4%\n无加成 → +10%"},
            {"鱼速 -4% · 后台收益 +10%", "鱼速 -8% · 后台收益 +20%", "鱼速 -4% → -8%\n后台收益 +10% → +20%"},
    };
    for (const ResearchLinesCase& c : cases) {
        EXPECT_EQ(RiverGame::_research_comparison_lines(c.before, c.after), c.lines) << c.after;
    }
}

// ---- Facility rows -------------------------------------------------------------------------------------

struct WatershedCase {
    std::string_view watershed;
};

class FacilityComparisons : public ::testing::TestWithParam<WatershedCase> {};

// Every visible row of every character says the guidance's title, then before → after or the reason, and
// its badge carries the label's tooltip; the row's own caption is empty.
TEST_P(FacilityComparisons, EveryVisibleRowShowsItsPreview) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(GetParam().watershed);
        m.hatchery_positions = {{300.0, 260.0}};
        m.net_positions = {{735.0, 360.0}};
        m.net_blockages = {0.0};
        m.net_owned = true;
        m.rod_owned = true;
        m.coins = 700;
    });
    const PlayerGuidance guidance;
    int checked = 0;
    for (std::string_view focus : {"inlet", "hand_net", "net", "rod"}) {
        open_facility_panel(game, focus);
        h.flush_frame();
        for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
            engine::Button* row = game.*definition.field;
            if (definition.key.empty() || !row->is_visible_in_tree()) continue;
            SCOPED_TRACE(std::string(focus) + " / " + std::string(definition.key));
            ++checked;
            const UpgradePreviewRecord preview = guidance.preview(game.model, definition.key);
            const std::string description =
                    preview.available
                            ? preview.before + " → " +
                                      std::string(RiverGame::_shortened_comparison_after(preview.before, preview.after))
                            : preview.reason;
            engine::Label* label = comparison_of(row);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->get_text(), preview.title + "\n" + description);
            EXPECT_EQ(row->get_text(), "");
            const std::vector<std::string> lines = tooltip_lines(row);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0], "当前：" + preview.before);
            EXPECT_EQ(lines[1], "升级后：" + preview.after);
            EXPECT_EQ(badge_of(row)->get_tooltip_text(), label->get_tooltip_text());
            EXPECT_EQ(label->get_theme_font_size(), RiverGame::FACILITY_COMPARISON_FONT_SIZE);
        }
    }
    EXPECT_GE(checked, 12);
}

INSTANTIATE_TEST_SUITE_P(Watersheds, FacilityComparisons,
                         ::testing::Values(WatershedCase{"valley_stream"}, WatershedCase{"forest_bend"},
                                           WatershedCase{"snow_source"}, WatershedCase{"stone_gorge"},
                                           WatershedCase{"wetland_reach"}),
                         [](const auto& param_info) { return std::string(param_info.param.watershed); });

struct RowCase {
    const char* name;
    const char* focus;
    engine::Button* RiverGame::*row;
    std::function<void(RiverGameModel&)> prepare;
    // The label's second line and the tooltip's third (empty: none); `shortfall` >= 0 asks for "金币不足，还差 <n>".
    std::string_view description;
    std::string_view third_line;
    std::int64_t shortfall = -1;
    bool carries_note = false;
};

class FacilityComparisonRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(FacilityComparisonRow, SaysWhatTheStepChangesAndWhatIsMissing) {
    const RowCase& c = GetParam();
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) { c.prepare(m); });
    open_facility_panel(game, c.focus);
    h.flush_frame();
    engine::Button* row = game.*c.row;
    ASSERT_TRUE(row->is_visible_in_tree());
    const std::vector<std::string> label_lines = engine::split(comparison_of(row)->get_text(), "\n");
    ASSERT_EQ(label_lines.size(), 2u);
    if (!c.description.empty()) {
        EXPECT_EQ(label_lines[1], c.description);
    }
    const std::vector<std::string> lines = tooltip_lines(row);
    const std::string third =
            c.shortfall >= 0 ? "金币不足，还差 " + std::to_string(c.shortfall) : std::string(c.third_line);
    // An affordable step leaves its third line out rather than showing a blank one.
    const std::size_t note_at = third.empty() ? 2 : 3;
    ASSERT_EQ(lines.size(), note_at + (c.carries_note ? 1 : 0));
    if (!third.empty()) {
        EXPECT_EQ(lines[2], third);
    }
    if (c.carries_note) {
        EXPECT_EQ(lines[note_at], RiverGame::CATCH_RATE_NOTE);
    }
}

INSTANTIATE_TEST_SUITE_P(
        Rows, FacilityComparisonRow,
        ::testing::Values(RowCase{"AtItsCap", "hand_net", &RiverGame::hand_net_size_button,
                                  [](RiverGameModel& m) { m.hand_net_size_level = RiverGameModel::MAX_CAPTURE_LEVEL; },
                                  "已达上限", "已达上限"},
                          RowCase{"ShortOfCoins", "hand_net", &RiverGame::hand_net_size_button,
                                  [](RiverGameModel& m) { m.coins = m.hand_net_size_upgrade_cost() - 30; }, "", "", 30},
                          RowCase{"AffordableLeavesTheThirdLineEmpty", "hand_net", &RiverGame::hand_net_size_button,
                                  [](RiverGameModel& m) { m.coins = m.hand_net_size_upgrade_cost(); }, "", ""},
                          RowCase{"HandNetCaptureCarriesTheNote", "hand_net", &RiverGame::hand_net_button,
                                  [](RiverGameModel& m) { m.coins = 5000; }, "", "", -1, true},
                          RowCase{"NoHatcheryYet", "inlet", &RiverGame::hatchery_speed_button,
                                  [](RiverGameModel& m) { m.coins = 5000; }, "先放置养殖箱", "先放置养殖箱"},
                          RowCase{"NoNetYetInTheForest", "net", &RiverGame::net_button,
                                  [](RiverGameModel& m) {
                                      m.test_unlock_all_watersheds = true;
                                      m.switch_watershed(RiverGameModel::WATERSHED_FOREST_BEND);
                                  },
                                  "先放置鱼篓", "先放置鱼篓", -1, true}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FacilityComparisonRow, TheInletNamesTheFlowOnceBeforeTheArrow) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    open_facility_panel(game, "inlet");
    const std::string text = comparison_of(game.inlet_button)->get_text();
    const std::vector<std::string> lines = engine::split(text, "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "扩建入水口");
    EXPECT_TRUE(lines[1].starts_with("鱼流 ")) << lines[1];
    EXPECT_EQ(lines[1].find("鱼流", 1), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" → "), std::string::npos);
}

TEST(FacilityComparisonRow, APlacementUnderWaySaysSoOnItsRow) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.coins = 5000; });
    open_facility_panel(game, "net");
    game.net_placement_active = true;
    game._refresh_upgrade_comparisons();
    EXPECT_EQ(comparison_of(game.add_net_button)->get_text(), "新增拦河网\n正在选择位置 · Esc 取消");
    game.net_placement_active = false;
}

TEST(FacilityComparisons, LeaveTheLiveModelAsItWasAndSilent) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    develop_late_game(game.model);
    game.model.changed.emit();
    h.step();
    for (std::string_view focus : {"inlet", "hand_net", "net", "rod"}) {
        SCOPED_TRACE(focus);
        open_facility_panel(game, focus);
        h.flush_frame();
        ChangeCounter changes(game.model);
        const std::string before = model_save_record_to_json(game.model.to_dict()).dump();
        game._refresh_upgrade_comparisons();
        EXPECT_EQ(model_save_record_to_json(game.model.to_dict()).dump(), before);
        EXPECT_EQ(changes.count, 0);
        EXPECT_FALSE(game.hud_refresh_pending);
    }
}

TEST(FacilityComparisons, WithThePanelClosedNothingIsWorkedOutOrTouched) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    develop_valley(game.model);
    game.model.changed.emit();
    h.step();
    ASSERT_FALSE(game.upgrade_panel->is_visible());
    game._refresh_upgrade_comparisons();
    for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
        EXPECT_EQ(comparison_of(game.*definition.field), nullptr) << definition.name;
    }
    // A panel opened and closed again leaves its labels as they were and gives the rows their own words.
    open_facility_panel(game, "hand_net");
    const std::string shown = comparison_of(game.hand_net_button)->get_text();
    game.upgrade_panel->hide();
    h.change_model([](RiverGameModel& m) { m.hand_net_level += 1; });
    h.step();
    EXPECT_EQ(comparison_of(game.hand_net_button)->get_text(), shown);
    EXPECT_FALSE(game.hand_net_button->get_text().empty());
}

TEST(FacilityComparisons, UnchangedWordsAreNotLaidOutOrDrawnAgain) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    develop_valley(game.model);
    open_facility_panel(game, "inlet");
    h.flush_frame();
    game._refresh_hud();
    for (engine::Button* row :
         {game.inlet_button, game.add_hatchery_button, game.hatchery_speed_button, game.hatchery_quality_button}) {
        EXPECT_FALSE(row->is_redraw_queued()) << row->get_name();
        EXPECT_FALSE(comparison_of(row)->is_redraw_queued()) << row->get_name();
        EXPECT_EQ(row->get_text(), "") << row->get_name();
        // The row's own words stay in its bookkeeping for the badge.
        EXPECT_FALSE(game._facility_row_state(row)->cut_text.empty()) << row->get_name();
    }
}

// ---- Research rows -------------------------------------------------------------------------------------

class ResearchComparisons : public ::testing::Test {
protected:
    RiverGameHarness h;
    TestRiverGame& game = h.game();

    engine::Button* make_row(std::string_view tooltip = {}) {
        game.ecology_project_panel->show();
        auto* row = game.ecology_project_panel->make_child<engine::Button>();
        row->set_text("研究");
        row->set_tooltip_text(std::string(tooltip));
        return row;
    }
};

TEST_F(ResearchComparisons, TheCleanupRowKeepsACaptionOfItsOwn) {
    engine::Button* cleanup = make_row();
    const std::pair<double, std::string_view> cases[] = {
            {98.0, "河岸治理 · 固定\n生态 98 → 100"},
            {40.0, "河岸治理 · 固定\n生态 40 → 45"},
            {100.0, "河岸治理 · 固定\n生态已达上限"},
    };
    for (const auto& [ecology, caption] : cases) {
        game.model.ecology_value = ecology;
        game._refresh_research_cleanup_caption(cleanup);
        EXPECT_EQ(cleanup->get_text(), caption);
    }
    EXPECT_EQ(comparison_of(cleanup), nullptr);
}

TEST_F(ResearchComparisons, AProjectRowNamesItsNextLevelAndEndsItsTooltipWithTheRowsHint) {
    engine::Button* row = make_row("当前：尚未生效\n生态要求：30");
    game._refresh_research_project_comparison(row, RiverGameModel::PROJECT_REED_BUFFER);
    engine::Label* label = comparison_of(row);
    ASSERT_NE(label, nullptr);
    const std::string after = game.model.ecology_project_effect_text(RiverGameModel::PROJECT_REED_BUFFER, 1);
    EXPECT_EQ(label->get_text(), "芦苇缓冲带\n漂流物 无加成 → " + std::string(after.substr(after.find(' ') + 1)));
    EXPECT_EQ(label->get_tooltip_text(), "当前：尚未生效\n升级后：" + after + "\n当前：尚未生效\n生态要求：30");
    EXPECT_EQ(label->get_theme_font_size(), RiverGame::RESEARCH_COMPARISON_FONT_SIZE);
    EXPECT_DOUBLE_EQ(label->get_offset(engine::Side::Left), RiverGame::RESEARCH_COMPARISON_LEFT_INSET);
    EXPECT_EQ(row->get_text(), "");

    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_REED_BUFFER)] = 3;
    game._refresh_research_project_comparison(row, RiverGameModel::PROJECT_REED_BUFFER);
    ASSERT_LE(game.model.ecology_project_cost(RiverGameModel::PROJECT_REED_BUFFER), 0);
    EXPECT_EQ(label->get_text(),
              "芦苇缓冲带 · 已完成\n" + game.model.ecology_project_effect_text(RiverGameModel::PROJECT_REED_BUFFER));
}

TEST_F(ResearchComparisons, TheStoneAnchorShowsBothPartsAtLevelZero) {
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_STONE_GORGE);
    });
    engine::Button* row = make_row();
    game._refresh_research_project_comparison(row, RiverGameModel::PROJECT_STONE_ANCHOR);
    const std::vector<std::string> lines = engine::split(comparison_of(row)->get_text(), "\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], game.model.ecology_project_definition(RiverGameModel::PROJECT_STONE_ANCHOR).name);
    EXPECT_TRUE(lines[1].starts_with("鱼速 无加成 → ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("无加成 → ")) << lines[2];
}

// ---- The milestone guide's button ----------------------------------------------------------------------

struct GuidanceCase {
    const char* name;
    std::string_view action;
    std::function<void(TestRiverGame&)> prepare;
    std::function<void(TestRiverGame&)> check;
};

class GuidanceAction : public ::testing::TestWithParam<GuidanceCase> {};

TEST_P(GuidanceAction, CarriesOutTheRecommendationOfTheMomentOfThePress) {
    const GuidanceCase& c = GetParam();
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    c.prepare(game);
    game.model.changed.emit();
    h.step();
    ASSERT_EQ(game.player_guidance.goal(game.model).action, c.action);
    game.milestone_panel->show();
    game._on_guidance_action_pressed();
    c.check(game);
}

INSTANTIATE_TEST_SUITE_P(
        Actions, GuidanceAction,
        ::testing::Values(
                GuidanceCase{"River", "river", [](TestRiverGame&) {},
                             [](TestRiverGame& g) {
                                 EXPECT_FALSE(g.milestone_panel->is_visible());
                                 EXPECT_FALSE(g.upgrade_panel->is_visible());
                                 EXPECT_FALSE(g.ecology_project_panel->is_visible());
                                 EXPECT_FALSE(g.watershed_panel->is_visible());
                             }},
                GuidanceCase{"Claim", "claim",
                             [](TestRiverGame& g) {
                                 g._on_fish_caught(12, false, {500.0, 400.0}, RiverFish::SOURCE_HAND_NET, "鲤鱼");
                             },
                             [](TestRiverGame& g) { EXPECT_EQ(g.model.milestone_index, 1); }},
                GuidanceCase{"Rod", "rod", [](TestRiverGame& g) { g.model.milestone_index = 1; },
                             [](TestRiverGame& g) {
                                 EXPECT_TRUE(g.upgrade_panel->is_visible());
                                 EXPECT_EQ(g.facility_focus, "rod");
                                 EXPECT_FALSE(g.milestone_panel->is_visible());
                             }},
                GuidanceCase{"Inlet", "inlet", [](TestRiverGame& g) { g.model.milestone_index = 3; },
                             [](TestRiverGame& g) {
                                 EXPECT_TRUE(g.upgrade_panel->is_visible());
                                 EXPECT_EQ(g.facility_focus, "inlet");
                             }},
                GuidanceCase{"Researcher", "researcher", [](TestRiverGame& g) { g.model.milestone_index = 5; },
                             [](TestRiverGame& g) { EXPECT_TRUE(g.ecology_project_panel->is_visible()); }},
                GuidanceCase{"Map", "map",
                             [](TestRiverGame& g) {
                                 g.model.milestone_index = g.model.milestone_count();
                                 g.model.record_boss_defeated(0);
                             },
                             [](TestRiverGame& g) {
                                 EXPECT_TRUE(g.watershed_panel->is_visible());
                                 EXPECT_FALSE(g.milestone_panel->is_visible());
                             }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace scene_test
