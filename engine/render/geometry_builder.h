#pragma once

// Replays render items into flat triangle batches ready for submission: cached vertices multiplied by the
// item's transform, colours multiplied in float by the item's modulate, batches merged by (texture, filter,
// blend, clip). A colour above 1 becomes a normal pass with min(c, 1) and an additive pass with max(c - 1, 0)
// at the same alpha, because 8-bit vertex colours would otherwise lose the brightening.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_item.h"

namespace engine {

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

class GeometryBuilder {
public:
    // Output pixels per canvas unit.
    void set_output_scale(double scale) { output_scale_ = scale; }
    double get_output_scale() const { return output_scale_; }

    void build(const RenderQueue& queue);

    const std::vector<OutputVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<OutputBatch>& batches() const { return batches_; }

    // How many pixels a rasteriser shades for the last build on a target of `width` x `height` output pixels:
    // every triangle's area cut to the target and to its batch's clip, counted again wherever they overlap.
    double get_shaded_pixels(int width, int height) const;

private:
    void add_item(const RenderItem& item);
    void emit_batch(const RenderItem& item, const DrawList& list, const DrawBatch& batch);
    void append_indices(const DrawList& list, const DrawBatch& batch, std::size_t count, std::uint32_t base);
    OutputBatch& open_batch(const std::shared_ptr<const TexturePixels>& pixels, TextureFilter filter, BlendMode blend,
                            const RenderItem& item);

    double output_scale_ = 1.0;
    std::vector<OutputVertex> vertices_;
    std::vector<int> indices_;
    std::vector<OutputBatch> batches_;
};

} // namespace engine
