/*
 * Setters only store state and ask for a redraw; the picture itself is resolved later, by
 * whichever of draw(), get_rect() or get_texture() needs it first. Drawing then cuts a source
 * rectangle in texture pixels and places one of the same size in local space.
 */
#include "engine/scene/sprite_2d.h"

#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"

namespace engine {

void Sprite2D::set_texture_path(std::string path) {
    if (path == texture_path_) return;
    texture_path_ = std::move(path);
    texture_.reset();
    texture_loaded_ = false;
    queue_redraw();
}

void Sprite2D::set_texture(TextureRef texture) {
    // The path is read before the move, which leaves the parameter empty. Passing null clears the
    // path and still counts as loaded, so the sprite stays blank without asking the cache.
    texture_path_ = texture ? texture->get_path() : std::string{};
    texture_ = std::move(texture);
    texture_loaded_ = true;
    queue_redraw();
}

TextureRef Sprite2D::get_texture() const { return resolve_texture(); }

TextureRef Sprite2D::resolve_texture() const {
    if (texture_loaded_) return texture_;
    SceneTree* tree = get_tree();
    // Outside a tree there is no cache to load from yet; the first draw after entering loads it.
    if (texture_path_.empty() || !tree) return nullptr;
    texture_ = tree->get_texture_cache().get(texture_path_);
    // A null result is remembered too, so a missing picture is not looked up again on each draw;
    // only a different path resets this.
    texture_loaded_ = true;
    return texture_;
}

void Sprite2D::set_centered(bool centered) {
    if (centered == centered_) return;
    centered_ = centered;
    queue_redraw();
}

void Sprite2D::set_offset(Vector2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    queue_redraw();
}

void Sprite2D::set_flip_h(bool flip) {
    if (flip == flip_h_) return;
    flip_h_ = flip;
    queue_redraw();
}

void Sprite2D::set_region_enabled(bool enabled) {
    if (enabled == region_enabled_) return;
    region_enabled_ = enabled;
    queue_redraw();
}

void Sprite2D::set_region_rect(const Rect2& rect) {
    if (rect == region_rect_) return;
    region_rect_ = rect;
    queue_redraw();
}

void Sprite2D::set_hframes(int hframes) {
    hframes = std::max(1, hframes);
    if (hframes == hframes_) return;
    hframes_ = hframes;
    // Keeps the frame inside a shortened strip: frame 6 of 8 becomes frame 3 when the count drops
    // to 4.
    frame_ = std::clamp(frame_, 0, hframes_ - 1);
    queue_redraw();
}

void Sprite2D::set_frame(int frame) {
    frame = std::clamp(frame, 0, hframes_ - 1);
    if (frame == frame_) return;
    frame_ = frame;
    queue_redraw();
}

// The region is cut first and the strip divides what remains. A 256x32 source with 4 frames at
// frame 2 gives x 128, width 64.
Rect2 Sprite2D::source_rect(const Texture& texture) const {
    Rect2 source = region_enabled_ ? region_rect_ : Rect2{{}, texture.size()};
    if (hframes_ > 1) {
        const double width = source.size.x / hframes_;
        source = Rect2{source.position.x + width * frame_, source.position.y, width, source.size.y};
    }
    return source;
}

Rect2 Sprite2D::get_rect() const {
    TextureRef texture = resolve_texture();
    if (!texture) return {};
    const Vector2 size = source_rect(*texture).size;
    Vector2 position = offset_;
    // Centring uses the size of one frame, not of the strip: 64x32 with offset (10, 0) starts at
    // (-22, -16).
    if (centered_) position -= size * 0.5;
    return Rect2{position, size};
}

void Sprite2D::draw(Canvas& canvas) {
    TextureRef texture = resolve_texture();
    if (!texture) return;
    const Rect2 source = source_rect(*texture);
    Rect2 rect = get_rect();
    // Mirrored in place: the picture covers the same rectangle, read right to left.
    if (flip_h_) rect = Rect2{rect.position.x + rect.size.x, rect.position.y, -rect.size.x, rect.size.y};
    canvas.draw_texture_rect_region(texture, rect, source);
}

} // namespace engine
