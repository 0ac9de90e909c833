/*
 * Turns touch and drag events into slider values for the single finger recorded in `finger`, and
 * hands other input to the base slider. A press claims the slider, drags with the same index move
 * it, and the lift of that index frees it.
 */
#include "game/shell/touch_volume_slider.h"

#include <algorithm>
#include <variant>

void TouchVolumeSlider::gui_input(const engine::InputEvent& event) {
    if (const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event)) {
        if (touch->pressed && finger == -1) {
            finger = touch->index;
            set_value_from_x(get_local_point(touch->position).x);
            accept_event();
        } else if (!touch->pressed && touch->index == finger) {
            finger = -1;
            accept_event();
        }
        return;
    }
    if (const auto* drag = std::get_if<engine::InputEventScreenDrag>(&event)) {
        if (drag->index == finger) {
            set_value_from_x(get_local_point(drag->position).x);
            accept_event();
        }
        return;
    }
    engine::HSlider::gui_input(event);
}

void TouchVolumeSlider::notification(engine::Notification what) {
    // A finger that was down when the slider hid or the app left the foreground never reports its lift.
    if (what == engine::Notification::VisibilityChanged || what == engine::Notification::AppPaused) finger = -1;
    engine::HSlider::notification(what);
}

void TouchVolumeSlider::set_value_from_x(double local_x) {
    // At a width of 232 the travel is 200, so x = 116 gives t = 0.5, which is 50 on a 0 to 100
    // range. A slider no wider than its two insets divides by 1 instead of zero or a negative
    // number.
    const double width = layout_size().x;
    const double t = std::clamp((local_x - END_INSET) / std::max(1.0, width - 2.0 * END_INSET), 0.0, 1.0);
    set_value(get_min() + (get_max() - get_min()) * t);
}
