#pragma once

// A picture (or a pixel region of one) shown in the control's rect: stretched, tiled, or fitted with its
// aspect kept, centred or covering the rect. Its minimum is the picture's size unless told to ignore it.

#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {

enum class StretchMode { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };
enum class ExpandMode { KeepSize, IgnoreSize };

class TextureRect : public Control {
public:
    TextureRect() { set_mouse_filter(MouseFilter::Pass); }

    void set_texture(TextureRef texture);
    const TextureRef& get_texture() const { return texture_; }
    // A sub-rectangle of the picture in pixels; a zero size means the whole picture.
    void set_region(const Rect2& region_px);
    const Rect2& get_region() const { return region_; }
    void set_stretch_mode(StretchMode mode);
    StretchMode get_stretch_mode() const { return stretch_; }
    void set_expand_mode(ExpandMode mode);
    ExpandMode get_expand_mode() const { return expand_; }
    void set_flip_h(bool flip);

    // Where the picture lands and which part of it shows, for the current size (tests read this).
    struct Placement {
        Rect2 rect;
        Rect2 source;
        bool tile = false;
    };
    Placement compute_placement() const;

protected:
    Vector2 get_minimum_size() override;
    void draw(Canvas& canvas) override;

private:
    Rect2 source_rect() const;
    void draw_tiled_region(Canvas& canvas, const Placement& placement) const;

    TextureRef texture_;
    Rect2 region_;
    StretchMode stretch_ = StretchMode::Scale;
    ExpandMode expand_ = ExpandMode::KeepSize;
    bool flip_h_ = false;
};

} // namespace engine
