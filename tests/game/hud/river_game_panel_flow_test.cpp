// Opening and closing the gameplay panels: the six exclude each other, Esc closes the topmost in its fixed
// order, the milestone and order claims pay with a sound or refuse without one, and the map's journey starts
// the new river afresh in its order of steps.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/journey_result.h"
#include "game/hud/river_ui_style.h"
#include "game/scene/river_debris.h"
#include "game/scene/river_fish.h"
#include "river_game_panels_fixture.h"

namespace scene_test {
namespace {

// The order of this list is the order in which visible_panels reports names, so every expected
// list in the tests follows it. The pointers are read from the game on each call and stay owned by
// the scene.
std::vector<engine::Control*> six_panels(RiverGame& game) {
    return {game.upgrade_panel,   game.ecology_project_panel, game.fish_guide_panel,
            game.milestone_panel, game.watershed_panel,       game.statistics_panel};
}

// Gives the names rather than a count, so a failed comparison shows which panel was left open. A
// null panel is skipped here, but show_every_panel calls show() on each one unchecked.
std::vector<std::string> visible_panels(RiverGame& game) {
    std::vector<std::string> names;
    for (engine::Control* panel : six_panels(game)) {
        if (panel && panel->is_visible()) names.emplace_back(panel->get_name());
    }
    return names;
}

// Calls show() directly, past the game's own openers, since those would close the other panels and
// the six could not stand open together.
void show_every_panel(RiverGame& game) {
    for (engine::Control* panel : six_panels(game)) panel->show();
    // No opener case expects "net", so a focus that an opener forgot to change cannot pass for the
    // right one.
    game.facility_focus = "net";
}

// ---- Exclusivity -----------------------------------------------------------------------------------------

struct OpenerCase {
    const char* name;
    // Runs with all six panels visible and the focus on "net".
    std::function<void(RiverGame&)> open;
    // Looks the panel up in the running game, because the case table is built before any game
    // exists.
    std::function<engine::Control*(RiverGame&)> panel;
    // The focus the opener leaves: the facility panel keeps its character, every other clears it.
    std::string focus;
};

class PanelOpener : public ::testing::TestWithParam<OpenerCase> {};

// Starts from the worst state, with every panel open, so that one press has to close the five
// others as well as leave its own showing.
TEST_P(PanelOpener, LeavesOnlyItsOwnPanelOpen) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    show_every_panel(game);
    GetParam().open(game);
    engine::Control* own = GetParam().panel(game);
    // Comparing the whole list catches both faults at once: a sibling still open, or the opener's
    // own panel missing.
    EXPECT_EQ(visible_panels(game), std::vector<std::string>{own->get_name()});
    EXPECT_EQ(game.facility_focus, GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(Openers, PanelOpener,
                         ::testing::Values(OpenerCase{"Facility",
                                                      [](RiverGame& g) { g._on_facility_npc_button_pressed("rod"); },
                                                      [](RiverGame& g) { return g.upgrade_panel; }, "rod"},
                                           OpenerCase{"Map", [](RiverGame& g) { g._on_watershed_button_pressed(); },
                                                      [](RiverGame& g) { return g.watershed_panel; }, ""},
                                           OpenerCase{"Statistics",
                                                      [](RiverGame& g) {
                                                          // This button toggles. show_every_panel has already
                                                          // opened the panel, so without hiding it first the
                                                          // press would close it.
                                                          g.statistics_panel->hide();
                                                          g._on_statistics_npc_button_pressed();
                                                      },
                                                      [](RiverGame& g) { return g.statistics_panel; }, ""}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The open map is the witness: a key that got past the check would close it, as any opener does.
// "Rod" shows that the match is case-sensitive, since "rod" is a valid key.
TEST(PanelFlow, AnUnknownFacilityKeyChangesNothing) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game.watershed_panel->show();
    for (std::string_view key : {"", "researcher", "accountant", "ice", "Rod", "0"}) {
        game._on_facility_npc_button_pressed(key);
        EXPECT_FALSE(game.upgrade_panel->is_visible()) << key;
        EXPECT_TRUE(game.watershed_panel->is_visible()) << key;
        EXPECT_TRUE(game.facility_focus.empty()) << key;
    }
}

TEST(PanelFlow, TheStatisticsPanelTogglesAtItsOwnSizeAndClosingRefreshesNothing) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // A size other than the panel's own, so the check after opening proves that the press sets the
    // size again.
    game.statistics_panel->set_size({300.0, 200.0});
    game._on_statistics_npc_button_pressed();
    EXPECT_TRUE(game.statistics_panel->is_visible());
    EXPECT_EQ(game.statistics_panel->get_size(), RiverGame::STATISTICS_PANEL_SIZE);
    // A literal position that goes with quiet_river's default canvas of 1280 by 720.
    EXPECT_EQ(game.statistics_panel->get_position(), (engine::Vector2{290.0, 80.0}));
    // Taken after the opening press, so that only refreshes caused by closing would show up in the
    // comparison.
    const std::uint64_t refreshes = game.hud_refresh_count;
    game._on_statistics_npc_button_pressed();
    EXPECT_FALSE(game.statistics_panel->is_visible());
    EXPECT_EQ(game.hud_refresh_count, refreshes);
}

TEST(PanelFlow, TheMapButtonAndTheResultCardsMapButtonOpenTheMap) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Gives the map button a panel to close and a focus to clear; from a fresh game both checks
    // would pass without any work.
    game._on_facility_npc_button_pressed("inlet");
    // Emits the signal directly, without a mouse event, so this covers the button's connection and
    // not its place on the screen.
    game.map_button->emit_pressed();
    EXPECT_EQ(visible_panels(game), std::vector<std::string>{"WatershedPanel"});
    EXPECT_TRUE(game.facility_focus.empty());
    EXPECT_EQ(game.message_label->get_text(), "流域地图：每个关卡仍是一条连续河道，但会拥有不同宽度、流速和经营重点。");
}

TEST(PanelFlow, TheResultCardIsMadeWithTheHudAndItsMapButtonOpensTheMap) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Waiting hidden in the HUD layer, above the panels that set no order of their own.
    auto* card = dynamic_cast<JourneyResult*>(game.journey_result);
    // Stops the test here on a null or a different type, because the lines below dereference the
    // card.
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->get_parent(), static_cast<engine::Node*>(game.hud_canvas));
    EXPECT_FALSE(card->is_visible());
    EXPECT_EQ(card->get_z_index(), JourneyResult::Z_INDEX);
    // The accessor has to hand back the card made with the HUD, not a second one.
    EXPECT_EQ(game._journey_result_card(), card);

