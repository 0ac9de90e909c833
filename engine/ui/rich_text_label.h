#pragma once

// A block of plain text (markup off) wrapped to its width, with its own vertical scrolling: the wheel,
// a bar at the right edge when the text is taller than the box, and an offset settable from code. With
// fit_content the box grows to the text instead and never scrolls.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/line_breaker.h"

namespace engine {

class RichTextLabel : public Control {
public:
    static constexpr double BAR_WIDTH = 8.0;
    static constexpr int WHEEL_LINES = 3;

    explicit RichTextLabel(std::string text = {});

    void set_text(std::string_view text);
    const std::string& get_text() const { return text_; }
    void set_fit_content(bool fit);
    // Whether the box scrolls by itself: the bar and the wheel. Off, the text takes the full width.
    void set_scroll_active(bool active);
    bool is_scroll_active() const { return scroll_active_; }
    void set_selection_enabled(bool enabled) { selection_enabled_ = enabled; }
    bool is_selection_enabled() const { return selection_enabled_; }

    int get_line_count();
    double get_content_height();
    // Clamped to 0..get_v_scroll_max().
    void set_v_scroll(double offset);
    double get_v_scroll() const { return scroll_; }
    double get_v_scroll_max();
    void scroll_to_line(int line);

    // Only while there is text out of view: otherwise the wheel goes on to a scroll container outside.
    bool handles_wheel() const override;
    ThemeType get_theme_type() const override { return ThemeType::RichTextLabel; }

protected:
    Vector2 get_minimum_size() override;
    double get_minimum_height_for_width(double width) override;
    bool has_height_for_width() override { return fit_content_; }
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void size_changed() override { set_v_scroll(scroll_); }

private:
    const std::vector<TextLine>& lines_for(double width);
    double line_step() const;
    double text_width() const;

    std::string text_;
    bool fit_content_ = false;
    bool scroll_active_ = true;
    bool selection_enabled_ = false;
    double scroll_ = 0.0;
    std::vector<TextLine> lines_;
    bool lines_valid_ = false;
    double lines_width_ = -1.0;
    int lines_size_ = 0;
    const Font* lines_font_ = nullptr;
};

} // namespace engine
