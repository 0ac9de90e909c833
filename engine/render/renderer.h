#pragma once

// Draws a render queue through an SDL renderer with SDL_RenderGeometry, one call per batch of equal
// texture, blend mode and clip; a batch that hides what lies below is copied rather than blended. GPU textures are made
// on first use, one per (pixels, filter), and refreshed when their pixels change. On a software rasteriser (the
// screenshot target, or a window without a GPU) the batches are reshaped first where it would draw them wrongly (see
// TriangleSplitter). The software variant renders into an RGBA surface with no display and saves it as a PNG, written
// whole or not at all.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/color.h"
#include "engine/core/result.h"
#include "engine/core/vector2.h"
#include "engine/render/geometry_builder.h"
#include "engine/render/render_item.h"
#include "engine/render/triangle_splitter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Renderer {
public:
    // The SDL renderer stays the caller's.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void set_output_scale(double pixels_per_unit) { builder_.set_output_scale(pixels_per_unit); }
    void set_clear_color(Color color) { clear_color_ = color; }
    // Clears, draws the queue; the caller presents.
    void render(const RenderQueue& queue);

    std::size_t get_gpu_texture_count() const { return textures_.size(); }
    // Batches the last render drew as a copy, blending off: mixed, at full vertex alpha, and untextured or
    // with an opaque picture. Mixing such a pixel over anything gives the pixel itself, and a CPU rasteriser
    // fills a copy without reading what lies below.
    int get_copied_batch_count() const { return copied_batches_; }
    const GeometryBuilder& get_builder() const { return builder_; }

private:
    struct GpuTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::weak_ptr<const TexturePixels> alive;
    };
    SDL_Texture* gpu_texture(const std::shared_ptr<const TexturePixels>& pixels, TextureFilter filter);
    bool covers_below(const OutputBatch& batch) const;
    void submit(const OutputBatch& batch, SDL_Texture* texture);
    void drop_dead_textures();

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    GeometryBuilder builder_;
    TriangleSplitter splitter_;
    Color clear_color_{0.0f, 0.0f, 0.0f, 1.0f};
    int copied_batches_ = 0;
    std::map<std::pair<const TexturePixels*, TextureFilter>, GpuTexture> textures_;
};

class SoftwareRenderer {
public:
    explicit SoftwareRenderer(int width, int height);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    bool is_valid() const { return renderer_ != nullptr; }
    void set_clear_color(Color color);
    void render(const RenderQueue& queue);
    // Pixels the last render shaded (see GeometryBuilder::get_shaded_pixels).
    double get_shaded_pixels() const;
    int get_copied_batch_count() const { return renderer_ ? renderer_->get_copied_batch_count() : 0; }
    Color get_pixel(int x, int y) const;
    // Encoded in memory, then written beside the target and renamed over it: a full disk or a missing
    // folder fails, saying why, and leaves no cut picture behind.
    Result<void> save_png(const std::string& path) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_renderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

} // namespace engine
