// Automatic river events and the event banner: the rotation's timing in running play, its order with the
// wrap-around, the fish-king sighting's species, a refused start, and the banner's cached refresh with its
// folding details.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "river_game_panels_fixture.h"

namespace scene_test {
namespace {

// ---- Timing ----------------------------------------------------------------------------------------------

TEST(AutomaticEvents, StartAfter75SecondsOfPlayAndThen150SecondsApart) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    constexpr double STEP = 0.25;
    // Holds the start times only. When an event ends, running goes back to none without an entry,
    // so the next start is seen as a change even if the same event were to come again.
    std::vector<double> starts;
    std::string running = std::string(RiverGameModel::EVENT_NONE);
    // A step of 0.25 is exact in binary, so t gathers no rounding error over the 1600 steps. The
    // limit of 400 s lies past the third start at 375 and well before a fourth at 525.
    for (double t = STEP; t <= 400.0; t += STEP) {
        h.step(STEP);
        if (game.model.current_event != running) {
            running = game.model.current_event;
            if (running != RiverGameModel::EVENT_NONE) starts.push_back(t);
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    const double expected[] = {75.0, 225.0, 375.0};
    // The frame in which an event ends already counts towards the next one: at most a frame early per event.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // The allowance grows with the index: the first start must fall on 75 exactly, the second
        // may come at 224.75 and the third at 374.5. None may be late.
        EXPECT_LE(starts[i], expected[i] + 1e-9) << i;
        EXPECT_GE(starts[i], expected[i] - STEP * double(i) - 1e-9) << i;
    }
}

TEST(AutomaticEvents, PausedPlayDoesNotCountTowardsTheNextEvent) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // 50 s of play leave the first delay of 75 s partly used, so a wrong count in the pause would
    // show in either direction. The pause then lasts 200 s, long enough for an event to start if
    // paused time counted.
    h.step_frames(100, 0.5);
    const double before = game.event_cooldown_remaining;
    game.gameplay_active = false;
    h.step_frames(400, 0.5);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, before);
    EXPECT_EQ(game.model.current_event, RiverGameModel::EVENT_NONE);
}

TEST(AutomaticEvents, AWatershedSwitchWaitsTheFirstDelayAgainAndStartsTheNewRotation) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_FOREST_BEND);
    });
    // Both values are leftovers of the forest that must not carry over: an event id from its
    // rotation, and a cooldown that would let an event start after only 3 s in the gorge.
    game.last_event_id = std::string(RiverGameModel::EVENT_FOREST_MIST_MIGRATION);
    game.event_cooldown_remaining = 3.0;
    game._on_watershed_select_button_pressed(RiverGameModel::WATERSHED_STONE_GORGE);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, RiverGame::EVENT_FIRST_DELAY);
    // 149 half-second frames make 74.5 s, just short of the first delay. The two after them bring
    // it to 75.5 s, past it.
    h.step_frames(149, 0.5);
    EXPECT_EQ(game.model.current_event, RiverGameModel::EVENT_NONE);
    h.step_frames(2, 0.5);
    EXPECT_EQ(game.model.current_event, RiverGameModel::EVENT_GORGE_EDDY);
}

// ---- The rotation ----------------------------------------------------------------------------------------

struct RotationCase {
    // Becomes the suffix of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    std::string_view watershed;
    // How many species of this watershed count as met before the rotation is asked. The fish-king
    // sighting depends on it.
    int discovered;
    // The event id remembered as the last one. Empty stands for no event yet.
    std::string_view last;
    std::string_view next;
};

// Carries no state of its own: each case builds a fresh harness, so no rotation or cooldown leaks
// from one case into the next.
class EventRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(EventRotation, FollowsTheLastEvent) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    const RotationCase& c = GetParam();
    h.change_model([&](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        // The switch is asserted to succeed, so it is made only when the case plays in another
        // watershed than the one the model starts in.
        if (c.watershed != m.current_watershed_id) {
            // Inside the lambda a failed ASSERT leaves only the lambda. The test body would go on
            // in the wrong watershed, and the checks below would then fail too.
            ASSERT_TRUE(m.switch_watershed(c.watershed));
        }
        // Comes after the switch, because the species to be met are those of the watershed the
        // model is in at that moment.
        discover_local_fish(m, c.discovered);
    });
    game.last_event_id = std::string(c.last);
    // Asking must not move the rotation on: the start below has to arrive at the same id from the
    // same last event.
    EXPECT_EQ(game._next_available_event_id(), c.next);

    // The automatic start takes exactly that one and remembers it.
    game.event_cooldown_remaining = 0.0;
    game._start_next_automatic_event();
    EXPECT_EQ(game.model.current_event, c.next);
    EXPECT_EQ(game.last_event_id, c.next);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, RiverGame::EVENT_REPEAT_DELAY);
    EXPECT_DOUBLE_EQ(game.model.event_remaining, RiverGame::EVENT_DURATION);
    EXPECT_DOUBLE_EQ(game.event_visual_pulse, 0.0);
}

