// The bank characters: picking by feet and picture, the name tip, panel centring, and the arrival sequence
// with its queue, its three phases, its skip and its exact return of the camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/art/npc_art.h"
#include "game/hud/journey_result.h"
#include "game/model/river_save_store.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

using engine::Vector2;

// Checks how the bank characters are introduced, found under a point, marked and named on screen,
// and how their panels are centred. An unlocked character enters the queue once and is noted as
// announced; the sequence then takes it out, glides the camera in, holds with a bubble, and
// returns the camera. The arrival suites start by cancelling what a fresh game has pending, then
// queue their own character and feed chosen frame lengths. The picking suites switch arrivals off
// and work from each character's feet position, through the camera, to the marker, the hover state
// and the tip.
bool contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A fresh valley game that has met the hand-net fisher already and has just made its first catch, so the rod
// keeper waits in the queue.
class RodArrival : public ::testing::Test {
protected:
    // The cancel must come before the model change. The other way round it would drop the rod
    // keeper from the queue too, and an announced character is not queued again.
    RodArrival() {
        game._cancel_npc_arrival_sequence(true);
        h.change_model([](RiverGameModel& m) { m.total_caught = 1; });
    }

    // Declared before the reference that is bound through it; both exist by the time the
    // constructor's body runs.
    RiverGameHarness h;
    TestRiverGame& game = h.game();
};

// The rod keeper is in both lists at once, so an id counts as announced from the moment it is
// queued, not when its bubble shows.
TEST_F(RodArrival, OneModelChangeQueuesExactlyTheRodKeeper) {
    EXPECT_EQ(game.npc_arrival_queue, std::vector<std::string>{"rod"});
    EXPECT_TRUE(contains(game.announced_npc_ids, "hand_net"));
    EXPECT_TRUE(contains(game.announced_npc_ids, "rod"));
}

// Each row opens something that must hold the queue back and then closes the same thing.
struct BlockerCase {
    const char* name;
    std::function<void(TestRiverGame&)> open;
    std::function<void(TestRiverGame&)> close;
};

class ArrivalBlocker : public RodArrival, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(ArrivalBlocker, WaitsKeepingItsQueueAndStartsOnceClosed) {
    GetParam().open(game);
    // A whole second passes while blocked, longer than the focus glide needs, and still nothing
    // may start or leave the queue.
    EXPECT_FALSE(game._update_npc_arrival_sequence(1.0));
    EXPECT_FALSE(game.npc_arrival_active);
    EXPECT_EQ(game.npc_arrival_queue, std::vector<std::string>{"rod"});
    GetParam().close(game);
    // The return value tells whether a sequence is running after the call. The id leaves the queue
    // as its focus phase begins, not when it ends.
    EXPECT_TRUE(game._update_npc_arrival_sequence(0.01));
    EXPECT_EQ(game.npc_arrival_id, "rod");
    EXPECT_EQ(game.npc_arrival_phase, "focus");
    EXPECT_TRUE(game.npc_arrival_queue.empty());
}

