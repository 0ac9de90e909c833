#include "engine/ui/control_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"

namespace engine {

namespace {

constexpr std::uint8_t SIGNAL_RESIZED = 1;
constexpr std::uint8_t SIGNAL_RECT_CHANGED = 2;
constexpr std::uint8_t SIGNAL_MINIMUM_CHANGED = 4;
// A pass that keeps dirtying itself (a resize handler that always moves its control) ends after this many
// rounds instead of hanging the frame.
constexpr int MAX_LAYOUT_ROUNDS = 8;

Container* parent_container(const Control& c) { return dynamic_cast<Container*>(c.get_parent_control()); }

} // namespace

// ---- Minimum size -------------------------------------------------------------------------------------

Vector2 ControlLayout::minimum(Control& c) {
    if (c.minimum_dirty_) {
        Vector2 content = c.get_minimum_size();
        c.cached_minimum_ = {std::max(content.x, c.custom_minimum_size_.x),
                             std::max(content.y, c.custom_minimum_size_.y)};
        c.minimum_dirty_ = false;
        if (c.cached_minimum_ != c.last_signalled_minimum_) {
            c.last_signalled_minimum_ = c.cached_minimum_;
            queue_signal(c, SIGNAL_MINIMUM_CHANGED);
        }
    }
    return c.cached_minimum_;
}

double ControlLayout::minimum_height_for_width(Control& c, double width) {
    if (!c.has_height_for_width()) return minimum(c).y;
    return std::max(c.custom_minimum_size_.y, c.get_minimum_height_for_width(width));
}

bool ControlLayout::has_height_for_width(Control& c) { return c.has_height_for_width(); }

// ---- Marking stale ------------------------------------------------------------------------------------

void ControlLayout::queue_rect_update(Control& c) {
    c.rect_dirty_ = true;
    if (Container* container = parent_container(c)) container->queue_sort();
    mark_subtree_dirty(c);
}

void ControlLayout::mark_subtree_dirty(Control& control) {
    // The climb starts above this control whatever its own flag: one that was marked while outside the tree
    // (built, then added) carries the flag into a parent that never heard of it.
    control.subtree_dirty_ = true;
    for (Control* c = control.get_parent_control(); c && !c->subtree_dirty_; c = c->get_parent_control()) {
        c->subtree_dirty_ = true;
    }
}

bool ControlLayout::is_stale(const Control& top) {
    return top.subtree_dirty_ || top.rect_dirty_ || !top.signal_queue_.empty();
}

void ControlLayout::set_children_rect_dirty(Control& c) {
    for (int i = 0, n = c.get_child_count(); i < n; ++i) {
        if (Control* child = c.get_child(i)->as<Control>()) {
            child->rect_dirty_ = true;
            child->subtree_dirty_ = true;
        }
    }
    if (auto* self = dynamic_cast<Container*>(&c)) self->sort_dirty_ = true;
}

// ---- Placing ------------------------------------------------------------------------------------------

Vector2 ControlLayout::parent_size(const Control& c) {
    if (const Control* parent = c.get_parent_control()) return parent->size_;
    if (SceneTree* tree = c.get_tree()) {
        if (Viewport* root = tree->get_root()) return root->get_size();
    }
    return {};
}

void ControlLayout::compute_rect_from_anchors(Control& c) {
    const Vector2 p = parent_size(c);
    double edges[4];
    for (int i = 0; i < 4; ++i) edges[i] = c.anchors_[i] * (i % 2 == 0 ? p.x : p.y) + c.offsets_[i];
    Vector2 position{edges[0], edges[1]};
    Vector2 size{edges[2] - edges[0], edges[3] - edges[1]};

    auto grow = [](GrowDirection direction, double& start, double& extent, double least) {
        if (extent >= least) return;
        const double extra = least - extent;
        if (direction == GrowDirection::Begin) start -= extra;
        if (direction == GrowDirection::Both) start -= std::floor(extra * 0.5);
        extent = least;
    };
    const Vector2 least = minimum(c);
    grow(c.grow_[0], position.x, size.x, least.x);
    // Height follows the settled width: wrapped text knows its height only once its width is known.
    grow(c.grow_[1], position.y, size.y, minimum_height_for_width(c, size.x));
    apply_rect(c, position, size);
}

void ControlLayout::apply_rect(Control& c, Vector2 position, Vector2 size) {
    c.rect_dirty_ = false;
    const bool resized_now = size != c.size_;
    const bool moved = position != c.position_;
    c.position_ = position;
    c.size_ = size;
    if (resized_now) {
        set_children_rect_dirty(c);
        c.queue_redraw();
        c.size_changed();
        queue_signal(c, SIGNAL_RESIZED);
    }
    if (resized_now || moved) queue_signal(c, SIGNAL_RECT_CHANGED);
}

void ControlLayout::fit_in_rect(Control& c, const Rect2& rect) {
    Vector2 size = rect.size;
    size.x = std::max(size.x, minimum(c).x);
    size.y = std::max(size.y, minimum_height_for_width(c, size.x));
    const Vector2 p = parent_size(c);
    c.offsets_[0] = rect.position.x - c.anchors_[0] * p.x;
    c.offsets_[1] = rect.position.y - c.anchors_[1] * p.y;
    c.offsets_[2] = rect.position.x + size.x - c.anchors_[2] * p.x;
    c.offsets_[3] = rect.position.y + size.y - c.anchors_[3] * p.y;
    apply_rect(c, rect.position, size);
    c.subtree_dirty_ = true;
}

// ---- The pass -----------------------------------------------------------------------------------------

void ControlLayout::layout_subtree(Control& c) {
    c.subtree_dirty_ = false;
    if (c.rect_dirty_) {
        if (parent_container(c)) {
            // The container placed (or skipped, when hidden) this control in its sort.
            c.rect_dirty_ = false;
        } else {
            compute_rect_from_anchors(c);
        }
    }
    if (auto* self = dynamic_cast<Container*>(&c); self && self->sort_dirty_) {
        self->sort_dirty_ = false;
        self->sort_children();
    }
    for (int i = 0; i < c.get_child_count(); ++i) {
        Control* child = c.get_child(i)->as<Control>();
        if (child && (child->subtree_dirty_ || child->rect_dirty_)) layout_subtree(*child);
    }
}

void ControlLayout::queue_signal(Control& c, std::uint8_t bit) {
    if (c.pending_signals_ == 0) c.get_top_level_control()->signal_queue_.emplace_back(&c);
    c.pending_signals_ |= bit;
}

void ControlLayout::emit_queued_signals(Control& top) {
    if (top.signal_queue_.empty()) return;
    NodeRef<Control> self(&top);
    std::vector<NodeRef<Control>> queue;
    queue.swap(top.signal_queue_);
    for (const auto& ref : queue) {
        Control* control = ref.get();
        if (!control) continue;
        const std::uint8_t bits = std::exchange(control->pending_signals_, 0);
        if (bits & SIGNAL_MINIMUM_CHANGED) control->minimum_size_changed.emit();
        if (!ref.get()) continue;
        if (bits & SIGNAL_RESIZED) control->resized.emit();
        if (!ref.get()) continue;
        if (bits & SIGNAL_RECT_CHANGED) control->item_rect_changed.emit();
    }
    // The queue's storage goes back to the top control unless a handler queued anew meanwhile, so a HUD
    // that refreshes often does not grow a fresh queue each time.
    if (!self.get() || !top.signal_queue_.empty()) return;
    queue.clear();
    top.signal_queue_.swap(queue);
}

void ControlLayout::run_layout(Control& top) {
    if (top.in_layout_) return;
    NodeRef<Control> self(&top);
    for (int round = 0; round < MAX_LAYOUT_ROUNDS && is_stale(top); ++round) {
        top.in_layout_ = true;
        layout_subtree(top);
        top.in_layout_ = false;
        // Handlers may read sizes (a nested pass runs), move controls (the next round settles them) or free
        // this very tree (a panel that closes itself).
        emit_queued_signals(top);
        if (!self.get()) return;
    }
}

void ControlLayout::ensure(Control& control) {
    Control* top = control.get_top_level_control();
    if (is_stale(*top)) run_layout(*top);
}

} // namespace engine
