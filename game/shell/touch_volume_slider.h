#pragma once

// The settings page's master volume slider. On a touch screen exactly one finger moves it: the first to
// touch it holds it until it lifts, and every other finger passes through untouched, so a resting thumb
// never fights the one that slides. The mouse keeps the ordinary slider behaviour.

#include "engine/ui/h_slider.h"

class TouchVolumeSlider : public engine::HSlider {
public:
    // The ends this far in give the extreme values, so a fingertip reaches 0 and 100 without precision.
    static constexpr double END_INSET = 16.0;

    TouchVolumeSlider() = default;

    // The touch index holding the slider, or -1 while none does.
    int finger = -1;

protected:
    void gui_input(const engine::InputEvent& event) override;
    void notification(engine::Notification what) override;

private:
    void set_value_from_x(double local_x);
};
