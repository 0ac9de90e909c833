/*
 * Draws a StyleBoxTexture into a DrawList and compares the recorded texture rects, so no pixels
 * are rendered.
 */
#include "engine/ui/style_box_texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"

namespace {

using namespace engine;

// Keeps the drawing order, which the nine-patch test indexes: 0 is the top-left part, 4 the
// centre, 8 the bottom-right.
std::vector<Rect2> drawn_regions(const StyleBoxTexture& box, const Rect2& rect) {
    DrawList list;
    Canvas canvas(list, RecordContext{});
    box.draw(canvas, rect);
    std::vector<Rect2> out;
    for (const DrawCommand& c : list.commands()) {
        if (c.kind == DrawCommandKind::TextureRectRegion) out.push_back(c.rect);
    }
    return out;
}

class StyleBoxTextureDraw : public ::testing::Test {
protected:
    StyleBoxTextureDraw() { box.texture = Texture::from_pixels(30, 30, std::vector<std::uint8_t>(30 * 30 * 4, 200)); }
    StyleBoxTexture box;
};

TEST_F(StyleBoxTextureDraw, ZeroMarginsStretchThePictureOverTheBox) {
    EXPECT_EQ(drawn_regions(box, {0, 0, 300, 90}), (std::vector<Rect2>{{0, 0, 300, 90}}));
}

TEST_F(StyleBoxTextureDraw, NinePatchKeepsEdgesAtTheirPixelSize) {
    box.set_texture_margin_all(10);
    const auto parts = drawn_regions(box, {0, 0, 300, 90});
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(parts[0], Rect2(0, 0, 10, 10));
    // The centre takes what the margins leave: 300 - 20 by 90 - 20.
    EXPECT_EQ(parts[4], Rect2(10, 10, 280, 70));
    EXPECT_EQ(parts[8], Rect2(290, 80, 10, 10));
}

TEST_F(StyleBoxTextureDraw, BordersWiderThanTheBoxShrinkInProportion) {
    box.set_texture_margin_all(10);
    const auto parts = drawn_regions(box, {0, 0, 10, 40});
    ASSERT_FALSE(parts.empty());
    // Margins of 10 + 10 exceed the width of 10, so they halve to 5; the height of 40 has room for
    // 20 and keeps 10.
    EXPECT_EQ(parts.front(), Rect2(0, 0, 5, 10));
}

} // namespace
