#pragma once

// The layout pass of a control tree, kept out of Control's own header: marking rectangles and subtrees
// stale, the cached minimum sizes, placing a control by its anchors or in a container's cell, and the pass
// itself with the signals it holds back until the tree has settled. Only Control, the containers and the
// GUI call it; game code goes through Control's setters and getters.

#include <cstdint>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {

class Control;

class ControlLayout {
public:
    // The combined minimum without bringing layout up to date: containers ask from inside the pass.
    static Vector2 minimum(Control& c);
    static double minimum_height_for_width(Control& c, double width);
    static bool has_height_for_width(Control& c);

    // The rectangle is to be recomputed (from anchors and offsets, or by the parent container).
    static void queue_rect_update(Control& c);
    // The control and its ancestors have layout to do.
    static void mark_subtree_dirty(Control& c);
    // Whether a pass over the tree under `top` has anything to do.
    static bool is_stale(const Control& top);

    // The rect anchors are fractions of: the parent control's, or the viewport's for a top-level one.
    static Vector2 parent_size(const Control& c);
    static void fit_in_rect(Control& c, const Rect2& rect);
    // Brings the whole tree the control belongs to up to date.
    static void ensure(Control& c);

private:
    static void set_children_rect_dirty(Control& c);
    static void compute_rect_from_anchors(Control& c);
    static void apply_rect(Control& c, Vector2 position, Vector2 size);
    static void layout_subtree(Control& c);
    static void queue_signal(Control& c, std::uint8_t bit);
    static void emit_queued_signals(Control& top);
    static void run_layout(Control& top);
};

} // namespace engine
