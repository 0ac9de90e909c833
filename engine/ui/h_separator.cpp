/*
 * Draws the separator's line across its full width from the theme's Normal style box, or in faded
 * font colour without one.
 */
#include "engine/ui/h_separator.h"

#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

void HSeparator::draw(Canvas& canvas) {
    const Vector2 size = layout_size();
    StyleBox* line = get_theme_stylebox(ThemeStyle::Normal);
    const double thickness = 1.0;
    // Floored to a whole coordinate: a height of 4 gives 1, not 1.5.
    const Rect2 rect{0.0, std::floor((size.y - thickness) * 0.5), size.x, thickness};
    if (line) {
        canvas.draw_style_box(*line, rect);
    } else {
        canvas.draw_rect(rect, get_theme_color(ThemeColor::FontColor).with_alpha(0.4f));
    }
}

} // namespace engine
