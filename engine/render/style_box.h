#pragma once

// The look of a panel or a button state: content margins and a draw routine. Controls draw them, and so
// does the world (the gorge warehouse's stock badge). The concrete boxes live with the interface toolkit.

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {

class Canvas;

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

class StyleBox {
public:
    virtual ~StyleBox() = default;

    double get_content_margin(Side side) const { return content_margin_[int(side)]; }
    void set_content_margin(Side side, double margin) { content_margin_[int(side)] = margin; }
    void set_content_margin_all(double margin) {
        for (double& m : content_margin_) m = margin;
    }
    // The margin the box keeps round its content; a box may add its border to the content margin.
    virtual double get_margin(Side side) const { return get_content_margin(side); }
    virtual Vector2 get_minimum_size() const {
        return {get_margin(Side::Left) + get_margin(Side::Right), get_margin(Side::Top) + get_margin(Side::Bottom)};
    }
    Rect2 get_content_rect(const Rect2& rect) const {
        return rect.grow_individual(-get_margin(Side::Left), -get_margin(Side::Top), -get_margin(Side::Right),
                                    -get_margin(Side::Bottom));
    }

    virtual void draw(Canvas& canvas, const Rect2& rect) const = 0;

private:
    double content_margin_[4] = {0.0, 0.0, 0.0, 0.0};
};

} // namespace engine
