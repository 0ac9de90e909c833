/*
 * Lays children out in a row or a column from a single calculation, distribute(), which turns a
 * length into one BoxShare per child and a leading offset. sort_children() places the children
 * from those shares, and a row also uses them to find its height for a given width. The shares are
 * scratch state that each call to distribute() overwrites, so they must be read before the next
 * one.
 */
#include "engine/ui/box_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

// One child's part of the box's length.
struct BoxShare {
    Control* child;
    double minimum;
    double size;
    bool expand;
};

// Defined here because destroying the vector of BoxShare needs the complete type, which the header
// only declares.
BoxContainer::~BoxContainer() = default;

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {
    set_mouse_filter(MouseFilter::Pass);
}

void BoxContainer::set_alignment(BoxAlignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    // Alignment moves the group without changing its minimum size, so a new sort is enough.
    queue_sort();
}

Vector2 BoxContainer::get_minimum_size() {
    Vector2 total;
    int count = 0;
    for_each_sortable_child([&](Control* child) {
        Vector2 m = child_minimum(child);
        if (vertical_) {
            total.y += m.y;
            total.x = std::max(total.x, m.x);
        } else {
            total.x += m.x;
            total.y = std::max(total.y, m.y);
        }
        ++count;
    });
    // Gaps lie only between children: three children with a separation of 12 add 24, a single
    // child adds none.
    const double gaps = count > 1 ? double(count - 1) * get_separation() : 0.0;
    (vertical_ ? total.y : total.x) += gaps;
    return total;
}

double BoxContainer::get_minimum_height_for_width(double width) {
    if (vertical_) {
        double height = 0.0;
        int count = 0;
        for_each_sortable_child([&](Control* child) {
            // A child that does not fill is measured at its own minimum width, capped by the width
            // on offer.
            double w = (child->get_h_size_flags() & SIZE_FILL) ? width : std::min(width, child_minimum(child).x);
            height += child_minimum_height_for_width(child, w);
            ++count;
        });
        return height + (count > 1 ? double(count - 1) * get_separation() : 0.0);
    }
    // A row's height depends on how wide each child ends up, so the width is shared out first. The
    // cross length is not read for rows.
    distribute(width, 0.0);
    double height = 0.0;
    for (const BoxShare& s : shares_) height = std::max(height, child_minimum_height_for_width(s.child, s.size));
    return height;
}

double BoxContainer::distribute(double length, double cross) {
    shares_.clear();
    double minimum_total = 0.0;
    double stretch_available = 0.0;
    double ratio_total = 0.0;
    const int flag_index = vertical_ ? 1 : 0;
    for_each_sortable_child([&](Control* child) {
        double m;
        if (vertical_) {
            double w = (child->get_h_size_flags() & SIZE_FILL) ? cross : std::min(cross, child_minimum(child).x);
            m = child_minimum_height_for_width(child, w);
        } else {
            m = child_minimum(child).x;
        }
        const int flags = flag_index == 0 ? child->get_h_size_flags() : child->get_v_size_flags();
        // A ratio of zero counts as not expanding, which keeps such a child out of the division by
        // ratio_total.
        const bool expand = (flags & SIZE_EXPAND) != 0 && child->get_stretch_ratio() > 0.0;
        shares_.push_back({child, m, m, expand});
        minimum_total += m;
        if (expand) {
            stretch_available += m;
            ratio_total += child->get_stretch_ratio();
        }
    });
    if (shares_.empty()) return 0.0;
    const double gaps = double(shares_.size() - 1) * get_separation();
    const double free_space = std::max(0.0, length - gaps - minimum_total);
    // The pool holds the expanding children's minimums as well as the free space, so ratios divide
    // whole sizes, not just the extra. With length 300, no separation, equal ratios and minimums
    // 50 and 200, the pool is 300 and each share 150. The second child is refused and keeps 200,
    // and the first gets the remaining 100.
    stretch_available += free_space;

    // Shares below a child's minimum are refused one at a time: that child keeps its minimum and the
    // others split what is left, until every remaining share fits.
    std::vector<bool>& fixed = fixed_;
    fixed.assign(shares_.size(), false);
    // Noted before the loop, which runs ratio_total down as children are fixed.
    bool any_expand = ratio_total > 0.0;
    while (ratio_total > 0.0) {
        bool refit = false;
        for (std::size_t i = 0; i < shares_.size(); ++i) {
            BoxShare& s = shares_[i];
            if (!s.expand || fixed[i]) continue;
            const double share = stretch_available * s.child->get_stretch_ratio() / ratio_total;
            if (share < s.minimum) {
                fixed[i] = true;
                ratio_total -= s.child->get_stretch_ratio();
                stretch_available -= s.minimum;
                s.size = s.minimum;
                refit = true;
                // Pool and ratios have changed, so sharing starts over. Each restart fixes one
                // more child, which bounds the loop.
                break;
            }
            s.size = share;
        }
        if (!refit) break;
    }
    if (any_expand) return 0.0;
    switch (alignment_) {
    case BoxAlignment::Begin:
        return 0.0;
    case BoxAlignment::Center:
        return std::floor(free_space * 0.5);
    case BoxAlignment::End:
        return free_space;
    }
    return 0.0;
}

void BoxContainer::sort_children() {
    const Vector2 size = layout_size();
    const double length = vertical_ ? size.y : size.x;
    const double cross = vertical_ ? size.x : size.y;
    double offset = distribute(length, cross);
    const double separation = get_separation();
    bool first = true;
    for (const BoxShare& s : shares_) {
        if (!first) offset += separation;
        first = false;
        // Edges are rounded, not sizes, so the fractions of several shares never pile up into a gap.
        const double from = std::round(offset);
        // Three shares of 33.33 have edges at 0, 33, 67 and 100, giving widths of 33, 34 and 33.
        const double to = std::round(offset + s.size);
        Rect2 rect = vertical_ ? Rect2{0.0, from, cross, to - from} : Rect2{from, 0.0, to - from, cross};
        fit_child_in_rect(s.child, rect);
        offset += s.size;
    }
}

} // namespace engine