    game._on_facility_npc_button_pressed("net");
    card->present(game.model, 1'200);
    card->explore->emit_pressed();
    EXPECT_FALSE(card->is_visible());
    EXPECT_EQ(visible_panels(game), std::vector<std::string>{"WatershedPanel"});
    EXPECT_TRUE(game.facility_focus.empty());
    EXPECT_EQ(game.message_label->get_text(), "流域地图：每个关卡仍是一条连续河道，但会拥有不同宽度、流速和经营重点。");

    // "继续经营" only puts the card away.
    game._on_close_watershed_panel_pressed();
    // The same card is presented a second time, now with the map closed, so the empty list below
    // shows that this button opens no panel.
    card->present(game.model, 1'200);
    card->continue_button->emit_pressed();
    EXPECT_FALSE(card->is_visible());
    EXPECT_TRUE(visible_panels(game).empty());
}

struct CloserCase {
    const char* name;
    std::function<void(RiverGame&)> close;
    std::function<engine::Control*(RiverGame&)> panel;
    // Compared with the whole message, unlike ClaimCase, which gives only its start.
    const char* status;
};

class PanelCloser : public ::testing::TestWithParam<CloserCase> {};

// The panel is shown directly, so a closer is tested without relying on its opener, and the hidden
// check cannot pass on a panel that was never open.
TEST_P(PanelCloser, HidesItsPanelAndSaysSo) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    engine::Control* panel = GetParam().panel(game);
    panel->show();
    GetParam().close(game);
    EXPECT_FALSE(panel->is_visible());
    EXPECT_EQ(game.message_label->get_text(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
        Closers, PanelCloser,
        ::testing::Values(CloserCase{"Facility", [](RiverGame& g) { g._on_close_facility_panel_pressed(); },
                                     [](RiverGame& g) { return g.upgrade_panel; }, "已关闭设施升级面板。"},
                          CloserCase{"Research", [](RiverGame& g) { g._on_close_ecology_panel_pressed(); },
                                     [](RiverGame& g) { return g.ecology_project_panel; }, "已关闭河流研究面板。"},
                          CloserCase{"Milestone", [](RiverGame& g) { g._on_close_milestone_panel_pressed(); },
                                     [](RiverGame& g) { return g.milestone_panel; }, "已关闭河段发展目标。"},
                          CloserCase{"Map", [](RiverGame& g) { g._on_close_watershed_panel_pressed(); },
                                     [](RiverGame& g) { return g.watershed_panel; }, "已关闭流域地图。"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Esc -------------------------------------------------------------------------------------------------

TEST(PanelFlow, EscClosesTheTopmostPanelOneAtATimeInItsFixedOrder) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.step();
    // Opened behind the openers' backs, so that every one stands at once.
    show_every_panel(game);
    // Leaves five panels for five presses. The first press takes the facility panel, then the map,
    // the milestones, the statistics and last the research panel. The lists keep the order of
    // six_panels, which is not the closing order.
    game.fish_guide_panel->hide();
    const std::vector<std::vector<std::string>> after_each_press = {
            {"EcologyProjectPanel", "MilestonePanel", "WatershedPanel", "StatisticsPanel"},
            {"EcologyProjectPanel", "MilestonePanel", "StatisticsPanel"},
            {"EcologyProjectPanel", "StatisticsPanel"},
            {"EcologyProjectPanel"},
            {},
    };
    for (const auto& expected : after_each_press) {
        // A full press and release in each round makes the next press a new one instead of a key
        // still held down.
        h.press_key(engine::Key::Escape);
        h.release_key(engine::Key::Escape);
        h.step();
        EXPECT_EQ(visible_panels(game), expected);
    }
    // show_every_panel set the focus to "net", so it must have been cleared on the way.
    EXPECT_TRUE(game.facility_focus.empty());
    // Each of the five presses was spent on a panel, and none went on to end the play.
    EXPECT_TRUE(game.gameplay_active);
}

// ---- Claims ----------------------------------------------------------------------------------------------

struct ClaimCase {
    const char* name;
    std::function<void(RiverGameModel&)> prepare;
    // Decides three checks together: the sound, the coins and the step to the next milestone.
    bool pays;
    // Only the start, because the message for a paid claim goes on with the amount.
    const char* status_start;
};

class MilestoneClaim : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(MilestoneClaim, PaysWithASoundOrRefusesQuietly) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Declared after the harness, so it is destroyed first; it holds a pointer into the harness's
    // tree. It must exist before the claim for the sound to reach its voices.
    SoundRecord sounds(h);
    h.change_model(GetParam().prepare);
    const std::int64_t coins = game.model.coins;
    // Read before the press, since a paid claim moves the index on and the call would then answer
    // for the next milestone.
    const std::int64_t reward = game.model.current_milestone_reward();
    const int index = game.model.milestone_index;
    game._on_milestone_claim_button_pressed();
    EXPECT_EQ(sounds.played("reward"), GetParam().pays);
    // The parentheses are needed: + binds tighter than ?:, so without them the sum would become
    // the condition.
    EXPECT_EQ(game.model.coins, coins + (GetParam().pays ? reward : 0));
    EXPECT_EQ(game.model.milestone_index, index + (GetParam().pays ? 1 : 0));
    EXPECT_TRUE(engine::starts_with(game.message_label->get_text(), GetParam().status_start))
            << game.message_label->get_text();
}

// The complete case has 3 fish against a target of 1, so overshooting pays too. The two finished
// cases set the index to milestone_count(), one past the last milestone, where the boss alone
// decides the message.
INSTANTIATE_TEST_SUITE_P(
        Cases, MilestoneClaim,
        ::testing::Values(ClaimCase{"Complete", [](RiverGameModel& m) { m.watershed_caught = 3; }, true,
                                    "阶段目标完成：捕获第一条鱼，获得 "},
                          ClaimCase{"Incomplete", [](RiverGameModel& m) { m.watershed_caught = 0; }, false,
                                    "目标尚未完成：捕获第一条鱼（0/1 条）。"},
                          ClaimCase{"AllDoneBossAlive", [](RiverGameModel& m) { finish_milestones(m, false); }, false,
                                    "主线已完成，击败本关首领才能解锁下一流域。"},
                          ClaimCase{"AllDoneBossBeaten", [](RiverGameModel& m) { finish_milestones(m, true); }, false,
                                    "本关已通关。"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PanelFlow, BothClaimButtonsClaimTheSameMilestone) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.watershed_caught = 3; });
    h.step();
    ASSERT_FALSE(game.milestone_hud_claim_button->is_disabled());
    game.milestone_hud_claim_button->emit_pressed();
    EXPECT_EQ(game.model.milestone_index, 1);
    // The next one (a rod) is not bought: the guide's button refuses too.
    game.milestone_claim_button->emit_pressed();
    EXPECT_EQ(game.model.milestone_index, 1);
}

// The refusal is checked first because SoundRecord looks at what the voices hold and is not
// cleared; after a paid claim "reward" could still be found there.
TEST(PanelFlow, TheOrderClaimPaysOnlyACompleteOrder) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    SoundRecord sounds(h);
    // A copy of its own, because the name is used again after the claim has moved on to the next
    // order.
    const std::string name(game.model.current_fishing_order().name);
    const std::int64_t coins = game.model.coins;
    game._on_fishing_order_claim_pressed();
    EXPECT_FALSE(sounds.played("reward"));
    EXPECT_EQ(game.model.coins, coins);
    EXPECT_EQ(game.message_label->get_text(), name + "尚未完成。");

    h.change_model([](RiverGameModel& m) { m.fishing_order_progress = 1'000'000; });
    // Read once the progress is set and before the claim advances the order. The refused claim
    // changed no coins, so the earlier balance still serves as the base.
    const std::int64_t reward = game.model.fishing_order_reward();
    game._on_fishing_order_claim_pressed();
    EXPECT_TRUE(sounds.played("reward"));
    EXPECT_EQ(game.model.coins, coins + reward);
    EXPECT_EQ(game.model.fishing_order_index, 1);
    EXPECT_EQ(game.message_label->get_text(),
              name + "已交付，获得 " + std::to_string(reward) + " 金币。账房已经送来下一张订单。");
}

TEST(PanelFlow, TheOrderCardWearsTheParchmentCardWithANarrowEdge) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    auto* card = game.statistics_panel->find_child("FishingOrderCard", true)->as<engine::Control>();
    ASSERT_NE(card, nullptr);
    auto* frame = dynamic_cast<engine::StyleBoxFlat*>(card->get_theme_stylebox(engine::ThemeStyle::Panel));
    ASSERT_NE(frame, nullptr);
    // Fetched after the HUD has built its card. That this one still has a margin of 14 while the
    // card has 8 shows that the card narrowed its own copy.
    const auto parchment = RiverUIStyle::panel_style("card");
    EXPECT_EQ(frame->bg_color, parchment->bg_color);
    EXPECT_EQ(frame->border_color, parchment->border_color);
    EXPECT_EQ(frame->get_border_width(engine::Side::Top), 3);
    EXPECT_EQ(frame->get_corner_radius(engine::Corner::BottomRight), 10);
    EXPECT_EQ(frame->shadow_size, parchment->shadow_size);
    for (engine::Side side : {engine::Side::Left, engine::Side::Top, engine::Side::Right, engine::Side::Bottom}) {
        EXPECT_DOUBLE_EQ(frame->get_content_margin(side), 8.0);
    }
    // The factory's own card keeps its wider edge.
    EXPECT_DOUBLE_EQ(parchment->get_content_margin(engine::Side::Left), 14.0);
}

// ---- The journey -----------------------------------------------------------------------------------------

TEST(WatershedSwitch, StartsTheNewRiverAfreshWithoutASave) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.test_unlock_all_watersheds = true; });
    // A busy valley: fish and debris in the water, a placement half done, an event near.
    h.step_until([&] { return game.fish_container->get_child_count() > 0; }, 2000);
    // Together with the fish, this gives the journey something to clear, so that the zero counts
    // below mean something.
    game._spawn_debris();
    game.net_placement_active = true;
    game.event_cooldown_remaining = 5.0;
    // A known sky before the journey, which the check for a new roll compares against.
    game.current_weather = "clear";
    game._on_watershed_button_pressed();
    h.flush_frame();
    // The frame before this lets a pending write finish. With the file gone, a save found later
    // could only come from the journey; removing a file that does not exist is no error.
    std::filesystem::remove(h.save_path());

    game._on_watershed_select_button_pressed(RiverGameModel::WATERSHED_SNOW_SOURCE);
    EXPECT_EQ(game.model.current_watershed_id, RiverGameModel::WATERSHED_SNOW_SOURCE);
    EXPECT_EQ(game.fish_container->get_child_count(), 0);
    EXPECT_EQ(game.debris_container->get_child_count(), 0);
    EXPECT_FALSE(game.net_placement_active);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, RiverGame::EVENT_FIRST_DELAY);
    // Weather is rolled anew, never kept: the pick always changes the sky where the pool allows.
    EXPECT_NE(game.current_weather, "clear");
    // Leaves 0.4 seconds until the next spawn: an interval of 2.0 starts at 1.6. An interval below
    // 0.4 would go negative, so it starts at 0 and waits its full length. The interval is read
    // after the switch, so it is the new river's.
    EXPECT_DOUBLE_EQ(game.spawn_elapsed, std::max(0.0, game.model.spawn_interval() - 0.4));
    EXPECT_EQ(game.camera->get_position(), game.river_point(0.46, 0.0));
    EXPECT_FALSE(game.watershed_panel->is_visible());
    const WatershedDefinition& snow = game.model.current_watershed_definition();
    EXPECT_EQ(game.message_label->get_text(), "已前往" + snow.name + "：" + snow.core);
    // Marked for the next autosave, not written now.
    h.flush_frame();
    // The frame just flushed gave a write its chance, so a missing file means that the journey
    // only set the dirty mark.
    EXPECT_FALSE(h.save_exists());
    EXPECT_TRUE(game.save_dirty);
}

