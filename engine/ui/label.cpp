/*
 * Lays out and paints a block of text through one kept LineLayout. A setter that moves line breaks
 * drops that layout, then asks for a new minimum size and a redraw; the alignment setters only
 * redraw. Measuring, line queries and drawing all fetch their lines from lines_for, so they share
 * one result, and a call with another wrap width overwrites the lines an earlier call returned.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

Label::Label(std::string text) : text_(std::move(text)) { set_mouse_filter(MouseFilter::Ignore); }

void Label::set_text(std::string_view text) {
    // The HUD rewrites its rows many times a second with the same words: nothing to do then.
    if (text == text_) return;
    text_.assign(text);
    // The layout compares font, size and width but not the text. Without this call the old byte
    // offsets would be applied to the new string.
    layout_.invalidate();
    update_minimum_size();
    queue_redraw();
}

void Label::set_horizontal_alignment(HorizontalAlignment alignment) {
    if (h_align_ == alignment) return;
    h_align_ = alignment;
    // Alignment is worked out while drawing, so the lines and the minimum size stay as they are.
    queue_redraw();
}

void Label::set_vertical_alignment(VerticalAlignment alignment) {
    if (v_align_ == alignment) return;
    v_align_ = alignment;
    queue_redraw();
}

void Label::set_autowrap(bool autowrap) {
    if (autowrap_ == autowrap) return;
    autowrap_ = autowrap;
    layout_.invalidate();
    update_minimum_size();
    queue_redraw();
}

void Label::set_clip_text(bool clip) {
    if (clip_text_ == clip) return;
    clip_text_ = clip;
    // Clipping changes the minimum width and the painting but no line break, so the layout is
    // kept.
    update_minimum_size();
    queue_redraw();
}

void Label::theme_changed() {
    layout_.invalidate();
    Control::theme_changed();
}

// Without autowrap the width is replaced by -1, so resizing the label does not break its text
// again.
const std::vector<TextLine>& Label::lines_for(double width) {
    return layout_.lines(text_, get_theme_font(), get_theme_font_size(), autowrap_ ? width : -1.0);
}

const std::vector<TextLine>& Label::get_lines() {
    ensure_layout();
    return lines_for(layout_size().x);
}

std::string_view Label::get_line_text(int index) {
    const auto& lines = get_lines();
    // An index out of range gives an empty view. Any other result points into text_ and is good
    // only until the text changes.
    if (index < 0 || index >= static_cast<int>(lines.size())) return {};
    return LineLayout::line_text(text_, lines[static_cast<std::size_t>(index)]);
}

double Label::get_text_height(int count) const {
    const Font* font = get_theme_font();
    if (!font || count <= 0) return 0.0;
    const int size = get_theme_font_size();
    // Spacing lies between lines only: 3 lines of height 20 with spacing 4 take 3 * 20 + 2 * 4 =
    // 68.
    return count * font->get_height(size) + (count - 1) * get_theme_constant(ThemeConstant::LineSpacing);
}

Vector2 Label::get_minimum_size() {
    // While the width is still 0 a wrapped label is measured with its "\n" breaks alone, since the
    // layout takes 0 as no wrapping.
    const auto& lines = lines_for(layout_size().x);
    double width = 0.0;
    if (!autowrap_ && !clip_text_) {
        for (const TextLine& line : lines) width = std::max(width, line.width);
    }
    const int outline = get_theme_constant(ThemeConstant::OutlineSize);
    if (width > 0.0) width = std::ceil(width) + outline;
    return {width, std::ceil(get_text_height(static_cast<int>(lines.size())))};
}

double Label::get_minimum_height_for_width(double width) {
    // This leaves the layout broken at the trial width; a later draw at another width breaks the
    // text again.
    return std::ceil(get_text_height(static_cast<int>(lines_for(width).size())));
}

void Label::draw(Canvas& canvas) {
    const Font* font = get_theme_font();
    if (!font || text_.empty()) return;
    const Vector2 size = layout_size();
    const auto& lines = lines_for(size.x);
    const int font_size = get_theme_font_size();
    const double line_height = font->get_height(font_size);
    const double spacing = get_theme_constant(ThemeConstant::LineSpacing);
    const double ascent = font->get_ascent(font_size);
    const double total = get_text_height(static_cast<int>(lines.size()));

    double y = 0.0;
    // Text taller than the label gives a negative start and sticks out at both ends: height 50 and
    // total 68 start at -9.
    if (v_align_ == VerticalAlignment::Center) y = std::floor((size.y - total) * 0.5);
    if (v_align_ == VerticalAlignment::Bottom) y = size.y - total;

    const Color color = get_theme_color(ThemeColor::FontColor);
    const Color shadow = get_theme_color(ThemeColor::FontShadowColor);
    const Color outline_color = get_theme_color(ThemeColor::FontOutlineColor);
    const int outline = get_theme_constant(ThemeConstant::OutlineSize);
    const Vector2 shadow_offset{double(get_theme_constant(ThemeConstant::ShadowOffsetX)),
                                double(get_theme_constant(ThemeConstant::ShadowOffsetY))};
    const double cut = clip_text_ ? size.x : -1.0;

    for (const TextLine& line : lines) {
        if (clip_text_ && y > size.y) break;
        std::string_view piece = LineLayout::line_text(text_, line);
        double x = 0.0;
        if (h_align_ == HorizontalAlignment::Center) x = std::floor((size.x - line.width) * 0.5);
        if (h_align_ == HorizontalAlignment::Right) x = size.x - line.width;
        // A clipped line that is too long starts at the left edge whatever its alignment, so its
        // beginning stays visible.
        if (clip_text_) x = std::max(0.0, x);
        const Vector2 baseline{x, std::round(y + ascent)};
        const double max_width = cut > 0.0 ? cut - x : -1.0;
        if (!piece.empty()) {
            // Shadow, outline and fill are painted in this order so that the fill ends up on top.
            if (shadow.a > 0.0f) {
                canvas.draw_string(*font, baseline + shadow_offset, piece, HorizontalAlignment::Left, max_width,
                                   font_size, shadow);
            }
            if (outline > 0 && outline_color.a > 0.0f) {
                canvas.draw_string_outline(*font, baseline, piece, HorizontalAlignment::Left, max_width, font_size,
                                           outline, outline_color);
            }
            canvas.draw_string(*font, baseline, piece, HorizontalAlignment::Left, max_width, font_size, color);
        }
        y += line_height + spacing;
    }
}

} // namespace engine
