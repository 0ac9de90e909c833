#pragma once

// A toggle button drawn as a small box with a check mark before its text.

#include "engine/ui/button.h"

namespace engine {

class CheckBox : public Button {
public:
    static constexpr double BOX_SIZE = 18.0;

    explicit CheckBox(std::string text = {});
    ThemeType get_theme_type() const override { return ThemeType::CheckBox; }

protected:
    Vector2 get_minimum_size() override;
    void draw(Canvas& canvas) override;

private:
    Vector2 box_size() const;
};

} // namespace engine
