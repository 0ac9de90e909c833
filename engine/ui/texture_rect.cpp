/*
 * Shows a texture, or a pixel region of it, inside a control. The setters store a value and
 * request only the layout or redraw work it affects. At draw time compute_placement turns the
 * stretch mode into a target rect and a source rect, and draw then picks between one stretched
 * picture, a tiled texture and a hand-laid grid of region tiles.
 */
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

// The minimum size does not depend on the stretch mode, so a redraw is enough.
void TextureRect::set_stretch_mode(StretchMode mode) {
    if (mode == stretch_) return;
    stretch_ = mode;
    queue_redraw();
}

// Only get_minimum_size reads this mode, so just the minimum is refreshed.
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
    // A region with either side at 0 or less counts as unset and selects the whole texture.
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
    // Keeps the divisions below away from zero, and leaves tile false so the tiling loops never
    // get a step of 0.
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
        // The smaller ratio fits both axes: a 50x50 picture in 200x100 gets scale 2, is drawn
        // 100x100 and, when centred, starts at x 50.
        const double scale = std::min(size.x / tex.x, size.y / tex.y);
        const Vector2 drawn = tex * scale;
        const Vector2 at = stretch_ == StretchMode::KeepAspectCentered ? (size - drawn) * 0.5 : Vector2{};
        p.rect = {at, drawn};
        break;
    }
    case StretchMode::KeepAspectCovered: {
        // Fills the rect and crops the picture's overflow evenly on both sides.
        const double scale = std::max(size.x / tex.x, size.y / tex.y);
        // The rect stays full and the source shrinks instead: 50x50 over 200x100 gives scale 4, so
        // 50x25 texture pixels show, starting 12.5 down.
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
    // The tiled texture call below takes no source rect, so a region has to be repeated tile by
    // tile.
    if (p.tile && (p.source.size != texture_->size() || p.source.position != Vector2{})) {
        draw_tiled_region(canvas, p);
        return;
    }
    // A negative width mirrors the picture (and, tiled, starts the tiles from the right edge).
    if (flip_h_) {
        p.rect.position.x += p.rect.size.x;
        p.rect.size.x = -p.rect.size.x;
    }
    if (p.tile) {
        canvas.draw_texture_rect(texture_, p.rect, true);
        return;
    }
    canvas.draw_texture_rect_region(texture_, p.rect, p.source);
}

void TextureRect::draw_tiled_region(Canvas& canvas, const Placement& p) const {
    // Whole tiles from the rect's top-left, then the partial ones cut at the far edges. Flipped, the picture
    // is the mirror image of that: every tile mirrored in place, the partial ones at the left.
    const Vector2 tile = p.source.size;
    const Rect2& r = p.rect;
    for (double y = 0.0; y < r.size.y; y += tile.y) {
        const double h = std::min(tile.y, r.size.y - y);
        for (double x = 0.0; x < r.size.x; x += tile.x) {
            const double w = std::min(tile.x, r.size.x - x);
            Rect2 at{r.position.x + x, r.position.y + y, w, h};
            // In a rect 100 wide with tiles of 40, x runs 0, 40, 80 and the last w is 20. Flipped,
            // the tiles start at 100, 60 and 20 and extend leftwards, so the partial one covers 0
            // to 20.
            if (flip_h_) at = {r.end().x - x, at.position.y, -w, h};
            canvas.draw_texture_rect_region(texture_, at, Rect2{p.source.position, Vector2{w, h}});
        }
    }
}

} // namespace engine
