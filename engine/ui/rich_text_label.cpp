#include "engine/ui/rich_text_label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

RichTextLabel::RichTextLabel(std::string text) : text_(std::move(text)) { set_clip_contents(true); }

void RichTextLabel::set_text(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    lines_valid_ = false;
    scroll_ = 0.0;
    update_minimum_size();
    queue_redraw();
}

void RichTextLabel::set_fit_content(bool fit) {
    if (fit_content_ == fit) return;
    fit_content_ = fit;
    update_minimum_size();
    queue_redraw();
}

void RichTextLabel::set_scroll_active(bool active) {
    if (scroll_active_ == active) return;
    scroll_active_ = active;
    // The bar's strip comes or goes, so the text rewraps and the offset may now be past the end.
    set_v_scroll(scroll_);
    queue_redraw();
}

bool RichTextLabel::handles_wheel() const {
    return scroll_active_ && !fit_content_ && const_cast<RichTextLabel*>(this)->get_v_scroll_max() > 0.0;
}

double RichTextLabel::line_step() const {
    const Font* font = get_theme_font();
    if (!font) return 0.0;
    return font->get_height(get_theme_font_size()) + get_theme_constant(ThemeConstant::LineSpacing);
}

const std::vector<TextLine>& RichTextLabel::lines_for(double width) {
    const Font* font = get_theme_font();
    const int size = get_theme_font_size();
    if (lines_valid_ && lines_width_ == width && lines_size_ == size && lines_font_ == font) return lines_;
    lines_valid_ = true;
    lines_width_ = width;
    lines_size_ = size;
    lines_font_ = font;
    if (!font) {
        lines_ = LineBreaker::wrap(text_, -1.0, [](std::string_view) { return 0.0; });
    } else {
        lines_ = LineBreaker::wrap(text_, width,
                                   [font, size](std::string_view s) { return font->get_string_width(s, size); });
    }
    return lines_;
}

double RichTextLabel::text_width() const {
    const double width = layout_size().x;
    // The bar takes its strip only when the text cannot fit: measured at full width first.
    auto* self = const_cast<RichTextLabel*>(this);
    const double full = static_cast<double>(self->lines_for(width).size()) * line_step();
    if (!fit_content_ && scroll_active_ && full > layout_size().y) return std::max(0.0, width - BAR_WIDTH);
    return width;
}

int RichTextLabel::get_line_count() {
    ensure_layout();
    return static_cast<int>(lines_for(text_width()).size());
}

double RichTextLabel::get_content_height() {
    ensure_layout();
    const auto n = lines_for(text_width()).size();
    return n == 0 ? 0.0 : n * line_step() - get_theme_constant(ThemeConstant::LineSpacing);
}

double RichTextLabel::get_v_scroll_max() {
    if (fit_content_) return 0.0;
    return std::max(0.0, get_content_height() - layout_size().y);
}

void RichTextLabel::set_v_scroll(double offset) {
    if (!std::isfinite(offset)) return;
    offset = std::clamp(offset, 0.0, get_v_scroll_max());
    if (offset == scroll_) return;
    scroll_ = offset;
    queue_redraw();
}

void RichTextLabel::scroll_to_line(int line) { set_v_scroll(std::max(0, line) * line_step()); }

Vector2 RichTextLabel::get_minimum_size() {
    if (!fit_content_) return {};
    return {0.0, get_minimum_height_for_width(layout_size().x)};
}

double RichTextLabel::get_minimum_height_for_width(double width) {
    if (!fit_content_) return 0.0;
    const auto n = lines_for(width).size();
    return n == 0 ? 0.0 : std::ceil(n * line_step() - get_theme_constant(ThemeConstant::LineSpacing));
}

void RichTextLabel::gui_input(const InputEvent& event) {
    const auto* mb = std::get_if<InputEventMouseButton>(&event);
    if (!mb || !mb->pressed || !handles_wheel()) return;
    if (mb->button != MouseButton::WheelUp && mb->button != MouseButton::WheelDown) return;
    const double step = line_step() * WHEEL_LINES;
    set_v_scroll(scroll_ + (mb->button == MouseButton::WheelDown ? step : -step));
    accept_event();
}

void RichTextLabel::draw(Canvas& canvas) {
    const Font* font = get_theme_font();
    if (!font) return;
    const Vector2 size = layout_size();
    const int font_size = get_theme_font_size();
    const double width = text_width();
    const auto& lines = lines_for(width);
    const double step = line_step();
    const double ascent = font->get_ascent(font_size);
    const Color color = get_theme_color(ThemeColor::FontColor);
    // Only the lines in view are recorded: long texts stay cheap to repaint.
    const int first = step > 0.0 ? std::max(0, static_cast<int>(std::floor(scroll_ / step))) : 0;
    for (int i = first; i < static_cast<int>(lines.size()); ++i) {
        const double top = i * step - scroll_;
        if (top > size.y) break;
        const TextLine& line = lines[static_cast<std::size_t>(i)];
        std::string_view piece = std::string_view(text_).substr(line.begin, line.end - line.begin);
        if (!piece.empty()) {
            canvas.draw_string(*font, {0.0, std::round(top + ascent)}, piece, HorizontalAlignment::Left, -1.0,
                               font_size, color);
        }
    }
    const double content = get_content_height();
    if (width < size.x && content > 0.0) {
        const Rect2 track{size.x - BAR_WIDTH, 0.0, BAR_WIDTH, size.y};
        if (StyleBox* style = get_theme_stylebox(ThemeStyle::Scroll)) canvas.draw_style_box(*style, track);
        const double length = std::max(16.0, size.y * size.y / content);
        const double max_scroll = std::max(1.0, content - size.y);
        const Rect2 grabber{track.position.x, (size.y - length) * (scroll_ / max_scroll), BAR_WIDTH, length};
        if (StyleBox* style = get_theme_stylebox(ThemeStyle::Grabber)) canvas.draw_style_box(*style, grabber);
    }
}

} // namespace engine
