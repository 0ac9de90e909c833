#pragma once

// Splits UTF-8 text into lines no wider than a given width. Chinese has no spaces, so besides
// breaking after a space the breaker may break between two characters when either is CJK, while
// keeping closing punctuation off the start of a line and opening punctuation off its end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    std::size_t begin = 0; // byte offsets into the wrapped text
    std::size_t end = 0;
    double width = 0.0;
};

class LineBreaker {
public:
    // Width in canvas units of a piece of text, as the font would lay it out.
    using Measure = std::function<double(std::string_view)>;

    static bool is_cjk(char32_t c);
    static bool is_closing_punctuation(char32_t c);
    static bool is_opening_punctuation(char32_t c);
    // Whether a line may end between `before` and `after`.
    static bool can_break_between(char32_t before, char32_t after);

    // One decoded character of the paragraph being broken and where it starts.
    struct CodePoint {
        char32_t value;
        std::size_t offset;
    };

    // Lines of `text`; "\n" always ends a line. With max_width <= 0 only "\n" breaks. Spaces where
    // a line breaks are dropped from both lines and from the widths.
    static std::vector<TextLine> wrap(std::string_view text, double max_width, const Measure& measure);
    // The same lines written over `lines`, decoding into `code_points`: both keep their storage, so a
    // label that breaks its text again reuses what the last break grew.
    static void wrap_into(std::string_view text, double max_width, const Measure& measure, std::vector<TextLine>& lines,
                          std::vector<CodePoint>& code_points);
};

} // namespace engine
