#pragma once

// Keeps a margin (the four `margin_*` constants) round every child, which fills the rest.

#include "engine/ui/container.h"

namespace engine {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {});

    // Shorthand for the four margin constant overrides.
    void set_margins(int left, int top, int right, int bottom);
    ThemeType get_theme_type() const override { return ThemeType::MarginContainer; }

protected:
    Vector2 get_minimum_size() override;
    double get_minimum_height_for_width(double width) override;
    void sort_children() override;
};

} // namespace engine
