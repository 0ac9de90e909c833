/*
 * Measures, places and paints around the margins of one style box. Both minimum queries add those
 * margins to the largest child, and sorting takes them off the laid-out size again. Children share
 * a single rect, so several of them overlap instead of stacking.
 */
#include "engine/ui/panel_container.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

namespace {

struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Without a style box the margins are zero and children fill the whole container.
Margins style_margins(const StyleBox* style) {
    if (!style) return {};
    return {style->get_margin(Side::Left), style->get_margin(Side::Top), style->get_margin(Side::Right),
            style->get_margin(Side::Bottom)};
}

} // namespace

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {}

Vector2 PanelContainer::get_minimum_size() {
    Margins m = style_margins(get_theme_stylebox(ThemeStyle::Panel));
    Vector2 inner;
    for_each_sortable_child([&](Control* child) {
        Vector2 c = child_minimum(child);
        inner = {std::max(inner.x, c.x), std::max(inner.y, c.y)};
    });
    return inner + Vector2{m.left + m.right, m.top + m.bottom};
}

double PanelContainer::get_minimum_height_for_width(double width) {
    Margins m = style_margins(get_theme_stylebox(ThemeStyle::Panel));
    double height = 0.0;
    for_each_sortable_child([&](Control* child) {
        // Children are measured at the width inside the margins: 200 with 10 on each side wraps
        // them at 180.
        height = std::max(height, child_minimum_height_for_width(child, width - m.left - m.right));
    });
    return height + m.top + m.bottom;
}

void PanelContainer::sort_children() {
    Margins m = style_margins(get_theme_stylebox(ThemeStyle::Panel));
    const Vector2 size = layout_size();
    // Clamped at zero, so a container smaller than its margins gives an empty rect, not a negative
    // one.
    const Rect2 inner{m.left, m.top, std::max(0.0, size.x - m.left - m.right),
                      std::max(0.0, size.y - m.top - m.bottom)};
    for_each_sortable_child([&](Control* child) { fit_child_in_rect(child, inner); });
}

void PanelContainer::draw(Canvas& canvas) {
    if (StyleBox* style = get_theme_stylebox(ThemeStyle::Panel)) canvas.draw_style_box(*style, {{}, layout_size()});
}

} // namespace engine
