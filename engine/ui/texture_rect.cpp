#include "engine/ui/texture_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

void TextureRect::set_texture(TextureRef texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    update_minimum_size();
    queue_redraw();
}

void TextureRect::set_region(const Rect2& region_px) {
    if (region_px == region_) return;
    region_ = region_px;
    update_minimum_size();
    queue_redraw();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    if (mode == stretch_) return;
    stretch_ = mode;
    queue_redraw();
}

void TextureRect::set_expand_mode(ExpandMode mode) {
    if (mode == expand_) return;
    expand_ = mode;
    update_minimum_size();
}

void TextureRect::set_flip_h(bool flip) {
    if (flip == flip_h_) return;
    flip_h_ = flip;
    queue_redraw();
}

Rect2 TextureRect::source_rect() const {
    if (!texture_) return {};
    if (region_.size.x > 0.0 && region_.size.y > 0.0) return region_;
    return {{}, texture_->size()};
}

Vector2 TextureRect::get_minimum_size() {
    if (expand_ == ExpandMode::IgnoreSize || !texture_) return {};
    return source_rect().size;
}

TextureRect::Placement TextureRect::compute_placement() const {
    Placement p;
    const Vector2 size = layout_size();
    const Rect2 source = source_rect();
    p.source = source;
    p.rect = {{}, size};
    if (source.size.x <= 0.0 || source.size.y <= 0.0) return p;
    const Vector2 tex = source.size;
    switch (stretch_) {
    case StretchMode::Scale:
        break;
    case StretchMode::Tile:
        p.tile = true;
        break;
    case StretchMode::Keep:
        p.rect = {{}, tex};
        break;
    case StretchMode::KeepCentered:
        p.rect = {((size - tex) * 0.5).floor(), tex};
        break;
    case StretchMode::KeepAspect:
    case StretchMode::KeepAspectCentered: {
        const double scale = std::min(size.x / tex.x, size.y / tex.y);
        const Vector2 drawn = tex * scale;
        const Vector2 at = stretch_ == StretchMode::KeepAspectCentered ? (size - drawn) * 0.5 : Vector2{};
        p.rect = {at, drawn};
        break;
    }
    case StretchMode::KeepAspectCovered: {
        // Fills the rect and crops the picture's overflow evenly on both sides.
        const double scale = std::max(size.x / tex.x, size.y / tex.y);
        const Vector2 shown = size / scale;
        p.source = {source.position + (tex - shown) * 0.5, shown};
        break;
    }
    }
    return p;
}

void TextureRect::draw(Canvas& canvas) {
    if (!texture_) return;
    Placement p = compute_placement();
    if (p.rect.size.x <= 0.0 || p.rect.size.y <= 0.0) return;
    if (flip_h_) {
        p.rect.position.x += p.rect.size.x;
        p.rect.size.x = -p.rect.size.x;
    }
    if (p.tile) {
        if (p.source.size == texture_->size() && p.source.position == Vector2{}) {
            canvas.draw_texture_rect(texture_, p.rect, true);
            return;
        }
        // A tiled region: whole tiles, then the partial ones cut at the far edges.
        const Vector2 tile = p.source.size;
        for (double y = 0.0; y < p.rect.size.y; y += tile.y) {
            for (double x = 0.0; x < std::abs(p.rect.size.x); x += tile.x) {
                const double w = std::min(tile.x, std::abs(p.rect.size.x) - x);
                const double h = std::min(tile.y, p.rect.size.y - y);
                canvas.draw_texture_rect_region(texture_, Rect2{x, y, w, h}, Rect2{p.source.position, Vector2{w, h}});
            }
        }
        return;
    }
    canvas.draw_texture_rect_region(texture_, p.rect, p.source);
}

} // namespace engine