// The two wrap cases with 2 and 3 species pin the sighting's threshold: after the shallow school,
// 2 met species skip it and go back to the first event, while 3 let it in. An id the watershed's
// rotation does not hold, be it empty, unknown or from another river, starts that rotation at its
// first event.
INSTANTIATE_TEST_SUITE_P(
        Cases, EventRotation,
        ::testing::Values(RotationCase{"FirstOfTheValley", RiverGameModel::WATERSHED_VALLEY_STREAM, 0, "",
                                       "fish_surge"},
                          RotationCase{"NextInTheValley", RiverGameModel::WATERSHED_VALLEY_STREAM, 0, "fish_surge",
                                       "valley_clear_current"},
                          RotationCase{"WrapsWithoutTheSighting", RiverGameModel::WATERSHED_VALLEY_STREAM, 2,
                                       "valley_shallow_school", "fish_surge"},
                          RotationCase{"SightingFollowsTheShallowSchool", RiverGameModel::WATERSHED_VALLEY_STREAM, 3,
                                       "valley_shallow_school", "fish_king_sighting"},
                          RotationCase{"WrapsAfterTheSighting", RiverGameModel::WATERSHED_VALLEY_STREAM, 3,
                                       "fish_king_sighting", "fish_surge"},
                          RotationCase{"UnknownLastIdStartsOver", RiverGameModel::WATERSHED_VALLEY_STREAM, 0,
                                       "no_such_event", "fish_surge"},
                          RotationCase{"AnotherWatershedsLastIdStartsOver", RiverGameModel::WATERSHED_STONE_GORGE, 0,
                                       "forest_mist_migration", "gorge_eddy"},
                          RotationCase{"ForestInOrder", RiverGameModel::WATERSHED_FOREST_BEND, 0, "forest_spring",
                                       "forest_branch_drift"},
                          RotationCase{"SnowUsesTheValleySet", RiverGameModel::WATERSHED_SNOW_SOURCE, 0, "trash_surge",
                                       "valley_shallow_school"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AutomaticEvents, TheSightingTargetsADiscoveredSpeciesOfThisWatershed) {
    // The target is drawn by chance, so several seeds are tried: a choice that sometimes strayed
    // to the foreign species could pass with a single one.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        HarnessOptions options = quiet_river();
        options.seed = seed;
        RiverGameHarness h(options);
        TestRiverGame& game = h.game();
        // Three local species met, and one of another river that must never be the target.
        h.change_model([](RiverGameModel& m) {
            discover_local_fish(m, 3);
            for (const FishTypeRecord* other :
                 RiverGameModel::watershed_fish_types_of(RiverGameModel::WATERSHED_STONE_GORGE)) {
                // Species already met are passed over, so that the list really gains an entry. One
                // is enough to offer a wrong target.
                if (!m.is_fish_discovered(other->id)) {
                    m.discovered_fish_ids.emplace_back(other->id);
                    break;
                }
            }
        });
        std::vector<std::string> local;
        for (const FishTypeRecord* type : game.model.watershed_fish_types()) {
            if (game.model.is_fish_discovered(type->id)) local.emplace_back(type->id);
        }
        // Guards the setup: if the species added from the gorge also lived here, it would count as
        // local, there would be four, and the check below would no longer prove anything about
        // foreign fish.
        ASSERT_EQ(local.size(), 3u);
        ASSERT_TRUE(game._start_event_with_target(RiverGameModel::EVENT_FISH_KING_SIGHTING, 40.0));
        EXPECT_NE(std::find(local.begin(), local.end(), game.model.event_target_fish_id), local.end())
                << game.model.event_target_fish_id;
    }
}

TEST(AutomaticEvents, ARefusedStartChangesNothing) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // A full copy taken before the attempts, so that the target can be compared with whatever it
    // was, without assuming that it starts out empty.
    const RiverGameModel before = game.model;
    // No species of this river met: the sighting has no king to show.
    EXPECT_FALSE(game._start_event_with_target(RiverGameModel::EVENT_FISH_KING_SIGHTING, 40.0));
    // Another watershed's event.
    EXPECT_FALSE(game._start_event_with_target(RiverGameModel::EVENT_GORGE_EDDY, 40.0));
    EXPECT_EQ(game.model.current_event, RiverGameModel::EVENT_NONE);
    EXPECT_EQ(game.model.event_target_fish_id, before.event_target_fish_id);
}

