// Input routing of the gameplay scene through all three stages: taps become clicks only in the open world,
// drags past the dead zone pan, a second finger pinches, an arrival swallows what it is shown, and touch
// placement waits whenever something else owns the screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

// A screen point over open water at the start camera.
engine::Vector2 open_water(TestRiverGame& game) {
    // Goes from river to screen and back to the world, so a changed start camera or river shape
    // shows up here and not as a puzzling failure in the test that taps the point. The result
    // holds for the camera as it stands at the call; moving or zooming afterwards puts other world
    // under the same screen point.
    const engine::Vector2 point = game.world_to_screen(game.river_point(RiverGame::CAMERA_START_PROGRESS, 0.0));
    EXPECT_TRUE(game._is_point_in_river(game.screen_to_world(point)));
    return point;
}

// Hangs a 120 by 60 button on the HUD canvas. A position is the top left corner, so half the size
// is taken off to put the middle on the given point.
engine::Button* button_at(TestRiverGame& game, engine::Vector2 centre) {
    auto* button = game.hud_canvas->make_child<engine::Button>();
    button->set_position(centre - engine::Vector2{60.0, 30.0});
    button->set_size({120.0, 60.0});
    return button;
}

struct TapCase {
    const char* name;
    bool touch;
    bool over_button;
    bool casts;
};

class TapRouting : public ::testing::TestWithParam<TapCase> {};

