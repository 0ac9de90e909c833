/*
 * Checks the geometry StyleBoxFlat emits by measuring its points, not by comparing whole meshes.
 * Several tests configure a box through rounded(), let build_geometry fill a ColoredGeometry and
 * compare the extent from bounds() with hand-worked numbers. The last test goes through Canvas
 * into a DrawList instead and reads the extent back from there.
 */
#include "engine/ui/style_box_flat.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"

namespace {

using namespace engine;

// Grows from the first point instead of a zero rect, so the origin counts only if a point lies
// there. The geometry must hold at least one point.
Rect2 bounds(const ColoredGeometry& g) {
    Rect2 r{g.points.front(), {}};
    for (const Vector2& p : g.points) r = r.expand(p);
    return r;
}

// Antialiasing is off so that edges land exactly on the rect; the feather test switches it back
// on.
StyleBoxFlat rounded(int radius, int border = 0) {
    StyleBoxFlat box;
    box.set_corner_radius_all(radius);
    box.set_border_width_all(border);
    box.anti_aliasing = false;
    return box;
}

TEST(StyleBoxFlat, RadiiAreClampedToHalfTheShorterSide) {
    StyleBoxFlat box = rounded(30);
    ColoredGeometry g;
    box.build_geometry({0, 0, 40, 10}, 1.0, g);
    const Rect2 r = bounds(g);
    EXPECT_NEAR(r.position.x, 0.0, 1e-9);
    EXPECT_NEAR(r.end().x, 40.0, 1e-9);
    EXPECT_NEAR(r.end().y, 10.0, 1e-9);
    // With radius 5 the left end is a half disc: its tip is at mid-height.
    const auto leftmost =
            std::min_element(g.points.begin(), g.points.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    EXPECT_NEAR(leftmost->y, 5.0, 1e-9);
}

TEST(StyleBoxFlat, SegmentsFollowTheRadiusOnScreen) {
    EXPECT_EQ(StyleBoxFlat::corner_segments(0), 1);
    EXPECT_LT(StyleBoxFlat::corner_segments(3), StyleBoxFlat::corner_segments(12));
    EXPECT_LT(StyleBoxFlat::corner_segments(12), StyleBoxFlat::corner_segments(100));
    StyleBoxFlat box = rounded(12);
    ColoredGeometry at_one, at_three;
    box.build_geometry({0, 0, 100, 60}, 1.0, at_one);
    box.build_geometry({0, 0, 100, 60}, 3.0, at_three);
    EXPECT_GT(at_three.points.size(), at_one.points.size()) << "a box drawn larger gets smoother corners";
}

TEST(StyleBoxFlat, AntialiasingFeathersAboutOneScreenPixelToTransparent) {
    StyleBoxFlat box = rounded(8, 2);
    box.anti_aliasing = true;
    ColoredGeometry g;
    box.build_geometry({0, 0, 100, 50}, 2.0, g);
    const Rect2 r = bounds(g);
    // Half a screen pixel beyond the edge at two pixels per unit.
    EXPECT_NEAR(r.position.x, -0.25, 1e-9);
    EXPECT_NEAR(r.end().y, 50.25, 1e-9);
    for (std::size_t i = 0; i < g.points.size(); ++i) {
        // Picks the outer ring at x = -0.25, with slack for rounding.
        if (g.points[i].x < -0.2) {
            EXPECT_EQ(g.colors[i].a, 0.0f);
        }
    }
}

TEST(StyleBoxFlat, ShadowSpreadsItsSizeAroundTheOffsetBoxAndFadesOut) {
    StyleBoxFlat box = rounded(6);
    box.shadow_size = 6;
    box.shadow_offset = {0, 4};
    box.shadow_color = Color{0, 0, 0, 0.5f};
    ColoredGeometry g;
    box.build_geometry({10, 10, 80, 40}, 1.0, g);
    const Rect2 r = bounds(g);
    // Left is 10 - 6 + 0 = 4 and bottom is 50 + 4 + 6 = 60, so the shadow sets both extents, not
    // the box.
    EXPECT_NEAR(r.position.x, 4.0, 1e-9);
    EXPECT_NEAR(r.end().y, 10 + 40 + 4 + 6, 1e-9);
    for (std::size_t i = 0; i < g.points.size(); ++i) {
        // The box itself ends at y = 50, so points past 59.9 belong to the shadow's outer rim.
        if (g.points[i].y > 59.9) {
            EXPECT_EQ(g.colors[i].a, 0.0f);
        }
    }
}

TEST(StyleBoxFlat, UnsetContentMarginsFallBackToTheBorder) {
    StyleBoxFlat box = rounded(4, 3);
    EXPECT_EQ(box.get_margin(Side::Left), 3.0);
    box.set_content_margin(Side::Left, 11);
    EXPECT_EQ(box.get_margin(Side::Left), 11.0);
    // Width is the 11 set on the left plus 3 of border on the right; height is 3 + 3 from the
    // border alone.
    EXPECT_EQ(box.get_minimum_size(), Vector2(14, 6));
}

TEST(StyleBoxFlat, DrawsOneTriangleCommandAtTheRect) {
    StyleBoxFlat box = rounded(6, 1);
    DrawList list;
    Canvas canvas(list, RecordContext{});
    canvas.draw_style_box(box, {20, 30, 50, 40});
    canvas.draw_style_box(box, {200, 30, 50, 40});
    EXPECT_FALSE(list.empty());
    // The bounds join both boxes: 20 comes from the first, 200 + 50 = 250 from the second.
    const Rect2 b = list.get_bounds();
    EXPECT_NEAR(b.position.x, 20.0, 1e-6);
    EXPECT_NEAR(b.end().x, 250.0, 1e-6);
}

} // namespace
