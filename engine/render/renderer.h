#pragma once

// Draws a render queue through an SDL renderer with SDL_RenderGeometry, one call per batch of equal
// texture, blend mode and clip; a batch that hides what lies below is copied rather than blended. GPU textures are made
// on first use, one per (pixels, filter), and refreshed when their pixels change. On a software rasteriser (the
// screenshot target, or a window without a GPU) the batches are reshaped first where it would draw them wrongly (see
// TriangleSplitter). The software variant renders into an RGBA surface with no display and saves it as a PNG, written
// whole or not at all.
//
// The bottom of the picture often changes far less often than it is presented: the world is recorded a few times a
// second under fish that move every frame. The leading items of the queue that have not changed on two frames
// running are drawn into a kept target of the output's size, and while their geometry stays exactly the same the
// frame starts with a copy of it instead of shading them again. Items that change every frame (a camera being
// dragged) are drawn directly, so they never pay for the copy.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/result.h"
#include "engine/core/transform2d.h"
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
    // Pixels the last render shaded on a target of `width` x `height` (see GeometryBuilder::get_shaded_pixels),
    // the kept bottom's copy counted as a full screen and its items only on a frame that drew them again.
    double get_shaded_pixels(int width, int height) const;
    // The kept target's pixels are gone (its device or targets were reset): the next frame draws them again.
    void forget_kept_pixels() { kept_valid_ = false; }
    // Leading items of the last render that came from the kept target (0: none), and whether it was drawn again.
    std::size_t get_kept_item_count() const { return kept_count_; }
    bool kept_pixels_redrawn() const { return kept_redrawn_; }

private:
    struct GpuTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::weak_ptr<const TexturePixels> alive;
    };
    SDL_Texture* gpu_texture(const std::shared_ptr<const TexturePixels>& pixels, TextureFilter filter);
    bool covers_below(const GeometryBuilder& builder, const OutputBatch& batch) const;
    void submit(const GeometryBuilder& builder, const OutputBatch& batch, SDL_Texture* texture);
    void drop_dead_textures();
    // The whole output, or the kept target while it is the one drawn to, in the clear colour.
    void clear_output();
    void draw_batches(const GeometryBuilder& builder);
    // How many leading items of `queue` change less often than every frame, noting each one's state.
    std::size_t slow_leading_items(const RenderQueue& queue);
    bool kept_geometry_matches() const;
    void keep_geometry();
    bool draw_kept(std::size_t count);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    GeometryBuilder builder_;
    GeometryBuilder bottom_builder_;
    TriangleSplitter splitter_;
    Color clear_color_{0.0f, 0.0f, 0.0f, 1.0f};
    int copied_batches_ = 0;

    // What each leading item looked like on the last frame, and whether it had changed then.
    struct ItemState {
        const DrawList* list = nullptr;
        std::uint64_t version = 0;
        Transform2D transform;
        Color modulate;
        BlendMode blend = BlendMode::Mix;
        TextureFilter filter = TextureFilter::Linear;
        bool has_clip = false;
        Rect2 clip;
        bool changed = true;
    };
    std::vector<ItemState> leading_;
    // The kept bottom: its target, and the exact geometry and picture versions it holds.
    SDL_Texture* kept_target_ = nullptr;
    int kept_width_ = 0;
    int kept_height_ = 0;
    bool kept_valid_ = false;
    std::vector<OutputVertex> kept_vertices_;
    std::vector<int> kept_indices_;
    std::vector<OutputBatch> kept_batches_;
    std::vector<std::uint64_t> kept_versions_;
    std::size_t kept_count_ = 0;
    bool kept_redrawn_ = false;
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
    std::size_t get_kept_item_count() const { return renderer_ ? renderer_->get_kept_item_count() : 0; }
    bool kept_pixels_redrawn() const { return renderer_ && renderer_->kept_pixels_redrawn(); }
    void forget_kept_pixels() {
        if (renderer_) renderer_->forget_kept_pixels();
    }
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
