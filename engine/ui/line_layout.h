#pragma once

// The laid-out lines of one text, kept between frames. Labels and rich-text boxes both read their lines
// through one of these: the text is only broken again when the font, its size or the wrap width changed, or
// the owner said the text itself did, so a HUD row rewritten with the same words costs nothing.

#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/line_breaker.h"

namespace engine {

class LineLayout {
public:
    // Lines of `text` broken at `wrap_width` (<= 0: only at "\n"), measured with `font` at `size`. Without a
    // font every line is zero wide.
    const std::vector<TextLine>& lines(std::string_view text, const Font* font, int size, double wrap_width);
    // The text changed: the next call breaks it again.
    void invalidate() { valid_ = false; }

    static std::string_view line_text(std::string_view text, const TextLine& line) {
        return text.substr(line.begin, line.end - line.begin);
    }

private:
    std::vector<TextLine> lines_;
    std::vector<LineBreaker::CodePoint> code_points_;
    bool valid_ = false;
    double width_ = -1.0;
    int size_ = 0;
    const Font* font_ = nullptr;
};

} // namespace engine
