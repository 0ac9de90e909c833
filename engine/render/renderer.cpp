/*
 * Each frame, render splits the queue into a leading run that seldom changes and the rest, builds
 * triangles for both and sends them to SDL batch by batch. The leading run goes through draw_kept,
 * which redraws its offscreen target when the geometry or a picture version differs, then copies
 * it to the output; if that fails, the run is drawn straight to the output. draw_batches sets
 * clip, blend and texture state, and submit makes the draw call. SoftwareRenderer wraps the same
 * path around a surface in memory, whose pixels can be read back or encoded as PNG.
 */
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "engine/core/files.h"
#include "engine/render/texture.h"

namespace engine {

// Output vertices are handed to SDL as they are, without a copy.
static_assert(sizeof(OutputVertex) == sizeof(SDL_Vertex));
// Equal size alone would let fields swap places unnoticed; submit reinterprets the vertex pointer,
// so the fields must sit at SDL's offsets too.
static_assert(offsetof(OutputVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(OutputVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(OutputVertex, u) == offsetof(SDL_Vertex, tex_coord));

// A null renderer or a failed info query leaves software_ false, and submit then passes batches on
// unsplit.
Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The textures belong to this object although the SDL renderer does not, so that renderer must
// still exist here.
Renderer::~Renderer() {
    if (kept_target_) SDL_DestroyTexture(kept_target_);
    for (auto& [key, gpu] : textures_) {
        if (gpu.texture) SDL_DestroyTexture(gpu.texture);
    }
}

// An entry can hold a null texture after a failed creation, hence the check before destroying.
// Pictures in the kept geometry stay alive through the shared pointers in kept_batches_, so their
// entries survive frames that merely copy the kept target.
void Renderer::drop_dead_textures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.alive.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// A null result makes draw_batches skip the batch. The lookup inserts an empty entry for a new
// key; its empty weak handle counts as stale, but with no texture to replace it goes straight to
// creation.
SDL_Texture* Renderer::gpu_texture(const std::shared_ptr<const TexturePixels>& pixels, TextureFilter filter) {
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) return nullptr;
    if (filter == TextureFilter::Inherit) filter = TextureFilter::Linear;
    GpuTexture& gpu = textures_[{pixels.get(), filter}];
    // A freed picture's address can come back for a new one; the weak handle tells them apart.
    bool stale = gpu.alive.lock() != pixels;
    if (gpu.texture && (stale || gpu.version != pixels->version)) {
        int w = 0, h = 0;
        SDL_QueryTexture(gpu.texture, nullptr, nullptr, &w, &h);
        // An SDL texture cannot be resized. A page grown from 256x256 to 256x512 gets a new
        // texture, while a new version at the same size, say 7 to 8, is uploaded in place.
        if (stale || w != pixels->width || h != pixels->height) {
            SDL_DestroyTexture(gpu.texture);
            gpu.texture = nullptr;
        } else {
            SDL_UpdateTexture(gpu.texture, nullptr, pixels->rgba.data(), pixels->width * 4);
            gpu.version = pixels->version;
        }
    }
    if (!gpu.texture) {
        gpu.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels->width,
                                        pixels->height);
        if (!gpu.texture) return nullptr;
        SDL_UpdateTexture(gpu.texture, nullptr, pixels->rgba.data(), pixels->width * 4);
        // SDL stores the scale mode on the texture, which is why the filter is part of the key:
        // one picture drawn both ways needs two textures.
        SDL_SetTextureScaleMode(gpu.texture,
                                filter == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        gpu.version = pixels->version;
        gpu.alive = pixels;
    }
    return gpu.texture;
}

// One vertex at alpha 254 is enough to keep blending on, since interpolation spreads its
// transparency across its triangles. An additive batch depends on what lies below whatever its
// alpha.
bool Renderer::covers_below(const GeometryBuilder& builder, const OutputBatch& batch) const {
    if (batch.blend != BlendMode::Mix || (batch.pixels && !batch.pixels->is_opaque())) return false;
    const OutputVertex* vertex = builder.vertices().data() + batch.first_vertex;
    for (std::uint32_t i = 0; i < batch.vertex_count; ++i) {
        if (vertex[i].a != 255) return false;
    }
    return true;
}

// Batch indices count from first_vertex, so the vertex span starts there and the index values
// reach SDL unshifted.
void Renderer::submit(const GeometryBuilder& builder, const OutputBatch& batch, SDL_Texture* texture) {
    std::span<const OutputVertex> vertices(builder.vertices().data() + batch.first_vertex, batch.vertex_count);
    std::span<const int> indices(builder.indices().data() + batch.first_index, batch.index_count);
    // Untextured geometry mixing over what lies below draws right as it comes; every other kind may need
    // reshaping for a software rasteriser.
    if (software_ && (batch.pixels || batch.blend == BlendMode::Add)) {
        TriangleSplitter::Target target;
        if (batch.pixels) {
            target.texture_width = batch.pixels->width;
            target.texture_height = batch.pixels->height;
        }
        // If the size query fails or split returns false, the spans still view the builder's data.
        // Otherwise both switch together to splitter_'s results, which must be drawn before the
        // next split.
        if (SDL_GetRendererOutputSize(renderer_, &target.width, &target.height) == 0 &&
            splitter_.split(vertices, indices, target)) {
            vertices = splitter_.vertices();
            indices = splitter_.indices();
        }
    }
    if (indices.empty()) return;
    SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(vertices.data()), int(vertices.size()),
                       indices.data(), int(indices.size()));
}

// Dropping the clip also gives draw_batches the unclipped state it assumes on entry.
void Renderer::clear_output() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Color::to_byte(clear_color_.r), Color::to_byte(clear_color_.g),
                           Color::to_byte(clear_color_.b), Color::to_byte(clear_color_.a));
    SDL_RenderClear(renderer_);
}

