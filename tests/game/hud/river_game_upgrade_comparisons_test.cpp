// The upgrade comparisons of the facility and research rows and the milestone guide's action button,
// driven through the scene harness: what each row says before and after its step, the shortfall in its
// tooltip, that working it out leaves the live model exactly as it was, and where the guide's button leads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../scene/river_game_harness.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "game/hud/player_guidance.h"
#include "game/model/model_save_record.h"
#include "game/scene/river_fish.h"
#include "river_game_hud_fixture.h"
#include "river_game_panels_fixture.h"
#include "tests/model/change_counter.h"

namespace scene_test {
namespace {

// Null means the row has not been given a comparison yet, and several tests below rely on that to
// prove that nothing was worked out. The row itself must not be null.
engine::Label* comparison_of(engine::Button* row) {
    engine::Node* node = row->find_child(RiverGame::UPGRADE_COMPARISON_NAME, false);
    return node ? node->as<engine::Label>() : nullptr;
}

// For facility rows only, whose badge has to exist: the result is used without a check. Research
// rows keep their badge under another name.
engine::Button* badge_of(engine::Button* row) {
    return row->find_child(RiverGame::FACILITY_BADGE_NAME, false)->as<engine::Button>();
}

// The tooltip's lines: current, upgraded, then the shortfall or the reason when there is one, and for the
// capture rows the note.
std::vector<std::string> tooltip_lines(engine::Button* row) {
    // Needs a row that already has its comparison label, so tests check the label or open the
    // panel first.
    return engine::split(comparison_of(row)->get_tooltip_text(), "\n");
}

struct ShorteningCase {
    std::string_view before;
    std::string_view after;
    std::string_view shown;
};

// The shortening drops the after text's first word when the before text starts with the same word
// and a blank. With 吸引至 2 阶鱼 and 吸引至 3 阶鱼 the shared 吸引至 goes and 3 阶鱼 is left; with 2 个 and 3 个
// the first words differ, so nothing is dropped.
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

// Effects are split at the middle dot and paired part by part, one line for each part. At level 0
// there is a single text, 尚未生效, to pair with, so each part gets 无加成 as its before value, and only
// the first line is given the word that names it.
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
    // The id doubles as the test's name suffix, so a new case needs an id of letters, digits and
    // underscores.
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
        // Hatchery, net and rod are supplied so that the rows that need them have a real step to
        // compare. The positions are written after the switch, so that they belong to the
        // watershed under test, and the single net comes with a single blockage entry.
        m.hatchery_positions = {{300.0, 260.0}};
        m.net_positions = {{735.0, 360.0}};
        m.net_blockages = {0.0};
        m.net_owned = true;
        m.rod_owned = true;
        m.coins = 700;
    });
    const PlayerGuidance guidance;
    int checked = 0;
    // Each focus shows its own set of rows, so the panel is opened once for each and the whole row
    // table is walked every time.
    for (std::string_view focus : {"inlet", "hand_net", "net", "rod"}) {
        open_facility_panel(game, focus);
        h.flush_frame();
        for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
            // The table holds pointers to members, so the same entry finds the button in whichever
            // game object is at hand.
            engine::Button* row = game.*definition.field;
            // Rows without a key have nothing to ask the guidance for, and rows of the other
            // focuses are hidden.
            if (definition.key.empty() || !row->is_visible_in_tree()) continue;
            SCOPED_TRACE(std::string(focus) + " / " + std::string(definition.key));
            // Counted because the loop skips rows: without the check at the end, a panel that
            // showed nothing would pass.
            ++checked;
            // The expectation comes from a separate guidance object asked about the same model, so
            // the row is checked against the rules and not against its own text.
            const UpgradePreviewRecord preview = guidance.preview(game.model, definition.key);
            const std::string description =
                    preview.available
                            ? preview.before + " → " +
                                      std::string(RiverGame::_shortened_comparison_after(preview.before, preview.after))
                            : preview.reason;
            engine::Label* label = comparison_of(row);
            // Must stop the test here, as the label is dereferenced right below.
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->get_text(), preview.title + "\n" + description);
            // The caption is emptied because the label lies over the row and says it all; a
            // caption left in place would be drawn as well.
            EXPECT_EQ(row->get_text(), "");
            const std::vector<std::string> lines = tooltip_lines(row);
            // Two lines are the least there can be: a third, with the shortfall or the reason, and
            // the note come only with some rows.
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0], "当前：" + preview.before);
            EXPECT_EQ(lines[1], "升级后：" + preview.after);
            EXPECT_EQ(badge_of(row)->get_tooltip_text(), label->get_tooltip_text());
            EXPECT_EQ(label->get_theme_font_size(), RiverGame::FACILITY_COMPARISON_FONT_SIZE);
        }
    }
    // A floor and not an exact count, since the number of visible rows may differ between
    // watersheds.
    EXPECT_GE(checked, 12);
}

