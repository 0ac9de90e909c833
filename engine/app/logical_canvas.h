#pragma once

// How a window of any size maps onto the game's canvas: the scale s = min(w / 1280, h / 720) and the canvas
// w / s by h / s, so one axis is exactly 1280 or 720 and the longer side grows. A window smaller than
// 1280 x 720 still shows at least that many units.

#include "engine/core/vector2.h"

namespace engine {

inline constexpr double BASE_CANVAS_WIDTH = 1280.0;
inline constexpr double BASE_CANVAS_HEIGHT = 720.0;

struct LogicalCanvas {
    double scale = 1.0; // window units per canvas unit
    Vector2 size{BASE_CANVAS_WIDTH, BASE_CANVAS_HEIGHT};
    double pixel_scale = 1.0; // drawable pixels per canvas unit (high DPI included)

    // `drawable` is the size in pixels (larger than the window on high-DPI screens); zero means same.
    static LogicalCanvas from_window(Vector2 window, Vector2 drawable = {});
};

} // namespace engine
