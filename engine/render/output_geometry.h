#pragma once

// Geometry as the renderer submits it: vertices in output pixels with 8-bit colours, in batches of one
// texture, blend and clip; and what a draw list keeps of the last geometry built from it, so a frame in
// which an item stayed as it was copies its vertices instead of transforming them again.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"

namespace engine {

enum class TextureFilter { Inherit, Nearest, Linear };
enum class BlendMode { Mix, Add };

struct TexturePixels;

// A submitted vertex: canvas units times the output scale, colour already rounded to 8 bits.
struct OutputVertex {
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0.0f;
    float v = 0.0f;
};

struct OutputBatch {
    std::shared_ptr<const TexturePixels> pixels; // null: untextured
    TextureFilter filter = TextureFilter::Linear;
    BlendMode blend = BlendMode::Mix;
    bool has_clip = false;
    Rect2 clip;                     // output pixels
    std::uint32_t first_vertex = 0; // indices count from here
    std::uint32_t vertex_count = 0;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

// One batch of a list as it was last built: where its vertices lie in the kept copy, and the picture they
// were built against (text UVs depend on an atlas page's size, which grows).
struct BuiltBatch {
    const TexturePixels* pixels = nullptr;
    int pixels_width = 0;
    int pixels_height = 0;
    std::uint32_t first_vertex = 0;
    std::uint32_t vertex_count = 0; // of the normal pass; a bright pass of as many follows it
    bool bright = false;
};

// Valid while the list, the output scale and the item's transform and tint are those it was built with.
struct BuiltGeometry {
    bool valid = false;
    std::uint64_t list_version = 0;
    double output_scale = 0.0;
    Transform2D transform;
    Color modulate;
    std::vector<OutputVertex> vertices;
    std::vector<BuiltBatch> batches;
};

} // namespace engine
