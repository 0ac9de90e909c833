#pragma once

// A picture placed like any Node2D: loaded by path through the tree's texture cache, centred or from its
// top-left corner, optionally mirrored, cut to a pixel region or to one frame of a horizontal strip.

#include <string>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/scene/node_2d.h"

namespace engine {

class Sprite2D : public Node2D {
public:
    Sprite2D() = default;
    explicit Sprite2D(std::string name) : Node2D(std::move(name)) {}

    // A path relative to the data root; loaded on the next draw. A missing picture draws nothing.
    void set_texture_path(std::string path);
    const std::string& get_texture_path() const { return texture_path_; }
    // A picture made in code or loaded elsewhere; replaces the path.
    void set_texture(TextureRef texture);
    // Null until loaded, and for a missing file.
    TextureRef get_texture() const;

    void set_centered(bool centered);
    bool is_centered() const { return centered_; }
    void set_offset(Vector2 offset);
    Vector2 get_offset() const { return offset_; }
    void set_flip_h(bool flip);
    bool is_flipped_h() const { return flip_h_; }

    // A region in texture pixels; off means the whole picture.
    void set_region_enabled(bool enabled);
    bool is_region_enabled() const { return region_enabled_; }
    void set_region_rect(const Rect2& rect);
    Rect2 get_region_rect() const { return region_rect_; }

    // Frames side by side, equal widths; frame is clamped to 0..hframes-1.
    void set_hframes(int hframes);
    int get_hframes() const { return hframes_; }
    void set_frame(int frame);
    int get_frame() const { return frame_; }

    // The drawn rectangle in local space; zero size without a picture.
    Rect2 get_rect() const;

protected:
    void draw(Canvas& canvas) override;

private:
    TextureRef resolve_texture() const;
    Rect2 source_rect(const Texture& texture) const;

    std::string texture_path_;
    mutable TextureRef texture_;
    mutable bool texture_loaded_ = false;
    Vector2 offset_;
    Rect2 region_rect_;
    int hframes_ = 1;
    int frame_ = 0;
    bool centered_ = true;
    bool flip_h_ = false;
    bool region_enabled_ = false;
};

} // namespace engine