TEST(WatershedSwitch, TheCurrentOrALockedWatershedLeavesTheMapOpenAndChangesNothing) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._on_watershed_button_pressed();
    game.event_cooldown_remaining = 5.0;
    // The current river, a locked one and an unknown id; the unlock flag is left off here. The
    // last is wrapped in a string_view because a braced list in a range-for needs a single type.
    for (std::string_view id : {RiverGameModel::WATERSHED_VALLEY_STREAM, RiverGameModel::WATERSHED_FOREST_BEND,
                                std::string_view("no_such_river")}) {
        game._on_watershed_select_button_pressed(id);
        EXPECT_EQ(game.model.current_watershed_id, RiverGameModel::WATERSHED_VALLEY_STREAM) << id;
        EXPECT_TRUE(game.watershed_panel->is_visible()) << id;
        // No time is stepped in this test, so the countdown must still be exactly 5.0; a journey
        // would have reset it.
        EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, 5.0) << id;
    }
}

TEST(WatershedSwitch, TheFirstFishOfTheNewRiverComeFourTenthsOfASecondLater) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.test_unlock_all_watersheds = true; });
    game._on_watershed_select_button_pressed(RiverGameModel::WATERSHED_FOREST_BEND);
    // In weather that leaves the spawn interval as it is.
    game.current_weather = "clear";
    ASSERT_EQ(game.fish_container->get_child_count(), 0);
    // The two steps straddle the 0.4 second wait: 0.35 falls short of it, and 0.35 + 0.1 = 0.45 is
    // past it.
    h.step(0.35);
    EXPECT_EQ(game.fish_container->get_child_count(), 0);
    h.step(0.1);
    EXPECT_GT(game.fish_container->get_child_count(), 0);
}

} // namespace
} // namespace scene_test

namespace scene_test {
namespace {

TEST(PanelFlow, AnOrderRewardPastA32BitIntegerIsWrittenWhole) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Deep in the endless chain: every pass pays more, far past what 32 bits hold.
    h.change_model([](RiverGameModel& m) {
        // The index itself still fits in 32 bits, whose signed limit is 2,147,483,647; it is the
        // reward that has to outgrow them.
        m.fishing_order_index = 450'000'000;
        m.fishing_order_progress = 1'000'000'000'000;
    });
    const std::int64_t reward = game.model.fishing_order_reward();
    // Guards the premise: if the reward formula shrank below the limit, the checks below would
    // pass without testing anything.
    ASSERT_GT(reward, std::int64_t(std::numeric_limits<std::int32_t>::max()));
    const std::int64_t coins = game.model.coins;
    game._on_fishing_order_claim_pressed();
    EXPECT_EQ(game.model.coins, coins + reward);
    // Looks for the full digits between the words around them, so a wrapped or shortened number
    // would not match.
    EXPECT_TRUE(engine::contains(game.message_label->get_text(), "获得 " + std::to_string(reward) + " 金币"));
}

} // namespace
} // namespace scene_test
