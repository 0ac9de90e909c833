#include "game/hud/touch_fish_scroll.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "engine/input/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

TouchFishScroll::TouchFishScroll(std::string name) : engine::ScrollContainer(std::move(name)) {}

engine::Vector2 TouchFishScroll::to_local(engine::Vector2 screen_point) const {
    return get_global_transform_with_canvas().affine_inverse().xform(screen_point);
}

void TouchFishScroll::input(const engine::InputEvent& event) {
    if (!take_touch_event(event)) return;
    if (engine::SceneTree* tree = get_tree(); tree && tree->get_root()) tree->get_root()->set_input_as_handled();
}

void TouchFishScroll::gui_input(const engine::InputEvent& event) {
    if (engine::is_touch_event(event)) return;
    engine::ScrollContainer::gui_input(event);
}

bool TouchFishScroll::take_touch_event(const engine::InputEvent& event) {
    // A hidden area holds no finger: the page may have closed under it, and the lift would never come here.
    if (!is_visible_in_tree()) {
        finger = -1;
        dragging = false;
        return false;
    }
    if (const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event)) {
        if (touch->pressed) {
            if (finger >= 0) return false;
            const engine::Vector2 local = to_local(touch->position);
            const engine::Vector2 size = get_size();
            if (local.x < 0.0 || local.y < 0.0 || local.x >= size.x || local.y >= size.y) return false;
            finger = touch->index;
            origin = local;
            start_scroll = get_v_scroll();
            dragging = false;
            return true;
        }
        if (touch->index != finger) return false;
        finger = -1;
        dragging = false;
        return true;
    }
    if (const auto* drag = std::get_if<engine::InputEventScreenDrag>(&event)) {
        if (drag->index != finger) return false;
        const engine::Vector2 local = to_local(drag->position);
        if (!dragging && local.distance_to(origin) >= double(get_scroll_deadzone())) dragging = true;
        if (dragging) {
            // The offset is kept inside the scrollable range here, not left to whoever reads it: a finger
            // dragged far past either end would otherwise leave an offset the page cannot show.
            const double wanted = std::round(start_scroll + origin.y - local.y);
            set_v_scroll(std::clamp(wanted, 0.0, std::max(0.0, get_v_scroll_max())));
        }
        // Inside the dead zone too: the finger is this area's.
        return true;
    }
    return false;
}
