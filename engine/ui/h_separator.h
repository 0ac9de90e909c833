#pragma once

// A thin horizontal line between rows; as tall as its `separation` constant, the line centred in it.

#include "engine/ui/control.h"

namespace engine {

class HSeparator : public Control {
public:
    HSeparator() { set_mouse_filter(MouseFilter::Ignore); }
    ThemeType get_theme_type() const override { return ThemeType::HSeparator; }

protected:
    Vector2 get_minimum_size() override { return {0.0, double(get_theme_constant(ThemeConstant::Separation))}; }
    void draw(Canvas& canvas) override;
};

} // namespace engine
