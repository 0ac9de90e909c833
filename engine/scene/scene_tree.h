#pragma once

// The frame driver. The tree owns the root viewport and everything below it, the polling input, the deferred
// calls and the deletion queue; step() runs one frame in a fixed order (input, deferred calls, process and
// tweens, deferred calls, deletion, repaint) and the app renders what collect_render_queue() gathers.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/render/render_item.h"
#include "engine/render/texture.h"
#include "engine/scene/app_services.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"

namespace engine {

class CanvasItem;
class Font;
class GuiInputRouter;
class Viewport;
struct CanvasItemPlacement;

class SceneTree {
public:
    using HookId = std::uint64_t;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // Null after the tree has been finished (see quit).
    Viewport* get_root() const { return root_.get(); }
    Input& get_input() { return input_; }
    const Input& get_input() const { return input_; }
    TextureCache& get_texture_cache() { return texture_cache_; }
    // The app's services; the app sets them before the first node enters the tree.
    const AppServices& get_services() const { return services_; }
    void set_services(AppServices services) { services_ = std::move(services); }
    const std::shared_ptr<Font>& get_default_font() const { return default_font_; }
    void set_default_font(std::shared_ptr<Font> font) { default_font_ = std::move(font); }

    // One frame; `delta` in seconds, any size. The audio server's update opens the process step, so what
    // the audio thread flagged (a tune that ended) reaches the nodes on this thread before they process.
    void step(double delta);
    std::uint64_t get_frame() const { return frame_; }
    // Draw callbacks run so far; a window that sees it unchanged and nothing moved can keep its picture.
    std::uint64_t get_recording_serial() const { return recording_serial_; }

    // Tracked by the polling input and dispatched at once through the three stages, wherever it is called.
    void push_input(const InputEvent& event);
    // Application notices become node notifications; a close (with automatic quit) or a go-back (with quit
    // on go-back) also quits, and a termination always does.
    void notify_app(AppNotice notice);

    // Runs at the next deferred flush, after the calls queued before it.
    void call_deferred(std::function<void()> fn);
    // Dropped when `owner` is gone by then.
    void call_deferred(const Node* owner, std::function<void()> fn);
    void call_deferred(const Lifetime& owner, std::function<void()> fn);
    // Runs queued calls until none is left, those queued meanwhile included.
    void flush_deferred();

    // Takes over a node that is no longer in the tree and deletes it at the frame's deletion step.
    void queue_delete(std::unique_ptr<Node> node);
    // The deletion step alone.
    void delete_queued();
    // The repaint step alone: pre-repaint hooks, then every draw callback asked for.
    void repaint();

    // The tree is freed after the current frame (exit_tree and predelete run); the app then exits with `code`.
    void quit(int code = 0);
    bool is_quitting() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }
    // Frees every node now (the tree's end); step() does nothing afterwards. For the app and tests, never a
    // handler: nodes quit through quit().
    void finish();
    bool is_finished() const { return finished_; }
    void set_auto_accept_quit(bool enabled) { auto_accept_quit_ = enabled; }
    bool get_auto_accept_quit() const { return auto_accept_quit_; }
    void set_quit_on_go_back(bool enabled) { quit_on_go_back_ = enabled; }
    bool get_quit_on_go_back() const { return quit_on_go_back_; }

    // App-wide nodes live directly under the root; callers tolerate their absence.
    Node* get_app_node(std::string_view name) const;
    template <typename T>
    T* get_app_node_as(std::string_view name) const {
        Node* node = get_app_node(name);
        return node ? node->as<T>() : nullptr;
    }
    // The node with that id while it is inside this tree.
    Node* instance_from_id(std::uint64_t id) const;
    int get_node_count() const { return static_cast<int>(registry_.size()); }

    // Not owned; the router must outlive its installation.
    void set_gui_router(GuiInputRouter* router) { gui_router_ = router; }
    // Owned: the router lives until the tree's nodes are gone.
    void adopt_gui_router(std::unique_ptr<GuiInputRouter> router);
    GuiInputRouter* get_gui_router() const { return gui_router_; }

