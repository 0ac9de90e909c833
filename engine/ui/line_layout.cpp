/*
 * Answers from the stored lines while font, size and wrap width match the last call and nothing
 * invalidated them; the text itself is not compared.
 */
#include "engine/ui/line_layout.h"

namespace engine {

const std::vector<TextLine>& LineLayout::lines(std::string_view text, const Font* font, int size, double wrap_width) {
    // All widths up to 0 share one key, so 0 followed by -5 reuses the lines.
    if (wrap_width <= 0.0) wrap_width = -1.0;
    if (valid_ && font_ == font && size_ == size && width_ == wrap_width) return lines_;
    valid_ = true;
    font_ = font;
    size_ = size;
    width_ = wrap_width;
    if (!font) {
        LineBreaker::wrap_into(
                text, -1.0, [](std::string_view) { return 0.0; }, lines_, code_points_);
    } else {
        LineBreaker::wrap_into(
                text, wrap_width, [font, size](std::string_view piece) { return font->get_string_width(piece, size); },
                lines_, code_points_);
    }
    return lines_;
}

} // namespace engine
