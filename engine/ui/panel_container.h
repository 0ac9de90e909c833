#pragma once

// A panel whose children fill the content rect of its `panel` style box; its minimum is the
// children's plus the box's margins.

#include "engine/ui/container.h"

namespace engine {

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {});
    ThemeType get_theme_type() const override { return ThemeType::PanelContainer; }

protected:
    Vector2 get_minimum_size() override;
    double get_minimum_height_for_width(double width) override;
    void sort_children() override;
    void draw(Canvas& canvas) override;
};

} // namespace engine
