/*
 * Turns changes among a container's children into a queued sort and places a child inside the rect
 * it is given. Adding, removing or reordering children makes both the minimum size and the
 * placement stale. The child measuring helpers go straight to ControlLayout, since they are called
 * while layout is running.
 */
#include "engine/ui/container.h"

#include <algorithm>

#include "engine/ui/control_layout.h"

namespace engine {

void Container::queue_sort() {
    sort_dirty_ = true;
    ControlLayout::mark_subtree_dirty(*this);
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    const Vector2 minimum = ControlLayout::minimum(*child);
    Rect2 r = rect;
    auto place = [](int flags, double& start, double& extent, double wanted) {
        // Fill wins over the shrink flags and leaves the rect untouched on this axis.
        if (flags & SIZE_FILL) return;
        wanted = std::min(wanted, extent);
        if (flags & SIZE_SHRINK_CENTER) {
            // With 100 pixels and a child wanting 31, centring moves the start by 34 (34.5
            // floored) and shrinking to the end by 69; with no flag the start stays.
            start += std::floor((extent - wanted) * 0.5);
        } else if (flags & SIZE_SHRINK_END) {
            start += extent - wanted;
        }
        extent = wanted;
    };
    place(child->get_h_size_flags(), r.position.x, r.size.x, minimum.x);
    // Height must come second: r.size.x now holds the child's final width, on which its height may
    // depend.
    place(child->get_v_size_flags(), r.position.y, r.size.y, ControlLayout::minimum_height_for_width(*child, r.size.x));
    child->fit_in_rect(r);
}

bool Container::has_height_for_width() {
    bool any = false;
    for_each_sortable_child([&](Control* child) { any = any || ControlLayout::has_height_for_width(*child); });
    return any;
}

void Container::child_added(Node* child) {
    Control::child_added(child);
    if (child->as<Control>()) {
        update_minimum_size();
        queue_sort();
    }
}

void Container::child_removed(Node* child) {
    Control::child_removed(child);
    if (child->as<Control>()) {
        update_minimum_size();
        queue_sort();
    }
}

void Container::child_order_changed() {
    Control::child_order_changed();
    update_minimum_size();
    queue_sort();
}

Vector2 Container::child_minimum(Control* child) { return ControlLayout::minimum(*child); }

double Container::child_minimum_height_for_width(Control* child, double width) {
    return ControlLayout::minimum_height_for_width(*child, width);
}

bool Container::child_has_height_for_width(Control* child) { return ControlLayout::has_height_for_width(*child); }

} // namespace engine
