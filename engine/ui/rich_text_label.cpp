/*
 * Wraps text into lines and uses one fixed line step to scroll, hit-test and paint them.
 * text_width() decides whether the bar takes its strip, and current_lines() wraps to that width,
 * so painting and hit testing see the same lines. Wheel, finger and edge dragging all move the
 * offset through set_v_scroll(), which holds it inside the content. A selection is a pair of byte
 * offsets: offset_at() turns a point into an offset, and width_to() turns an offset back into an x
 * for the highlight.
 */
#include "engine/ui/rich_text_label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/scene/app_services.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

namespace engine {

namespace {

// Selections end on code-point boundaries: never inside the bytes of a Chinese character.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

} // namespace

// Lines that straddle the top or bottom edge are painted whole, so the box has to clip them.
RichTextLabel::RichTextLabel(std::string text) : text_(std::move(text)) { set_clip_contents(true); }

void RichTextLabel::set_text(std::string_view text) {
    // Setting the same text again keeps the scroll offset and the selection.
    if (text == text_) return;
    text_.assign(text);
    // Cached lines, scroll offset and selection all refer to the old text; kept, their offsets
    // could run past the end of a shorter one.
    layout_.invalidate();
    full_width_layout_.invalidate();
    scroll_ = 0.0;
    selection_from_ = selection_to_ = 0;
    selecting_ = false;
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

void RichTextLabel::set_selection_enabled(bool enabled) {
    if (selection_enabled_ == enabled) return;
    selection_enabled_ = enabled;
    if (!enabled) deselect();
}

// The view points into text_ and is good only until the text changes; copy_selection() makes its
// own string from it. With no selection the view is empty.
std::string_view RichTextLabel::get_selected_text() const {
    const std::size_t from = get_selection_from();
    return std::string_view(text_).substr(from, get_selection_to() - from);
}

void RichTextLabel::deselect() {
    // Comes before the test below, so a drag that has selected nothing yet ends too.
    selecting_ = false;
    if (!has_selection()) return;
    selection_from_ = selection_to_ = 0;
    queue_redraw();
}

bool RichTextLabel::copy_selection() {
    if (!has_selection()) return false;
    SceneTree* tree = get_tree();
    // Outside a tree there are no services to ask, so the copy fails and returns false.
    Clipboard* clipboard = tree ? tree->get_services().clipboard : nullptr;
    if (!clipboard) return false;
    clipboard->set_text(std::string(get_selected_text()));
    return true;
}

bool RichTextLabel::handles_wheel() const {
    // The cast is needed because measuring the scroll range may refresh the cached lines.
    return scroll_active_ && !fit_content_ && const_cast<RichTextLabel*>(this)->get_v_scroll_max() > 0.0;
}

// The distance from one line's top to the next. It is 0 without a font, so code that divides by it
// tests it first.
double RichTextLabel::line_step() const {
    const Font* font = get_theme_font();
    if (!font) return 0.0;
    return font->get_height(get_theme_font_size()) + get_theme_constant(ThemeConstant::LineSpacing);
}

double RichTextLabel::text_width() const {
    auto* self = const_cast<RichTextLabel*>(this);
    const double width = layout_size().x;
    // The bar takes its strip only when the text cannot fit: measured at full width first.
    const auto& full = self->full_width_layout_.lines(text_, get_theme_font(), get_theme_font_size(), width);
    // With a step of 20, twelve lines need 240: a box 300 wide and 200 high wraps them at 292, one
    // 240 high at the full 300.
    if (!fit_content_ && scroll_active_ && full.size() * line_step() > layout_size().y) {
        return std::max(0.0, width - BAR_WIDTH);
    }
    return width;
}

const std::vector<TextLine>& RichTextLabel::current_lines() {
    return layout_.lines(text_, get_theme_font(), get_theme_font_size(), text_width());
}

int RichTextLabel::get_line_count() {
    // The wrap width comes from the laid-out size, so pending layout has to settle before lines
    // are counted.
    ensure_layout();
    return static_cast<int>(current_lines().size());
}

double RichTextLabel::get_content_height() {
    ensure_layout();
    const auto n = current_lines().size();
    // No spacing follows the last line: 5 lines of height 20 with spacing 4 make 5 * 24 - 4 = 116.
    return n == 0 ? 0.0 : n * line_step() - get_theme_constant(ThemeConstant::LineSpacing);
}

double RichTextLabel::get_v_scroll_max() {
    // A box that grows to its text has no scroll range, so set_v_scroll() brings any finite offset
    // to 0.
    if (fit_content_) return 0.0;
    return std::max(0.0, get_content_height() - layout_size().y);
}

void RichTextLabel::set_v_scroll(double offset) {
    // The clamp would let NaN through, and line positions are computed from this offset.
    if (!std::isfinite(offset)) return;
    offset = std::clamp(offset, 0.0, get_v_scroll_max());
    if (offset == scroll_) return;
    scroll_ = offset;
    queue_redraw();
}

void RichTextLabel::scroll_to_line(int line) { set_v_scroll(std::max(0, line) * line_step()); }

Vector2 RichTextLabel::get_minimum_size() {
    if (!fit_content_) return {};
    // Text can wrap to the width it is given, so no width is asked for, only the height at the
    // current one.
    return {0.0, get_minimum_height_for_width(layout_size().x)};
}

double RichTextLabel::get_minimum_height_for_width(double width) {
    if (!fit_content_) return 0.0;
    const auto n = full_width_layout_.lines(text_, get_theme_font(), get_theme_font_size(), width).size();
    // Rounded up, so a fractional line step does not leave the last line short of room.
    return n == 0 ? 0.0 : std::ceil(n * line_step() - get_theme_constant(ThemeConstant::LineSpacing));
}

// ---- Selection ----------------------------------------------------------------------------------------

double RichTextLabel::width_to(const TextLine& line, std::size_t offset) const {
    const Font* font = get_theme_font();
    // The offset is held to the line: one before its start gives 0, one past its end the width of
    // the whole line.
    if (!font || offset <= line.begin) return 0.0;
    const std::size_t end = std::min(offset, line.end);
    return font->get_string_width(std::string_view(text_).substr(line.begin, end - line.begin), get_theme_font_size());
}

// Finds the line from the y, then walks its characters by x. A point above the text gives offset 0
// and one below the last line the text's end, so a drag beyond either end selects up to it.
std::size_t RichTextLabel::offset_at(Vector2 local_point) {
    const auto& lines = current_lines();
    const double step = line_step();
    if (lines.empty() || step <= 0.0) return 0;
    const double y = local_point.y + scroll_;
    if (y < 0.0) return 0;
    const auto index = static_cast<std::size_t>(y / step);
    if (index >= lines.size()) return text_.size();
    const TextLine& line = lines[index];
    // The boundary whose x is nearest the point: past the middle of a character the caret goes after it.
    double before = 0.0;
    std::size_t at = line.begin;
    while (at < line.end) {
        std::size_t next = at + 1;
        while (next < line.end && is_continuation_byte(text_[next])) ++next;
        // Measured from the line's start, as draw_selection() does, so the caret boundary and the
        // edge of the highlight agree.
        const double after = width_to(line, next);
        // A character spanning x 10 to 20 splits at 15: a point at 14 stops before it, one at 15
        // goes on past it.
        if (local_point.x < (before + after) * 0.5) return at;
        before = after;
        at = next;
    }
    return line.end;
}

// A drag cut short keeps what it has selected so far; later motion no longer extends it.
void RichTextLabel::capture_lost() { selecting_ = false; }

void RichTextLabel::input(const InputEvent& event) {
    if (!is_visible_in_tree()) return;
    if (const auto* key = std::get_if<InputEventKey>(&event)) {
        // Echoes are left out, so holding the keys down copies once.
        const bool copy = key->keycode == Key::C && key->pressed && !key->echo && key->modifiers.ctrl;
        if (!copy || !(has_focus() || has_selection())) return;
        copy_selection();
        if (Viewport* root = get_tree()->get_root()) root->set_input_as_handled();
    } else if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        // The press is not marked as handled here, so it still reaches whatever it landed on.
        if (mb->pressed && mb->button == MouseButton::Left && has_selection() &&
            !has_point(get_local_point(mb->position))) {
            deselect();
        }
    }
}

void RichTextLabel::gui_input(const InputEvent& event) {
    if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        // With selection on, both press and release of the left button are taken here. With it off
        // they fall through to the wheel tests and stay unaccepted.
        if (mb->button == MouseButton::Left && selection_enabled_) {
            accept_event();
            const std::size_t at = offset_at(get_local_point(mb->position));
            if (mb->pressed) {
                selecting_ = true;
                // Both ends start at the same offset, so a click without a drag drops the old
                // selection and leaves none.
                selection_from_ = selection_to_ = at;
                queue_redraw();
            } else if (selecting_) {
                selecting_ = false;
                selection_to_ = at;
                queue_redraw();
            }
            return;
        }
        if (!mb->pressed || !handles_wheel()) return;
        if (mb->button != MouseButton::WheelUp && mb->button != MouseButton::WheelDown) return;
        // At a line step of 24 one notch moves the text by 72, less near the ends of the range.
        const double step = line_step() * WHEEL_LINES;
        set_v_scroll(scroll_ + (mb->button == MouseButton::WheelDown ? step : -step));
        accept_event();
    } else if (const auto* motion = std::get_if<InputEventMouseMotion>(&event)) {
        if (!selecting_) return;
        accept_event();
        const Vector2 local = get_local_point(motion->position);
        // Dragging past the top or bottom edge scrolls the text along with the selection.
        if (local.y < 0.0) set_v_scroll(scroll_ + local.y);
        // The overshoot sets the pace: a pointer 12 below the edge scrolls 12 more with each
        // motion event. This has to come before offset_at(), which adds the new scroll offset.
        if (local.y > layout_size().y) set_v_scroll(scroll_ + local.y - layout_size().y);
        const std::size_t at = offset_at(local);
        if (at == selection_to_) return;
        selection_to_ = at;
        queue_redraw();
    } else if (const auto* touch = std::get_if<InputEventScreenTouch>(&event)) {
        // A finger on a box with nothing out of view is left to a scroll container outside.
        if (touch->pressed && scroll_finger_ < 0 && handles_wheel()) {
            // The first finger down owns the scrolling until it lifts; touches by other fingers
            // meanwhile are not accepted.
            scroll_finger_ = touch->index;
            scroll_finger_y_ = touch->position.y;
            accept_event();
        } else if (!touch->pressed && touch->index == scroll_finger_) {
            scroll_finger_ = -1;
            accept_event();
        }
    } else if (const auto* drag = std::get_if<InputEventScreenDrag>(&event)) {
        if (drag->index != scroll_finger_) return;
        // The text follows the finger, in the box's own units.
        const double local_now = get_local_point(drag->position).y;
        // The previous y is kept in event coordinates and converted with the current x, so only
        // vertical travel counts. If two event units make one local unit, a finger moving up 30
        // scrolls the text by 15.
        const double local_before = get_local_point({drag->position.x, scroll_finger_y_}).y;
        scroll_finger_y_ = drag->position.y;
        set_v_scroll(scroll_ - (local_now - local_before));
        accept_event();
    }
}

