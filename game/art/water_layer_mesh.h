#pragma once

// One see-through layer of the river's water as a mesh kept from paint to paint: the river's stretch in view,
// cut along the layer's tile cells, each cell covered only where its picture has any colour. A clear texel
// changes no pixel, so the glints, flow shadows and detail cost the screen only the few pixels they colour.
// Every paint refills the same buffers with the cells at the current scroll, so it allocates nothing once warm.

#include <memory>
#include <vector>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

class WaterLayerMesh {
public:
    // The square blocks of texels the coverage is measured in: finer blocks colour fewer pixels, coarser ones
    // make fewer quads.
    static constexpr int COVERAGE_BLOCK = 4;

    // Where the layer lies: texture coordinates u = (X - origin) . direction / tile - scroll.x and
    // v = (X - origin) . normal / tile - scroll.y, over the river's rectangle in those coordinates.
    struct Placement {
        engine::Vector2 origin;
        engine::Vector2 direction;
        engine::Vector2 normal;
        double tile = 1.0;
        engine::Vector2 scroll;
        engine::Rect2 river_uv;
        // The part of the world that must be covered (the view and a margin), in world units.
        engine::Rect2 area;
    };

    // The rectangles of one cell, in 0..1 cell units, whose texels hold any colour; computed again only when
    // the picture changes.
    void set_texture(const engine::TextureRef& texture);
    const std::vector<engine::Rect2>& get_coverage() const { return coverage_; }

    // Refills the mesh for this placement. Texture coordinates sample each cell shifted back into 0..1 and
    // inset by half a texel, as the canvas does for repeated pictures, so the texels shown are the same.
    void build(const Placement& placement);
    const std::shared_ptr<const engine::Mesh> get_mesh() const { return mesh_; }

private:
    engine::TextureRef texture_;
    std::vector<engine::Rect2> coverage_;
    std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>();
};
