/*
 * Insets its sortable children by four theme constants. Both measuring methods take the largest
 * child and add the margins, and sort_children gives every child the same inner rect, so several
 * children lie on top of each other.
 */
#include "engine/ui/margin_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override(ThemeConstant::MarginLeft, left);
    add_theme_constant_override(ThemeConstant::MarginTop, top);
    add_theme_constant_override(ThemeConstant::MarginRight, right);
    add_theme_constant_override(ThemeConstant::MarginBottom, bottom);
}

Vector2 MarginContainer::get_minimum_size() {
    Vector2 inner;
    for_each_sortable_child([&](Control* child) {
        Vector2 m = child_minimum(child);
        // Each axis keeps its own maximum: children of 80x10 and 30x40 need 80x40, which margins
        // of 5 on each side turn into 90x50.
        inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
    });
    return inner + Vector2{double(get_theme_constant(ThemeConstant::MarginLeft) +
                                  get_theme_constant(ThemeConstant::MarginRight)),
                           double(get_theme_constant(ThemeConstant::MarginTop) +
                                  get_theme_constant(ThemeConstant::MarginBottom))};
}

double MarginContainer::get_minimum_height_for_width(double width) {
    // Children are asked about the width they will really get: 200 with side margins of 10 and 15
    // leaves 175. The vertical margins are added back to the answer.
    const double inner_width =
            width - get_theme_constant(ThemeConstant::MarginLeft) - get_theme_constant(ThemeConstant::MarginRight);
    double height = 0.0;
    for_each_sortable_child(
            [&](Control* child) { height = std::max(height, child_minimum_height_for_width(child, inner_width)); });
    return height + get_theme_constant(ThemeConstant::MarginTop) + get_theme_constant(ThemeConstant::MarginBottom);
}

void MarginContainer::sort_children() {
    const double l = get_theme_constant(ThemeConstant::MarginLeft);
    const double t = get_theme_constant(ThemeConstant::MarginTop);
    const double r = get_theme_constant(ThemeConstant::MarginRight);
    const double b = get_theme_constant(ThemeConstant::MarginBottom);
    const Vector2 size = layout_size();
    // Margins larger than the container give an empty rect instead of a negative size.
    const Rect2 inner{l, t, std::max(0.0, size.x - l - r), std::max(0.0, size.y - t - b)};
    for_each_sortable_child([&](Control* child) { fit_child_in_rect(child, inner); });
}

} // namespace engine
