/*
 * Keeps a value within a range and lets mouse, finger or wheel change it. Changes to the value
 * pass through snap(), whichever input or setter they come from. A press starts a drag that
 * belongs to either the mouse or one finger, with finger_ at -1 for the mouse, and only that
 * pointer moves or ends it. value_at and grabber_center convert between position and value with
 * the same inset, so input and drawing agree.
 */
#include "engine/ui/h_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

void HSlider::set_min(double min) {
    if (min == min_) return;
    min_ = min;
    // Fits the current value to the new range, which may emit value_changed.
    set_value(value_);
    queue_redraw();
}

void HSlider::set_max(double max) {
    if (max == max_) return;
    max_ = max;
    set_value(value_);
    queue_redraw();
}

void HSlider::set_step(double step) {
    // A step of 0 turns snapping off, and negative steps are treated the same way.
    step_ = std::max(0.0, step);
    set_value(value_);
}

double HSlider::snap(double value) const {
    // NaN or infinity leaves the current value in place.
    if (!std::isfinite(value)) return value_;
    // Steps count from min_. With range 0 to 10 and step 4, 9 becomes 8, while 10 rounds up to 12
    // and is clamped back to 10, so the maximum stays reachable.
    if (step_ > 0.0) value = min_ + std::round((value - min_) / step_) * step_;
    // std::clamp needs an upper bound no lower than the lower one; an inverted range therefore
    // pins the value to min_.
    return std::clamp(value, min_, std::max(min_, max_));
}

void HSlider::set_value(double value) {
    value = snap(value);
    if (value == value_) return;
    value_ = value;
    queue_redraw();
    value_changed.emit(value_);
}

void HSlider::set_value_no_signal(double value) {
    value = snap(value);
    if (value == value_) return;
    value_ = value;
    queue_redraw();
}

double HSlider::get_ratio() const {
    // An empty range would divide by zero below.
    if (max_ <= min_) return 0.0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

Vector2 HSlider::grabber_size() const {
    const TextureRef icon = get_theme_icon(ThemeIcon::Grabber);
    return icon ? icon->size() : Vector2{DEFAULT_GRABBER, DEFAULT_GRABBER};
}

double HSlider::value_at(double local_x) const {
    const double inset = grabber_size().x * 0.5;
    const double span = layout_size().x - 2.0 * inset;
    if (span <= 0.0) return min_;
    // With width 116 and a grabber 16 wide, the inset is 8 and the span 100, so x = 33 gives 0.25.
    const double ratio = std::clamp((local_x - inset) / span, 0.0, 1.0);
    return min_ + ratio * (max_ - min_);
}

double HSlider::grabber_center() const {
    const double inset = grabber_size().x * 0.5;
    // The centre travels between the insets, so the grabber does not overhang the ends.
    return inset + get_ratio() * std::max(0.0, layout_size().x - 2.0 * inset);
}

Vector2 HSlider::get_minimum_size() {
    const Vector2 grabber = grabber_size();
    double track = 0.0;
    if (StyleBox* style = get_theme_stylebox(ThemeStyle::Slider)) track = style->get_minimum_size().y;
    return {grabber.x, std::max(grabber.y, track)};
}

void HSlider::begin_drag(double local_x) {
    dragging_ = true;
    // Recorded before the jump to the pressed point, so a plain click that moves the value counts
    // as a change.
    drag_start_value_ = value_;
    NodeRef<HSlider> self(this);
    drag_started.emit();
    // A drag_started listener may have freed the slider.
    if (self.get()) set_value(value_at(local_x));
}

void HSlider::drag_to(double local_x) {
    if (dragging_) set_value(value_at(local_x));
}

void HSlider::end_drag() {
    if (!dragging_) return;
    // Cleared before the signal, so a further call, such as from capture_lost, does nothing.
    dragging_ = false;
    finger_ = -1;
    queue_redraw();
    // Reports the net change: dragging away and back to the start gives false.
    drag_ended.emit(value_ != drag_start_value_);
}

void HSlider::capture_lost() { end_drag(); }

void HSlider::gui_input(const InputEvent& event) {
    if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        if (mb->button == MouseButton::WheelUp || mb->button == MouseButton::WheelDown) {
            if (!mb->pressed) return;
            // Without a step, one notch moves a sixteenth of the range, 6.25 for 0 to 100.
            const double step = step_ > 0.0 ? step_ : (max_ - min_) / 16.0;
            set_value(value_ + (mb->button == MouseButton::WheelUp ? step : -step));
            accept_event();
            return;
        }
        if (mb->button != MouseButton::Left) return;
        accept_event();
        if (mb->pressed) {
            finger_ = -1;
            begin_drag(get_local_point(mb->position).x);
        } else if (finger_ == -1) {
            // The release of a mouse button does not end a drag held by a finger.
            end_drag();
        }
    } else if (const auto* motion = std::get_if<InputEventMouseMotion>(&event)) {
        if (dragging_ && finger_ == -1) {
            accept_event();
            drag_to(get_local_point(motion->position).x);
        }
    } else if (const auto* touch = std::get_if<InputEventScreenTouch>(&event)) {
        accept_event();
        // Another finger cannot take over a running drag, though its touch is still accepted.
        if (touch->pressed && !dragging_) {
            finger_ = touch->index;
            begin_drag(get_local_point(touch->position).x);
        } else if (!touch->pressed && touch->index == finger_) {
            end_drag();
        }
    } else if (const auto* drag = std::get_if<InputEventScreenDrag>(&event)) {
        if (dragging_ && drag->index == finger_) {
            accept_event();
            drag_to(get_local_point(drag->position).x);
        }
    }
}

void HSlider::hover_changed(bool hovered) {
    hovered_ = hovered;
    queue_redraw();
}

void HSlider::draw(Canvas& canvas) {
    const Vector2 size = layout_size();
    const Vector2 grabber = grabber_size();
    StyleBox* track = get_theme_stylebox(ThemeStyle::Slider);
    const double track_height = track ? std::max(4.0, track->get_minimum_size().y) : 6.0;
    const Rect2 track_rect{0.0, std::round((size.y - track_height) * 0.5), size.x, track_height};
    if (track) canvas.draw_style_box(*track, track_rect);
    const double centre = grabber_center();
    if (StyleBox* fill = get_theme_stylebox(ThemeStyle::GrabberArea)) {
        // The fill ends under the grabber's centre, so the grabber covers its edge.
        if (centre > 0.0) canvas.draw_style_box(*fill, {track_rect.position, {centre, track_height}});
    }
    const Rect2 grab{std::round(centre - grabber.x * 0.5), std::round((size.y - grabber.y) * 0.5), grabber.x,
                     grabber.y};
    TextureRef icon = get_theme_icon((hovered_ || dragging_) ? ThemeIcon::GrabberHighlight : ThemeIcon::Grabber);
    // A theme without a highlight icon falls back to the normal one, and without either a circle
    // is drawn.
    if (!icon) icon = get_theme_icon(ThemeIcon::Grabber);
    if (icon) {
        canvas.draw_texture_rect(icon, grab);
    } else {
        canvas.draw_circle(grab.get_center(), grabber.x * 0.5, get_theme_color(ThemeColor::FontColor), true);
    }
}

} // namespace engine
