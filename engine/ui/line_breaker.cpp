/*
 * Breaks text greedily, one paragraph at a time. Each paragraph is decoded to code points,
 * can_break_between divides these into segments, and a segment joins the current line as long as
 * its width without trailing spaces still fits. The resulting lines hold byte offsets, so they
 * mean something only together with the string that was passed in.
 */
#include "engine/ui/line_breaker.h"

#include "engine/core/strings.h"

namespace engine {

namespace {

// U+3000 is also inside the is_cjk ranges, so can_break_between has to test for spaces before it
// tests for CJK. A no-break space is not listed and gives no chance to break.
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

} // namespace

bool LineBreaker::is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || // radicals
           (c >= 0x3000 && c <= 0x303F) || // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) || // kana
           (c >= 0x3100 && c <= 0x31FF) || // bopomofo, kana extensions
           (c >= 0x3200 && c <= 0x4DBF) || // enclosed, compatibility, extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF); // supplementary ideographs
}

bool LineBreaker::is_closing_punctuation(char32_t c) {
    switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'；':
    case U'：':
    case U'！':
    case U'？':
    case U'）':
    case U'】':
    case U'」':
    case U'』':
    case U'》':
    case U'”':
    case U'’':
    case U'…':
    case U'·':
    case U'％':
    case U'〕':
    case U'〉':
    case U'．':
    case U',':
    case U'.':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U')':
    case U']':
    case U'}':
    case U'%':
    case U'"':
    case U'\'':
        return true;
    default:
        return false;
    }
}

bool LineBreaker::is_opening_punctuation(char32_t c) {
    switch (c) {
    case U'（':
    case U'【':
    case U'「':
    case U'『':
    case U'《':
    case U'“':
    case U'‘':
    case U'〔':
    case U'〈':
    case U'(':
    case U'[':
    case U'{':
        return true;
    default:
        return false;
    }
}

// The punctuation rules come first and win over both spaces and CJK. "你好，世界" may break after 你, ，
// and 世 but not before ，; "word !" stays whole because "!" may not start a line.
bool LineBreaker::can_break_between(char32_t before, char32_t after) {
    if (is_closing_punctuation(after) || is_opening_punctuation(before)) return false;
    // A space stays at the end of the line it closes, where it is dropped.
    if (is_space(after)) return false;
    // Reached only when the next character is no space, so a run of spaces breaks once, after its
    // last one.
    if (is_space(before)) return true;
    return is_cjk(before) || is_cjk(after);
}

std::vector<TextLine> LineBreaker::wrap(std::string_view text, double max_width, const Measure& measure) {
    std::vector<TextLine> lines;
    std::vector<CodePoint> code_points;
    wrap_into(text, max_width, measure, lines, code_points);
    return lines;
}

void LineBreaker::wrap_into(std::string_view text, double max_width, const Measure& measure,
                            std::vector<TextLine>& lines, std::vector<CodePoint>& cps) {
    lines.clear();
    auto emit = [&](std::size_t begin, std::size_t end) {
        std::string_view piece = text.substr(begin, end - begin);
        // The width is measured on the whole finished piece, not taken from the running sums used
        // to choose the breaks.
        lines.push_back({begin, end, piece.empty() ? 0.0 : measure(piece)});
    };

    std::size_t paragraph_begin = 0;
    while (true) {
        std::size_t paragraph_end = text.find('\n', paragraph_begin);
        if (paragraph_end == std::string_view::npos) paragraph_end = text.size();

        cps.clear();
        for (std::size_t offset = paragraph_begin; offset < paragraph_end;) {
            // A bad sequence ends before any byte that is no continuation, so it never swallows the "\n".
            const Utf8Decoded decoded = utf8_decode(text, offset);
            cps.push_back({decoded.code_point, offset});
            offset += decoded.length;
        }
        const std::size_t count = cps.size();
        // The index one past the last code point maps to the paragraph's end, so the last segment
        // stops before the "\n".
        auto offset_of = [&](std::size_t index) { return index < count ? cps[index].offset : paragraph_end; };
        auto trimmed_end = [&](std::size_t begin_index, std::size_t end_index) {
            while (end_index > begin_index && is_space(cps[end_index - 1].value)) --end_index;
            return end_index;
        };

        // Lines that are not wrapped keep their trailing spaces, and an empty paragraph still
        // gives one empty line.
        if (max_width <= 0.0 || count == 0) {
            emit(paragraph_begin, paragraph_end);
        } else {
            std::size_t line_begin = 0; // code point indices
            std::size_t line_end = 0;   // end of the last whole segment on the line, spaces included
            double line_width = 0.0;    // width up to line_end, spaces included
            std::size_t segment_begin = 0;
            // Runs up to count itself, so that the last segment is closed without a break after
            // it.
            for (std::size_t i = 1; i <= count; ++i) {
                if (i < count && !can_break_between(cps[i - 1].value, cps[i].value)) continue;
                const std::size_t segment_end = i;
                const std::size_t segment_trim = trimmed_end(segment_begin, segment_end);
                std::string_view full =
                        text.substr(offset_of(segment_begin), offset_of(segment_end) - offset_of(segment_begin));
                std::string_view trimmed =
                        text.substr(offset_of(segment_begin), offset_of(segment_trim) - offset_of(segment_begin));
                const double full_width = measure(full);
                const double trim_width = segment_trim == segment_end ? full_width : measure(trimmed);

                if (line_end > line_begin && line_width + trim_width > max_width) {
                    emit(offset_of(line_begin), offset_of(trimmed_end(line_begin, line_end)));
                    // The segment that did not fit opens the next line. Making both ends equal
                    // marks that line as empty, which the overlong test below relies on.
                    line_begin = line_end = segment_begin;
                    line_width = 0.0;
                }
                // Applies only to an empty line. With a maximum of 25 and six characters of 10
                // each, "abcdef" emits "ab" and "cd", while "ef" stays open for the next segment
                // to join.
                if (line_end == line_begin && trim_width > max_width) {
                    // A run longer than the line: cut it wherever the width runs out, at least one
                    // character per line so a very narrow label still ends.
                    std::size_t piece_begin = segment_begin;
                    double piece_width = 0.0;
                    for (std::size_t k = segment_begin; k < segment_trim; ++k) {
                        std::string_view one = text.substr(offset_of(k), offset_of(k + 1) - offset_of(k));
                        const double w = measure(one);
                        if (k > piece_begin && piece_width + w > max_width) {
                            emit(offset_of(piece_begin), offset_of(k));
                            piece_begin = k;
                            piece_width = 0.0;
                        }
                        piece_width += w;
                    }
                    line_begin = piece_begin;
                    line_end = segment_end;
                    // Measured anew because the loop stopped at segment_trim, while line_width has
                    // to include the spaces up to line_end.
                    line_width = measure(
                            text.substr(offset_of(piece_begin), offset_of(segment_end) - offset_of(piece_begin)));
                } else {
                    line_end = segment_end;
                    line_width += full_width;
                }
                segment_begin = segment_end;
            }
            // The last line is still open here. A paragraph made only of spaces is trimmed to an
            // empty line and so keeps its row.
            emit(offset_of(line_begin), offset_of(trimmed_end(line_begin, count)));
        }

        if (paragraph_end == text.size()) break;
        paragraph_begin = paragraph_end + 1;
    }
}

} // namespace engine
