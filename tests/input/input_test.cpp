/*
 * Feeds hand-built events to an Input and checks what its polling calls report afterwards. In both
 * tests parse_input_event updates the held state; it also passes the event to a dispatcher if one
 * is set, whereas track updates the state alone.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(Input, PollingFollowsTheEventsDelivered) {
    Input input;
    input.parse_input_event(InputEventKey{Key::A, true, false, {}});
    input.parse_input_event(InputEventMouseButton{MouseButton::Left, true, {30, 40}, false});
    EXPECT_TRUE(input.is_key_pressed(Key::A));
    EXPECT_FALSE(input.is_key_pressed(Key::D));
    EXPECT_TRUE(input.is_mouse_button_pressed(MouseButton::Left));
    EXPECT_EQ(input.get_mouse_position(), (Vector2{30, 40}));

    input.parse_input_event(InputEventMouseMotion{{50, 60}, {20, 20}, MOUSE_BUTTON_MASK_LEFT});
    input.parse_input_event(InputEventKey{Key::A, false, false, {}});
    input.parse_input_event(InputEventMouseButton{MouseButton::Left, false, {50, 60}, false});
    EXPECT_FALSE(input.is_key_pressed(Key::A));
    EXPECT_FALSE(input.is_mouse_button_pressed(MouseButton::Left));
    EXPECT_EQ(input.get_mouse_position(), (Vector2{50, 60}));

    // W gets no release event, so its reading as up has to come from release_all.
    input.parse_input_event(InputEventKey{Key::W, true, false, {}});
    input.release_all();
    EXPECT_FALSE(input.is_key_pressed(Key::W));
}

TEST(Input, InjectedEventIsTrackedBeforeItIsDispatched) {
    Input input;
    std::vector<bool> held_when_dispatched;
    // The callback samples the polled state at the moment of dispatch. One recorded true shows
    // that the key was already held then, and that the later track call did not dispatch.
    input.set_dispatcher([&](const InputEvent&) { held_when_dispatched.push_back(input.is_key_pressed(Key::Space)); });
    input.parse_input_event(InputEventKey{Key::Space, true, false, {}});
    input.track(InputEventKey{Key::Space, false, false, {}});
    EXPECT_EQ(held_when_dispatched, (std::vector<bool>{true}));
    EXPECT_FALSE(input.is_key_pressed(Key::Space));
}
