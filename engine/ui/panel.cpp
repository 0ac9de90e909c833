/*
 * Paints the `panel` style box over the full laid-out size, or nothing when the theme has none.
 */
#include "engine/ui/panel.h"

#include "engine/render/canvas.h"

namespace engine {

void Panel::draw(Canvas& canvas) {
    if (StyleBox* style = get_theme_stylebox(ThemeStyle::Panel)) canvas.draw_style_box(*style, {{}, layout_size()});
}

} // namespace engine
