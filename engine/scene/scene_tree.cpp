/*
 * Runs the scene frame by frame: each step flushes deferred calls, updates audio, processes nodes,
 * steps tweens, deletes queued nodes and records redraws, and a requested quit is carried out at
 * its end. Input reaches dispatch_input() through the dispatcher set in the constructor. Since
 * handlers can change the tree at any moment, passes go over snapshots of ids or weak handles and
 * look each node up again. For drawing, a separate walk flattens the tree into placements, sorts
 * them and turns them into a render queue.
 */
#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

#include "engine/audio/audio_server.h"
#include "engine/render/font.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/gui_input_router.h"
#include "engine/scene/viewport.h"

namespace engine {

// What a canvas item inherits from above while the tree is walked for drawing.
struct SceneTree::PlacementState {
    int layer = 0;
    // Stays 0 on the default canvas; visible layers get 1, 2 and so on in walk order, which
    // settles the order of layers with equal numbers.
    std::uint32_t canvas_order = 0;
    Transform2D canvas_transform;
    Transform2D transform; // the parent item's global transform within its canvas
    Color modulate;
    int z = 0;
    TextureFilter filter = TextureFilter::Linear;
    // True only on the default canvas: a layer starts from a fresh state and so escapes the root's
    // tint.
    bool tinted = false;
    Color tint;
    bool has_clip = false;
    // Held after the canvas transform has been applied, so clips of nested items can be
    // intersected directly.
    Rect2 clip;
    // Hidden, or clipped away entirely: nothing of this chain shows, though a plain node below starts afresh.
    bool suppressed = false;
};

namespace {

// An opaque cover hides the viewport only where its rect, as drawn, holds all of it; a turned rect is no
// longer an upright one, so it is not trusted to.
bool holds_viewport(const Transform2D& to_canvas, const std::optional<Rect2>& own, bool has_clip, const Rect2& clip,
                    const Rect2& viewport) {
    // Moving and scaling leave these off-axis parts at 0.0; a chain that is turned makes them
    // non-zero and is refused.
    if (!own || to_canvas.x.y != 0.0 || to_canvas.y.x != 0.0) return false;
    if (has_clip && !clip.encloses(viewport)) return false;
    return to_canvas.xform_rect(*own).encloses(viewport);
}

} // namespace

SceneTree::SceneTree() {
    // The lambda keeps a bare pointer to this tree, so the destructor has to clear the dispatcher.
    input_.set_dispatcher([this](const InputEvent& event) { dispatch_input(event); });
    root_ = std::make_unique<Viewport>();
    // The root is not added through a parent, so the enter and ready walks that add_child_node()
    // would run are started by hand.
    root_->propagate_enter_tree(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    finish();
    input_.set_dispatcher({});
}

void SceneTree::step(double delta) {
    if (finished_) return;
    ++frame_;
    // Platform events were pushed (and dispatched) before the step; the deferred work they queued runs before
    // anything processes, so a deferred "new game" is in place for this frame's process pass.
    flush_deferred();
    if (finished_) return;
    if (services_.audio) services_.audio->update();
    run_process(delta);
    run_tweens(delta);
    // Runs what processing and tweens deferred in this frame, ahead of the deletions, so those
    // calls still find nodes queued for deletion.
    flush_deferred();
    // Deleting before repainting spares the recording of items that are about to go.
    delete_queued();
    repaint();
    texture_cache_.advance();
    if (quit_requested_) finish();
}

void SceneTree::push_input(const InputEvent& event) {
    if (finished_) return;
    input_.parse_input_event(event);
}

void SceneTree::notify_app(AppNotice notice) {
    if (finished_ || !root_) return;
    switch (notice) {
    case AppNotice::CloseRequest:
        root_->propagate_notification(Notification::CloseRequest);
        // quit() only sets a flag and the exit code, so the tree lives on until the end of a step.
        if (auto_accept_quit_) quit(0);
        break;
    case AppNotice::GoBackRequest:
        root_->propagate_notification(Notification::GoBackRequest);
        if (quit_on_go_back_) quit(0);
        break;
    case AppNotice::Paused:
        if (gui_router_) gui_router_->app_paused();
        root_->propagate_notification(Notification::AppPaused);
        break;
    case AppNotice::Resumed:
        root_->propagate_notification(Notification::AppResumed);
        break;
    case AppNotice::TerminateRequest:
        root_->propagate_notification(Notification::TerminateRequest);
        // The system ends the program either way; a node that already quit has chosen the exit code.
        if (!quit_requested_) quit(0);
        break;
    case AppNotice::ViewportResized:
        // The app knows the new size and sets it on the root, which tells size_changed listeners.
        break;
    }
}

void SceneTree::call_deferred(std::function<void()> fn) {
    if (!fn) return;
    deferred_.push_back(DeferredCall{std::move(fn), {}, false});
}

void SceneTree::call_deferred(const Node* owner, std::function<void()> fn) {
    // With no node to tie it to, the call is dropped rather than run without an owner.
    if (!owner) return;
    call_deferred(owner->lifetime(), std::move(fn));
}

void SceneTree::call_deferred(const Lifetime& owner, std::function<void()> fn) {
    if (!fn) return;
    // The tracked flag makes flush_deferred() check the owner's token; a call queued without an
    // owner runs whatever has been deleted since.
    deferred_.push_back(DeferredCall{std::move(fn), owner.token(), true});
}

void SceneTree::flush_deferred() {
    while (!deferred_.empty()) {
        // Taken off the queue before it runs, so it can queue further calls. Those run in this
        // same flush, which means a call that queues itself again every time would keep the loop
        // from ending.
        DeferredCall call = std::move(deferred_.front());
        deferred_.pop_front();
        if (call.tracked && call.owner.expired()) continue;
        call.fn();
        if (finished_) return;
    }
}

void SceneTree::queue_delete(std::unique_ptr<Node> node) {
    if (!node) return;
    // Still parented (or the root): its owner is elsewhere and deleting it here would free it twice.
    if (node->get_parent() || node->is_inside_tree()) {
        (void)node.release();
        return;
    }
    node->queued_for_deletion_ = true;
    detached_deletions_.push_back(std::move(node));
}

void SceneTree::delete_queued() {
    // Exit handlers and predelete notices may queue more nodes; they go in the same step.
    while (!deletion_queue_.empty() || !detached_deletions_.empty()) {
        deletion_scratch_.clear();
        // Handlers that queue nodes during the loop append to the other vector, so the one being
        // walked doesn't change. The outer loop then picks up the new entries.
        std::swap(deletion_scratch_, deletion_queue_);
        for (const NodeRef<Node>& ref : deletion_scratch_) {
            Node* node = ref.get();
            // A node taken out of the tree after queue_free belongs to whoever took it.
            if (!node || !node->get_parent()) continue;
            // remove_child() returns null when an exit handler has already taken the node out, and
            // destroy_subtree() ignores null.
            Node::destroy_subtree(node->get_parent()->remove_child(node));
        }
        deletion_scratch_.clear();
        std::vector<std::unique_ptr<Node>> detached = std::move(detached_deletions_);
        detached_deletions_.clear();
        for (auto& node : detached) Node::destroy_subtree(std::move(node));
    }
}

void SceneTree::repaint() {
    if (finished_) return;
    for (std::size_t i = 0; i < repaint_hooks_.size(); ++i) {
        // Held: a hook may remove itself or add others.
        std::shared_ptr<const std::function<void()>> hook = repaint_hooks_[i].fn;
        (*hook)();
    }
    redraw_scratch_.clear();
    // Redraws requested while items are recording go into the emptied queue and wait for the next
    // repaint.
    std::swap(redraw_scratch_, redraw_queue_);
    for (std::uint64_t id : redraw_scratch_) {
        // The queue holds ids, so an item freed or taken out since its request is simply not
        // found. Only request_redraw() fills it, and it accepts canvas items alone, which the cast
        // below relies on.
        Node* node = instance_from_id(id);
        if (!node) continue;
        auto* item = static_cast<CanvasItem*>(node);
        // This queue entry is used up even if the item is skipped below; redraw_pending_ is what
        // outlasts it.
        item->redraw_queued_in_tree_ = false;
        // A hidden item keeps its request until it shows again.
        if (!item->redraw_pending_ || !item->is_visible_in_tree()) continue;
        item->record();
        ++recording_serial_;
    }
    redraw_scratch_.clear();
}

void SceneTree::quit(int code) {
    quit_requested_ = true;
    exit_code_ = code;
}

void SceneTree::finish() {
    if (finished_) return;
    // Set before anything is torn down, so an exit handler that ends up here again returns at
    // once.
    finished_ = true;
    deferred_.clear();
    if (root_) {
        // The exit walk runs while root_ is still set, so handlers can reach the root. It is then
        // moved out, and lookups through root_ find null during the destruction.
        root_->propagate_exit_tree();
        std::unique_ptr<Node> root = std::move(root_);
        Node::destroy_subtree(std::move(root));
    }
    deletion_queue_.clear();
    for (auto& node : detached_deletions_) Node::destroy_subtree(std::move(node));
    detached_deletions_.clear();
    redraw_queue_.clear();
    tween_owners_.clear();
    registry_.clear();
}

// Looks at direct children of the root only.
Node* SceneTree::get_app_node(std::string_view name) const { return root_ ? root_->find_child(name, false) : nullptr; }

Node* SceneTree::instance_from_id(std::uint64_t id) const {
    auto it = registry_.find(id);
    return it == registry_.end() ? nullptr : it->second;
}

void SceneTree::adopt_gui_router(std::unique_ptr<GuiInputRouter> router) {
    owned_gui_router_ = std::move(router);
    gui_router_ = owned_gui_router_.get();
}

SceneTree::HookId SceneTree::add_pre_repaint_hook(std::function<void()> hook) {
    // An empty function is not registered and yields 0 as its id.
    if (!hook) return 0;
    HookId id = next_hook_id_++;
    // Shared ownership lets repaint() keep a hook alive while it runs, even if it removes itself.
    repaint_hooks_.push_back(RepaintHook{id, std::make_shared<const std::function<void()>>(std::move(hook))});
    return id;
}

void SceneTree::remove_pre_repaint_hook(HookId id) {
    std::erase_if(repaint_hooks_, [id](const RepaintHook& hook) { return hook.id == id; });
}

void SceneTree::register_node(Node* node) {
    registry_[node->get_instance_id()] = node;
    // Only marks the list: the next process pass rebuilds it, and a pass already running keeps its
    // own.
    process_list_stale_ = true;
}

void SceneTree::unregister_node(Node* node) {
    registry_.erase(node->get_instance_id());
    process_list_stale_ = true;
}

void SceneTree::queue_node_for_deletion(Node* node) { deletion_queue_.emplace_back(node); }

void SceneTree::request_redraw(CanvasItem* item) { redraw_queue_.push_back(item->get_instance_id()); }

void SceneTree::register_tween_owner(Node* node) {
    // One entry per node, or its tweens would be stepped twice in a frame.
    if (node->in_tween_list_) return;
    node->in_tween_list_ = true;
    tween_owners_.emplace_back(node);
}

void SceneTree::collect_tree_order(std::vector<std::uint64_t>& out) const {
    out.clear();
    if (!root_) return;
    struct Walk {
        static void run(const Node* node, std::vector<std::uint64_t>& ids) {
            // Parents come before their children and siblings in order; dispatch_input() reads the
            // result backwards.
            ids.push_back(node->get_instance_id());
            for (const auto& child : node->children_) run(child.get(), ids);
        }
    };
    Walk::run(root_.get(), out);
}

void SceneTree::gather_process_list() {
    process_list_.clear();
    if (!root_) return;
    struct Walk {
        static void run(const Node* node, std::vector<std::shared_ptr<const NodeLink>>& out) {
            // A disabled node is left out, but the walk goes on below it, since a child set to
            // Always still processes.
            if (!node->disabled_in_tree_) out.push_back(node->get_link());
            for (const auto& child : node->children_) run(child.get(), out);
        }
    };
    Walk::run(root_.get(), process_list_);
    process_list_stale_ = false;
}

void SceneTree::run_process(double delta) {
    // The list is the pass's snapshot: a node added meanwhile first processes next frame.
    if (process_list_stale_) gather_process_list();
    const std::size_t count = process_list_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A handler earlier in the pass may have removed, freed or disabled it.
        Node* node = process_list_[i]->node;
        if (!node || node->tree_ != this || !node->can_process()) continue;
        node->process(delta);
        if (finished_) return;
    }
}

void SceneTree::run_tweens(double delta) {
    // Owners registered during the pass wait for the next frame. The list may grow meanwhile,
    // hence the index instead of an iterator.
    const std::size_t count = tween_owners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = tween_owners_[i].get();
        if (!node || node->tree_ != this || !node->can_process()) continue;
        node->step_tweens(delta);
        if (finished_) return;
    }
    // Owners that are disabled or outside the tree keep their entry, so their tweens resume later.
    // One with no tweens left is dropped and its flag cleared, so it can register again.
    std::erase_if(tween_owners_, [](const NodeRef<Node>& ref) {
        Node* node = ref.get();
        if (!node) return true;
        if (node->has_tweens()) return false;
        node->in_tween_list_ = false;
        return true;
    });
}

