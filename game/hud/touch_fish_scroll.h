#pragma once

// A scroll area that one finger drags directly, for touch screens: it takes a touch that lands inside it in
// the early input stage, before any control sees it, so a card under the finger never swallows the drag.
// The content follows the finger without inertia, and only vertically. The mouse and its wheel are left to
// the ordinary scroll area. The fish guide and the rewarded-ad consent dialog scroll through it.

#include "engine/core/vector2.h"
#include "engine/ui/scroll_container.h"

class TouchFishScroll : public engine::ScrollContainer {
public:
    explicit TouchFishScroll(std::string name = {});

    // The captured touch's index, -1 for none.
    int finger = -1;
    // Where the captured touch came down, in the area's own coordinates.
    engine::Vector2 origin;
    // The vertical offset when it came down.
    double start_scroll = 0.0;
    // Whether the touch has left the dead zone; stays true until it lifts.
    bool dragging = false;

protected:
    void input(const engine::InputEvent& event) override;
    // Fingers scroll only through the capture above: the area's own finger dragging would let a second
    // finger move the page under the first.
    void gui_input(const engine::InputEvent& event) override;

private:
    // True when the event was this area's to take.
    bool take_touch_event(const engine::InputEvent& event);
    engine::Vector2 to_local(engine::Vector2 screen_point) const;
};
