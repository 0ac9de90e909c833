#pragma once

// Draws its `panel` style box behind children that it places by their own anchors (the arrival bubble's
// tail hangs off its edge).

#include "engine/ui/control.h"

namespace engine {

class Panel : public Control {
public:
    explicit Panel(std::string name = {}) : Control(std::move(name)) {}
    ThemeType get_theme_type() const override { return ThemeType::Panel; }

protected:
    void draw(Canvas& canvas) override;
};

} // namespace engine
