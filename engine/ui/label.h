#pragma once

// A piece of text: one or more lines ("\n" honoured), aligned in the label's rect, optionally wrapped to
// its width by our own line breaker (CJK text included), with outline and shadow. The laid-out lines are
// kept until the text, the width, the font or its size change, so rewriting the same text costs nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/control.h"
#include "engine/ui/line_layout.h"

namespace engine {

enum class VerticalAlignment { Top, Center, Bottom };

class Label : public Control {
public:
    explicit Label(std::string text = {});

    void set_text(std::string_view text);
    const std::string& get_text() const { return text_; }
    void set_horizontal_alignment(HorizontalAlignment alignment);
    HorizontalAlignment get_horizontal_alignment() const { return h_align_; }
    void set_vertical_alignment(VerticalAlignment alignment);
    VerticalAlignment get_vertical_alignment() const { return v_align_; }
    // Wrapped to the label's width; the minimum width becomes 0 and the height follows the width.
    void set_autowrap(bool autowrap);
    bool has_autowrap() const { return autowrap_; }
    // Cut at the label's edges; the text no longer widens the label.
    void set_clip_text(bool clip);
    bool is_clipping_text() const { return clip_text_; }

    // Lines at the label's current width (layout is brought up to date first).
    const std::vector<TextLine>& get_lines();
    int get_line_count() { return static_cast<int>(get_lines().size()); }
    std::string_view get_line_text(int index);
    // Height of `count` lines with the spacing between them.
    double get_text_height(int count) const;

    ThemeType get_theme_type() const override { return ThemeType::Label; }

protected:
    Vector2 get_minimum_size() override;
    double get_minimum_height_for_width(double width) override;
    bool has_height_for_width() override { return autowrap_; }
    void draw(Canvas& canvas) override;
    void theme_changed() override;

private:
    const std::vector<TextLine>& lines_for(double width);

    std::string text_;
    HorizontalAlignment h_align_ = HorizontalAlignment::Left;
    VerticalAlignment v_align_ = VerticalAlignment::Top;
    bool autowrap_ = false;
    bool clip_text_ = false;

    LineLayout layout_;
};

} // namespace engine
