#include "engine/ui/grid_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

GridContainer::GridContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void GridContainer::set_columns(int columns) {
    columns = std::max(1, columns);
    if (columns_ == columns) return;
    columns_ = columns;
    update_minimum_size();
    queue_sort();
}

void GridContainer::measure(std::vector<double>& widths, std::vector<double>& heights,
                            std::vector<bool>& expand_columns, std::vector<bool>& expand_rows) {
    cells_.clear();
    for_each_sortable_child([&](Control* child) { cells_.push_back(child); });
    const int rows = (static_cast<int>(cells_.size()) + columns_ - 1) / columns_;
    const int cols = std::min<int>(columns_, static_cast<int>(cells_.size()));
    widths.assign(cols, 0.0);
    heights.assign(rows, 0.0);
    expand_columns.assign(cols, false);
    expand_rows.assign(rows, false);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const int c = static_cast<int>(i) % columns_, r = static_cast<int>(i) / columns_;
        Vector2 m = child_minimum(cells_[i]);
        widths[c] = std::max(widths[c], m.x);
        heights[r] = std::max(heights[r], m.y);
        if (cells_[i]->get_h_size_flags() & SIZE_EXPAND) expand_columns[c] = true;
        if (cells_[i]->get_v_size_flags() & SIZE_EXPAND) expand_rows[r] = true;
    }
}

Vector2 GridContainer::get_minimum_size() {
    std::vector<double> widths, heights;
    std::vector<bool> ec, er;
    measure(widths, heights, ec, er);
    Vector2 total;
    for (double w : widths) total.x += w;
    for (double h : heights) total.y += h;
    if (widths.size() > 1) total.x += double(widths.size() - 1) * get_theme_constant(ThemeConstant::HSeparation);
    if (heights.size() > 1) total.y += double(heights.size() - 1) * get_theme_constant(ThemeConstant::VSeparation);
    return total;
}

void GridContainer::sort_children() {
    std::vector<double> widths, heights;
    std::vector<bool> expand_columns, expand_rows;
    measure(widths, heights, expand_columns, expand_rows);
    if (cells_.empty()) return;
    const double hsep = get_theme_constant(ThemeConstant::HSeparation);
    const double vsep = get_theme_constant(ThemeConstant::VSeparation);
    const Vector2 size = layout_size();

    auto share = [](std::vector<double>& extents, const std::vector<bool>& expand, double available) {
        double used = 0.0;
        int expanding = 0;
        for (std::size_t i = 0; i < extents.size(); ++i) {
            used += extents[i];
            expanding += expand[i] ? 1 : 0;
        }
        if (expanding == 0 || available <= used) return;
        // Equal shares, but a line already wider than its share keeps its width and leaves the rest.
        std::vector<bool> open = expand;
        double pool = available;
        for (std::size_t i = 0; i < extents.size(); ++i) {
            if (!expand[i]) pool -= extents[i];
        }
        bool changed = true;
        while (changed && expanding > 0) {
            changed = false;
            const double each = pool / expanding;
            for (std::size_t i = 0; i < extents.size(); ++i) {
                if (open[i] && extents[i] > each) {
                    open[i] = false;
                    pool -= extents[i];
                    --expanding;
                    changed = true;
                }
            }
        }
        if (expanding == 0) return;
        const double each = pool / expanding;
        for (std::size_t i = 0; i < extents.size(); ++i) {
            if (open[i]) extents[i] = each;
        }
    };
    share(widths, expand_columns, size.x - hsep * double(widths.size() - 1));
    share(heights, expand_rows, size.y - vsep * double(heights.size() - 1));

    double y = 0.0;
    for (std::size_t r = 0; r < heights.size(); ++r) {
        double x = 0.0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::size_t index = r * columns_ + c;
            if (index >= cells_.size()) break;
            fit_child_in_rect(cells_[index],
                              Rect2{std::round(x), std::round(y), std::round(x + widths[c]) - std::round(x),
                                    std::round(y + heights[r]) - std::round(y)});
            x += widths[c] + hsep;
        }
        y += heights[r] + vsep;
    }
}

} // namespace engine
