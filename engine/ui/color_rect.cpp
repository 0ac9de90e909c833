/*
 * Fills the control's current layout size with its one colour.
 */
#include "engine/ui/color_rect.h"

#include "engine/render/canvas.h"

namespace engine {

void ColorRect::draw(Canvas& canvas) { canvas.draw_rect({{}, layout_size()}, color_); }

} // namespace engine