void Renderer::draw_batches(const GeometryBuilder& builder) {
    bool clipped = false;
    for (const OutputBatch& batch : builder.batches()) {
        if (batch.index_count == 0) continue;
        if (batch.has_clip) {
            SDL_Rect r{int(batch.clip.position.x), int(batch.clip.position.y), int(batch.clip.size.x),
                       int(batch.clip.size.y)};
            // An empty clip shows nothing, where SDL would take an empty rectangle as "no clip".
            if (r.w <= 0 || r.h <= 0) continue;
            SDL_RenderSetClipRect(renderer_, &r);
            clipped = true;
        } else if (clipped) {
            // The clip is renderer state that outlives a batch; without this, an unclipped batch
            // would be cut to an earlier batch's rectangle.
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped = false;
        }
        SDL_BlendMode mode = batch.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (covers_below(builder, batch)) {
            mode = SDL_BLENDMODE_NONE;
            ++copied_batches_;
        }
        SDL_Texture* texture = nullptr;
        if (batch.pixels) {
            texture = gpu_texture(batch.pixels, batch.filter);
            if (!texture) continue;
            // SDL takes the blend mode of textured geometry from the texture, and of untextured
            // geometry from the draw state. Batches can share a texture, so a mode left by an
            // earlier one must be overwritten.
            SDL_SetTextureBlendMode(texture, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        submit(builder, batch, texture);
    }
    if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
}

// States are matched by queue position, and a new entry starts with changed set, so an item first
// seen there normally ends the run. With three items at rest, successive frames return 0, 1, 2 and
// 3. A single change after a quiet frame keeps the item in the run; a second change on the next
// frame ends it.
std::size_t Renderer::slow_leading_items(const RenderQueue& queue) {
    std::size_t slow = 0;
    bool leading = true;
    std::size_t k = 0;
    for (; k < queue.size() && leading; ++k) {
        const RenderItem& item = queue[k];
        if (k == leading_.size()) leading_.emplace_back();
        ItemState& was = leading_[k];
        const std::uint64_t version = item.list ? item.list->get_version() : 0;
        const bool changed = was.list != item.list || was.version != version || was.transform != item.transform ||
                             was.modulate != item.modulate || was.blend != item.blend || was.filter != item.filter ||
                             was.has_clip != item.has_clip || (item.has_clip && was.clip != item.clip);
        // Changed on this frame and the one before: it moves every frame, and keeping it would only add a copy.
        const bool every_frame = changed && was.changed;
        // Stored for the item that ends the run too, so it can join again on the first frame it
        // stays still.
        was = {item.list,   version,       item.transform, item.modulate, item.blend,
               item.filter, item.has_clip, item.clip,      changed};
        if (every_frame) {
            leading = false;
        } else {
            ++slow;
        }
    }
    // Past the first item that moves, the next frame compares afresh.
    leading_.resize(k);
    return slow;
}

// Compares the freshly built bottom with what the target holds, cheap size checks first.
bool Renderer::kept_geometry_matches() const {
    const GeometryBuilder& b = bottom_builder_;
    if (!kept_valid_ || b.vertices().size() != kept_vertices_.size() || b.indices() != kept_indices_ ||
        b.batches().size() != kept_batches_.size())
        return false;
    // A bytewise test is stricter than comparing floats: 0.0 and -0.0 differ here, which costs at
    // most a needless redraw.
    if (std::memcmp(b.vertices().data(), kept_vertices_.data(), kept_vertices_.size() * sizeof(OutputVertex)) != 0)
        return false;
    // Picture versions are compared as well, because new pixels in the same picture change the
    // result while the geometry stays identical.
    for (std::size_t i = 0; i < kept_batches_.size(); ++i) {
        const OutputBatch& now = b.batches()[i];
        const OutputBatch& then = kept_batches_[i];
        if (now.pixels != then.pixels || now.filter != then.filter || now.blend != then.blend ||
            now.has_clip != then.has_clip || (now.has_clip && now.clip != then.clip) ||
            now.first_vertex != then.first_vertex || now.vertex_count != then.vertex_count ||
            now.first_index != then.first_index || now.index_count != then.index_count ||
            (now.pixels && now.pixels->version != kept_versions_[i]))
            return false;
    }
    return true;
}

// Copying the batches also shares ownership of their pictures, so a kept address cannot be reused
// by a new picture and pass for the old one.
void Renderer::keep_geometry() {
    const GeometryBuilder& b = bottom_builder_;
    kept_vertices_.assign(b.vertices().begin(), b.vertices().end());
    kept_indices_.assign(b.indices().begin(), b.indices().end());
    kept_batches_.assign(b.batches().begin(), b.batches().end());
    kept_versions_.resize(kept_batches_.size());
    for (std::size_t i = 0; i < kept_batches_.size(); ++i) {
        kept_versions_[i] = kept_batches_[i].pixels ? kept_batches_[i].pixels->version : 0;
    }
    kept_valid_ = true;
}

// Needs bottom_builder_ already built for this frame. Returning false tells render to draw the
// bottom directly.
bool Renderer::draw_kept(std::size_t count) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    if (kept_target_ && (kept_width_ != width || kept_height_ != height)) {
        SDL_DestroyTexture(kept_target_);
        kept_target_ = nullptr;
    }
    if (!kept_target_) {
        // A new target has no defined contents, so geometry that still matches must not count as
        // drawn.
        kept_valid_ = false;
        kept_target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!kept_target_) return false;
        SDL_SetTextureScaleMode(kept_target_, SDL_ScaleModeNearest);
        // With blending off the copy replaces the output's pixels, alpha included, so render needs
        // no clear before it.
        SDL_SetTextureBlendMode(kept_target_, SDL_BLENDMODE_NONE);
        kept_width_ = width;
        kept_height_ = height;
    }
    kept_redrawn_ = !kept_geometry_matches();
    if (kept_redrawn_) {
        if (SDL_SetRenderTarget(renderer_, kept_target_) != 0) {
            kept_valid_ = false;
            return false;
        }
        clear_output();
        draw_batches(bottom_builder_);
        SDL_SetRenderTarget(renderer_, nullptr);
        // Recorded after drawing, so the stored geometry describes what was sent to the target.
        keep_geometry();
    }
    kept_count_ = count;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return SDL_RenderCopy(renderer_, kept_target_, nullptr, nullptr) == 0;
}

