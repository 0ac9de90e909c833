/*
 * Lays children out row by row in a grid where a column is as wide as its widest cell and a row as
 * tall as its tallest. The minimum size query and the sort both start from measure(), so they
 * agree on the lines. The sort then shares spare space among the lines that expand and places the
 * cells. Each measure() call refills the same members, so its result holds only until the next
 * one.
 */
#include "engine/ui/grid_container.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Lines holding an expanding cell share what `available` leaves over the others: equally, but a line
// already wider than its share keeps its width and leaves the rest.
// Written into `extents`, with `open` as scratch.
void share_free_space(std::vector<double>& extents, const std::vector<bool>& expand, double available,
                      std::vector<bool>& open) {
    double used = 0.0;
    int expanding = 0;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        used += extents[i];
        expanding += expand[i] ? 1 : 0;
    }
    // With too little room the extents stay at their minimums, so the grid may overrun its size
    // but no line shrinks.
    if (expanding == 0 || available <= used) return;
    open = expand;
    double pool = available;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        if (!expand[i]) pool -= extents[i];
    }
    bool changed = true;
    // Closing a wide line lowers the share of the rest, so the open lines are checked again until
    // none exceeds it. Expanding lines of 100, 20 and 50 in 210: the share is 70, the 100 closes,
    // and the other two get 55 each.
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
}

} // namespace

GridContainer::GridContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void GridContainer::set_columns(int columns) {
    // At least one column, since measure() divides by this count.
    columns = std::max(1, columns);
    if (columns_ == columns) return;
    columns_ = columns;
    update_minimum_size();
    queue_sort();
}

const GridContainer::Lines& GridContainer::measure() {
    cells_.clear();
    for_each_sortable_child([&](Control* child) { cells_.push_back(child); });
    // Rounds up so a partly filled last row counts: 7 children in 3 columns make 3 rows.
    const int rows = (static_cast<int>(cells_.size()) + columns_ - 1) / columns_;
    // Columns that no child reaches get no line, and so add no separation.
    const int cols = std::min<int>(columns_, static_cast<int>(cells_.size()));
    Lines& lines = lines_;
    lines.widths.assign(std::size_t(cols), 0.0);
    lines.heights.assign(std::size_t(rows), 0.0);
    lines.expand_columns.assign(std::size_t(cols), false);
    lines.expand_rows.assign(std::size_t(rows), false);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const int c = static_cast<int>(i) % columns_, r = static_cast<int>(i) / columns_;
        Vector2 m = child_minimum(cells_[i]);
        lines.widths[c] = std::max(lines.widths[c], m.x);
        lines.heights[r] = std::max(lines.heights[r], m.y);
        // One expanding cell is enough to make its whole column expand.
        if (cells_[i]->get_h_size_flags() & SIZE_EXPAND) lines.expand_columns[c] = true;
        if (cells_[i]->get_v_size_flags() & SIZE_EXPAND) lines.expand_rows[r] = true;
    }
    return lines;
}

Vector2 GridContainer::get_minimum_size() {
    const Lines& lines = measure();
    Vector2 total;
    for (double w : lines.widths) total.x += w;
    for (double h : lines.heights) total.y += h;
    if (lines.widths.size() > 1) {
        total.x += double(lines.widths.size() - 1) * get_theme_constant(ThemeConstant::HSeparation);
    }
    // The size is unsigned, so without this check an empty grid would wrap around when 1 is
    // subtracted.
    if (lines.heights.size() > 1) {
        total.y += double(lines.heights.size() - 1) * get_theme_constant(ThemeConstant::VSeparation);
    }
    return total;
}

void GridContainer::sort_children() {
    const Lines& lines = measure();
    if (cells_.empty()) return;
    const double hsep = get_theme_constant(ThemeConstant::HSeparation);
    const double vsep = get_theme_constant(ThemeConstant::VSeparation);
    const Vector2 size = layout_size();
    std::vector<double>& widths = shared_widths_;
    std::vector<double>& heights = shared_heights_;
    // Works on copies, so the measured minimums in lines_ stay untouched.
    widths = lines.widths;
    heights = lines.heights;
    share_free_space(widths, lines.expand_columns, size.x - hsep * double(lines.widths.size() - 1), open_lines_);
    share_free_space(heights, lines.expand_rows, size.y - vsep * double(lines.heights.size() - 1), open_lines_);

    double y = 0.0;
    for (std::size_t r = 0; r < heights.size(); ++r) {
        double x = 0.0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::size_t index = r * columns_ + c;
            if (index >= cells_.size()) break;
            // Rounds both edges rather than the width, so neighbours without separation meet
            // exactly: three columns of 33.33 become 33, 34 and 33 wide.
            fit_child_in_rect(cells_[index],
                              Rect2{std::round(x), std::round(y), std::round(x + widths[c]) - std::round(x),
                                    std::round(y + heights[r]) - std::round(y)});
            x += widths[c] + hsep;
        }
        y += heights[r] + vsep;
    }
}

} // namespace engine
