#include "engine/app/logical_canvas.h"

#include <algorithm>

namespace engine {

LogicalCanvas LogicalCanvas::from_window(Vector2 window, Vector2 drawable) {
    LogicalCanvas c;
    if (window.x <= 0.0 || window.y <= 0.0) return c;
    c.scale = std::min(window.x / BASE_CANVAS_WIDTH, window.y / BASE_CANVAS_HEIGHT);
    c.size = window / c.scale;
    // The axis that set the scale is exact, whatever the division rounds to.
    if (window.x / BASE_CANVAS_WIDTH <= window.y / BASE_CANVAS_HEIGHT) {
        c.size.x = BASE_CANVAS_WIDTH;
    } else {
        c.size.y = BASE_CANVAS_HEIGHT;
    }
    double density = drawable.x > 0.0 ? drawable.x / window.x : 1.0;
    c.pixel_scale = c.scale * density;
    return c;
}

} // namespace engine