void Renderer::render(const RenderQueue& queue) {
    copied_batches_ = 0;
    kept_count_ = 0;
    kept_redrawn_ = false;
    const std::size_t slow = slow_leading_items(queue);
    const std::span<const RenderItem> items(queue);
    // set_output_scale reaches builder_ alone; both builders need the same scale or the two parts
    // of the picture would not line up.
    bottom_builder_.set_output_scale(builder_.get_output_scale());
    bottom_builder_.build(items.first(slow));
    const bool kept = slow > 0 && draw_kept(slow);
    if (!kept) {
        // draw_kept may have set the count before its final copy failed.
        kept_count_ = 0;
        clear_output();
        draw_batches(bottom_builder_);
    }
    // The rest is drawn after the bottom, which preserves the queue's order.
    builder_.build(items.subspan(slow));
    draw_batches(builder_);
    drop_dead_textures();
}

// On an 800x600 target a reused bottom adds 480000 for its copy; a redrawn one adds its own
// triangles as well, and a bottom drawn directly adds just its triangles.
double Renderer::get_shaded_pixels(int width, int height) const {
    double shaded = builder_.get_shaded_pixels(width, height);
    if (kept_count_ == 0 || kept_redrawn_) shaded += bottom_builder_.get_shaded_pixels(width, height);
    if (kept_count_ > 0) shaded += double(width) * double(height);
    return shaded;
}

