/*
 * Draws a box from one texture, either as a single stretched picture or as nine patches cut at the
 * texture margins. Two sets of four cut positions per axis, one on screen and one in the texture,
 * pair up so that patch i, j of one lands on patch i, j of the other.
 */
#include "engine/ui/style_box_texture.h"

#include <algorithm>

#include "engine/render/canvas.h"

namespace engine {

void StyleBoxTexture::draw(Canvas& canvas, const Rect2& rect) const {
    if (!texture || rect.size.x <= 0.0 || rect.size.y <= 0.0) return;
    const Vector2 tex = texture->size();
    double ml = texture_margin[0], mt = texture_margin[1], mr = texture_margin[2], mb = texture_margin[3];
    if (ml + mr <= 0.0 && mt + mb <= 0.0) {
        canvas.draw_texture_rect_region(texture, rect, Rect2{{0, 0}, tex}, modulate_color);
        return;
    }
    // Borders wider than the box shrink in proportion, so a small box still shows every edge.
    const double sx = (ml + mr) > rect.size.x ? rect.size.x / (ml + mr) : 1.0;
    const double sy = (mt + mb) > rect.size.y ? rect.size.y / (mt + mb) : 1.0;
    // With side margins of 12 and 12 on a box 16 wide, sx is 2/3 and both edges become 8, leaving
    // the middle column no width. The source cuts below keep the full 12, so the whole edge is
    // squeezed, not cropped.
    const double dl = ml * sx, dr = mr * sx, dt = mt * sy, db = mb * sy;

    const double dst_x[4] = {rect.position.x, rect.position.x + dl, rect.end().x - dr, rect.end().x};
    const double dst_y[4] = {rect.position.y, rect.position.y + dt, rect.end().y - db, rect.end().y};
    const double src_x[4] = {0.0, ml, tex.x - mr, tex.x};
    const double src_y[4] = {0.0, mt, tex.y - mb, tex.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) continue;
            Rect2 dst{dst_x[i], dst_y[j], dst_x[i + 1] - dst_x[i], dst_y[j + 1] - dst_y[j]};
            Rect2 src{src_x[i], src_y[j], src_x[i + 1] - src_x[i], src_y[j + 1] - src_y[j]};
            // Skips patches that margins of 0 or a fully shrunk middle leave empty.
            if (dst.size.x <= 0.0 || dst.size.y <= 0.0 || src.size.x <= 0.0 || src.size.y <= 0.0) continue;
            canvas.draw_texture_rect_region(texture, dst, src, modulate_color);
        }
    }
}

} // namespace engine
