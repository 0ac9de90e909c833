#pragma once

// A horizontal value picker: a track, the filled part up to the value and a grabber picture. Clicking or
// dragging maps the pointer's x onto the range, with half the grabber's width kept free at both ends so
// the grabber never leaves the track. gui_input may be overridden (the one-finger volume slider does).

#include "engine/ui/control.h"

namespace engine {

class HSlider : public Control {
public:
    static constexpr double DEFAULT_GRABBER = 16.0;

    HSlider() = default;

    void set_min(double min);
    void set_max(double max);
    void set_step(double step);
    double get_min() const { return min_; }
    double get_max() const { return max_; }
    double get_step() const { return step_; }
    // Snapped to the step and clamped to min..max; `value_changed` fires when it changes.
    void set_value(double value);
    void set_value_no_signal(double value);
    double get_value() const { return value_; }
    double get_ratio() const;
    bool is_dragging() const { return dragging_; }

    // The value a point at local x stands for.
    double value_at(double local_x) const;
    // The grabber's centre in local x for the current value.
    double grabber_center() const;
    Vector2 grabber_size() const;

    bool handles_wheel() const override { return true; }
    ThemeType get_theme_type() const override { return ThemeType::HSlider; }

    Signal<double> value_changed;
    Signal<> drag_started;
    Signal<bool> drag_ended; // whether the value changed during the drag

protected:
    Vector2 get_minimum_size() override;
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void hover_changed(bool hovered) override;
    void capture_lost() override;

    // For overriding input handlers: begin, follow and end a drag at a local x.
    void begin_drag(double local_x);
    void drag_to(double local_x);
    void end_drag();

private:
    double snap(double value) const;

    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double value_ = 0.0;
    bool dragging_ = false;
    bool hovered_ = false;
    int finger_ = -1;
    double drag_start_value_ = 0.0;
};

} // namespace engine
