#pragma once

// A box that draws nothing and only keeps its content margins: the bottom buttons' backgrounds and the
// menu's main page use it where a look must be explicitly absent.

#include "engine/render/style_box.h"

namespace engine {

class StyleBoxEmpty : public StyleBox {
public:
    void draw(Canvas&, const Rect2&) const override {}
};

} // namespace engine
