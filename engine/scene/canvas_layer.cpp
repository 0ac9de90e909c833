/*
 * Flips a layer's visibility and passes the change on to the canvas items below.
 */
#include "engine/scene/canvas_layer.h"

#include <memory>

#include "engine/scene/canvas_item.h"

namespace engine {

void CanvasLayer::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Held across the signal, as a handler may free this layer.
    std::shared_ptr<const NodeLink> self = get_link();
    visibility_changed.emit();
    if (!self->node) return;
    CanvasItem::propagate_visibility_changed(this, CanvasItem::VisibilityReach::WholeLayer, true);
}

} // namespace engine