INSTANTIATE_TEST_SUITE_P(Watersheds, FacilityComparisons,
                         ::testing::Values(WatershedCase{"valley_stream"}, WatershedCase{"forest_bend"},
                                           WatershedCase{"snow_source"}, WatershedCase{"stone_gorge"},
                                           WatershedCase{"wetland_reach"}),
                         [](const auto& param_info) { return std::string(param_info.param.watershed); });

// One row in one state. An empty description leaves the label's second line unchecked, but an
// empty third_line with no shortfall demands that the tooltip has no such line.
struct RowCase {
    const char* name;
    const char* focus;
    // A pointer to member, because the cases are built before any game exists.
    engine::Button* RiverGame::*row;
    std::function<void(RiverGameModel&)> prepare;
    // The label's second line and the tooltip's third (empty: none); `shortfall` >= 0 asks for "金币不足，还差 <n>".
    std::string_view description;
    std::string_view third_line;
    // The default of -1 means that no shortfall is expected, which keeps 0 free as a real amount.
    // When set, it takes the place of third_line.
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
    // Title and description, never more: a reason takes the place of the comparison and does not
    // add a line.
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
    // The exact count catches blank lines. An affordable step has 2 lines, or 3 with the note at
    // index 2; a row with both a reason and the note has 4, with the note at index 3.
    ASSERT_EQ(lines.size(), note_at + (c.carries_note ? 1 : 0));
    if (!third.empty()) {
        EXPECT_EQ(lines[2], third);
    }
    if (c.carries_note) {
        EXPECT_EQ(lines[note_at], RiverGame::CATCH_RATE_NOTE);
    }
}

// Coins are set relative to the model's own cost, so the cases survive a change of prices: 30
// below the cost must read as a shortfall of 30, and exactly the cost must count as affordable.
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
                                      // In the forest the row asks for a 鱼篓 where the valley
                                      // speaks of a 拦河网, so this also covers the watershed's own
                                      // wording.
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
    // The search starts at byte 1 to pass over the match at the very start. That lands inside a
    // UTF-8 character, which does no harm, since a continuation byte cannot begin a match.
    EXPECT_EQ(lines[1].find("鱼流", 1), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" → "), std::string::npos);
}

TEST(FacilityComparisonRow, APlacementUnderWaySaysSoOnItsRow) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.coins = 5000; });
    open_facility_panel(game, "net");
    // Only the flag is set, with no placement really running, so the refresh has to be asked for
    // by hand. The flag is cleared again at the end so that nothing later takes a placement to be
    // under way.
    game.net_placement_active = true;
    game._refresh_upgrade_comparisons();
    EXPECT_EQ(comparison_of(game.add_net_button)->get_text(), "新增拦河网\n正在选择位置 · Esc 取消");
    game.net_placement_active = false;
}

