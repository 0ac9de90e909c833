#pragma once

// A weak handle to a node: it reads null from the moment the node starts being deleted, so code that keeps
// a node for later (the current boss, the fish on a rod's line) never follows a dangling pointer, even when a
// new node has since been allocated at the same address.

#include <cstdint>
#include <memory>

#include "engine/scene/node.h"

namespace engine {

template <typename T>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(T* node);

    T* get() const { return link_ && link_->node ? static_cast<T*>(link_->node) : nullptr; }
    bool is_valid() const { return link_ && link_->node; }
    explicit operator bool() const { return is_valid(); }
    T* operator->() const { return get(); }
    // The id stays readable after the node is gone: identity sets compare ids.
    std::uint64_t get_id() const { return link_ ? link_->id : 0; }
    void reset() { link_.reset(); }

    template <typename U>
    bool operator==(const NodeRef<U>& other) const {
        return get_id() == other.get_id();
    }

private:
    template <typename U>
    friend class NodeRef;
    std::shared_ptr<const NodeLink> link_;
};

template <typename T>
NodeRef<T>::NodeRef(T* node) {
    if (node) link_ = static_cast<const Node*>(node)->get_link();
}

} // namespace engine