INSTANTIATE_TEST_SUITE_P(
        Blockers, ArrivalBlocker,
        ::testing::Values(BlockerCase{"StatisticsPanel",
                                      [](TestRiverGame& g) { g._on_statistics_npc_button_pressed(); },
                                      [](TestRiverGame& g) { g.statistics_panel->hide(); }},
                          BlockerCase{"NetPlacement", [](TestRiverGame& g) { g.net_placement_active = true; },
                                      [](TestRiverGame& g) { g.net_placement_active = false; }},
                          // The result of a boss win must not be hidden by an introduction.
                          BlockerCase{"JourneyResultCard",
                                      [](TestRiverGame& g) { g._journey_result_card()->present(g.model, 1200); },
                                      [](TestRiverGame& g) { g.journey_result->hide(); }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// The frames are step lengths given one after another; elapsed is the time spent in the phase
// reached, not in the whole sequence.
struct TimingCase {
    const char* name;
    std::vector<double> frames;
    const char* phase;
    double elapsed;
    bool bubble_visible;
};

class ArrivalTiming : public RodArrival, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ArrivalTiming, PhasesFollowTheFramesAndTheCameraComesBackExactly) {
    // Taken before the first step, while the sequence is only queued, so this is the camera that
    // must come back.
    const Vector2 position = game.camera->get_position();
    const double zoom = game.camera->get_zoom();
    for (double frame : GetParam().frames) h.step(frame);
    EXPECT_EQ(game.npc_arrival_phase, GetParam().phase);
    EXPECT_DOUBLE_EQ(game.npc_arrival_elapsed, GetParam().elapsed);
    EXPECT_EQ(game.npc_arrival_bubble->is_visible(), GetParam().bubble_visible);
    // The camera is compared exactly, without a tolerance, so a remainder left by the glide would
    // fail here.
    if (std::string_view(GetParam().phase) == "idle") {
        EXPECT_FALSE(game.npc_arrival_active);
        EXPECT_EQ(game.camera->get_position(), position);
        EXPECT_EQ(game.camera->get_zoom(), zoom);
        // Everyone unlocked has been introduced once.
        game._queue_newly_unlocked_npc_arrivals();
        // Asking again finds nobody, because everyone unlocked is already in the announced list.
        EXPECT_TRUE(game.npc_arrival_queue.empty());
    } else {
        EXPECT_TRUE(game.npc_arrival_active);
    }
    if (std::string_view(GetParam().phase) == "hold") {
        EXPECT_EQ(game.camera->get_position(), game.npc_arrival_focus_position);
        EXPECT_DOUBLE_EQ(game.camera->get_zoom(), RiverGame::NPC_ARRIVAL_FOCUS_ZOOM);
    }
}

// A phase that ends drops the time left over and the next starts from zero. With frames 0.01 and
// 1.0 the focus ends in the second frame and hold shows 0.0; a further 3.1 then shows exactly 3.1.
// A single frame ends at most one phase, so 0.7, 6.0 and 0.7 close focus, hold and return in turn.
INSTANTIATE_TEST_SUITE_P(Frames, ArrivalTiming,
                         ::testing::Values(TimingCase{"FirstFrameGlidesIn", {0.01}, "focus", 0.01, false},
                                           TimingCase{"FocusEndsOnTheSecondFrame", {0.01, 1.0}, "hold", 0.0, true},
                                           TimingCase{"HoldCountsItsOwnTime", {0.01, 1.0, 3.1}, "hold", 3.1, true},
                                           TimingCase{"HoldEndsAfterSixSeconds", {0.7, 6.0}, "return", 0.0, false},
                                           TimingCase{"ReturnRestoresTheCamera", {0.7, 6.0, 0.7}, "idle", 0.0, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The watershed matters beside the character, since it helps decide which introduction is shown:
// the rod keeper's id is used in wetland_reach for the longest text.
struct BubbleCase {
    const char* name;
    Vector2 window;
    const char* scale;
    const char* npc;
    std::string_view watershed;
};

// GoogleTest finds this function through the argument's namespace and prints the row's name;
// without it a struct with no printer is shown as raw bytes.
void PrintTo(const BubbleCase& c, std::ostream* os) { *os << c.name; }

class ArrivalBubbleFit : public ::testing::TestWithParam<BubbleCase> {};

TEST_P(ArrivalBubbleFit, KeepsItsSizeAndTailAndCoversNeitherTheBarNorTheCharacter) {
    const BubbleCase& c = GetParam();
    HarnessOptions options;
    options.canvas_size = c.window;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    game._cancel_npc_arrival_sequence(true);
    game._apply_ui_scale_mode(c.scale);
    // The watershed id is written straight into the model rather than by a switch, so no unlock is
    // needed for the snow or wetland rows.
    h.change_model([&c](RiverGameModel& m) {
        m.milestone_index = 6;
        m.current_watershed_id = std::string(c.watershed);
    });
    // Assigned after the model change, this replaces whoever that change queued, so the bubble
    // belongs to the row's character.
    game.npc_arrival_queue = {c.npc};
    // The first step finishes the focus glide and the second stays well within the six seconds of
    // hold, so the bubble is up when it is measured.
    h.step(0.7);
    h.step(1.0);
    ASSERT_EQ(game.npc_arrival_phase, "hold");
    h.flush_frame();

    engine::Control* bubble = game.npc_arrival_bubble;
    EXPECT_EQ(bubble->get_size(), RiverGame::NPC_ARRIVAL_BUBBLE_SIZE);
    auto* tail = dynamic_cast<engine::Control*>(bubble->find_child("Tail", false));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->get_position(), RiverGame::NPC_ARRIVAL_TAIL_POSITION);
    // The base size is optional and is dereferenced next, so its presence is asserted first.
    // Equality then shows that the interface scale has not touched the tail.
    ASSERT_TRUE(tail->base_font_size.has_value());
    EXPECT_EQ(tail->get_theme_font_size(), *tail->base_font_size) << "the tail keeps its built type";
    const engine::Rect2 area = bubble->get_global_rect();
    // The casts give the list a single element type.
    for (engine::Control* line : {static_cast<engine::Control*>(game.npc_arrival_name_label),
                                  static_cast<engine::Control*>(game.npc_arrival_text_label),
                                  static_cast<engine::Control*>(game.npc_arrival_hint_label)}) {
        EXPECT_TRUE(area.encloses(line->get_global_rect())) << line->get_name() << " stays inside the bubble";
    }
    engine::Label* hint = game.npc_arrival_hint_label;
    // The label's rectangle can be wider than its text, so the text's start is counted back from
    // the right edge. With a right edge at 500 and a minimum width of 180 it starts at 320, and
    // the tail must end there or earlier.
    const double hint_left = hint->get_global_rect().end().x - hint->get_combined_minimum_size().x;
    EXPECT_GE(hint_left, tail->get_global_rect().end().x) << "the hint ends short of the tail";
    EXPECT_FALSE(area.intersects(game.top_status_panel->get_global_rect())) << "the top bar stays in view";
    // The picture's rectangle is built from the character's position and the art key for the
    // current model, and it is in world units.
    const engine::Rect2 figure =
            NpcArt::destination_rect(game._npc_arrival_world_position(c.npc), NpcArt::key_for(game.model, c.npc));
    // The figure's top is converted to the screen, where the bubble is measured. Since y grows
    // downwards, the bubble's lower edge has to have the smaller or equal value.
    EXPECT_LE(area.end().y, game.world_to_screen(figure.position).y) << "the character's head stays in view";
}

// The rows pair the small and the large window with different scales, because text that fits in
// one pairing can overflow in another.
INSTANTIATE_TEST_SUITE_P(
        ScalesAndWindows, ArrivalBubbleFit,
        ::testing::Values(BubbleCase{"HandNetCompact720", {1280.0, 720.0}, "compact", "hand_net", "valley_stream"},
                          BubbleCase{"HandNetLarge720", {1280.0, 720.0}, "large", "hand_net", "valley_stream"},
                          BubbleCase{"HandNetStandard1080", {1920.0, 1080.0}, "standard", "hand_net", "valley_stream"},
                          BubbleCase{"HandNetLarge1080", {1920.0, 1080.0}, "large", "hand_net", "valley_stream"},
                          // The longest introduction of all.
                          BubbleCase{"GeothermalStandard720", {1280.0, 720.0}, "standard", "rod", "wetland_reach"},
                          BubbleCase{"GeothermalLarge1080", {1920.0, 1080.0}, "large", "rod", "wetland_reach"},
                          BubbleCase{"IceMasterLarge720", {1280.0, 720.0}, "large", "ice_master", "snow_source"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RodArrival, TheBubbleIntroducesTheRodKeeperAndATouchMovesItOn) {
    h.step(0.01);
    EXPECT_FALSE(game.npc_arrival_bubble->is_visible());
    // This step ends the focus phase and the next adds 3.1 seconds of hold, so the tap comes well
    // before the hold would end by itself.
    h.step(1.0);
    h.step(3.1);
    ASSERT_TRUE(game.npc_arrival_bubble->is_visible());
    EXPECT_EQ(game.npc_arrival_name_label->get_text(), "钓鱼佬");
    EXPECT_NE(game.npc_arrival_text_label->get_text().find("鱼竿"), std::string::npos);
    h.tap({640.0, 360.0});
    EXPECT_EQ(game.npc_arrival_phase, "return");
    EXPECT_TRUE(game.mobile_touch_points.empty()) << "the skip records no touch for fishing";
    // A further frame is run because a touch that had been recorded could still turn into a cast
    // later.
    h.step();
    EXPECT_TRUE(game.hand_net_casts.empty());
}

// Each input moves on by one phase: Space from focus to hold, Enter from hold to return, and the
// click from return to the end. A skipped glide puts the camera at its goal at once, which the
// position checks after the first and last skip confirm.
TEST_F(RodArrival, SkipsStepThroughThePhasesAndKeysSkipToo) {
    const Vector2 position = game.camera->get_position();
    h.step(0.01);
    h.press_key(engine::Key::Space);
    EXPECT_EQ(game.npc_arrival_phase, "hold");
    EXPECT_EQ(game.camera->get_position(), game.npc_arrival_focus_position);
    h.release_key(engine::Key::Space);
    h.press_key(engine::Key::Enter);
    EXPECT_EQ(game.npc_arrival_phase, "return");
    h.click({640.0, 360.0});
    EXPECT_FALSE(game.npc_arrival_active);
    EXPECT_EQ(game.camera->get_position(), position);
    // The closing click lands on the river as well, so it must be used up by the skip and not
    // throw the net.
    EXPECT_TRUE(game.hand_net_casts.empty());
}

TEST_F(RodArrival, ACancelWithItsQueueRestoresTheCameraAndIntroducesNoOneAgain) {
    // Owning the rod unlocks the net craftsman, who joins the waiting rod keeper and makes the
    // queue two long.
    h.change_model([](RiverGameModel& m) { m.rod_owned = true; });
    ASSERT_EQ(game.npc_arrival_queue.size(), 2u);
    const Vector2 position = game.camera->get_position();
    // At 0.3 seconds the focus glide is still under way, so the cancel has to bring back a camera
    // that is in motion.
    h.step(0.3);
    ASSERT_TRUE(game.npc_arrival_active);
    game._cancel_npc_arrival_sequence(true);
    EXPECT_FALSE(game.npc_arrival_active);
    EXPECT_TRUE(game.npc_arrival_queue.empty());
    EXPECT_EQ(game.camera->get_position(), position);
    // The net craftsman's turn never began, yet the id stays announced, because the cancel clears
    // the queue and not that list.
    EXPECT_TRUE(contains(game.announced_npc_ids, "net")) << "a cancelled character is not introduced again";
}

TEST(ArrivalQueue, AQueuedIceMasterIsDroppedOnceItsWatershedIsLeft) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._cancel_npc_arrival_sequence(true);
    // Needed before the switches below, which a new game's progress would not allow.
    game.model.test_unlock_all_watersheds = true;
    // An open panel holds the queue while the player travels.
    game._on_statistics_npc_button_pressed();
    ASSERT_TRUE(game.model.switch_watershed("snow_source"));
    // The model's switch alone queues the character; no step is run in between.
    ASSERT_TRUE(contains(game.npc_arrival_queue, "ice_master"));
    ASSERT_TRUE(game.model.switch_watershed("valley_stream"));
    game.statistics_panel->hide();
    // The panel no longer blocks, so this update looks at the queue. It discards the character
    // whose watershed has been left and returns false, as nothing is left to start.
    EXPECT_FALSE(game._update_npc_arrival_sequence(0.1));
    EXPECT_FALSE(game.npc_arrival_active);
    EXPECT_TRUE(game.npc_arrival_queue.empty());
    EXPECT_TRUE(contains(game.announced_npc_ids, "ice_master"));
    // Coming back does not queue the character again: it was announced when queued, even though
    // its introduction was dropped.
    ASSERT_TRUE(game.model.switch_watershed("snow_source"));
    EXPECT_FALSE(contains(game.npc_arrival_queue, "ice_master")) << "never introduced in this run";
}

TEST(ArrivalQueue, AGameFromALoadedSaveIntroducesNoOneAlreadyMet) {
    HarnessOptions options;
    // The save is written through the same store class into the harness's user directory, so that
    // the game finds it when it loads.
    options.prepare_user_dir = [](const std::filesystem::path& dir) {
        RiverGameModel model;
        model.total_caught = 40;
        model.rod_owned = true;
        model.milestone_index = 3;
        RiverSaveStore store(dir);
        ASSERT_TRUE(store.save_model(model));
    };
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    ASSERT_TRUE(game.loaded_save_available);
    EXPECT_TRUE(game.npc_arrival_queue.empty());
    // Characters that the saved progress has already unlocked go into the announced list without
    // passing through the queue.
    for (std::string_view id : {"hand_net", "rod", "net", "inlet"}) EXPECT_TRUE(contains(game.announced_npc_ids, id));
    h.step_frames(10);
    EXPECT_FALSE(game.npc_arrival_active);
}

// ---- Picking ------------------------------------------------------------------------------------------------

class NpcPicking : public ::testing::Test {
protected:
    // With arrivals off, no glide moves the camera while a test converts points, and no
    // introduction takes the mouse input.
    static HarnessOptions quiet() {
        HarnessOptions options;
        options.arrival_sequences = false;
        return options;
    }
    RiverGameHarness h{quiet()};
    TestRiverGame& game = h.game();
};

// The feet are given as a function because rows are built when the suite is registered, before any
// game exists.
struct ReachCase {
    const char* name;
    std::function<Vector2(const RiverGame&)> feet;
    const char* id;
};

class NpcReach : public NpcPicking, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(NpcReach, HitsExactlySeventyTwoPixelsFromTheFeetAndNoFarther) {
    // Every milestone is claimed so that all six characters are unlocked; a locked one cannot be
    // hit.
    game.model.milestone_index = game.model.milestone_count();
    const Vector2 feet = GetParam().feet(game);
    // Straight below the feet lies outside the picture, whose bottom edge runs through them.
    EXPECT_EQ(game._npc_at_world_position(feet + Vector2{0.0, 72.0}).id, GetParam().id);
    // The reach includes its limit: 72.0 below the feet hits and 72.1 gives an empty hit.
    EXPECT_TRUE(game._npc_at_world_position(feet + Vector2{0.0, 72.1}).empty());
    EXPECT_EQ(game._npc_at_world_position(feet - Vector2{0.0, 40.0}).id, GetParam().id) << "inside the picture";
}

INSTANTIATE_TEST_SUITE_P(
        Characters, NpcReach,
        ::testing::Values(
                ReachCase{"Inlet", [](const RiverGame& g) { return g.inlet_engineer_feet_position(); }, "inlet"},
                ReachCase{"HandNet", [](const RiverGame& g) { return g.hand_net_fisher_feet_position(); }, "hand_net"},
                ReachCase{"Net", [](const RiverGame& g) { return g.net_craftsman_feet_position(); }, "net"},
                ReachCase{"Rod", [](const RiverGame& g) { return g.rod_keeper_feet_position(); }, "rod"},
                ReachCase{"Researcher", [](const RiverGame& g) { return g.researcher_feet_position(); }, "researcher"},
                ReachCase{"Accountant", [](const RiverGame& g) { return g.accountant_feet_position(); }, "accountant"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// The offset leads from the character's feet to the marker's position, in world units.
struct MarkerCase {
    const char* name;
    std::function<engine::Control*(RiverGame&)> marker;
    std::function<Vector2(const RiverGame&)> feet;
    Vector2 offset;
    Vector2 size;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class NpcMarker : public NpcPicking, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(NpcMarker, StandsInTheWorldOverItsCharactersFeetWhereverTheCameraIs) {
    const MarkerCase& c = GetParam();
    game.model.milestone_index = game.model.milestone_count();
    // The camera is moved and zoomed away from its start so that a marker placed in screen
    // coordinates would end up in the wrong spot.
    game.camera->set_position(game.river_point(0.62, 120.0));
    game.camera->set_zoom(1.45);
    h.step();
    engine::Control* marker = c.marker(game);
    EXPECT_EQ(marker->get_parent(), &game) << "a child of the world, not of the HUD layer";
    EXPECT_EQ(marker->get_canvas_layer_node(), nullptr);
    EXPECT_EQ(marker->get_z_index(), RiverGame::NPC_MARKER_Z);
    EXPECT_TRUE(marker->is_visible());
    const Vector2 feet = c.feet(game);
    // The expected position contains neither the camera's place nor its zoom; only the screen
    // check below goes through them.
    EXPECT_EQ(marker->get_position(), feet + c.offset);
    EXPECT_EQ(marker->get_size(), c.size);
    EXPECT_TRUE(marker->get_screen_rect().has_point(game.world_to_screen(feet - Vector2{0.0, 40.0})))
            << "on screen it covers the figure above the feet";
}

// The first four characters use the facility offset and size, the researcher and the accountant
// the legacy pair.
INSTANTIATE_TEST_SUITE_P(
        Characters, NpcMarker,
        ::testing::Values(MarkerCase{"Inlet", [](RiverGame& g) { return g.inlet_npc_button; },
                                     [](const RiverGame& g) { return g.inlet_engineer_feet_position(); },
                                     RiverGame::FACILITY_NPC_MARKER_OFFSET, RiverGame::FACILITY_NPC_MARKER_SIZE},
                          MarkerCase{"HandNet", [](RiverGame& g) { return g.hand_net_npc_button; },
                                     [](const RiverGame& g) { return g.hand_net_fisher_feet_position(); },
                                     RiverGame::FACILITY_NPC_MARKER_OFFSET, RiverGame::FACILITY_NPC_MARKER_SIZE},
                          MarkerCase{"Net", [](RiverGame& g) { return g.net_npc_button; },
                                     [](const RiverGame& g) { return g.net_craftsman_feet_position(); },
                                     RiverGame::FACILITY_NPC_MARKER_OFFSET, RiverGame::FACILITY_NPC_MARKER_SIZE},
                          MarkerCase{"Rod", [](RiverGame& g) { return g.rod_npc_button; },
                                     [](const RiverGame& g) { return g.rod_keeper_feet_position(); },
                                     RiverGame::FACILITY_NPC_MARKER_OFFSET, RiverGame::FACILITY_NPC_MARKER_SIZE},
                          MarkerCase{"Researcher", [](RiverGame& g) { return g.ecology_npc_button; },
                                     [](const RiverGame& g) { return g.researcher_feet_position(); },
                                     RiverGame::LEGACY_NPC_MARKER_OFFSET, RiverGame::LEGACY_NPC_MARKER_SIZE},
                          MarkerCase{"Accountant", [](RiverGame& g) { return g.statistics_npc_button; },
                                     [](const RiverGame& g) { return g.accountant_feet_position(); },
                                     RiverGame::LEGACY_NPC_MARKER_OFFSET, RiverGame::LEGACY_NPC_MARKER_SIZE}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(NpcPicking, AScreenPointOfTheFeetRoundTripsAtAnyCameraAndALockedCharacterIsNeverHit) {
    game.camera->set_position(game.river_point(0.62, 0.0));
    game.camera->set_zoom(1.45);
    h.flush_frame();
    const Vector2 screen = game.world_to_screen(game.hand_net_fisher_feet_position());
    // The point goes from world to screen and back at zoom 1.45 and must still pick the same
    // character, so the two conversions have to undo each other.
    const RiverGame::NpcHit hit = game._npc_at_world_position(game.screen_to_world(screen));
    EXPECT_EQ(hit.kind, "facility");
    EXPECT_EQ(hit.index, 1);
    EXPECT_EQ(hit.id, "hand_net");
    ASSERT_FALSE(game.model.npc_is_unlocked("rod"));
    // Only the rod keeper is ruled out, since a neighbour who is unlocked may reach this point.
    EXPECT_NE(game._npc_at_world_position(game.rod_keeper_feet_position()).id, "rod");
}

TEST_F(NpcPicking, HoverSetsTheRingAndTheNameTipFollowsTheFeet) {
    h.flush_frame();
    const Vector2 feet = game.hand_net_fisher_feet_position();
    // Forty units above the feet lies inside the picture, so the pointer is on the figure itself.
    h.move_mouse(game.world_to_screen(feet - Vector2{0.0, 40.0}));
    h.step();
    EXPECT_EQ(game.hovered_facility_npc_id, 1);
    EXPECT_FALSE(game.hovered_legacy_npc);
    ASSERT_TRUE(game.npc_hover_panel->is_visible());
    EXPECT_EQ(game.npc_hover_label->get_text(), "手抄网渔夫");
    // Leaving for an empty corner must undo the hover: -1 means that no facility character is
    // hovered, and the tip hides with it.
    h.move_mouse({5.0, 700.0});
    h.step();
    EXPECT_EQ(game.hovered_facility_npc_id, -1);
    EXPECT_FALSE(game.npc_hover_panel->is_visible());
}

TEST_F(NpcPicking, AFacilityTipStaysEightPixelsInsideTheScreenAndTheResearchersIsNotPushedIn) {
    game.model.milestone_index = game.model.milestone_count();
    // The camera at the world's origin with the largest zoom pushes the craftsman past the right
    // edge, which the tip needs in order to be held back.
    game.camera->set_position({0.0, 0.0});
    game.camera->set_zoom(RiverGame::CAMERA_MAX_ZOOM);
    h.flush_frame();
    const Vector2 tip = game.npc_hover_panel->get_size();
    // The hover state is set by hand, because a mouse cannot point at a character beyond the
    // screen.
    game.hovered_facility_npc_id = 2;
    game._refresh_facility_npc_positions();
    game._refresh_npc_hover_panel();
    const Vector2 wanted = game.world_to_screen(game.net_craftsman_feet_position()) + Vector2{-80.0, 18.0};
    // Confirms that the limit is really in play; otherwise the next check could pass without any
    // pushing in. For a tip 160 wide the limit is 1280 - 160 - 8 = 1112.
    ASSERT_GT(wanted.x, 1280.0 - tip.x - 8.0) << "the craftsman stands off the right edge";
    EXPECT_DOUBLE_EQ(game.npc_hover_panel->get_position().x, 1280.0 - tip.x - 8.0);
    EXPECT_EQ(game.npc_hover_label->get_text(), "拦河网工匠");

    // The facility hover is cleared first so that only the legacy one is left to decide the tip's
    // text and place.
    game.hovered_facility_npc_id = -1;
    game.hovered_legacy_npc = true;
    game.hovered_legacy_npc_key = "researcher";
    game.hovered_legacy_npc_position = game.researcher_feet_position();
    game._refresh_npc_hover_panel();
    // The expected place is the plain screen position with the same offset and no limit applied.
    const Vector2 researcher_tip = game.world_to_screen(game.researcher_feet_position()) + Vector2{-80.0, 18.0};
    EXPECT_EQ(game.npc_hover_panel->get_position(), researcher_tip);
    EXPECT_EQ(game.npc_hover_label->get_text(), "河流研究员");
}

// final_size differs from size only where the panel is enlarged before it is centred.
struct CentreCase {
    const char* name;
    Vector2 size;
    Vector2 position;
    Vector2 final_size;
};

class PanelCentring : public NpcPicking, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(PanelCentring, CentresInTheInterfaceCanvas) {
    auto* panel = game.hud_canvas->make_child<engine::Control>();
    panel->set_size(GetParam().size);
    // The slot the panel is stored in matters: the same call enlarges the milestone panel but
    // leaves an upgrade panel's size alone.
    if (std::string_view(GetParam().name) == "Milestone") {
        game.milestone_panel = panel;
    } else {
        game.upgrade_panel = panel;
    }
    game._center_npc_panel(panel);
    EXPECT_EQ(panel->get_position(), GetParam().position);
    EXPECT_EQ(panel->get_size(), GetParam().final_size);
}

// On a canvas of 1280 by 720 the facility panel lands at (1280 - 700) / 2 = 290 and (720 - 560) /
// 2 = 80. The milestone panel first grows from 300 x 200 to 620 x 490, which gives 330 and 115.
// The odd size gives 489.5 and 259.5, which round up to 490 and 260.
INSTANTIATE_TEST_SUITE_P(Panels, PanelCentring,
                         ::testing::Values(CentreCase{"Facility", {700, 560}, {290, 80}, {700, 560}},
                                           CentreCase{"Milestone", {300, 200}, {330, 115}, {620, 490}},
                                           CentreCase{"OddSizeRoundsHalvesAway", {301, 201}, {490, 260}, {301, 201}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace scene_test