TEST(AutomaticEvents, TheLoopKeepsTryingWhileTheCooldownIsAtZero) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // An event running when the cooldown runs out holds the start back without resetting the cooldown...
    ASSERT_TRUE(game.model.start_event(RiverGameModel::EVENT_TRASH_SURGE, 0.3));
    // The event was started on the model directly, which does not tell the scene about it. Without
    // this line the rotation would not continue after the trash surge, and the last check would
    // meet another event.
    game.last_event_id = std::string(RiverGameModel::EVENT_TRASH_SURGE);
    game.event_cooldown_remaining = 0.0;
    // One frame of 0.1 s leaves about 0.2 s of the event, so it still runs while the cooldown
    // stands at zero.
    h.step(0.1);
    EXPECT_EQ(game.model.current_event, RiverGameModel::EVENT_TRASH_SURGE);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, 0.0);
    // ...and the first frame after it ended starts the one after it.
    h.step_until([&] { return game.model.current_event != RiverGameModel::EVENT_TRASH_SURGE; }, 10, 0.1);
    // The wait above ends as soon as the trash surge is gone. Whether the next event has begun in
    // that same frame or not, this allows it one more frame and no longer.
    if (game.model.current_event == RiverGameModel::EVENT_NONE) h.step(0.1);
    EXPECT_EQ(game.model.current_event, RiverGameModel::EVENT_VALLEY_SHALLOW_SCHOOL);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, RiverGame::EVENT_REPEAT_DELAY);
}

// ---- The banner ------------------------------------------------------------------------------------------

TEST(EventBanner, HiddenWithoutAnEventAndReadsFortyAtTheStart) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // The cooldown still holds its first delay here, so this frame passes with no event and shows
    // the banner's resting state.
    h.step();
    EXPECT_FALSE(game.event_banner->is_visible());
    game.event_cooldown_remaining = 0.0;
    h.step();
    ASSERT_EQ(game.model.current_event, RiverGameModel::EVENT_FISH_SURGE);
    EXPECT_TRUE(game.event_banner->is_visible());
    // The seconds are rounded up, so the text reads 40 even if this frame's time has already been
    // taken off the event.
    EXPECT_EQ(game.event_summary_button->get_text(), "鱼潮 · 40秒  ⌄");
    EXPECT_FALSE(game.event_detail_label->is_visible());
    EXPECT_EQ(game.event_detail_label->get_text(), game.model.event_description());
    // Sits 110 px above the bottom, 230 wide.
    h.flush_frame();
    // Layout has to run before the rectangle is read, hence the flush after the text has changed.
    // The 720 further down is the height of the canvas.
    const engine::Rect2 rect = game.event_banner->get_rect();
    EXPECT_DOUBLE_EQ(rect.position.x, 16.0);
    EXPECT_DOUBLE_EQ(rect.size.x, RiverGame::EVENT_BANNER_WIDTH);
    EXPECT_NEAR(rect.end().y, 720.0 - RiverGame::EVENT_BANNER_BOTTOM_GAP, 0.5);
}

TEST(EventBanner, RewritesOnlyWhenTheShownSecondChanges) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Nothing steps the harness in this test: the remaining time is set by hand and the refresh
    // called directly, so each rewrite or its absence comes from one known value.
    ASSERT_TRUE(game.model.start_event(RiverGameModel::EVENT_FISH_SURGE, 12.3));
    game._refresh_event_hud();
    EXPECT_EQ(game.event_summary_button->get_text(), "鱼潮 · 13秒  ⌄");
    // 12.3 s and 12.2 s both read "12" with no decimals: the banner is left as it was.
    game.event_summary_button->set_text("untouched");
    // Rounded up, 12.2 would give 13 again, so the right text alone could not prove that the
    // banner was left alone. The marker set above can, since any rewrite would replace it.
    game.model.event_remaining = 12.2;
    game._refresh_event_hud();
    EXPECT_EQ(game.event_summary_button->get_text(), "untouched");
    // A new whole second rewrites it, rounded up.
    game.model.event_remaining = 11.4;
    game._refresh_event_hud();
    EXPECT_EQ(game.event_summary_button->get_text(), "鱼潮 · 12秒  ⌄");
}