// Runs under the plain suite name, while the parameterised tests above run as
// Watersheds/FacilityComparisons; a filter on FacilityComparisons.* alone leaves those out.
TEST(FacilityComparisons, LeaveTheLiveModelAsItWasAndSilent) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    develop_late_game(game.model);
    // The fixture develops the model directly, so the change is announced by hand and a step
    // taken, letting the HUD catch up before anything is measured.
    game.model.changed.emit();
    h.step();
    for (std::string_view focus : {"inlet", "hand_net", "net", "rod"}) {
        SCOPED_TRACE(focus);
        open_facility_panel(game, focus);
        h.flush_frame();
        // Created after the panel has opened and settled, so it counts only what the refresh below
        // emits.
        ChangeCounter changes(game.model);
        // The whole save record is compared as text, which catches a change to any saved field
        // without naming them one by one.
        const std::string before = model_save_record_to_json(game.model.to_dict()).dump();
        game._refresh_upgrade_comparisons();
        EXPECT_EQ(model_save_record_to_json(game.model.to_dict()).dump(), before);
        EXPECT_EQ(changes.count, 0);
        // A refresh that queued another would have the HUD working again every frame.
        EXPECT_FALSE(game.hud_refresh_pending);
    }
}

TEST(FacilityComparisons, WithThePanelClosedNothingIsWorkedOutOrTouched) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    develop_valley(game.model);
    game.model.changed.emit();
    h.step();
    // The premise of the checks below: with the panel open, the null labels would mean something
    // else.
    ASSERT_FALSE(game.upgrade_panel->is_visible());
    game._refresh_upgrade_comparisons();
    for (const RiverGame::FacilityRowDefinition& definition : RiverGame::FACILITY_ROWS) {
        // Labels are made the first time a comparison is worked out, not together with the row, so
        // a null here proves that the refresh stopped early.
        EXPECT_EQ(comparison_of(game.*definition.field), nullptr) << definition.name;
    }
    // A panel opened and closed again leaves its labels as they were and gives the rows their own words.
    open_facility_panel(game, "hand_net");
    const std::string shown = comparison_of(game.hand_net_button)->get_text();
    game.upgrade_panel->hide();
    // Raises the very level the label speaks of, so its text would have to change if it were
    // worked out while the panel is closed.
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
    // Clears the redraws queued by opening the panel; without it the checks below would see those
    // and not the ones from the second refresh.
    h.flush_frame();
    // A full refresh with nothing changed in the model. Every text written must be compared with
    // the one already there, or each refresh would cost a layout and a redraw of all the rows.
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
    // The harness must stay declared before the reference below it, since members are initialised
    // in order of declaration. Each test gets a fixture, and so a river, of its own.
    RiverGameHarness h;
    TestRiverGame& game = h.game();

    // As the researcher's opener does: the panel shown, the HUD written with it.
    void open_research(const std::function<void(RiverGameModel&)>& prepare = {}) {
        // An empty function counts as false, so a test can open the panel without touching the
        // model. The change comes before the opening, so the rows are first written from the
        // prepared state.
        if (prepare) h.change_model(prepare);
        // Skipped when the panel is already up, because a second press would close it; this lets a
        // loop call the helper again and again.
        if (!game.ecology_project_panel->is_visible()) game._on_ecology_npc_button_pressed();
        h.flush_frame();
        // A failure here leaves only this helper: the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(game.ecology_project_panel->is_visible());
    }

    // Looked up by project id, which several watersheds share under names of their own.
    engine::Button* row_of(std::string_view project_id) { return game._ecology_project_button(project_id); }
};

TEST_F(ResearchComparisons, TheCleanupRowKeepsACaptionOfItsOwn) {
    // The gain is 5, cut off at 100: 40 becomes 45, but 98 becomes 100 and not 103. At 99.6 the
    // figure rounds to 100 while the cap is not reached, so the arrow stays; only a true 100 gives
    // the message about the limit.
    const std::pair<double, std::string_view> cases[] = {
            {98.0, "河岸治理 · 固定\n生态 98 → 100"},
            {40.0, "河岸治理 · 固定\n生态 40 → 45"},
            {99.6, "河岸治理 · 固定\n生态 100 → 100"},
            {100.0, "河岸治理 · 固定\n生态已达上限"},
    };
    open_research();
    for (const auto& [ecology, caption] : cases) {
        SCOPED_TRACE(ecology);
        // The binding is copied into the lambda under its own name, which works even where a
        // structured binding cannot be captured directly.
        h.change_model([ecology = ecology](RiverGameModel& m) { m.ecology_value = ecology; });
        h.flush_frame();
        EXPECT_EQ(game.cleanup_button->get_text(), caption);
        // The cleanup is no project with levels, so it writes its own caption and is never given a
        // comparison label.
        EXPECT_EQ(comparison_of(game.cleanup_button), nullptr);
    }
}

