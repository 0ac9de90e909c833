#pragma once

// A block of plain text (markup off) wrapped to its width, with its own vertical scrolling: the wheel,
// a bar at the right edge when the text is taller than the box, a finger dragging the text, and an offset
// settable from code. With fit_content the box grows to the text instead and never scrolls. With selection
// on, a mouse drag selects text and Ctrl+C copies it to the app's clipboard (the privacy notice lets the
// player copy its address); a finger always scrolls instead, since on a phone a drag is how one reads on.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/line_layout.h"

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
    // Turning it off drops the current selection.
    void set_selection_enabled(bool enabled);
    bool is_selection_enabled() const { return selection_enabled_; }

    bool has_selection() const { return selection_from_ != selection_to_; }
    // Byte offsets into the text; from <= to.
    std::size_t get_selection_from() const { return std::min(selection_from_, selection_to_); }
    std::size_t get_selection_to() const { return std::max(selection_from_, selection_to_); }
    std::string_view get_selected_text() const;
    void deselect();
    // Puts the selected text on the app's clipboard; false when nothing is selected or there is no clipboard.
    bool copy_selection();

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
    // Ctrl+C reaches a box with a selection even while another control holds the focus, and a press
    // anywhere else drops the selection.
    void input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void size_changed() override { set_v_scroll(scroll_); }
    void capture_lost() override;

private:
    const std::vector<TextLine>& current_lines();
    double line_step() const;
    double text_width() const;
    // The text offset nearest a point in local space (the scroll included).
    std::size_t offset_at(Vector2 local_point);
    // Width of the line's text from its start up to `offset`.
    double width_to(const TextLine& line, std::size_t offset) const;
    void draw_selection(Canvas& canvas, const TextLine& line, double top, double height);

    std::string text_;
    bool fit_content_ = false;
    bool scroll_active_ = true;
    bool selection_enabled_ = false;
    double scroll_ = 0.0;
    // The lines as shown, and as they would be at the full width: the bar takes its strip only when the
    // text cannot fit without it. Two caches, so the test costs no rewrap on every paint.
    LineLayout layout_;
    LineLayout full_width_layout_;

    std::size_t selection_from_ = 0; // where the drag began
    std::size_t selection_to_ = 0;   // where it is now
    bool selecting_ = false;
    int scroll_finger_ = -1;
    double scroll_finger_y_ = 0.0;
};

} // namespace engine
