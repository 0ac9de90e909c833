#pragma once

// One canvas item as the renderer sees it: its draw list with the transform, tint, blend and clip it has
// this frame. The scene collects them in final draw order.

#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"
#include "engine/render/draw_list.h"

namespace engine {

struct RenderItem {
    const DrawList* list = nullptr;
    Transform2D transform; // local -> canvas units, camera or layer included
    Color modulate;        // inherited x self x canvas tint; may exceed 1
    BlendMode blend = BlendMode::Mix;
    TextureFilter filter = TextureFilter::Linear; // resolved
    bool has_clip = false;
    Rect2 clip; // canvas units, axis-aligned
};

using RenderQueue = std::vector<RenderItem>;

} // namespace engine
