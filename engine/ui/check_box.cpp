/*
 * Draws a toggle button as a box followed by the button's own icon and text. The minimum size
 * grows by the box and its gap, and drawing shifts the text by that same amount, so the two must
 * change together. The box is the theme's icon for the current state if there is one, otherwise a
 * frame and tick drawn in the current font colour.
 */
#include "engine/ui/check_box.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/style_box_flat.h"

namespace engine {

CheckBox::CheckBox(std::string text) : Button(std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::Left);
}

Vector2 CheckBox::box_size() const {
    const TextureRef icon = get_theme_icon(is_pressed() ? ThemeIcon::Checked : ThemeIcon::Unchecked);
    return icon ? icon->size() : Vector2{BOX_SIZE, BOX_SIZE};
}

Vector2 CheckBox::get_minimum_size() {
    Vector2 m = Button::get_minimum_size();
    const Vector2 box = box_size();
    m.x += box.x + get_theme_constant(ThemeConstant::HSeparationIcon);
    // Box and text share a line, so the taller one sets the height.
    m.y = std::max(m.y, box.y);
    return m;
}

void CheckBox::draw(Canvas& canvas) {
    if (StyleBox* style = current_style()) canvas.draw_style_box(*style, {{}, layout_size()});
    const Rect2 content = content_rect();
    const Vector2 box = box_size();
    // Only the vertical centring is rounded, to keep the box on a whole pixel.
    const Rect2 at{content.position.x, std::round(content.position.y + (content.size.y - box.y) * 0.5), box.x, box.y};
    if (TextureRef icon = get_theme_icon(is_pressed() ? ThemeIcon::Checked : ThemeIcon::Unchecked)) {
        canvas.draw_texture_rect(icon, at);
    } else {
        const Color ink = current_font_color();
        StyleBoxFlat frame;
        frame.bg_color = ink.with_alpha(0.12f);
        frame.border_color = ink;
        frame.set_border_width_all(2);
        frame.set_corner_radius_all(4);
        frame.draw(canvas, at);
        if (is_pressed()) {
            const Vector2 o = at.position;
            // The tick is given in fractions of the box; at 18 by 18 it runs from (3.96, 9.36)
            // through (7.56, 12.96) to (14.04, 5.04).
            const Vector2 points[] = {o + Vector2{box.x * 0.22, box.y * 0.52}, o + Vector2{box.x * 0.42, box.y * 0.72},
                                      o + Vector2{box.x * 0.78, box.y * 0.28}};
            canvas.draw_polyline(points, ink, 2.5, true);
        }
    }
    draw_icon_and_text(canvas, content, box.x + get_theme_constant(ThemeConstant::HSeparationIcon));
}

} // namespace engine