// ---- Drawing ------------------------------------------------------------------------------------------

void RichTextLabel::draw_selection(Canvas& canvas, const TextLine& line, double top, double height) {
    const std::size_t from = get_selection_from(), to = get_selection_to();
    // A selection running on past the line's end covers its break too: a short strip after the text shows it.
    const bool covers_break = from <= line.end && to > line.end;
    // For a line at bytes 10 to 20, a selection of 15 to 40 covers 15 to 20 plus the strip, and
    // one of 5 to 12 covers 10 to 12 without it. An empty line inside a selection has a == b and
    // shows the strip alone.
    const std::size_t a = std::max(from, line.begin), b = std::min(to, line.end);
    if (a >= b && !covers_break) return;
    const double x0 = width_to(line, a);
    double x1 = width_to(line, b);
    // At font size 16 the strip is 5 wide, 4.8 rounded up.
    if (covers_break) x1 += std::ceil(get_theme_font_size() * 0.3);
    if (x1 <= x0) return;
    canvas.draw_rect({x0, top, x1 - x0, height}, get_theme_color(ThemeColor::SelectionColor));
}

void RichTextLabel::draw(Canvas& canvas) {
    const Font* font = get_theme_font();
    if (!font) return;
    const Vector2 size = layout_size();
    const int font_size = get_theme_font_size();
    const double width = text_width();
    const auto& lines = current_lines();
    const double step = line_step();
    const double height = font->get_height(font_size);
    const double ascent = font->get_ascent(font_size);
    const Color color = get_theme_color(ThemeColor::FontColor);
    const bool selected = has_selection();
    // Only the lines in view are recorded: long texts stay cheap to repaint.
    const int first = step > 0.0 ? std::max(0, static_cast<int>(std::floor(scroll_ / step))) : 0;
    for (int i = first; i < static_cast<int>(lines.size()); ++i) {
        const double top = i * step - scroll_;
        if (top > size.y) break;
        const TextLine& line = lines[static_cast<std::size_t>(i)];
        // Goes down before the text, so the highlight lies behind the letters.
        if (selected) draw_selection(canvas, line, top, height);
        std::string_view piece = LineLayout::line_text(text_, line);
        if (!piece.empty()) {
            // The baseline is rounded to a whole unit even when the scroll offset is fractional.
            canvas.draw_string(*font, {0.0, std::round(top + ascent)}, piece, HorizontalAlignment::Left, -1.0,
                               font_size, color);
        }
    }
    const double content = get_content_height();
    // text_width() is narrower than the box only when it has set the strip aside, so this repeats
    // its decision without a second test.
    if (width < size.x && content > 0.0) {
        const Rect2 track{size.x - BAR_WIDTH, 0.0, BAR_WIDTH, size.y};
        if (StyleBox* style = get_theme_stylebox(ThemeStyle::Scroll)) canvas.draw_style_box(*style, track);
        // The length shows the share in view: a box 200 high over 800 of text gives 50. At offset
        // 300 of 600 the grabber then sits at 150 * 0.5 = 75. The lower limit on max_scroll avoids
        // dividing by zero.
        const double length = std::max(16.0, size.y * size.y / content);
        const double max_scroll = std::max(1.0, content - size.y);
        const Rect2 grabber{track.position.x, (size.y - length) * (scroll_ / max_scroll), BAR_WIDTH, length};
        if (StyleBox* style = get_theme_stylebox(ThemeStyle::Grabber)) canvas.draw_style_box(*style, grabber);
    }
}

} // namespace engine