TEST(EventBanner, DetailsFoldOpenAndANewEventStartsFolded) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    ASSERT_TRUE(game.model.start_event(RiverGameModel::EVENT_FISH_SURGE, 40.0));
    game._refresh_event_hud();
    h.flush_frame();
    // Taken after a flush, since the height follows the text only once the layout has run. The
    // open height below is measured in the same way.
    const double folded_height = game.event_banner->get_size().y;
    game._toggle_event_details();
    EXPECT_TRUE(game.event_details_expanded);
    EXPECT_TRUE(engine::ends_with(game.event_summary_button->get_text(), "  收起"));
    EXPECT_TRUE(game.event_detail_label->is_visible());
    h.flush_frame();
    // It grows upwards: the lower edge stays put, and the description's last line keeps clear of it.
    EXPECT_GT(game.event_banner->get_size().y, folded_height);
    EXPECT_LE(game.event_detail_label->get_global_rect().end().y,
              game.event_banner->get_global_rect().end().y - RiverGame::EVENT_DETAIL_GAP);
    EXPECT_NEAR(game.event_banner->get_rect().end().y, 720.0 - RiverGame::EVENT_BANNER_BOTTOM_GAP, 0.5);
    game._toggle_event_details();
    EXPECT_TRUE(engine::ends_with(game.event_summary_button->get_text(), "  ⌄"));
    EXPECT_FALSE(game.event_detail_label->is_visible());

    // Left open, then the event ends and another begins: the new one is folded.
    game._toggle_event_details();
    // 41 s is more than the 40 s the event lasts, so one call ends it. The refresh then has to see
    // the state without an event, which is where the presented id is cleared.
    game.model.advance_event(41.0);
    game._refresh_event_hud();
    EXPECT_FALSE(game.event_banner->is_visible());
    EXPECT_TRUE(game.event_presented_id.empty());
    ASSERT_TRUE(game.model.start_event(RiverGameModel::EVENT_VALLEY_CLEAR_CURRENT, 40.0));
    game._refresh_event_hud();
    EXPECT_FALSE(game.event_details_expanded);
    EXPECT_FALSE(game.event_detail_label->is_visible());
    EXPECT_EQ(game.event_presented_id, RiverGameModel::EVENT_VALLEY_CLEAR_CURRENT);
}

TEST(EventBanner, TheEndOfAnEventHidesTheBannerAndIsWrittenDown) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    ASSERT_TRUE(game.model.start_event(RiverGameModel::EVENT_FISH_SURGE, 0.3));
    // Keeps the scene's memory in step with the event started on the model directly.
    game.last_event_id = std::string(RiverGameModel::EVENT_FISH_SURGE);
    h.step(0.1);
    EXPECT_TRUE(game.event_banner->is_visible());
    // Asserting the result tells a real end from running out of the 10 frames. No frame follows,
    // so the banner must be hidden and the message written by the time the wait returns.
    ASSERT_TRUE(h.step_until([&] { return game.model.current_event == RiverGameModel::EVENT_NONE; }, 10, 0.1));
    EXPECT_FALSE(game.event_banner->is_visible());
    EXPECT_EQ(game.message_label->get_text(), "河流事件已结束，水面恢复正常节奏。");
}

TEST(EventBanner, StartPlaysTheNoticeAndTheHiddenEventButtonTellsTheState) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Has to exist before the start, or the notice would already have been played when the
    // recording begins.
    SoundRecord sounds(h);
    h.step();
    EXPECT_EQ(game.event_action_button->get_text(), "触发河流事件");
    game._start_next_automatic_event();
    EXPECT_TRUE(sounds.played("notice"));
    EXPECT_TRUE(engine::contains(game.message_label->get_text(), "自然发生"));
    // No frame runs between the start and these checks, so the start itself must bring the button
    // up to date, not a later refresh.
    EXPECT_EQ(game.event_action_button->get_text(), "事件进行中 · 40 秒");
    EXPECT_TRUE(game.event_action_button->is_disabled());
}

} // namespace
} // namespace scene_test
