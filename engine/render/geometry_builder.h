#pragma once

// Replays render items into flat triangle batches ready for submission: cached vertices multiplied by the
// item's transform, colours multiplied in float by the item's modulate, batches merged by (texture, filter,
// blend, clip). A colour above 1 becomes a normal pass with min(c, 1) and an additive pass with max(c - 1, 0)
// at the same alpha, because 8-bit vertex colours would otherwise lose the brightening. Each list keeps the
// vertices last built from it, reused while its recording, the item's transform and tint and the output
// scale are the same.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/render/draw_list.h"
#include "engine/render/output_geometry.h"
#include "engine/render/render_item.h"

namespace engine {

class GeometryBuilder {
public:
    // Output pixels per canvas unit.
    void set_output_scale(double scale) { output_scale_ = scale; }
    double get_output_scale() const { return output_scale_; }

    void build(std::span<const RenderItem> queue);
    void build(const RenderQueue& queue) { build(std::span<const RenderItem>(queue)); }

    std::span<const OutputVertex> vertices() const { return {vertices_.data(), vertex_count_}; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<OutputBatch>& batches() const { return batches_; }
    // Vertices the last build worked out afresh; the rest were copied from what their lists kept.
    std::size_t get_transformed_vertex_count() const { return transformed_; }

    // How many pixels a rasteriser shades for the last build on a target of `width` x `height` output pixels:
    // every triangle's area cut to the target and to its batch's clip, counted again wherever they overlap.
    double get_shaded_pixels(int width, int height) const;

private:
    void add_item(const RenderItem& item);
    void emit_batch(const RenderItem& item, const DrawList& list, const DrawBatch& batch, BuiltBatch& built,
                    bool reuse);
    // Room for `count` more vertices at the end, returned; grows the buffer only past its largest frame, so
    // nothing is filled in twice.
    OutputVertex* append_vertices(std::size_t count);
    void append_indices(const DrawList& list, const DrawBatch& batch, std::size_t count, std::uint32_t base);
    OutputBatch& open_batch(const std::shared_ptr<const TexturePixels>& pixels, TextureFilter filter, BlendMode blend,
                            const RenderItem& item);

    double output_scale_ = 1.0;
    std::vector<OutputVertex> vertices_;
    std::size_t vertex_count_ = 0;
    std::size_t transformed_ = 0;
    std::vector<int> indices_;
    std::vector<OutputBatch> batches_;
};

} // namespace engine
