#pragma once

// A picture stretched over a box as a nine-patch: the four texture margins keep their pixel size at the
// edges and corners while the middle stretches; a margin of 0 leaves that side plainly stretched.

#include <array>

#include "engine/core/color.h"
#include "engine/render/style_box.h"
#include "engine/render/texture.h"

namespace engine {

class StyleBoxTexture : public StyleBox {
public:
    TextureRef texture;
    std::array<double, 4> texture_margin{0.0, 0.0, 0.0, 0.0}; // by Side, in texture pixels
    Color modulate_color = colors::WHITE;
    bool draw_center = true;

    void set_texture_margin_all(double margin) { texture_margin.fill(margin); }

    void draw(Canvas& canvas, const Rect2& rect) const override;
};

} // namespace engine