// Runs the same tap with mouse and finger, over water and over a button. A cast must land at the
// world point under the tap, and a tap on the button must leave the cast list empty.
TEST_P(TapRouting, OnlyTheOpenWorldIsCastInto) {
    const TapCase& c = GetParam();
    QuietRiver h;
    TestRiverGame& game = h.game();
    const engine::Vector2 at = open_water(game);
    if (c.over_button) game.menu_button = button_at(game, at);
    // Gives a freshly made button its layout before the tap arrives, without any time passing in
    // the scene.
    h.flush_frame();
    if (c.touch) {
        h.tap(at);
    } else {
        h.click(at);
    }
    h.step();
    EXPECT_EQ(game.hand_net_casts.size(), c.casts ? 1u : 0u);
    if (c.casts) {
        EXPECT_EQ(game.hand_net_casts[0].position, game.screen_to_world(at));
    }
    // The tap counter belongs to touch, so the mouse rows leave it unchecked.
    if (c.touch) {
        EXPECT_EQ(game.mobile_taps_dispatched, c.casts ? 1 : 0);
    }
    EXPECT_TRUE(game.mobile_touch_points.empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, TapRouting,
                         ::testing::Values(TapCase{"MouseOnWater", false, false, true},
                                           TapCase{"FingerOnWater", true, false, true},
                                           TapCase{"MouseOnButton", false, true, false},
                                           TapCase{"FingerOnButton", true, true, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Hover, ACharacterUnderTheFlowAdButtonIsNotHovered) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    // The fisher has to be there in a fresh game, otherwise there is nobody to hover over.
    ASSERT_TRUE(game.model.npc_is_unlocked("hand_net"));
    // The position given is at the feet, so 40 units up puts the pointer on the body.
    const engine::Vector2 fisher = game.world_to_screen(game.hand_net_fisher_feet_position() + engine::Vector2{0, -40});
    h.move_mouse(fisher);
    h.step();
    // Proves that the hover works before the button appears. Without it the -1 expected at the end
    // could simply mean that nothing was ever hovered.
    ASSERT_GE(game.hovered_facility_npc_id, 0) << "the fisher is under the pointer";
    // The flow ad button, shown over the fisher, takes the pointer from the world.
    if (!game.rewarded_ad_button) game.rewarded_ad_button = button_at(game, fisher);
    // Needed even when the button already existed, because the HUD may have placed it somewhere
    // else.
    game.rewarded_ad_button->set_position(fisher - engine::Vector2{60.0, 30.0});
    game.rewarded_ad_button->show();
    h.flush_frame();
    // Moves by one pixel so that the scene gets a real motion event with the button in place; the
    // offset is small enough to stay over both the button and the fisher.
    h.move_mouse(fisher + engine::Vector2{1.0, 0.0});
    h.step();
    EXPECT_EQ(game.hovered_facility_npc_id, -1);
}

struct DragCase {
    const char* name;
    engine::Vector2 move;
    bool pans;
};

class OneFingerDrag : public ::testing::TestWithParam<DragCase> {};

// A drag that stays short still ends as a tap and casts once, while one that pans must not cast
// when the finger lifts. The two outcomes exclude each other in every row.
TEST_P(OneFingerDrag, PastTheDeadZoneItPansAndNeverCasts) {
    const DragCase& c = GetParam();
    QuietRiver h;
    TestRiverGame& game = h.game();
    const engine::Vector2 from = open_water(game);
    const engine::Vector2 camera_before = game.camera->get_position();
    h.drag(0, from, from + c.move);
    h.step();
    EXPECT_EQ(game.camera->get_position() != camera_before, c.pans);
    EXPECT_EQ(game.hand_net_casts.size(), c.pans ? 0u : 1u);
    EXPECT_TRUE(game.mobile_touch_points.empty());
    if (c.pans) {
        // The world follows the finger.
        EXPECT_NEAR(game.camera->get_position().x, camera_before.x - c.move.x, 1e-6);
    }
}

// The rows at 11.9 and 12.0 pin the edge from both sides: the threshold itself already pans.
INSTANTIATE_TEST_SUITE_P(Distances, OneFingerDrag,
                         ::testing::Values(DragCase{"InsideTheDeadZone", {8.0, 0.0}, false},
                                           DragCase{"JustShort", {11.9, 0.0}, false},
                                           DragCase{"AtTheThreshold", {12.0, 0.0}, true},
                                           DragCase{"FarAcross", {60.0, 40.0}, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Pinch, ASecondFingerZoomsAboutTheCentreWithTheFactorClamped) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    // The later check compares the zoom with the bare clamp factor, which is right only when
    // starting from 1.
    ASSERT_DOUBLE_EQ(game.camera->get_zoom(), 1.0);
    // Mid-world, where the camera's limits leave the view alone.
    game.camera->set_position(RiverGame::WORLD_SIZE * 0.5);
    h.push_input(engine::InputEventScreenTouch{0, {500.0, 360.0}, true});
    h.push_input(engine::InputEventScreenTouch{1, {780.0, 360.0}, true});
    EXPECT_DOUBLE_EQ(game.mobile_pinch_distance, 280.0);
    // The midpoint of the fingers after the drag, (500 + 860) / 2 = 680, and not the 640 between
    // them at the start.
    const engine::Vector2 centre{680.0, 360.0};
    // Has to be read before the drag: this is the world point that must still lie under the centre
    // once the zoom has changed.
    const engine::Vector2 under_centre = game.screen_to_world(centre);
    h.push_input(engine::InputEventScreenDrag{1, {860.0, 360.0}, {80.0, 0.0}});
    // The spread grows from 280 to 360, a factor of about 1.29, which is more than one event may
    // apply, so the zoom stops at the maximum factor.
    EXPECT_NEAR(game.camera->get_zoom(), RiverGame::MOBILE_PINCH_FACTOR_MAX, 1e-9) << "360 / 280 clamped";
    EXPECT_LT(game.world_to_screen(under_centre).distance_to(centre), 1e-6);
    // The stored distance is the real one and not the clamped one, so the next drag event is
    // measured from where the fingers are.
    EXPECT_DOUBLE_EQ(game.mobile_pinch_distance, 360.0);
    // The fingers lift one after the other, which leaves a single finger down for a moment. Its
    // release must not be taken for a tap.
    h.push_input(engine::InputEventScreenTouch{1, {860.0, 360.0}, false});
    h.push_input(engine::InputEventScreenTouch{0, {500.0, 360.0}, false});
    h.step();
    EXPECT_TRUE(game.hand_net_casts.empty()) << "lifting a pinch is no tap";
    EXPECT_FALSE(game.mobile_multitouch_gesture);
    EXPECT_EQ(game.mobile_taps_dispatched, 0);
}

TEST(MouseCamera, RightDragPansAndTheWheelZooms) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    const engine::Vector2 before = game.camera->get_position();
    const engine::Vector2 at = open_water(game);
    h.push_input(engine::InputEventMouseButton{engine::MouseButton::Right, true, at});
    // The motion event carries its own relative move and the mask of held buttons, so the press,
    // the mask and the move have to agree to make a right drag.
    h.push_input(engine::InputEventMouseMotion{
            at + engine::Vector2{80.0, 40.0}, {80.0, 40.0}, engine::MOUSE_BUTTON_MASK_RIGHT});
    h.push_input(engine::InputEventMouseButton{engine::MouseButton::Right, false, at + engine::Vector2{80.0, 40.0}});
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(game.camera->get_position(), (before - engine::Vector2{80.0, 40.0}));
    EXPECT_FALSE(game.camera_drag_active);
    EXPECT_TRUE(game.hand_net_casts.empty());
    // click() sends a press and a release for the wheel too. The zoom must rise by one step and
    // not by two, so the release has to count for nothing.
    h.click(at, engine::MouseButton::WheelUp);
    EXPECT_NEAR(game.camera->get_zoom(), RiverGame::WHEEL_ZOOM_STEP, 1e-9);
}

TEST(Arrival, APressOnlyAdvancesItAndMotionIsSwallowed) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    const engine::Vector2 before = game.camera->get_position();
    // The flag is set by hand because QuietRiver turns the arrival sequences off.
    game.npc_arrival_active = true;
    h.push_input(engine::InputEventMouseButton{engine::MouseButton::Right, true, {640.0, 360.0}});
    h.push_input(engine::InputEventMouseMotion{{700.0, 380.0}, {60.0, 20.0}, engine::MOUSE_BUTTON_MASK_RIGHT});
    EXPECT_FALSE(game.camera_drag_active);
    EXPECT_EQ(game.camera->get_position(), before);
    EXPECT_TRUE(game.npc_arrival_active) << "a right press is no skip";
    // The left press ends the arrival, and the release that follows finds it already over. Neither
    // half of the click may reach the river as a cast.
    h.click({640.0, 360.0});
    EXPECT_FALSE(game.npc_arrival_active);
    EXPECT_TRUE(game.hand_net_casts.empty());
}

struct PendingPlacementCase {
    const char* name;
    // A pointer to member lets a row name the flag it sets, so one test body serves all three
    // placements; game.*c.flag reads and writes it.
    bool RiverGame::*flag;
    const char* status;
};

class EscapeEndsAPurchase : public ::testing::TestWithParam<PendingPlacementCase> {};

TEST_P(EscapeEndsAPurchase, FreeOfChargeBeforeAnythingElseAndSaysSo) {
    const PendingPlacementCase& c = GetParam();
    QuietRiver h;
    TestRiverGame& game = h.game();
    // Starts with coins in hand, so that any charge would show as a different balance.
    game.model.coins = 1000;
    game.*c.flag = true;
    h.press_key(engine::Key::Escape);
    EXPECT_FALSE(game.*c.flag);
    EXPECT_EQ(game.model.coins, 1000);
    // Escape is used up by ending the placement and does not go on to pause play.
    EXPECT_TRUE(game.gameplay_active) << "the menu stays shut";
    ASSERT_NE(game.message_label, nullptr);
    EXPECT_EQ(game.message_label->get_text(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Escape, EscapeEndsAPurchase,
                         ::testing::Values(PendingPlacementCase{"Net", &RiverGame::net_placement_active,
                                                                "已取消放置拦河网，没有扣除金币。"},
                                           PendingPlacementCase{"Hatchery", &RiverGame::hatchery_placement_active,
                                                                "已取消放置养殖箱，没有扣除金币。"},
                                           PendingPlacementCase{"IceHole", &RiverGame::ice_hole_placement_active,
                                                                "已取消开凿冰洞，没有扣除金币。"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// cover puts something in the way of the touch. The row without one is the control: it shows that
// the same touch is accepted when nothing interferes.
struct EarlyStageCase {
    const char* name;
    std::function<void(QuietRiver&)> cover;
};

class TouchPlacementWaits : public ::testing::TestWithParam<EarlyStageCase> {};

TEST_P(TouchPlacementWaits, WhileSomethingElseOwnsTheScreen) {
    const EarlyStageCase& c = GetParam();
    QuietRiver h;
    TestRiverGame& game = h.game();
    game.net_placement_active = true;
    // The hint shows as a placement begins; touches wait for it.
    game._refresh_placement_feedback();
    const engine::Vector2 at = open_water(game);
    // Kept so that the refused rows can show that the preview did not move at all.
    const engine::Vector2 preview = game.placement_preview_position;
    if (c.cover) c.cover(h);
    // No frame is stepped between the touch and the checks, so the decision has to fall while the
    // event is being handled.
    h.push_input(engine::InputEventScreenTouch{0, at, true});
    if (c.cover) {
        EXPECT_EQ(game.placement_touch_index, -1);
        EXPECT_EQ(game.placement_preview_position, preview);
    } else {
        EXPECT_EQ(game.placement_touch_index, 0);
        EXPECT_TRUE(game.placement_uses_touch);
        EXPECT_EQ(game.placement_preview_position, game.screen_to_world(at));
    }
    // Lifting the finger has to leave no finger in charge in every row, whether or not the press
    // was accepted.
    h.push_input(engine::InputEventScreenTouch{0, at, false});
    EXPECT_EQ(game.placement_touch_index, -1);
}

INSTANTIATE_TEST_SUITE_P(
        Covers, TouchPlacementWaits,
        ::testing::Values(EarlyStageCase{"NothingInTheWay", nullptr},
                          EarlyStageCase{"PausedPlay", [](QuietRiver& h) { h.game().gameplay_active = false; }},
                          EarlyStageCase{"AccessDenied", [](QuietRiver& h) { h.game().access_allowed = false; }},
                          EarlyStageCase{"AdvertPending", [](QuietRiver& h) { h.game().ad_pending = true; }},
                          EarlyStageCase{"LayerAboveTheHud",
                                         [](QuietRiver& h) {
                                             auto* layer = h.tree().get_root()->make_child<engine::CanvasLayer>("Gate");
                                             // Ten above the menu's layer, so it lies over both
                                             // the HUD and the menu. The rectangle has the size of
                                             // the harness's default canvas and therefore lies
                                             // under the touch wherever it lands.
                                             layer->set_layer(RiverGame::MENU_LAYER + 10);
                                             layer->make_child<engine::ColorRect>()->set_size({1280.0, 720.0});
                                         }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TouchPlacement, AnEmptyOrHiddenLayerAboveTheHudCoversNothing) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    EXPECT_FALSE(game._layer_above_hud_visible()) << "the menu's layer is empty without a menu";
    auto* layer = h.tree().get_root()->make_child<engine::CanvasLayer>("Gate");
    layer->set_layer(RiverGame::MENU_LAYER + 10);
    auto* page = layer->make_child<engine::ColorRect>();
    // The page was given no size, so a shown child is enough for the layer to count as covering.
    EXPECT_TRUE(game._layer_above_hud_visible());
    // Hides the child and leaves the layer itself shown, which tells the two apart: a layer with
    // nothing visible in it covers nothing.
    page->hide();
    EXPECT_FALSE(game._layer_above_hud_visible());
}

// Sets a placement, a relocation and a finger in charge by hand, then reports the loss once. An
// empty placement kind means that no placement is running, and -1 stands for no index and no
// finger.
TEST(TouchPlacement, LosingAccessCancelsEveryPlacementAndRelocation) {
    QuietRiver h;
    TestRiverGame& game = h.game();
    game.hatchery_placement_active = true;
    game.relocation_active = true;
    game.relocation_index = 0;
    game.placement_touch_index = 0;
    game._on_access_changed(false);
    EXPECT_TRUE(game._placement_kind().empty());
    EXPECT_FALSE(game.relocation_active);
    EXPECT_EQ(game.relocation_index, -1);
    EXPECT_EQ(game.placement_touch_index, -1);
}

} // namespace
} // namespace scene_test
