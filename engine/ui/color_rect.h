#pragma once

// A rectangle filled with one colour (screen tints, plain backgrounds).

#include "engine/ui/control.h"

namespace engine {

class ColorRect : public Control {
public:
    explicit ColorRect(Color color = colors::WHITE) : color_(color) {}

    void set_color(Color color) {
        if (color == color_) return;
        color_ = color;
        queue_redraw();
    }
    Color get_color() const { return color_; }

protected:
    void draw(Canvas& canvas) override;

private:
    Color color_;
};

} // namespace engine