struct ProjectRowCase {
    const char* name;
    std::string_view watershed;
    std::string_view project;
    // The level the row stands at. The text describes the step to the next one, except at level 3,
    // where it describes the finished project.
    int level;
    // The label's text in full.
    std::string_view text;
};

// The parameter comes from the interface class and not from TestWithParam, which would bring in a
// second ::testing::Test base beside that of ResearchComparisons.
class ResearchProjectRow : public ResearchComparisons, public ::testing::WithParamInterface<ProjectRowCase> {};

// The real rows of the researcher's panel, as the HUD refresh hands them over: the name, one line per part
// of the next level's effect, or the finished project with its effect; the tooltip ends with the row's hint.
TEST_P(ResearchProjectRow, NamesItsNextLevelOnTheRowItself) {
    const ProjectRowCase& c = GetParam();
    open_research([&](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        // Leaves the model alone when the river is already in the wanted watershed. The level is
        // written after the switch, so that it counts for that watershed.
        if (m.current_watershed_id != c.watershed) m.switch_watershed(c.watershed);
        m.ecology_project_levels[std::string(c.project)] = c.level;
        m.coins = 50'000;
    });
    engine::Button* row = row_of(c.project);
    ASSERT_NE(row, nullptr);
    // Checked before the label, so a project that the watershed does not offer fails here with a
    // clear cause.
    ASSERT_TRUE(row->is_visible_in_tree());
    engine::Label* label = comparison_of(row);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), c.text);
    EXPECT_EQ(row->get_text(), "");
    EXPECT_EQ(label->get_theme_font_size(), RiverGame::RESEARCH_COMPARISON_FONT_SIZE);
    EXPECT_DOUBLE_EQ(label->get_offset(engine::Side::Left), RiverGame::RESEARCH_COMPARISON_LEFT_INSET);
    // The right offset is measured from the row's right edge, so it has to be negative to bring
    // the label in, clear of the badge.
    EXPECT_DOUBLE_EQ(label->get_offset(engine::Side::Right), -RiverGame::COMPARISON_RIGHT_INSET);
    // It takes the pointer's hover for its tooltip and lets clicks go on up: the row itself takes none.
    EXPECT_EQ(label->get_mouse_filter(), engine::MouseFilter::Pass);

    const std::string before = game.model.ecology_project_effect_text(c.project);
    // Asked for one level beyond the current one even when the project is finished; the tooltip is
    // expected to carry whatever the model answers to that.
    const std::string after = game.model.ecology_project_effect_text(c.project, c.level + 1);
    const std::string hint = fmt::format("当前：{}\n生态要求：{}", before,
                                         game.model.ecology_project_definition(c.project).ecology_required);
    EXPECT_EQ(row->get_tooltip_text(), hint);
    // The row's hint is appended whole, so the current effect appears twice. For the spawning bed
    // at level 1: 当前：鱼群生成 +8%, 升级后：鱼群生成 +16%, then the hint's 当前：鱼群生成 +8% and 生态要求：40.
    EXPECT_EQ(label->get_tooltip_text(), "当前：" + before + "\n升级后：" + after + "\n" + hint);
}