void SceneTree::dispatch_input(const InputEvent& event) {
    if (finished_ || !root_) return;
    Viewport* viewport = root_.get();
    if (is_mouse_event(event)) viewport->mouse_position_ = *event_position(event);

    // A handler may push another event, which nests a dispatch in this one. The inner event starts
    // unhandled and the outer flag is put back at the end.
    const bool outer_handled = viewport->input_handled_;
    viewport->input_handled_ = false;
    // Each nesting depth has its own buffer, so an inner dispatch doesn't overwrite the order the
    // outer one is still walking.
    if (static_cast<std::size_t>(input_depth_) >= input_snapshots_.size()) input_snapshots_.emplace_back();
    std::vector<std::uint64_t>& order = input_snapshots_[static_cast<std::size_t>(input_depth_)];
    ++input_depth_;
    collect_tree_order(order);

    auto stage = [&](auto&& deliver) {
        // Delivery runs from the end of tree order: for a root with children A and B, where A
        // holds A1, the order is B, A1, A, root.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            // Looked up by id, so a node that an earlier handler freed or removed is passed over.
            Node* node = instance_from_id(*it);
            if (!node || !node->can_process()) continue;
            deliver(node);
            if (viewport->input_handled_ || finished_) return;
        }
    };
    stage([&](Node* node) { node->input(event); });
    bool consumed = false;
    if (!viewport->input_handled_ && !finished_ && gui_router_) consumed = gui_router_->route(event);
    if (!viewport->input_handled_ && !consumed && !finished_) {
        stage([&](Node* node) { node->unhandled_input(event); });
    }

    --input_depth_;
    // finish() destroyed the root along with the tree, so there is no flag left to restore.
    if (finished_) return;
    viewport->input_handled_ = outer_handled;
}

