/*
 * Turns pointer, touch and key events into presses, and draws the look that matches the resulting
 * state. gui_input() decides which source owns a press, and begin_press() and end_press() change
 * the state and emit the signals. get_draw_mode() boils that state down to one mode, from which
 * the style box and font colour are picked. Measuring and drawing share icon_size(), so both
 * follow the same icon rules. Setters return early on an unchanged value, and those that affect
 * the layout also update the minimum size.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

namespace {

// The looks whose margins get_minimum_size() compares; a look left out here could need more room
// than the button reserves.
constexpr ThemeStyle STATE_STYLES[] = {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::Focus,
                                       ThemeStyle::Disabled};

} // namespace

Button::Button(std::string text) : text_(std::move(text)) {}

void Button::set_text(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    update_minimum_size();
    queue_redraw();
}

void Button::set_icon(TextureRef icon) {
    if (icon == icon_) return;
    icon_ = std::move(icon);
    update_minimum_size();
    queue_redraw();
}

void Button::set_expand_icon(bool expand) {
    if (expand_icon_ == expand) return;
    expand_icon_ = expand;
    update_minimum_size();
    queue_redraw();
}

void Button::set_text_alignment(HorizontalAlignment alignment) {
    if (text_alignment_ == alignment) return;
    text_alignment_ = alignment;
    // The minimum size does not depend on alignment, so a redraw is enough.
    queue_redraw();
}

void Button::set_flat(bool flat) {
    if (flat_ == flat) return;
    flat_ = flat;
    queue_redraw();
}

void Button::set_disabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    // Disabling in the middle of a press drops it without a signal. The release that follows finds
    // no press to end, even if the button is enabled again by then.
    if (disabled) {
        press_attempt_ = false;
        pressing_inside_ = false;
        finger_ = -1;
    }
    queue_redraw();
}

void Button::set_clip_text(bool clip) {
    if (clip_text_ == clip) return;
    clip_text_ = clip;
    update_minimum_size();
    queue_redraw();
}

void Button::set_text_fit(ButtonTextFit fit) {
    if (text_fit_ == fit) return;
    text_fit_ = fit;
    update_minimum_size();
    queue_redraw();
}

void Button::set_pressed(bool on) {
    if (toggled_on_ == on) return;
    // Stored before the signal, so a handler reads the new state, and one that sets the same value
    // again returns at once instead of recursing.
    toggled_on_ = on;
    queue_redraw();
    toggled.emit(on);
}

void Button::set_pressed_no_signal(bool on) {
    if (toggled_on_ == on) return;
    toggled_on_ = on;
    queue_redraw();
}

// The order of the tests is the priority: disabled beats pressed, pressed beats hover, and hover
// beats focus. A press dragged off the button stops counting as pressed but is still held, so the
// look returns when the pointer comes back.
ButtonDrawMode Button::get_draw_mode() const {
    if (disabled_) return ButtonDrawMode::Disabled;
    if ((press_attempt_ && pressing_inside_) || (toggle_mode_ && toggled_on_)) return ButtonDrawMode::Pressed;
    if (hovered_) return ButtonDrawMode::Hover;
    if (has_focus()) return ButtonDrawMode::Focus;
    return ButtonDrawMode::Normal;
}

StyleBox* Button::current_style() const {
    // Null means no box is drawn; callers have to check for it.
    if (flat_) return nullptr;
    switch (get_draw_mode()) {
    case ButtonDrawMode::Disabled:
        return get_theme_stylebox(ThemeStyle::Disabled);
    case ButtonDrawMode::Pressed:
        return get_theme_stylebox(ThemeStyle::Pressed);
    case ButtonDrawMode::Hover:
        return get_theme_stylebox(ThemeStyle::Hover);
    case ButtonDrawMode::Focus:
        // Focus falls back to normal: a button dressed without a focus look keeps its own normal look.
        if (!has_theme_stylebox_override(ThemeStyle::Focus) && has_theme_stylebox_override(ThemeStyle::Normal)) {
            return get_theme_stylebox(ThemeStyle::Normal);
        }
        if (StyleBox* focus = get_theme_stylebox(ThemeStyle::Focus)) return focus;
        return get_theme_stylebox(ThemeStyle::Normal);
    case ButtonDrawMode::Normal:
        return get_theme_stylebox(ThemeStyle::Normal);
    }
    return nullptr;
}

Color Button::current_font_color() const {
    switch (get_draw_mode()) {
    case ButtonDrawMode::Disabled:
        return get_theme_color(ThemeColor::FontDisabledColor);
    case ButtonDrawMode::Pressed:
        return get_theme_color(ThemeColor::FontPressedColor);
    case ButtonDrawMode::Hover:
        return get_theme_color(ThemeColor::FontHoverColor);
    case ButtonDrawMode::Focus:
        // As with the look: without a focus colour of its own a dressed button keeps its normal colour.
        if (has_theme_color_override(ThemeColor::FontFocusColor) || !has_theme_color_override(ThemeColor::FontColor)) {
            return get_theme_color(ThemeColor::FontFocusColor);
        }
        return get_theme_color(ThemeColor::FontColor);
    case ButtonDrawMode::Normal:
        return get_theme_color(ThemeColor::FontColor);
    }
    return colors::WHITE;
}

Rect2 Button::content_rect() const {
    const Rect2 full{{}, layout_size()};
    // A flat button still keeps the room its look would give the text.
    StyleBox* style = flat_ ? get_theme_stylebox(ThemeStyle::Normal) : current_style();
    // Without a style box there are no margins to take off, so the content gets the whole button.
    return style ? style->get_content_rect(full) : full;
}

// Scales for height first and then caps the width, keeping the proportions both times. An
// expanding 32 x 16 icon in a content height of 40 becomes 80 x 40, and a maximum width of 60 then
// brings it to 60 x 30. A content height of 0 skips the first step, which is how
// get_minimum_size() asks for the natural size.
Vector2 Button::icon_size(double content_height) const {
    if (!icon_) return {};
    Vector2 size = icon_->size();
    // An empty texture would otherwise lead to a division by zero below.
    if (size.x <= 0.0 || size.y <= 0.0) return {};
    if (expand_icon_ && content_height > 0.0) size = size * (content_height / size.y);
    const int max_width = get_theme_constant(ThemeConstant::IconMaxWidth);
    if (max_width > 0 && size.x > max_width) size = size * (max_width / size.x);
    return size;
}

Vector2 Button::get_minimum_size() {
    Vector2 text_size;
    const Font* font = get_theme_font();
    const int font_size = get_theme_font_size();
    if (font && !text_.empty()) {
        text_size = font->get_string_size(text_, font_size);
        // Rounded up so the button never reserves less than the measured text needs.
        text_size.x = std::ceil(text_size.x);
        text_size.y = std::ceil(text_size.y);
    } else if (font) {
        // An empty caption still reserves the font's height, so a button without text does not
        // collapse.
        text_size.y = std::ceil(font->get_height(font_size));
    }
    // A text that shrinks to its box asks for no width of its own.
    if (clip_text_ || text_fit_ == ButtonTextFit::ShrinkToWidth) text_size.x = 0.0;
    Vector2 content = text_size;
    if (icon_) {
        // An expanding icon follows the button's height, so it adds no minimum of its own.
        Vector2 icon = expand_icon_ ? Vector2{} : icon_size(0.0);
        const int max_width = get_theme_constant(ThemeConstant::IconMaxWidth);
        if (expand_icon_ && max_width > 0) icon.x = 0.0;
        // The gap depends on there being a text, not on the width it asks for, so a clipped or
        // shrinking caption still gets its gap beside the icon.
        content.x +=
                icon.x + (text_.empty() || icon.x <= 0.0 ? 0.0 : get_theme_constant(ThemeConstant::HSeparationIcon));
        content.y = std::max(content.y, icon.y);
    }
    // The largest margins of all looks, so the button keeps its size whatever its state.
    Vector2 margins;
    for (ThemeStyle slot : STATE_STYLES) {
        if (StyleBox* style = get_theme_stylebox(slot)) {
            Vector2 m = style->get_minimum_size();
            margins = {std::max(margins.x, m.x), std::max(margins.y, m.y)};
        }
    }
    return content + margins;
}

// Steps down from the theme's size one unit at a time, measuring the text at each, until icon, gap
// and text fit. The search ends at the smallest size even if the text is still too wide there, and
// a theme size already at or below that limit is returned unchanged.
int Button::fitted_font_size(double available, double icon_width) const {
    // Small enough to show that a figure is there; below it no size is readable anyway.
    constexpr int SMALLEST_FITTED_SIZE = 8;
    const Font* font = get_theme_font();
    int size = get_theme_font_size();
    if (text_fit_ != ButtonTextFit::ShrinkToWidth || !font || text_.empty()) return size;
    const double gap = icon_width > 0.0 ? get_theme_constant(ThemeConstant::HSeparationIcon) : 0.0;
    while (size > SMALLEST_FITTED_SIZE && icon_width + gap + font->get_string_size(text_, size).x > available) --size;
    return size;
}

int Button::get_drawn_font_size() const {
    const Rect2 content = content_rect();
    // Uses the same inputs as draw(), which passes a text offset of 0, so the answer is the size
    // really drawn.
    return fitted_font_size(content.size.x, icon_size(content.size.y).x);
}

// Places icon, gap and text as one group inside the content, after keeping `text_offset` free at
// the left. The icon has to be sized first, because its width decides how much room the font
// fitting has.
void Button::draw_icon_and_text(Canvas& canvas, const Rect2& content, double text_offset) {
    const Font* font = get_theme_font();
    const Vector2 icon = icon_size(content.size.y);
    const int font_size = fitted_font_size(content.size.x - text_offset, icon.x);
    // A caption of several lines is one block: the block is placed like a single line would be, and each
    // line is aligned inside it.
    const Vector2 block = (font && !text_.empty()) ? font->get_string_size(text_, font_size) : Vector2{};
    const double gap = (icon.x > 0.0 && block.x > 0.0) ? get_theme_constant(ThemeConstant::HSeparationIcon) : 0.0;
    const double group = icon.x + gap + block.x;
    const double available = content.size.x - text_offset;

    double x = content.position.x + text_offset;
    // An icon without text is centred whatever the alignment. With 200 available, an icon of 24, a
    // gap of 4 and a text of 100, the group is 128 wide and starts 36 in. A group wider than the
    // space starts at the left edge, since the spare room is held at zero or more.
    if (text_alignment_ == HorizontalAlignment::Center || text_.empty()) {
        x += std::floor(std::max(0.0, available - group) * 0.5);
    } else if (text_alignment_ == HorizontalAlignment::Right) {
        x += std::max(0.0, available - group);
    }
    if (icon_ && icon.x > 0.0) {
        const Color tint = get_theme_color(disabled_ ? ThemeColor::IconDisabledColor : ThemeColor::IconNormalColor);
        const Rect2 at{std::round(x), std::round(content.position.y + (content.size.y - icon.y) * 0.5), icon.x, icon.y};
        canvas.draw_texture_rect(icon_, at, false, tint);
        x += icon.x + gap;
    }
    if (!font || text_.empty()) return;
    const double line_height = font->get_line_height(font_size);
    // Centres the block vertically, then goes down by the ascent to reach the first baseline. In a
    // content height of 40 from y = 0, a block 20 high with an ascent of 15 has its baseline at
    // 25.
    double baseline = std::round(content.position.y + (content.size.y - block.y) * 0.5 + font->get_ascent(font_size));
    const int outline = get_theme_constant(ThemeConstant::OutlineSize);
    const Color outline_color = get_theme_color(ThemeColor::FontOutlineColor);
    const Color color = current_font_color();
    const std::string_view text = text_;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        double line_x = x;
        // A line as long as the whole text is the only line and already fills the block, so it
        // needs no shift of its own.
        if (line.size() != text.size()) {
            const double spare = block.x - font->get_string_width(line, font_size);
            if (text_alignment_ == HorizontalAlignment::Center) line_x += std::floor(spare * 0.5);
            if (text_alignment_ == HorizontalAlignment::Right) line_x += spare;
        }
        // When clipping, the limit runs from this line's own start to the right edge of the
        // content, so a line that is moved right gets less room.
        const double max_width = clip_text_ ? content.end().x - line_x : -1.0;
        // A blank line draws nothing but still moves the baseline, so in a caption with an empty
        // middle line the last one sits two line heights below the first.
        if (!line.empty()) {
            // The outline goes first so that the text is painted over it.
            if (outline > 0 && outline_color.a > 0.0f) {
                canvas.draw_string_outline(*font, {line_x, baseline}, line, HorizontalAlignment::Left, max_width,
                                           font_size, outline, outline_color);
            }
            canvas.draw_string(*font, {line_x, baseline}, line, HorizontalAlignment::Left, max_width, font_size, color);
        }
        if (end >= text.size()) break;
        baseline += line_height;
        start = end + 1;
    }
}

void Button::draw(Canvas& canvas) {
    if (StyleBox* style = current_style()) canvas.draw_style_box(*style, {{}, layout_size()});
    draw_icon_and_text(canvas, content_rect(), 0.0);
}

// The caller sets finger_ beforehand. The signal comes last, so handlers already see the button as
// pressed and no member is touched after they have run.
void Button::begin_press() {
    press_attempt_ = true;
    pressing_inside_ = true;
    queue_redraw();
    button_down.emit();
}

// Clears the press before emitting, so a handler finds the button released. A release outside
// emits only button_up.
void Button::end_press(bool inside) {
    press_attempt_ = false;
    pressing_inside_ = false;
    finger_ = -1;
    queue_redraw();
    // A handler may destroy the button, for instance by closing the screen it sits on. The
    // reference tells whether it still exists before button_up is emitted.
    NodeRef<Button> self(this);
    if (inside) {
        if (toggle_mode_) {
            // A toggle button reports through toggled instead of pressed.
            set_pressed(!toggled_on_);
        } else {
            pressed.emit();
        }
    }
    if (self.get()) button_up.emit();
}

// finger_ records who owns the press: -1 for the mouse, -2 for a key, otherwise the index of the
// touch. Only the owner can move or end it, so a second finger, or a key released during a mouse
// press, has no effect on it.
void Button::gui_input(const InputEvent& event) {
    if (disabled_) return;
    if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        if (mb->button != MouseButton::Left) return;
        accept_event();
        if (mb->pressed && !press_attempt_) {
            finger_ = -1;
            begin_press();
        } else if (!mb->pressed && press_attempt_ && finger_ == -1) {
            // The position is tested again at the release, so the outcome does not rest on the
            // last motion event.
            end_press(has_point(get_local_point(mb->position)));
        }
    } else if (const auto* motion = std::get_if<InputEventMouseMotion>(&event)) {
        if (press_attempt_ && finger_ == -1) {
            const bool inside = has_point(get_local_point(motion->position));
            // Redraws only when the pointer crosses the button's edge, not on every motion.
            if (inside != pressing_inside_) {
                pressing_inside_ = inside;
                queue_redraw();
            }
        }
    } else if (const auto* touch = std::get_if<InputEventScreenTouch>(&event)) {
        if (touch->pressed && !press_attempt_) {
            accept_event();
            finger_ = touch->index;
            begin_press();
        } else if (!touch->pressed && press_attempt_ && finger_ == touch->index) {
            accept_event();
            // A cancelled touch counts as a release outside: the press ends with button_up, but
            // nothing is activated.
            end_press(!touch->canceled && has_point(get_local_point(touch->position)));
        }
    } else if (const auto* drag = std::get_if<InputEventScreenDrag>(&event)) {
        if (press_attempt_ && finger_ == drag->index) {
            accept_event();
            const bool inside = has_point(get_local_point(drag->position));
            if (inside != pressing_inside_) {
                pressing_inside_ = inside;
                queue_redraw();
            }
        }
    } else if (const auto* key = std::get_if<InputEventKey>(&event)) {
        const bool activates = key->keycode == Key::Enter || key->keycode == Key::KpEnter || key->keycode == Key::Space;
        if (!activates || !has_focus()) return;
        // Repeats are consumed too, so a held key does not act elsewhere while the button has the
        // focus.
        accept_event();
        if (key->pressed && !key->echo && !press_attempt_) {
            finger_ = -2;
            begin_press();
        } else if (!key->pressed && press_attempt_ && finger_ == -2) {
            // A key has no position, so its release always counts as inside.
            end_press(true);
        }
    }
}

void Button::hover_changed(bool hovered) {
    hovered_ = hovered;
    queue_redraw();
}

void Button::focus_changed(bool focused) {
    // Keys follow the focus: once it has gone, the release of a held Enter never arrives here.
    if (!focused && press_attempt_ && finger_ == -2) {
        press_attempt_ = false;
        pressing_inside_ = false;
        finger_ = -1;
    }
    queue_redraw();
}

void Button::capture_lost() {
    // The counterpart of focus_changed(): a key press does not depend on the pointer and stays,
    // while a mouse or touch press is dropped without activating the button.
    if (!press_attempt_ || finger_ == -2) return;
    press_attempt_ = false;
    pressing_inside_ = false;
    finger_ = -1;
    queue_redraw();
}

} // namespace engine
