/*
 * Resolves what a canvas item inherits, spreads visibility changes to the items below it and
 * records its draw list. Inherited values are looked up through the parents on demand, while
 * visibility changes are pushed down as notifications. Drawing is deferred: queue_redraw() hands
 * the item to the tree, and record() later rebuilds the list. Handlers and draw callbacks may free
 * the item, so code that calls them holds its NodeLink and checks the link's node before touching
 * members again.
 */
#include "engine/scene/canvas_item.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

namespace engine {

const TweenProperty<CanvasItem, Color> CanvasItem::MODULATE{
        [](const CanvasItem& item) { return item.get_modulate(); },
        [](CanvasItem& item, const Color& value) { item.set_modulate(value); }};
const TweenProperty<CanvasItem, double> CanvasItem::MODULATE_ALPHA{
        [](const CanvasItem& item) { return static_cast<double>(item.get_modulate().a); },
        [](CanvasItem& item, const double& value) {
            item.set_modulate(item.get_modulate().with_alpha(static_cast<float>(value)));
        }};
const TweenProperty<CanvasItem, Color> CanvasItem::SELF_MODULATE{
        [](const CanvasItem& item) { return item.get_self_modulate(); },
        [](CanvasItem& item, const Color& value) { item.set_self_modulate(value); }};

void CanvasItem::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (!notify_visibility_changed()) return;
    // Passes true even when hiding: the items below were visible through this one until now and
    // have to hear of it. Passing the new state would leave them untold.
    propagate_visibility_changed(this, VisibilityReach::ItemChain, true);
}

bool CanvasItem::notify_visibility_changed() {
    // The link outlives the item and its node turns null once the item is freed. It is checked
    // after the notification, since the signal is itself a member, and again after the signal for
    // the caller.
    std::shared_ptr<const NodeLink> self = get_link();
    // A request still pending from the time the item was hidden is put to the tree again now that
    // it shows.
    if (redraw_pending_ && is_visible_in_tree()) queue_redraw();
    notification(Notification::VisibilityChanged);
    if (!self->node) return false;
    visibility_changed.emit();
    return self->node != nullptr;
}

void CanvasItem::propagate_visibility_changed(Node* parent, VisibilityReach reach, bool chain_visible) {
    std::shared_ptr<const NodeLink> holder = parent->get_link();
    for (const auto& link : parent->child_links()) {
        // A handler earlier in the walk may have freed or moved it.
        Node* child = link->node;
        if (!child || child->get_parent() != parent) continue;
        if (child->kind_ == Kind::CanvasItem) {
            auto* item = static_cast<CanvasItem*>(child);
            // A hidden child stays hidden whatever its parents do, and so does its chain; a layer still
            // reaches the items below it that a plain node cuts off from that chain.
            const bool shows = chain_visible && item->visible_;
            const bool alive = !shows || item->notify_visibility_changed();
            // Under a layer holding hidden item A, plain node P below A and item B below P, A is
            // not told, but the walk goes on through it and B is, since P starts a new chain.
            if (alive && (shows || reach == VisibilityReach::WholeLayer)) {
                propagate_visibility_changed(item, reach, shows);
            }
        } else if (child->kind_ == Kind::Plain && reach == VisibilityReach::WholeLayer) {
            // A plain node starts a new chain, visible by itself.
            propagate_visibility_changed(child, reach, true);
        }
        // A handler further down may have freed the parent too, and with it the children this loop
        // walks.
        if (!holder->node) return;
    }
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    const Node* node = this;
    while (node && node->kind_ == Kind::CanvasItem) {
        if (!static_cast<const CanvasItem*>(node)->visible_) return false;
        node = node->get_parent();
    }
    // Above a plain node the chain ends; a layer hides what it holds.
    for (; node; node = node->get_parent()) {
        // The nearest layer alone decides; layers further up are not asked.
        if (node->kind_ == Kind::CanvasLayer) return static_cast<const CanvasLayer*>(node)->is_visible();
    }
    return true;
}

void CanvasItem::set_z_index(int z) { z_index_ = std::clamp(z, CANVAS_ITEM_Z_MIN, CANVAS_ITEM_Z_MAX); }

int CanvasItem::get_effective_z_index() const {
    int z = z_index_;
    if (z_as_relative_) {
        if (const CanvasItem* parent = get_parent_item()) z += parent->get_effective_z_index();
    }
    // Every level is clamped, not just the final sum: z values 4000, 200 and -100 from the top
    // down give 4000, 4096 and 3996, where clamping the plain sum of 4100 would give 4096.
    return std::clamp(z, CANVAS_ITEM_Z_MIN, CANVAS_ITEM_Z_MAX);
}

TextureFilter CanvasItem::get_effective_texture_filter() const {
    for (const CanvasItem* item = this; item; item = item->get_parent_item()) {
        if (item->texture_filter_ != TextureFilter::Inherit) return item->texture_filter_;
    }
    return TextureFilter::Linear;
}