void SceneTree::collect_canvas_items(std::vector<CanvasItemPlacement>& out) const {
    collect_canvas_items(out, Collect::Everything);
}

void SceneTree::collect_canvas_items(std::vector<CanvasItemPlacement>& out, Collect what) const {
    out.clear();
    if (!root_) return;
    PlacementState state;
    state.canvas_transform = root_->get_canvas_transform();
    state.tinted = true;
    state.tint = root_->get_canvas_modulate();
    std::uint32_t layer_counter = 0;
    collect_placements(root_.get(), state, out, layer_counter, what);
    // The walk emits parents before children, so with equal layer and z a child draws over its
    // parent. The index is unique, which makes the sort order fully determined without a stable
    // sort.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].tree_order = static_cast<std::uint32_t>(i);
    std::sort(out.begin(), out.end(), [](const CanvasItemPlacement& a, const CanvasItemPlacement& b) {
        return std::tie(a.layer, a.canvas_order, a.z, a.tree_order) <
               std::tie(b.layer, b.canvas_order, b.z, b.tree_order);
    });
    if (what != Collect::Drawn) return;
    // The last opaque cover over the whole viewport hides everything drawn before it.
    auto last_cover = std::find_if(out.rbegin(), out.rend(), [](const auto& p) { return p.covers_viewport; });
    // base() points one past the cover, so stepping back keeps the cover itself: with the last
    // cover at index 3, base() is 4 and the entries 0 to 2 are erased.
    if (last_cover != out.rend()) out.erase(out.begin(), std::prev(last_cover.base()));
}

