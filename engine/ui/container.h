#pragma once

// A control that places its children itself. Any change that can move them (a child's minimum size or
// visibility, the container's own size, a child added or removed) only queues a sort; the sort runs once,
// in the next layout pass. Hidden children take no part in it.

#include "engine/ui/control.h"

namespace engine {

class Container : public Control {
public:
    Container() = default;
    explicit Container(std::string name) : Control(std::move(name)) {}

    void queue_sort();
    bool is_sort_queued() const { return sort_dirty_; }

    // Places `child` in `rect` by its size flags: filling the rect on an axis, or at its minimum at the
    // start, the centre or the end.
    void fit_child_in_rect(Control* child, const Rect2& rect);

    // Visible control children, the only ones a container lays out.
    template <typename Fn>
    void for_each_sortable_child(Fn&& fn) const {
        for (int i = 0, n = get_child_count(); i < n; ++i) {
            Control* child = get_child(i)->as<Control>();
            if (child && child->is_visible()) fn(child);
        }
    }

protected:
    // Called in the layout pass when a sort is due; places every sortable child with fit_child_in_rect.
    virtual void sort_children() = 0;
    bool has_height_for_width() override;
    void size_changed() override { queue_sort(); }
    void child_added(Node* child) override;
    void child_removed(Node* child) override;
    // Boxes and grids place children in their order, and a grid's columns take their widths from it.
    void child_order_changed() override;

    // Combined minimum of a child (without bringing layout up to date: containers run inside it).
    static Vector2 child_minimum(Control* child);
    static double child_minimum_height_for_width(Control* child, double width);
    static bool child_has_height_for_width(Control* child);

private:
    friend class ControlLayout;
    bool sort_dirty_ = true;
};

} // namespace engine