// Sizes below 1 are raised to 1, so 0 x -5 gives a 1x1 surface. A failed step leaves renderer_
// null, which the other methods check.
SoftwareRenderer::SoftwareRenderer(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    sdl_renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_renderer_) return;
    renderer_ = std::make_unique<Renderer>(sdl_renderer_);
}

// Order matters: Renderer destroys its textures while the SDL renderer exists, and that renderer
// goes before the surface it draws into.
SoftwareRenderer::~SoftwareRenderer() {
    renderer_.reset();
    if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderer::set_clear_color(Color color) {
    if (renderer_) renderer_->set_clear_color(color);
}

void SoftwareRenderer::render(const RenderQueue& queue) {
    if (!renderer_) return;
    renderer_->render(queue);
    // SDL may queue draw calls; presenting flushes them to the surface that get_pixel and save_png
    // read.
    SDL_RenderPresent(sdl_renderer_);
}

double SoftwareRenderer::get_shaded_pixels() const {
    if (!renderer_ || !surface_) return 0.0;
    return renderer_->get_shaded_pixels(surface_->w, surface_->h);
}

Color SoftwareRenderer::get_pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return colors::TRANSPARENT;
    // Rows are pitch bytes apart, which may exceed width * 4. RGBA32 means the bytes lie in r, g,
    // b, a order on either endianness.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + std::size_t(y) * surface_->pitch;
    const std::uint8_t* p = row + std::size_t(x) * 4;
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

namespace {

// An SDL stream that grows a byte string, so the encoder never touches the disk itself: it would neither
// report a failed flush nor remove what it had written.
struct PngBytes {
    std::string bytes;
    std::size_t at = 0;
};

PngBytes& png_bytes(SDL_RWops* stream) { return *static_cast<PngBytes*>(stream->hidden.unknown.data1); }

Sint64 png_size(SDL_RWops* stream) { return static_cast<Sint64>(png_bytes(stream).bytes.size()); }

// A target before the start fails and leaves the position alone; one past the end is accepted, and
// the next write fills the gap with zeros.
Sint64 png_seek(SDL_RWops* stream, Sint64 offset, int whence) {
    PngBytes& out = png_bytes(stream);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(out.at) : Sint64(out.bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) return -1;
    out.at = static_cast<std::size_t>(target);
    return target;
}

std::size_t png_read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

// Overwrites at the current position and grows the string only when needed: 4 bytes written at 8
// into 100 leave the size at 100. The result counts items, not bytes, as SDL expects.
std::size_t png_write(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
    PngBytes& out = png_bytes(stream);
    const std::size_t length = size * count;
    if (out.bytes.size() < out.at + length) out.bytes.resize(out.at + length);
    std::memcpy(out.bytes.data() + out.at, data, length);
    out.at += length;
    return count;
}

// Frees the stream alone; the PngBytes stays with save_png, on its stack.
int png_close(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

} // namespace

Result<void> SoftwareRenderer::save_png(const std::string& path) const {
    if (!surface_) return Error{ErrorCode::Unsupported, "no picture to save: the software renderer did not start"};
    PngBytes encoded;
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr)
        return Error{ErrorCode::CannotWrite, std::string("cannot encode the PNG: ") + SDL_GetError()};
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = png_size;
    stream->seek = png_seek;
    stream->read = png_read;
    stream->write = png_write;
    stream->close = png_close;
    stream->hidden.unknown.data1 = &encoded;
    // The 0 tells the encoder not to close the stream, so it is freed here on success and failure
    // alike. A failed encoding returns before the path is touched.
    const int status = IMG_SavePNG_RW(surface_, stream, 0);
    SDL_FreeRW(stream);
    if (status != 0) return Error{ErrorCode::CannotWrite, std::string("cannot encode the PNG: ") + IMG_GetError()};
    return write_atomic(path, encoded.bytes);
}

} // namespace engine
