#pragma once

// The building block of the scene: a named node that owns its ordered children, takes part in the frame
// (process, input, notifications) while it is inside a tree, and is deleted at the end of the frame once
// queued. Every node has a 64-bit instance id that is never reused and a lifetime that ends the signal
// connections and weak handles tied to it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.h"
#include "engine/input/input_event.h"

namespace engine {

class Node;
class SceneTree;
class Tween;

// The effective mode is the first non-Inherit one up the ancestors; the root counts as Always.
enum class ProcessMode { Inherit, Always, Disabled };

enum class Notification {
    AppPaused,
    AppResumed,
    CloseRequest,
    GoBackRequest,
    // The system is ending the program; the tree quits right after this notification.
    TerminateRequest,
    // Sent to every node of a subtree about to be deleted, children first.
    Predelete,
    // Sent to a canvas item whose visibility in the tree changed, and to its visible descendants.
    VisibilityChanged,
};

// Shared between a node and every weak handle to it; the node clears `node` before it goes away.
struct NodeLink {
    Node* node = nullptr;
    std::uint64_t id = 0;
};

// A node's children as links, taken when a walk that calls out begins: a handler may add, move or free any of
// them, and the walk reads each link's node afresh. Most nodes have a handful of children, which are held in
// place; only a crowd goes to the heap.
class ChildLinks {
public:
    explicit ChildLinks(const std::vector<std::unique_ptr<Node>>& children);
    ChildLinks(const ChildLinks&) = delete;
    ChildLinks& operator=(const ChildLinks&) = delete;

    const std::shared_ptr<const NodeLink>* begin() const { return data_; }
    const std::shared_ptr<const NodeLink>* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    const std::shared_ptr<const NodeLink>& operator[](std::size_t i) const { return data_[i]; }

private:
    static constexpr std::size_t IN_PLACE = 8;
    std::shared_ptr<const NodeLink> in_place_[IN_PLACE];
    std::vector<std::shared_ptr<const NodeLink>> crowd_;
    const std::shared_ptr<const NodeLink>* data_ = in_place_;
    std::size_t size_ = 0;
};

class Node {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::uint64_t get_instance_id() const { return link_->id; }
    const std::shared_ptr<const NodeLink>& get_link() const { return link_const_; }
    // Connections made with connect(node.lifetime(), ...) end when the node is deleted.
    const Lifetime& lifetime() const { return lifetime_; }

    const std::string& get_name() const { return name_; }
    // A name already taken by a sibling gets a number appended, so paths stay unambiguous; a '/' becomes '_'.
    void set_name(std::string name);

    // Takes ownership. Inside a tree the child enters it at once and its whole subtree is ready before this
    // returns. Returns the child, typed as it was given.
    template <typename T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child_node(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    // Convenience for building a subtree in place.
    template <typename T, typename... Args>
    T* make_child(Args&&... args) {
        return add_child(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Takes the child out at once (it leaves the tree: no more process, input or drawing) and hands back its
    // ownership. Null when `child` is not a child of this node.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);

    Node* get_parent() const { return parent_; }
    int get_child_count() const { return static_cast<int>(children_.size()); }
    Node* get_child(int index) const;
    // A snapshot: handlers may add and remove children while the caller walks it.
    std::vector<Node*> get_children() const;
    int get_index() const;

    // "Child/Grandchild", ".." for the parent, "." for this node, "/root/Name" from the tree's root.
    Node* get_node_or_null(std::string_view path) const;
    template <typename T>
    T* get_node_or_null_as(std::string_view path) const {
        Node* node = get_node_or_null(path);
        return node ? node->as<T>() : nullptr;
    }
    // First node of that name in the subtree below this one, pre-order; direct children only when not recursive.
    Node* find_child(std::string_view name, bool recursive = true) const;
    bool is_ancestor_of(const Node* node) const;

    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }

    template <typename T>
    T* as() {
        return dynamic_cast<T*>(this);
    }
    template <typename T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }

    // The node stays in the tree, in its parent's child count and on screen until the frame's deletion step.
    // Outside a tree it is only marked: whoever owns a detached node decides (SceneTree::queue_delete), and
    // once it enters a tree it goes at that frame's deletion step.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    void set_process_mode(ProcessMode mode);
    ProcessMode get_process_mode() const { return process_mode_; }
    // Always or Disabled, from the first non-Inherit mode up the ancestors.
    ProcessMode get_effective_process_mode() const;
    // Inside a tree the answer is kept up to date as modes change and nodes move, so the frame's walks
    // need not climb the ancestors for every node.
    bool can_process() const {
        return tree_ ? !disabled_in_tree_ : get_effective_process_mode() != ProcessMode::Disabled;
    }

    // A tween owned by this node: it dies with it and stands still while the node is disabled.
    std::shared_ptr<Tween> create_tween();

    // Sends `what` to this node and its whole subtree, parents first.
    void propagate_notification(Notification what);

    Signal<> tree_entered;
    Signal<> tree_exiting;

protected:
    // Called on entering a tree, parents before children.
    virtual void enter_tree() {}
    // Called once in the node's life, after its children are ready.
    virtual void ready() {}
    // Called on leaving a tree, children before parents.
    virtual void exit_tree() {}
    virtual void process(double /*delta*/) {}
    virtual void input(const InputEvent& /*event*/) {}
    virtual void unhandled_input(const InputEvent& /*event*/) {}
    virtual void notification(Notification /*what*/) {}
    // A child was added to or removed from this node (containers re-lay-out).
    virtual void child_added(Node* /*child*/) {}
    virtual void child_removed(Node* /*child*/) {}
    // move_child changed the order of this node's children.
    virtual void child_order_changed() {}
    // Engine-side bookkeeping around enter_tree and exit_tree, so game overrides need not call a base.
    // An engine class that overrides these calls its base class's version.
    virtual void enter_tree_internal() {}
    virtual void exit_tree_internal() {}

private:
    friend class SceneTree;
    friend class CanvasItem;
    friend class CanvasLayer;

    // Spares the frame's walks a dynamic_cast per node.
    enum class Kind : std::uint8_t { Plain, CanvasItem, CanvasLayer };

    void add_child_node(std::unique_ptr<Node> child);
    // The children as weak links, for walks that call out: a handler may add, move or free any of them.
    ChildLinks child_links() const { return ChildLinks(children_); }
    std::string unique_child_name(const std::string& wanted, const Node* except) const;
    void propagate_enter_tree(SceneTree* tree);
    void propagate_ready();
    void propagate_exit_tree();
    void propagate_predelete();
    void step_tweens(double delta);
    bool has_tweens() const { return !tweens_.empty(); }
    static void destroy_subtree(std::unique_ptr<Node> node);
    // Brings disabled_in_tree_ of this node and the nodes below it that inherit their mode up to date.
    void refresh_disabled_in_tree();
    // Keeps chain_breaks_ of the canvas items above `child` right as it joins (+1) or leaves (-1) `parent`.
    static void count_chain_breaks(Node* parent, const Node* child, int sign);

    std::shared_ptr<NodeLink> link_;
    std::shared_ptr<const NodeLink> link_const_;
    Lifetime lifetime_;
    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::unordered_map<std::string, Node*> children_by_name_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    // For a canvas item: the plain nodes and layers below it reached through canvas items only, each of
    // which starts a chain of its own. A hidden item with none hides its whole subtree.
    std::uint32_t chain_breaks_ = 0;
    Kind kind_ = Kind::Plain;
    bool disabled_in_tree_ = false;
    bool ready_done_ = false;
    bool queued_for_deletion_ = false;
    bool in_tween_list_ = false;
};

} // namespace engine