bool CanvasItem::is_texture_repeat_enabled() const {
    for (const CanvasItem* item = this; item; item = item->get_parent_item()) {
        // Whatever is not Inherit ends the walk, so a child can switch off the repeat its parent
        // has enabled.
        if (item->texture_repeat_ != TextureRepeat::Inherit) return item->texture_repeat_ == TextureRepeat::Enabled;
    }
    return false;
}

void CanvasItem::set_draw_delegate(DrawDelegate delegate) {
    draw_delegate_ = std::move(delegate);
    // Lets record() notice that the delegate was replaced while it was running.
    ++delegate_version_;
    queue_redraw();
}

void CanvasItem::queue_redraw() {
    redraw_pending_ = true;
    SceneTree* tree = get_tree();
    // Outside a tree only the pending flag is kept; enter_tree_internal() makes the request anew.
    if (!tree || redraw_queued_in_tree_) return;
    redraw_queued_in_tree_ = true;
    tree->request_redraw(this);
}

CanvasItem* CanvasItem::get_parent_item() const {
    Node* parent = get_parent();
    return parent && parent->kind_ == Kind::CanvasItem ? static_cast<CanvasItem*>(parent) : nullptr;
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D transform = get_transform();
    for (const CanvasItem* item = get_parent_item(); item; item = item->get_parent_item()) {
        // The parent goes on the left, so a point passes through the item's own transform first:
        // an origin at (10, 0) under a parent scaled by 2 and placed at (100, 0) lands at (120,
        // 0).
        transform = item->get_transform() * transform;
    }
    return transform;
}

CanvasLayer* CanvasItem::get_canvas_layer_node() const {
    for (Node* node = get_parent(); node; node = node->get_parent()) {
        if (node->kind_ == Kind::CanvasLayer) return static_cast<CanvasLayer*>(node);
    }
    return nullptr;
}

int CanvasItem::get_canvas_layer() const {
    const CanvasLayer* layer = get_canvas_layer_node();
    return layer ? layer->get_layer() : 0;
}

Transform2D CanvasItem::get_canvas_transform() const {
    if (const CanvasLayer* layer = get_canvas_layer_node()) return layer->get_transform();
    SceneTree* tree = get_tree();
    return tree && tree->get_root() ? tree->get_root()->get_canvas_transform() : Transform2D{};
}

Transform2D CanvasItem::get_global_transform_with_canvas() const {
    return get_canvas_transform() * get_global_transform();
}

Color CanvasItem::get_global_modulate() const {
    Color color = modulate_;
    for (const CanvasItem* item = get_parent_item(); item; item = item->get_parent_item()) {
        color = item->modulate_ * color;
    }
    return color;
}

Vector2 CanvasItem::get_global_mouse_position() const {
    SceneTree* tree = get_tree();
    if (!tree || !tree->get_root()) return {};
    // Undoing the camera or layer transform gives the space get_global_transform() maps into,
    // which get_local_mouse_position() relies on.
    return get_canvas_transform().affine_inverse().xform(tree->get_root()->get_mouse_position());
}

Vector2 CanvasItem::get_local_mouse_position() const {
    return get_global_transform().affine_inverse().xform(get_global_mouse_position());
}

void CanvasItem::enter_tree_internal() {
    Node::enter_tree_internal();
    // Left set, this flag would make queue_redraw() return early and the item would never reach
    // the new tree's queue.
    redraw_queued_in_tree_ = false;
    queue_redraw();
}

void CanvasItem::exit_tree_internal() {
    redraw_queued_in_tree_ = false;
    Node::exit_tree_internal();
}

void CanvasItem::record() {
    SceneTree* tree = get_tree();
    RecordContext context;
    context.repeat = is_texture_repeat_enabled();
    context.filter = get_effective_texture_filter();
    const Vector2 scale = get_global_transform_with_canvas().get_scale();
    const double item_scale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    // The larger axis counts, whatever its sign: a tree scale of 1.5 and an item scale of (2, -3)
    // give 4.5. An item scaled to zero counts as 1, which keeps the factor from becoming zero.
    context.pixel_scale = (tree ? tree->get_pixel_scale() : 1.0) * (item_scale > 0.0 ? item_scale : 1.0);

    draw_list_.clear();
    // Cleared first, so a callback that asks again is painted next frame rather than lost.
    redraw_pending_ = false;
    ++draw_count_;
    Canvas canvas(draw_list_, context);
    std::shared_ptr<const NodeLink> self = get_link();
    draw(canvas);
    if (self->node && draw_delegate_) {
        // Held aside while it runs, so it may replace itself; moved rather than copied, since a copy of a
        // large capture allocates on every recording.
        DrawDelegate delegate = std::move(draw_delegate_);
        // A moved-from std::function may hold anything, so it is emptied explicitly.
        draw_delegate_ = nullptr;
        const std::uint64_t version = delegate_version_;
        delegate(canvas);
        // The version tells a delegate that cleared itself from one that left things alone, as
        // draw_delegate_ is empty in both cases. If it was 3 before the call and 4 after, the old
        // delegate is dropped.
        if (self->node && delegate_version_ == version) draw_delegate_ = std::move(delegate);
    }
}

} // namespace engine