INSTANTIATE_TEST_SUITE_P(
        Projects, ResearchProjectRow,
        ::testing::Values(ProjectRowCase{"ReedBufferUnbuilt", "valley_stream", RiverGameModel::PROJECT_REED_BUFFER, 0,
                                         "芦苇缓冲带\n漂流物 无加成 → -6%"},
                          ProjectRowCase{"SpawningBedSecondLevel", "valley_stream",
                                         RiverGameModel::PROJECT_SPAWNING_BED, 1, "砾石产卵床\n鱼群生成 +8% → +16%"},
                          ProjectRowCase{"FishPassFinished", "valley_stream", RiverGameModel::PROJECT_FISH_PASS, 3,
                                         "小型鱼道 · 已完成\n高级鱼权重 +24%/阶"},
                          ProjectRowCase{"ForestShelterUnbuilt", "forest_bend", RiverGameModel::PROJECT_FOREST_SHELTER,
                                         0, "林荫聚鱼\n聚鱼区持续 无加成 → +6秒"},
                          ProjectRowCase{"SnowLookoutFirstLevel", "snow_source", RiverGameModel::PROJECT_REED_BUFFER, 1,
                                         "冰下探鱼\n提前 2秒显示迁徙路线 → 4秒显示迁徙路线"},
                          // Two parts: the second line has no word of its own at level 0.
                          ProjectRowCase{"StoneAnchorUnbuilt", "stone_gorge", RiverGameModel::PROJECT_STONE_ANCHOR, 0,
                                         "石锚导流桩\n鱼速 无加成 → -4%\n无加成 → +10%"},
                          ProjectRowCase{"StoneAnchorSecondLevel", "stone_gorge", RiverGameModel::PROJECT_STONE_ANCHOR,
                                         1, "石锚导流桩\n鱼速 -4% → -8%\n后台收益 +10% → +20%"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

struct HoverCase {
    const char* name;
    // Opens the panel and returns the row whose words or badge the pointer rests on.
    std::function<engine::Button*(RiverGameHarness&)> open;
    // False rests the pointer on the words, true on the badge; both have to bring up the same
    // tooltip.
    bool on_badge;
    // The last line the tooltip must end with.
    std::string_view last_line;
};

// Found by gtest when it prints a failing parameter. Without it gtest would dump the raw bytes of
// the struct.
void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

class RowTooltipOnHover : public ::testing::TestWithParam<HoverCase> {};

// The pointer resting on a row's words or on its badge shows the row's comparison tooltip, whose last line
// says what holds the step back.
TEST_P(RowTooltipOnHover, ShowsTheComparisonEndingWithWhatHoldsTheStepBack) {
    const HoverCase& c = GetParam();
    RiverGameHarness h(quiet_river());
    engine::Button* row = c.open(h);
    // The rectangles are read below, so the newly opened panel gets two frames to be laid out
    // first.
    h.step_frames(2);
    ASSERT_TRUE(row->is_visible_in_tree());
    engine::Label* label = comparison_of(row);
    ASSERT_NE(label, nullptr);
    // A research row's badge and a facility row's badge go by different names.
    engine::Node* badge = row->find_child(RiverGame::RESEARCH_BADGE_NAME, false);
    // The research name is tried first and the facility name only when that finds nothing, so one
    // test body serves both kinds of row.
    if (!badge) badge = row->find_child(RiverGame::FACILITY_BADGE_NAME, false);
    ASSERT_NE(badge, nullptr);
    const engine::Rect2 rect = c.on_badge ? badge->as<engine::Control>()->get_global_rect() : label->get_global_rect();
    // On the words: a little in from their left edge, clear of the icon and the badge.
    h.move_mouse(c.on_badge ? rect.position + rect.size * 0.5
                            : rect.position + engine::Vector2{24.0, rect.size.y * 0.5});
    // The tooltip comes up only after the pointer has rested for a while, so the frames are
    // stepped with no further movement.
    h.step_frames(45);
    const engine::Gui& gui = engine::Gui::of(h.tree());
    ASSERT_TRUE(gui.is_tooltip_visible());
    // Compared with the label's text in the badge cases too, so a badge with a tooltip of its own
    // would fail.
    EXPECT_EQ(gui.get_tooltip_text_shown(), label->get_tooltip_text());
    EXPECT_TRUE(engine::ends_with(gui.get_tooltip_text_shown(), c.last_line)) << gui.get_tooltip_text_shown();
}

// The spawning bed asks for ecology 40; the river stands at 35 and the purse is full.
engine::Button* spawning_bed_short_of_ecology(RiverGameHarness& h) {
    h.change_model([](RiverGameModel& m) {
        // With a full purse the ecology, 35 against the required 40, is all that holds the step
        // back.
        m.coins = 50'000;
        m.ecology_value = 35.0;
    });
    // One press is enough and cannot close anything, as the harness is new and the panel still
    // hidden.
    h.game()._on_ecology_npc_button_pressed();
    return h.game()._ecology_project_button(RiverGameModel::PROJECT_SPAWNING_BED);
}

// The hand net's capture step at 50 coins when it costs more.
engine::Button* hand_net_short_of_coins(RiverGameHarness& h) {
    h.change_model([](RiverGameModel& m) { m.coins = 50; });
    open_facility_panel(h.game(), "hand_net");
    return h.game().hand_net_button;
}

// For the hand net the note comes after the shortfall, so the note is the last line even though
// coins are what is missing.
INSTANTIATE_TEST_SUITE_P(
        Rows, RowTooltipOnHover,
        ::testing::Values(HoverCase{"ResearchWords", spawning_bed_short_of_ecology, false, "生态要求：40"},
                          HoverCase{"ResearchBadge", spawning_bed_short_of_ecology, true, "生态要求：40"},
                          HoverCase{"FacilityWords", hand_net_short_of_coins, false, RiverGame::CATCH_RATE_NOTE},
                          HoverCase{"FacilityBadge", hand_net_short_of_coins, true, RiverGame::CATCH_RATE_NOTE}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ResearchComparisons, EveryShownRowOfEveryWatershedGetsItsComparisonAndHiddenOnesNone) {
    for (const WatershedDefinition& watershed : RiverGameModel::WATERSHED_CATALOG) {
        SCOPED_TRACE(watershed.id);
        // All the watersheds go through one harness: the opener is pressed in the first round
        // only, and later rounds change the watershed under the open panel, so rows that are
        // already labelled have to be rewritten.
        open_research([&](RiverGameModel& m) {
            m.test_unlock_all_watersheds = true;
            if (m.current_watershed_id != watershed.id) m.switch_watershed(watershed.id);
        });
        int shown = 0;
        for (const RiverGame::EcologyProjectRow& row : game.ecology_project_buttons) {
            engine::Label* label = comparison_of(row.button);
            // Which rows are in use depends on the watershed; the hidden ones are passed over and
            // not counted.
            if (!row.button->is_visible()) continue;
            ++shown;
            ASSERT_NE(label, nullptr) << row.project_id;
            // The line break is part of the prefix, so a name that merely begins like the right
            // one does not pass.
            EXPECT_TRUE(label->get_text().starts_with(
                    std::string(game.model.ecology_project_definition(row.project_id).name) + "\n"))
                    << label->get_text();
            // Nothing has been built in this river, so no row is finished and each must show an
            // arrow.
            EXPECT_NE(label->get_text().find(" → "), std::string::npos) << label->get_text();
            EXPECT_EQ(row.button->get_text(), "");
        }
        // The count keeps the loop from passing with rows missing: the gorge has its stone anchor
        // as a fourth project.
        EXPECT_EQ(shown, watershed.id == "stone_gorge" ? 4 : 3);
    }
}

TEST_F(ResearchComparisons, WithThePanelClosedTheRowsAreLeftAlone) {
    h.step();
    ASSERT_FALSE(game.ecology_project_panel->is_visible());
    const std::string cleanup = game.cleanup_button->get_text();
    // An ecology of 60 would rewrite the figures in the cleanup caption if the row were refreshed,
    // so an unchanged caption shows that the closed panel was skipped.
    h.change_model([](RiverGameModel& m) { m.ecology_value = 60.0; });
    h.flush_frame();
    EXPECT_EQ(game.cleanup_button->get_text(), cleanup);
    for (const RiverGame::EcologyProjectRow& row : game.ecology_project_buttons) {
        EXPECT_EQ(comparison_of(row.button), nullptr) << row.project_id;
    }
}

TEST_F(ResearchComparisons, ABuildThroughTheBadgeMovesTheRowToItsNextLevel) {
    open_research([](RiverGameModel& m) {
        m.coins = 50'000;
        m.ecology_value = 60.0;
    });
    engine::Button* row = row_of(RiverGameModel::PROJECT_REED_BUFFER);
    // The starting text is pinned first, so the check at the end proves a move from one level to
    // the next.
    ASSERT_EQ(comparison_of(row)->get_text(), "芦苇缓冲带\n漂流物 无加成 → -6%");
    game._on_research_price_button_pressed(row);
    h.flush_frame();
    ASSERT_EQ(game.model.ecology_project_level(RiverGameModel::PROJECT_REED_BUFFER), 1);
    const std::string after = game.model.ecology_project_effect_text(RiverGameModel::PROJECT_REED_BUFFER, 2);
    // Drops the word before the first blank, as the row does: a text such as 漂流物 -9% gives -9%.
    // The new before value is the -6% that the row promised as its after value.
    EXPECT_EQ(comparison_of(row)->get_text(), "芦苇缓冲带\n漂流物 -6% → " + after.substr(after.find(' ') + 1));
}

// ---- The milestone guide's button ----------------------------------------------------------------------

struct GuidanceCase {
    // A state and the advice it must lead to. The action is what the guidance has to recommend
    // once prepare has run, and check looks at where the press led.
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
    // The cases write model fields directly, which announces nothing, so the change is emitted
    // here and the step lets the HUD take it in.
    game.model.changed.emit();
    h.step();
    // Pins the recommendation before the press, so a wrong prepare is not mistaken for a button
    // that leads to the wrong place.
    ASSERT_EQ(game.player_guidance.goal(game.model).action, c.action);
    game.milestone_panel->show();
    // The guide's own button, as a click on it would.
    game.milestone_action_button->emit_pressed();
    // Checked with no step after the press: the action has to take effect within the press itself.
    c.check(game);
}

// The button must not act on the advice it was last written with. Its caption still offers the
// return to the river, but by the time of the press a milestone is there to be claimed.
TEST(GuidanceAction, TheButtonAsksTheGuidanceAgainAtThePress) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.step();
    game.milestone_panel->show();
    h.flush_frame();
    ASSERT_EQ(game.milestone_action_button->get_text(), "返回河面捕鱼");
    ASSERT_TRUE(game.milestone_action_button->is_visible());
    // The first catch completes the first milestone; the guide has not been written since.
    game._on_fish_caught(12, false, {500.0, 400.0}, RiverFish::SOURCE_HAND_NET, "鲤鱼");
    // Confirms that the caption really is out of date; had the guide been rewritten by the catch,
    // the press would prove nothing.
    ASSERT_EQ(game.milestone_action_button->get_text(), "返回河面捕鱼");
    game.milestone_action_button->emit_pressed();
    EXPECT_EQ(game.model.milestone_index, 1) << "the press claims what is now complete";
    // A claim leaves the guide open, whereas the river action shown in the old caption would have
    // closed it.
    EXPECT_TRUE(game.milestone_panel->is_visible());
}

// Most cases reach their advice by setting the milestone index directly: 1 leads to the rod, 3 to
// the inlet and 5 to the researcher. Reordering the milestones would therefore break them at the
// check of the action, before the button is pressed.
INSTANTIATE_TEST_SUITE_P(
        Actions, GuidanceAction,
        ::testing::Values(
                GuidanceCase{"River", "river", [](TestRiverGame&) {},
                             [](TestRiverGame& g) {
                                 // Going back to the river means a clear view, so the guide closes
                                 // and no other panel opens in its place.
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
                                 // The panel being open is not enough: the focus decides which
                                 // facility's rows it shows.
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
                                 // An index equal to the count lies one past the last milestone,
                                 // so none is left to recommend. With the boss recorded as
                                 // defeated as well, the advice turns to the map.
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
