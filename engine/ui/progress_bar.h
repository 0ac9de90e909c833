#pragma once

// A horizontal bar filled from the left in proportion to its value between min and max, drawn with a
// `background` and a `fill` style box. It shows no percentage text.

#include "engine/ui/control.h"

namespace engine {

class ProgressBar : public Control {
public:
    ProgressBar() = default;

    void set_min(double min);
    void set_max(double max);
    // Clamped to min..max.
    void set_value(double value);
    double get_min() const { return min_; }
    double get_max() const { return max_; }
    double get_value() const { return value_; }
    // 0..1; 0 when the range is empty.
    double get_ratio() const;

    ThemeType get_theme_type() const override { return ThemeType::ProgressBar; }

protected:
    Vector2 get_minimum_size() override;
    void draw(Canvas& canvas) override;

private:
    double min_ = 0.0;
    double max_ = 100.0;
    double value_ = 0.0;
};

} // namespace engine
