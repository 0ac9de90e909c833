#pragma once

// A triangle list built once by its owner (the terrain ribbons) and shared with every draw list that shows
// it. Replay reads it in place; nothing copies its vertices.

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector2.h"

namespace engine {

struct Mesh {
    std::vector<Vector2> positions;
    std::vector<Vector2> uvs;           // empty for an untextured mesh
    std::vector<Color> colors;          // empty: white
    std::vector<std::uint32_t> indices; // empty: consecutive triangles
};

} // namespace engine