void SceneTree::collect_placements(Node* node, const PlacementState& state, std::vector<CanvasItemPlacement>& out,
                                   std::uint32_t& layer_counter, Collect what) const {
    PlacementState next = state;
    if (node->kind_ == Node::Kind::CanvasLayer) {
        auto* layer = static_cast<CanvasLayer*>(node);
        if (!layer->is_visible()) return;
        // Nothing carries over from above, not even suppression, so a layer placed under a hidden
        // item still shows.
        next = PlacementState{};
        next.layer = layer->get_layer();
        next.canvas_order = ++layer_counter;
        next.canvas_transform = layer->get_transform();
    } else if (node->kind_ == Node::Kind::CanvasItem) {
        auto* item = static_cast<CanvasItem*>(node);
        if (!item->visible_) next.suppressed = true;
        next.transform = state.transform * item->get_transform();
        next.modulate = state.modulate * item->modulate_;
        // Under a parent at z 5, an index of 3 gives 8 when relative and 3 when not, before
        // clamping to the allowed range.
        next.z = std::clamp(item->z_as_relative_ ? state.z + item->z_index_ : item->z_index_, CANVAS_ITEM_Z_MIN,
                            CANVAS_ITEM_Z_MAX);
        if (item->texture_filter_ != TextureFilter::Inherit) next.filter = item->texture_filter_;
        const Transform2D to_canvas = state.canvas_transform * next.transform;
        if (std::optional<Rect2> own = item->get_clip_rect()) {
            Rect2 clip = to_canvas.xform_rect(*own);
            // Nested clips can only shrink: one spanning 0 to 100 and another spanning 50 to 150
            // on an axis leave 50 to 100.
            next.clip = state.has_clip ? state.clip.intersection(clip) : clip;
            next.has_clip = true;
        }
        if (next.has_clip && !next.clip.has_area()) next.suppressed = true;
        // A tint of alpha 0 hides the chain from the eye, though it stays there for the pointer.
        if (what == Collect::Drawn && !(next.modulate.a > 0.0f)) next.suppressed = true;
        if (next.suppressed) {
            // Only a plain node or a layer below starts a chain that can show again.
            if (item->chain_breaks_ == 0) return;
            for (const auto& child : node->children_) collect_placements(child.get(), next, out, layer_counter, what);
            return;
        }
        CanvasItemPlacement placement;
        placement.item = item;
        placement.transform = to_canvas;
        // self_modulate_ goes into this placement but not into next, so the children don't inherit
        // it.
        placement.modulate = next.modulate * item->self_modulate_;
        if (state.tinted) placement.modulate = placement.modulate * state.tint;
        const bool drawn = what == Collect::Everything || placement.modulate.a > 0.0f;
        placement.layer = state.layer;
        placement.z = next.z;
        placement.filter = next.filter;
        placement.has_clip = next.has_clip;
        placement.clip = next.clip;
        placement.canvas_order = state.canvas_order;
        // Anything that could let the background through rules a cover out: another blend mode, an
        // alpha below 1 or an empty draw list.
        if (what == Collect::Drawn && item->covers_opaquely_ && item->blend_mode_ == BlendMode::Mix &&
            placement.modulate.a >= 1.0f && !item->draw_list_.empty()) {
            placement.covers_viewport = holds_viewport(to_canvas, item->get_cover_rect(), next.has_clip, next.clip,
                                                       root_->get_visible_rect());
        }
        // An item made transparent by its own self_modulate_ or the tint is left out here, yet its
        // children are still walked below.
        if (drawn) out.push_back(placement);
    } else {
        // A plain node starts a new chain of canvas items, as it has no transform, tint or z of its own.
        next.transform = Transform2D{};
        next.modulate = Color{};
        next.z = 0;
        next.filter = TextureFilter::Linear;
        next.has_clip = false;
        next.clip = Rect2{};
        next.suppressed = false;
    }
    for (const auto& child : node->children_) collect_placements(child.get(), next, out, layer_counter, what);
}

void SceneTree::collect_render_queue(RenderQueue& out) const {
    out.clear();
    collect_canvas_items(placement_scratch_, Collect::Drawn);
    for (const CanvasItemPlacement& placement : placement_scratch_) {
        const CanvasItem* item = placement.item;
        // Items without draw commands still count in the full placement list, but they add nothing
        // to the render queue.
        if (item->draw_list_.empty()) continue;
        RenderItem render_item;
        // The queue points at the item's own draw list instead of copying it, so it must be used
        // before the item is freed.
        render_item.list = &item->draw_list_;
        render_item.transform = placement.transform;
        render_item.modulate = placement.modulate;
        render_item.blend = item->blend_mode_;
        render_item.filter = placement.filter;
        render_item.has_clip = placement.has_clip;
        render_item.clip = placement.clip;
        out.push_back(render_item);
    }
}

} // namespace engine
