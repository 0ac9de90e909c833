/*
 * Keeps the ownership tree of nodes and walks it when nodes enter or leave a tree, become ready,
 * get notices or are destroyed. Handlers called on the way can free or move nodes, so the walks
 * hold NodeLink handles, which outlive their nodes, and check the node and its parent again after
 * calling out. Entering runs parents first, ready and exit run children first, and ready waits
 * until the whole added subtree has entered. The child list, the name index and the chain-break
 * counts describe the same children and have to change together.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/scene/viewport.h"

namespace engine {

namespace {

// Ids come from one counter for the whole process so that no two nodes, in any tree, ever share one, and a
// freed node's id is never handed out again.
std::uint64_t next_instance_id() {
    // The increment comes first, so the first id is 1 and 0 stays free to mean "no node", as
    // NodeRef::get_id() uses it.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace

Node::Node() : link_(std::make_shared<NodeLink>()) {
    link_->node = this;
    link_->id = next_instance_id();
    // A second pointer of the const type lets get_link() return a reference instead of building a
    // converted copy on each call.
    link_const_ = link_;
}

Node::Node(std::string name) : Node() {
    std::replace(name.begin(), name.end(), '/', '_');
    name_ = std::move(name);
}

Node::~Node() {
    // Weak handles read null and tied connections end before the tweens are killed and the
    // children go, so neither leads back to a half-destroyed node.
    link_->node = nullptr;
    lifetime_.expire();
    for (auto& tween : tweens_) tween->kill();
    // Only a tree that is being torn down destroys nodes still inside it; the registry must not keep them.
    if (tree_) tree_->unregister_node(this);
    while (!children_.empty()) {
        // The child leaves the list and loses its parent pointer before its destructor runs, so it
        // can't climb into this dying node.
        std::unique_ptr<Node> child = std::move(children_.back());
        children_.pop_back();
        child->parent_ = nullptr;
        child.reset();
    }
}

void Node::set_name(std::string name) {
    // A slash would make the node unreachable by path, and another node reachable under its name.
    std::replace(name.begin(), name.end(), '/', '_');
    if (name == name_) return;
    if (!parent_) {
        name_ = std::move(name);
        return;
    }
    // Passing this as the exception keeps the node's own entry from counting as taken. An empty
    // name becomes "@" plus the id, while a node without a parent may stay unnamed until it is
    // added.
    std::string unique =
            parent_->unique_child_name(name.empty() ? "@" + std::to_string(get_instance_id()) : name, this);
    // The old key has to go before name_ is overwritten, or the index would keep an entry under a
    // name no longer known.
    parent_->children_by_name_.erase(name_);
    name_ = std::move(unique);
    parent_->children_by_name_[name_] = this;
}

// Returns the wanted name if it is free, otherwise the name with a number. With one child called
// "Fish", a second "Fish" starts at max(2, 1 + 1) and becomes "Fish2"; with ten children the first
// try is "Fish11".
std::string Node::unique_child_name(const std::string& wanted, const Node* except) const {
    auto taken = [&](const std::string& candidate) {
        auto it = children_by_name_.find(candidate);
        return it != children_by_name_.end() && it->second != except;
    };
    if (!taken(wanted)) return wanted;
    // Starting from the child count keeps a crowd of same-named siblings (a river of fish) from probing
    // every earlier suffix.
    std::size_t suffix = std::max<std::size_t>(2, children_.size() + 1);
    std::string candidate;
    do {
        candidate = wanted + std::to_string(suffix++);
    } while (taken(candidate));
    return candidate;
}

void Node::add_child_node(std::unique_ptr<Node> child) {
    if (!child) return;
    // A node that still has a parent is owned there; deleting it here would free it twice.
    if (child->parent_) {
        (void)child.release();
        return;
    }
    Node* raw = child.get();
    if (raw->name_.empty()) raw->name_ = "@" + std::to_string(raw->get_instance_id());
    raw->name_ = unique_child_name(raw->name_, nullptr);
    raw->parent_ = this;
    children_by_name_[raw->name_] = raw;
    children_.push_back(std::move(child));
    count_chain_breaks(this, raw, +1);
    if (tree_) {
        // The link tells afterwards whether the child still exists, since its enter and ready
        // handlers may free it or move it elsewhere. In that case child_added() is skipped.
        std::shared_ptr<const NodeLink> link = raw->get_link();
        raw->propagate_enter_tree(tree_);
        if (link->node && raw->parent_ == this && raw->tree_) raw->propagate_ready();
        if (!link->node || raw->parent_ != this) return;
    }
    child_added(raw);
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    std::shared_ptr<const NodeLink> link = child->get_link();
    // The exit walk runs while the child is still linked here, so its handlers can reach its
    // parent and the tree.
    if (child->tree_) child->propagate_exit_tree();
    // An exit_tree handler may already have taken the child out.
    if (!link->node || child->parent_ != this) return nullptr;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    children_by_name_.erase(child->name_);
    count_chain_breaks(this, child, -1);
    child->parent_ = nullptr;
    child_removed(child);
    return owned;
}

void Node::move_child(Node* child, int to_index) {
    if (!child || child->parent_ != this || children_.empty()) return;
    int from = child->get_index();
    // Negative targets count from the end and the result is clamped: with 4 children, -1 gives 3,
    // 10 gives 3 and -9 gives 0.
    int to = std::clamp(to_index < 0 ? get_child_count() + to_index : to_index, 0, get_child_count() - 1);
    if (from == to) return;
    std::unique_ptr<Node> owned = std::move(children_[from]);
    children_.erase(children_.begin() + from);
    // The target is the final index, counted after the removal: moving A to 2 in A B C D leaves B
    // C D, then B C A D.
    children_.insert(children_.begin() + to, std::move(owned));
    if (tree_) tree_->process_order_changed();
    child_order_changed();
}

Node* Node::get_child(int index) const {
    // With 3 children, -1 becomes 2, the last one, while -4 becomes -1 and yields null.
    if (index < 0) index += get_child_count();
    if (index < 0 || index >= get_child_count()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

std::vector<Node*> Node::get_children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& child : children_) out.push_back(child.get());
    return out;
}

int Node::get_index() const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

Node* Node::get_node_or_null(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Node* current = this;
    if (path.front() == '/') {
        if (!tree_ || !tree_->get_root()) return nullptr;
        // A null current means the root's name has still to be matched, so the path "/" alone
        // yields null.
        current = nullptr;
        path.remove_prefix(1);
    }
    std::string key;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B/" finds the same node as "A/B".
        if (part.empty()) continue;
        if (!current) {
            // The first part of an absolute path names the root itself.
            const Node* root = tree_->get_root();
            if (part != root->get_name()) return nullptr;
            current = root;
            continue;
        }
        if (part == ".") continue;
        if (part == "..") {
            current = current->parent_;
            if (!current) return nullptr;
            continue;
        }
        key.assign(part);
        auto it = current->children_by_name_.find(key);
        if (it == current->children_by_name_.end()) return nullptr;
        current = it->second;
    }
    return const_cast<Node*>(current);
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (recursive) {
            // The whole subtree of one child is searched before its next sibling is looked at.
            if (Node* found = child->find_child(name, true)) return found;
        }
    }
    return nullptr;
}

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_) {
        if (p == this) return true;
    }
    return false;
}

void Node::queue_free() {
    if (queued_for_deletion_) return;
    // The root goes only with the tree itself.
    if (tree_ && !parent_) return;
    queued_for_deletion_ = true;
    if (tree_) tree_->queue_node_for_deletion(this);
}

void Node::set_process_mode(ProcessMode mode) {
    if (mode == process_mode_) return;
    process_mode_ = mode;
    if (!tree_) return;
    // The cached flag only matters inside a tree; outside one, can_process() climbs the ancestors,
    // and entering computes the flag anew.
    refresh_disabled_in_tree();
    tree_->process_order_changed();
}

void Node::refresh_disabled_in_tree() {
    if (process_mode_ != ProcessMode::Inherit) {
        disabled_in_tree_ = process_mode_ == ProcessMode::Disabled;
    } else {
        disabled_in_tree_ = parent_ && parent_->tree_ && parent_->disabled_in_tree_;
    }
    for (const auto& child : children_) {
        // A child with a mode of its own doesn't depend on this node, and neither do the
        // inheriting nodes under it, so the walk stops there.
        if (child->tree_ && child->process_mode_ == ProcessMode::Inherit) child->refresh_disabled_in_tree();
    }
}

void Node::count_chain_breaks(Node* parent, const Node* child, int sign) {
    // A plain node or layer counts as one break whatever lies below it, while a canvas item hands
    // up the breaks it already holds. Adding an item with 2 breaks under item B, itself under item
    // A, raises both A and B by 2.
    const std::uint32_t breaks = child->kind_ == Kind::CanvasItem ? child->chain_breaks_ : 1u;
    if (breaks == 0) return;
    for (Node* node = parent; node && node->kind_ == Kind::CanvasItem; node = node->parent_) {
        node->chain_breaks_ = sign > 0 ? node->chain_breaks_ + breaks : node->chain_breaks_ - breaks;
    }
}

ProcessMode Node::get_effective_process_mode() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    }
    return ProcessMode::Always;
}

std::shared_ptr<Tween> Node::create_tween() {
    auto tween = std::make_shared<Tween>(this);
    tweens_.push_back(tween);
    // A tween made outside a tree is registered later, by propagate_enter_tree().
    if (tree_) tree_->register_tween_owner(this);
    return tween;
}

ChildLinks::ChildLinks(const std::vector<std::unique_ptr<Node>>& children) : size_(children.size()) {
    // Up to 8 links stay in the object, and from 9 on data_ points into the vector. As data_ may
    // point into the object itself, copying is deleted.
    if (size_ > IN_PLACE) {
        crowd_.reserve(size_);
        for (const auto& child : children) crowd_.push_back(child->get_link());
        data_ = crowd_.data();
        return;
    }
    for (std::size_t i = 0; i < size_; ++i) in_place_[i] = children[i]->get_link();
}

void Node::propagate_notification(Notification what) {
    // This local copy keeps the link alive after the node is gone; reading link_ through a freed
    // node would not be possible.
    std::shared_ptr<const NodeLink> self = link_;
    notification(what);
    if (!self->node) return;
    for (const auto& link : child_links()) {
        if (link->node && link->node->parent_ == this) link->node->propagate_notification(what);
    }
}

void Node::propagate_enter_tree(SceneTree* tree) {
    std::shared_ptr<const NodeLink> self = link_;
    tree_ = tree;
    // Set before the children enter, because an inheriting child reads its parent's flag.
    disabled_in_tree_ = process_mode_ != ProcessMode::Inherit
                                ? process_mode_ == ProcessMode::Disabled
                                : parent_ && parent_->tree_ == tree && parent_->disabled_in_tree_;
    tree->register_node(this);
    if (!tweens_.empty()) tree->register_tween_owner(this);
    // Freed while outside a tree (or taken out after queue_free): now the tree owns it, it goes at frame end.
    if (queued_for_deletion_) tree->queue_node_for_deletion(this);
    enter_tree_internal();
    enter_tree();
    // Comparing with the tree being entered also catches a handler that took the node out or put
    // it into another tree.
    if (!self->node || tree_ != tree) return;
    tree_entered.emit();
    if (!self->node || tree_ != tree) return;
    tree->node_added.emit(this);
    if (!self->node || tree_ != tree) return;
    for (const auto& link : child_links()) {
        Node* child = link->node;
        // Children added by a handler meanwhile have entered already, inside their own add_child.
        if (child && child->parent_ == this && !child->tree_) child->propagate_enter_tree(tree);
        if (!self->node || tree_ != tree) return;
    }
}

void Node::propagate_ready() {
    std::shared_ptr<const NodeLink> self = link_;
    for (const auto& link : child_links()) {
        Node* child = link->node;
        if (child && child->parent_ == this && child->tree_) child->propagate_ready();
        if (!self->node || !tree_) return;
    }
    if (!ready_done_) {
        // Set before the call and never cleared here, so ready() doesn't run again if the node
        // re-enters a tree, even from within ready().
        ready_done_ = true;
        ready();
    }
}

void Node::propagate_exit_tree() {
    std::shared_ptr<const NodeLink> self = link_;
    const ChildLinks links = child_links();
    // Children leave in reverse order, last one first, which mirrors the order of entering.
    for (std::size_t i = links.size(); i-- > 0;) {
        Node* child = links[i]->node;
        if (child && child->parent_ == this && child->tree_) child->propagate_exit_tree();
        if (!self->node) return;
    }
    // Read only after the children have left, since one of their handlers may already have taken
    // this node out.
    SceneTree* tree = tree_;
    if (!tree) return;
    tree->node_removed.emit(this);
    if (!self->node) return;
    tree_exiting.emit();
    if (!self->node) return;
    exit_tree();
    if (!self->node) return;
    // Engine bookkeeping is undone after the game's exit_tree(), the reverse of entering, and
    // tree_ is cleared last so the handlers still see the tree.
    exit_tree_internal();
    tree->unregister_node(this);
    tree_ = nullptr;
}

void Node::propagate_predelete() {
    // A notice may free nodes of this very subtree (an effect taking its marker with it).
    for (const auto& link : child_links()) {
        if (link->node && link->node->parent_ == this) link->node->propagate_predelete();
    }
    notification(Notification::Predelete);
}

void Node::step_tweens(double delta) {
    std::shared_ptr<const NodeLink> self = link_;
    // Tweens made by a callback during this pass start next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        // The copy keeps the tween alive during its step even if a callback frees the node and its
        // list.
        std::shared_ptr<Tween> tween = tweens_[i];
        if (tween->is_running()) tween->step(delta);
        if (!self->node) return;
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& tween) { return !tween->is_running(); });
}

void Node::destroy_subtree(std::unique_ptr<Node> node) {
    if (!node) return;
    node->propagate_predelete();
    // Children go first, so a parent's destructor never finds its children half gone.
    struct Deleter {
        static void run(std::unique_ptr<Node> n) {
            while (!n->children_.empty()) {
                std::unique_ptr<Node> child = std::move(n->children_.back());
                n->children_.pop_back();
                n->children_by_name_.erase(child->name_);
                child->parent_ = nullptr;
                run(std::move(child));
            }
            // A derived destructor runs before ~Node(), so handles and connections are ended here,
            // ahead of the whole destruction.
            n->link_->node = nullptr;
            n->lifetime_.expire();
            n.reset();
        }
    };
    Deleter::run(std::move(node));
}

} // namespace engine
