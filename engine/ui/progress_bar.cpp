/*
 * Keeps a value inside a range and paints it as a fill box over a background box. Setters that
 * change nothing return without a repaint, and painting takes the fill width from the ratio.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine {

void ProgressBar::set_min(double min) {
    if (min == min_) return;
    min_ = min;
    // std::clamp needs its bounds in order, so the upper one is raised while min is above max: min
    // 150 with max 100 pins the value to 150.
    value_ = std::clamp(value_, min_, std::max(min_, max_));
    queue_redraw();
}

void ProgressBar::set_max(double max) {
    if (max == max_) return;
    max_ = max;
    value_ = std::clamp(value_, min_, std::max(min_, max_));
    queue_redraw();
}

void ProgressBar::set_value(double value) {
    // NaN would pass straight through the clamp, as its comparisons are all false.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == value_) return;
    value_ = value;
    queue_redraw();
}

double ProgressBar::get_ratio() const {
    // Returning here also keeps the division below from a zero divisor.
    if (max_ <= min_) return 0.0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

Vector2 ProgressBar::get_minimum_size() {
    Vector2 m;
    for (ThemeStyle slot : {ThemeStyle::Background, ThemeStyle::Fill}) {
        if (StyleBox* style = get_theme_stylebox(slot)) {
            Vector2 s = style->get_minimum_size();
            m = {std::max(m.x, s.x), std::max(m.y, s.y)};
        }
    }
    return m;
}

void ProgressBar::draw(Canvas& canvas) {
    const Vector2 size = layout_size();
    if (StyleBox* background = get_theme_stylebox(ThemeStyle::Background)) {
        canvas.draw_style_box(*background, {{}, size});
    }
    // Whole units: a quarter of 90 is 22.5 and fills 23.
    const double width = std::round(get_ratio() * size.x);
    if (width <= 0.0) return;
    // The fill box clamps its corner radii to its own size, so a sliver of progress stays a neat pill.
    if (StyleBox* fill = get_theme_stylebox(ThemeStyle::Fill)) canvas.draw_style_box(*fill, {0.0, 0.0, width, size.y});
}

} // namespace engine
