#include "engine/scene/canvas_layer.h"

#include <memory>
#include <vector>

#include "engine/scene/canvas_item.h"

namespace engine {

void CanvasLayer::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    std::shared_ptr<const NodeLink> self = get_link();
    visibility_changed.emit();
    if (!self->node) return;
    propagate_visibility_changed(this);
}

void CanvasLayer::propagate_visibility_changed(Node* node) {
    std::shared_ptr<const NodeLink> self = get_link();
    std::shared_ptr<const NodeLink> holder = node->get_link();
    std::vector<std::shared_ptr<const NodeLink>> children;
    children.reserve(std::size_t(node->get_child_count()));
    for (int i = 0; i < node->get_child_count(); ++i) children.push_back(node->get_child(i)->get_link());
    for (const auto& link : children) {
        Node* child = link->node;
        // A handler earlier in the walk may have freed or moved it.
        if (!child || child->get_parent() != node) continue;
        if (child->kind_ == Kind::CanvasItem) {
            auto* item = static_cast<CanvasItem*>(child);
            if (item->is_visible()) item->propagate_visibility_changed();
        } else if (child->kind_ == Kind::Plain) {
            propagate_visibility_changed(child);
        }
        if (!self->node || !holder->node) return;
    }
}

} // namespace engine
