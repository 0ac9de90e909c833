#include "engine/scene/canvas_layer.h"

#include "engine/scene/canvas_item.h"

namespace engine {

void CanvasLayer::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    std::shared_ptr<const NodeLink> self = get_link();
    visibility_changed.emit();
    if (!self->node) return;
    for (Node* child : get_children()) {
        if (child->kind_ != Kind::CanvasItem) continue;
        auto* item = static_cast<CanvasItem*>(child);
        if (item->is_visible() && item->get_parent() == this) item->propagate_visibility_changed();
        if (!self->node) return;
    }
}

} // namespace engine
