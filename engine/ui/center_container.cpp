/*
 * Centres every visible child on its own at its minimum size, so several children overlap instead
 * of stacking. The container's minimum is the largest child width and the largest child height,
 * which may come from different children.
 */
#include "engine/ui/center_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void CenterContainer::set_use_top_left(bool top_left) {
    if (use_top_left_ == top_left) return;
    use_top_left_ = top_left;
    queue_sort();
}

Vector2 CenterContainer::get_minimum_size() {
    // Children hang around the corner here, so they reserve no space.
    if (use_top_left_) return {};
    Vector2 inner;
    for_each_sortable_child([&](Control* child) {
        Vector2 m = child_minimum(child);
        inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
    });
    return inner;
}

void CenterContainer::sort_children() {
    const Vector2 size = layout_size();
    for_each_sortable_child([&](Control* child) {
        Vector2 m = child_minimum(child);
        m.y = child_minimum_height_for_width(child, m.x);
        // Flooring avoids half pixels: a child 41 wide in 100 gets 29.5, placed at 29.
        Vector2 at = use_top_left_ ? -m * 0.5 : ((size - m) * 0.5).floor();
        child->fit_in_rect(Rect2{at, m});
    });
}

} // namespace engine