    // Run at every repaint step, in the order added, before the draw callbacks (layout).
    HookId add_pre_repaint_hook(std::function<void()> hook);
    void remove_pre_repaint_hook(HookId id);

    // Screen pixels per canvas unit (window scale and high DPI); recording uses it for feathers and segments.
    void set_pixel_scale(double scale) { pixel_scale_ = scale; }
    double get_pixel_scale() const { return pixel_scale_; }

    // Every visible canvas item in final draw order: layers ascending (the default canvas is 0), then
    // effective z, then tree order.
    void collect_canvas_items(std::vector<CanvasItemPlacement>& out) const;
    // The same order, keeping only items with something drawn that shows: an item or chain tinted to alpha 0
    // is left out.
    void collect_render_queue(RenderQueue& out) const;

    // Every node entering the tree, right after its enter_tree.
    Signal<Node*> node_added;
    // Every node leaving the tree, right before its exit_tree.
    Signal<Node*> node_removed;

private:
    friend class Node;
    friend class CanvasItem;

    struct DeferredCall {
        std::function<void()> fn;
        std::weak_ptr<void> owner;
        bool tracked = false;
    };
    struct RepaintHook {
        HookId id = 0;
        // Shared, so the repaint step can hold a hook that removes itself without copying its capture.
        std::shared_ptr<const std::function<void()>> fn;
    };

    void register_node(Node* node);
    void unregister_node(Node* node);
    void queue_node_for_deletion(Node* node);
    void request_redraw(CanvasItem* item);
    void register_tween_owner(Node* node);
    void dispatch_input(const InputEvent& event);
    void run_process(double delta);
    void run_tweens(double delta);
    void collect_tree_order(std::vector<std::uint64_t>& out) const;
    // Nodes entered, left, moved among their siblings or changed process mode: the next process pass
    // gathers its list afresh.
    void process_order_changed() { process_list_stale_ = true; }
    void gather_process_list();
    struct PlacementState;
    // Everything visible, as the pointer finds it; or only what leaves a mark on screen, for drawing.
    enum class Collect { Everything, Drawn };
    void collect_canvas_items(std::vector<CanvasItemPlacement>& out, Collect what) const;
    void collect_placements(Node* node, const PlacementState& state, std::vector<CanvasItemPlacement>& out,
                            std::uint32_t& layer_counter, Collect what) const;

    std::unique_ptr<GuiInputRouter> owned_gui_router_;
    GuiInputRouter* gui_router_ = nullptr;
    TextureCache texture_cache_;
    AppServices services_;
    std::shared_ptr<Font> default_font_;
    Input input_;
    std::unique_ptr<Viewport> root_;
    std::unordered_map<std::uint64_t, Node*> registry_;

    std::deque<DeferredCall> deferred_;
    std::vector<NodeRef<Node>> deletion_queue_;
    std::vector<std::unique_ptr<Node>> detached_deletions_;
    std::vector<NodeRef<Node>> deletion_scratch_;
    std::vector<std::uint64_t> redraw_queue_;
    std::vector<std::uint64_t> redraw_scratch_;
    std::vector<NodeRef<Node>> tween_owners_;
    std::vector<RepaintHook> repaint_hooks_;
    HookId next_hook_id_ = 1;

    // Scratch lists reused every frame so the walks allocate nothing once warm; input keeps one per nesting
    // level because an event injected by a handler is dispatched inside the outer one.
    // Every node that may process, in tree order, as the pass starts; kept between frames while the tree
    // holds still, so a pass neither walks the tree nor looks a node up by id.
    std::vector<std::shared_ptr<const NodeLink>> process_list_;
    bool process_list_stale_ = true;
    std::deque<std::vector<std::uint64_t>> input_snapshots_;
    int input_depth_ = 0;
    mutable std::vector<CanvasItemPlacement> placement_scratch_;

    std::uint64_t frame_ = 0;
    std::uint64_t recording_serial_ = 0;
    double pixel_scale_ = 1.0;
    int exit_code_ = 0;
    bool quit_requested_ = false;
    bool finished_ = false;
    bool auto_accept_quit_ = true;
    bool quit_on_go_back_ = true;
};

} // namespace engine
