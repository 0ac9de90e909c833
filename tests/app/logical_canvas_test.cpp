/*
 * Checks how a window size becomes a logical canvas: the base of 1280 by 720 is scaled to fit the
 * window, and the side with room to spare grows until the shape matches. One parameterised test
 * runs a table of windows, and a plain test covers a window with no area.
 */
#include "engine/app/logical_canvas.h"

#include <gtest/gtest.h>

using namespace engine;

struct CanvasCase {
    Vector2 window;
    // Left at zero where a row gives no drawable; the pixel scale then comes from the window, as
    // in 1920 / 1280 = 1.5.
    Vector2 drawable;
    Vector2 canvas;
    double pixel_scale;
};

class LogicalCanvasTest : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(LogicalCanvasTest, OneAxisIsExactAndTheLongerSideGrows) {
    const CanvasCase& c = GetParam();
    LogicalCanvas lc = LogicalCanvas::from_window(c.window, c.drawable);
    EXPECT_NEAR(lc.size.x, c.canvas.x, 1e-9);
    EXPECT_NEAR(lc.size.y, c.canvas.y, 1e-9);
    EXPECT_NEAR(lc.pixel_scale, c.pixel_scale, 1e-9);
    EXPECT_GE(lc.size.x, 1280.0);
    EXPECT_GE(lc.size.y, 720.0);
}

// For 800 by 600 the smaller ratio, 800 / 1280 = 0.625, wins over 600 / 720, so the height becomes
// 600 / 0.625 = 960.
INSTANTIATE_TEST_SUITE_P(Windows, LogicalCanvasTest,
                         ::testing::Values(CanvasCase{{1280, 720}, {}, {1280, 720}, 1.0},
                                           CanvasCase{{1600, 720}, {}, {1600, 720}, 1.0},
                                           CanvasCase{{1920, 1080}, {}, {1280, 720}, 1.5},
                                           CanvasCase{{800, 600}, {}, {1280, 960}, 0.625},
                                           CanvasCase{{640, 720}, {}, {1280, 1440}, 0.5},
                                           // High DPI: the drawable is twice the window.
                                           CanvasCase{{1280, 720}, {2560, 1440}, {1280, 720}, 2.0}));

TEST(LogicalCanvas, DegenerateWindowKeepsTheBaseCanvas) {
    LogicalCanvas lc = LogicalCanvas::from_window({0, 0});
    EXPECT_EQ(lc.size, (Vector2{1280, 720}));
    EXPECT_EQ(lc.scale, 1.0);
}
