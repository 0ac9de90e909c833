/*
 * Shows one child through a window that can be smaller than the child. sort_children() is the
 * centre: it sizes the content, decides on the bar, brings page_, content_ and both offsets into
 * agreement, and places the content at the negated offsets. The offset setters settle layout
 * first, clamp against those numbers and queue another sort, which does the moving. Wheel, finger
 * and bar all go through these setters. The bar is itself a child, holds a reference to its
 * container and works out its grabber from the container's state.
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

namespace {

// The shortest grabber, however long the content, unless the bar itself is shorter.
constexpr double MIN_GRABBER = 16.0;
// A wheel notch moves this share of the page.
constexpr double WHEEL_PAGE_SHARE = 0.125;

} // namespace

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Pass);
    // The bar sits among the same children as the content, so its z-index lifts it above and
    // get_content() has to skip it. It stays hidden until a sort finds it is needed.
    auto bar = std::make_unique<VScrollBar>(*this);
    bar->set_z_index(1);
    bar->hide();
    bar_ = NodeRef<VScrollBar>(add_child(std::move(bar)));
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode mode) {
    if (h_mode_ == mode) return;
    h_mode_ = mode;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode mode) {
    if (v_mode_ == mode) return;
    v_mode_ = mode;
    update_minimum_size();
    queue_sort();
}

// The first visible control other than the bar is the content; any further ones are neither
// measured nor placed by the sort.
Control* ScrollContainer::get_content() const {
    for (int i = 0, n = get_child_count(); i < n; ++i) {
        Control* child = get_child(i)->as<Control>();
        if (child && child != bar_.get() && child->is_visible()) return child;
    }
    return nullptr;
}

Vector2 ScrollContainer::get_minimum_size() {
    Control* content = get_content();
    Vector2 m;
    if (content) {
        const Vector2 c = child_minimum(content);
        // An axis that cannot scroll has to hold the content, so its minimum is passed on; a
        // scrolling axis asks nothing for it. Only ShowAlways reserves the strip here, since Auto
        // decides once the size is known.
        if (h_mode_ == ScrollMode::Disabled) m.x = c.x;
        if (v_mode_ == ScrollMode::Disabled) m.y = c.y;
    }
    if (v_mode_ == ScrollMode::ShowAlways) m.x += BAR_WIDTH;
    return m;
}

bool ScrollContainer::has_height_for_width() {
    Control* content = get_content();
    // The content's height follows the width only when it cannot scroll vertically.
    return v_mode_ == ScrollMode::Disabled && content && child_has_height_for_width(content);
}

double ScrollContainer::get_minimum_height_for_width(double width) {
    Control* content = get_content();
    if (!content || v_mode_ != ScrollMode::Disabled) return get_minimum_size().y;
    return child_minimum_height_for_width(content, width);
}

// Measures the content at the full width, decides on the bar, then measures again if the strip is
// taken. The decision is not revisited after the second measurement, so the bar cannot switch back
// and forth within a sort.
void ScrollContainer::sort_children() {
    const Vector2 size = layout_size();
    Control* content = get_content();
    bool bar = false;
    Vector2 extent = size;
    if (content) {
        const Vector2 c = child_minimum(content);
        auto width_for = [&](double available) {
            return h_mode_ == ScrollMode::Disabled ? available : std::max(c.x, available);
        };
        double width = width_for(size.x);
        double height = child_minimum_height_for_width(content, width);
        bar = bar_.get() && (v_mode_ == ScrollMode::ShowAlways || (v_mode_ == ScrollMode::Auto && height > size.y));
        // In a box 300 by 200, content 260 high at full width brings up the bar in Auto mode. The
        // narrower width may wrap it to 280, and that height sets the scroll range.
        if (bar) {
            width = width_for(std::max(0.0, size.x - BAR_WIDTH));
            height = child_minimum_height_for_width(content, width);
        }
        // Content shorter than the box is stretched to it: 120 in a box of 200 becomes 200 and
        // leaves a range of 0.
        extent = {width, v_mode_ == ScrollMode::Disabled ? size.y : std::max(height, size.y)};
    }
    page_ = {bar ? std::max(0.0, size.x - BAR_WIDTH) : size.x, size.y};
    content_ = extent;
    // Shrunken content or a larger box can leave an offset past the new end. With a page of 200
    // and content cut from 800 to 500, an offset of 450 drops to 300 before the content is placed.
    v_scroll_ = std::clamp(v_scroll_, 0.0, std::max(0.0, content_.y - page_.y));
    h_scroll_ = std::clamp(h_scroll_, 0.0, std::max(0.0, content_.x - page_.x));
    // Only the placement is rounded; the stored offsets keep their fractions.
    if (content) content->fit_in_rect(Rect2{{-std::round(h_scroll_), -std::round(v_scroll_)}, extent});
    bar_visible_ = bar;
    VScrollBar* bar_control = bar_.get();
    if (!bar_control) return;
    if (bar_control->is_visible() != bar) bar_control->set_visible(bar);
    if (bar) {
        bar_control->fit_in_rect(Rect2{size.x - BAR_WIDTH, 0.0, BAR_WIDTH, size.y});
        bar_control->queue_redraw();
    }
}

void ScrollContainer::apply_scroll() {
    // The content moves at the next sort, not here. The bar needs its own repaint because its
    // grabber follows the offset.
    queue_sort();
    if (VScrollBar* bar = bar_.get()) bar->queue_redraw();
}

void ScrollContainer::end_drag() {
    drag_finger_ = -1;
    drag_active_ = false;
}

// A finger held while the container hides or leaves never lifts here: without this the next touch would
// be ignored and its drag measured from the old finger's start.
void ScrollContainer::notification(Notification what) {
    Container::notification(what);
    if (what == Notification::VisibilityChanged && !is_visible_in_tree()) end_drag();
}

void ScrollContainer::exit_tree_internal() {
    end_drag();
    Container::exit_tree_internal();
}

void ScrollContainer::set_v_scroll(double offset) {
    // Without settling layout first, an offset set just after the content grew would be clamped to
    // the old range.
    ensure_layout();
    if (!std::isfinite(offset)) return;
    offset = std::clamp(offset, 0.0, std::max(0.0, content_.y - page_.y));
    if (offset == v_scroll_) return;
    v_scroll_ = offset;
    apply_scroll();
}

double ScrollContainer::get_v_scroll() {
    // A pending sort may still pull the offset back into a smaller range.
    ensure_layout();
    return v_scroll_;
}

double ScrollContainer::get_v_scroll_max() {
    ensure_layout();
    return std::max(0.0, content_.y - page_.y);
}

void ScrollContainer::set_h_scroll(double offset) {
    ensure_layout();
    if (!std::isfinite(offset)) return;
    offset = std::clamp(offset, 0.0, std::max(0.0, content_.x - page_.x));
    if (offset == h_scroll_) return;
    h_scroll_ = offset;
    apply_scroll();
}

double ScrollContainer::get_h_scroll() {
    ensure_layout();
    return h_scroll_;
}

double ScrollContainer::get_h_scroll_max() {
    ensure_layout();
    return std::max(0.0, content_.x - page_.x);
}

void ScrollContainer::gui_input(const InputEvent& event) {
    const bool v_scrolls = v_mode_ != ScrollMode::Disabled;
    const bool h_scrolls = h_mode_ != ScrollMode::Disabled;
    if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        if (!mb->pressed || !v_scrolls) return;
        if (mb->button != MouseButton::WheelUp && mb->button != MouseButton::WheelDown) return;
        // A page of 400 moves by 50 a notch; the lower limit keeps a tiny box moving.
        const double step = std::max(1.0, page_.y * WHEEL_PAGE_SHARE);
        const double before = get_v_scroll();
        set_v_scroll(before + (mb->button == MouseButton::WheelDown ? step : -step));
        // Accepted even when the offset is already at its end and nothing moved.
        accept_event();
    } else if (const auto* touch = std::get_if<InputEventScreenTouch>(&event)) {
        if (touch->pressed) {
            if (drag_finger_ >= 0) return;
            // Neither this touch nor movement within the deadzone is accepted, so a tap is left
            // for others to use. A second finger is ignored while the first is down.
            drag_finger_ = touch->index;
            drag_active_ = false;
            drag_start_ = touch->position;
            // Moves are measured from these starting offsets, not from the last event. A finger
            // that has gone 100 past the end of the range therefore comes back 100 before the
            // content moves again.
            drag_start_v_ = get_v_scroll();
            drag_start_h_ = get_h_scroll();
        } else if (touch->index == drag_finger_) {
            // Only the lift that ends a real drag is accepted; the end of a tap is not.
            if (drag_active_) accept_event();
            end_drag();
        }
    } else if (const auto* drag = std::get_if<InputEventScreenDrag>(&event)) {
        if (drag->index != drag_finger_) return;
        const Vector2 moved = drag->position - drag_start_;
        // Once passed, the deadzone no longer applies for this touch, even if the finger returns
        // to its start.
        if (!drag_active_ && moved.length() > deadzone_) drag_active_ = true;
        if (!drag_active_) return;
        // The content follows the finger from where the touch began; no inertia after the lift.
        if (v_scrolls) set_v_scroll(drag_start_v_ - moved.y);
        if (h_scrolls) set_h_scroll(drag_start_h_ - moved.x);
        accept_event();
    }
}

// ---- VScrollBar ---------------------------------------------------------------------------------------

VScrollBar::VScrollBar(ScrollContainer& owner) : Control("VScrollBar"), owner_(owner) {}

// Maps page and offset onto the bar. With a page of 200, content of 800 and a bar 200 high the
// grabber is 50 long, and offset 300 of 600 puts its top at 75.
Rect2 VScrollBar::get_grabber_rect() const {
    const Vector2 size = layout_size();
    const double content = owner_.get_content_height();
    const double page = owner_.get_page_height();
    // With nothing out of view the grabber fills the bar; returning here also keeps max_scroll
    // above zero for the division below.
    if (content <= 0.0 || page >= content) return {{}, size};
    // The lower bound is cut to the bar's own height, so the clamp's bounds stay in order on a
    // very short bar.
    const double length = std::clamp(size.y * page / content, std::min(MIN_GRABBER, size.y), size.y);
    const double max_scroll = content - page;
    const double v = std::clamp(const_cast<ScrollContainer&>(owner_).get_v_scroll(), 0.0, max_scroll);
    return {0.0, (size.y - length) * (v / max_scroll), size.x, length};
}

void VScrollBar::gui_input(const InputEvent& event) {
    if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        if (mb->button != MouseButton::Left) return;
        accept_event();
        if (!mb->pressed) {
            dragging_ = false;
            queue_redraw();
            return;
        }
        const Vector2 local = get_local_point(mb->position);
        const Rect2 grabber = get_grabber_rect();
        if (grabber.has_point(local)) {
            dragging_ = true;
            drag_start_y_ = local.y;
            drag_start_scroll_ = owner_.get_v_scroll();
        } else {
            // A press beside the grabber moves one page towards the press and starts no drag.
            const double page = owner_.get_page_height();
            owner_.set_v_scroll(owner_.get_v_scroll() + (local.y < grabber.position.y ? -page : page));
        }
        queue_redraw();
    } else if (const auto* motion = std::get_if<InputEventMouseMotion>(&event)) {
        if (!dragging_) return;
        accept_event();
        const Vector2 local = get_local_point(motion->position);
        const double track = layout_size().y - get_grabber_rect().size.y;
        const double max_scroll = owner_.get_v_scroll_max();
        // A grabber as long as the bar has nowhere to go, and the division below would have a zero
        // divisor.
        if (track <= 0.0) return;
        // Pointer travel is scaled from the grabber's free track to the scroll range: with 150 of
        // track for a range of 600, moving 30 scrolls 120.
        owner_.set_v_scroll(drag_start_scroll_ + (local.y - drag_start_y_) * max_scroll / track);
        queue_redraw();
    }
}

void VScrollBar::hover_changed(bool hovered) {
    hovered_ = hovered;
    queue_redraw();
}

void VScrollBar::draw(Canvas& canvas) {
    const Vector2 size = layout_size();
    if (StyleBox* track = get_theme_stylebox(ThemeStyle::Scroll)) canvas.draw_style_box(*track, {{}, size});
    // A drag keeps the highlight even after the pointer has left the bar.
    const ThemeStyle slot = (hovered_ || dragging_) ? ThemeStyle::GrabberHighlight : ThemeStyle::Grabber;
    if (StyleBox* grabber = get_theme_stylebox(slot)) canvas.draw_style_box(*grabber, get_grabber_rect());
}

} // namespace engine
