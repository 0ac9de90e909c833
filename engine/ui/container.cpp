#include "engine/ui/container.h"

#include <algorithm>

namespace engine {

void Container::queue_sort() {
    sort_dirty_ = true;
    mark_subtree_dirty();
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    const Vector2 minimum = child->minimum_internal();
    Rect2 r = rect;
    auto place = [](int flags, double& start, double& extent, double wanted) {
        if (flags & SIZE_FILL) return;
        wanted = std::min(wanted, extent);
        if (flags & SIZE_SHRINK_CENTER) {
            start += std::floor((extent - wanted) * 0.5);
        } else if (flags & SIZE_SHRINK_END) {
            start += extent - wanted;
        }
        extent = wanted;
    };
    place(child->get_h_size_flags(), r.position.x, r.size.x, minimum.x);
    place(child->get_v_size_flags(), r.position.y, r.size.y, child->minimum_height_for_width_internal(r.size.x));
    child->fit_in_rect(r);
}

bool Container::has_height_for_width() {
    bool any = false;
    for_each_sortable_child([&](Control* child) { any = any || child->has_height_for_width(); });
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

Vector2 Container::child_minimum(Control* child) { return child->minimum_internal(); }

double Container::child_minimum_height_for_width(Control* child, double width) {
    return child->minimum_height_for_width_internal(width);
}

} // namespace engine

namespace engine {

bool Container::child_has_height_for_width(Control* child) { return child->has_height_for_width(); }

} // namespace engine
