#pragma once

// Reshapes one batch's triangles for SDL's software rasteriser, which gets two kinds of geometry wrong:
// - Big textured triangles: it maps textures with too little fixed-point headroom, so a picture spread over
//   a whole 1280 x 720 window came out shifted and wrapped, at 1920 x 1080 half black. Those larger than a
//   cell are cut along a fixed grid of screen cells; the grid is the same for every triangle, so an edge two
//   big triangles share is cut at the same points on both sides and no crack opens between them.
// - Two triangles making an axis-aligned rectangle: it draws them as one rectangle copy or fill, which
//   ignores the texture when the rectangle shows less than a texel or two of it and blends untextured ones
//   as mix even when adding. Such pairs, and pieces of a cut that would be such a rectangle, are fanned
//   around their centre instead.
// What neither mends: a picture magnified a hundredfold (a 2 x 2 texture over a window) still comes out
// coarse, as the rasteriser places texels too coarsely for it. The buffers are kept from frame to frame.

#include <span>
#include <vector>

#include "engine/render/geometry_builder.h"

namespace engine {

class TriangleSplitter {
public:
    // Screen pixels per grid cell: a triangle of 960 x 540 still maps correctly, one of 1280 x 720 no longer.
    static constexpr float CELL = 512.0f;

    struct Target {
        int width = 0; // the output, in pixels: cells off it draw nothing and are left out
        int height = 0;
        int texture_width = 0; // texels; 0 x 0 for untextured geometry, which is never cut
        int texture_height = 0;
    };

    // False when nothing needed reshaping: the input then stands as it is and the buffers are untouched.
    bool split(std::span<const OutputVertex> vertices, std::span<const int> indices, const Target& target);

    // The result of the last split that returned true: every input vertex at its own index, then new ones.
    const std::vector<OutputVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    void cut_triangle(const OutputVertex& a, const OutputVertex& b, const OutputVertex& c, const Target& target);
    void emit_piece(const OutputVertex* corners, int count, const Target& target);
    void emit_fan(const OutputVertex* corners, int count);

    std::vector<OutputVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
