// The software renderer draws what the screenshots and the pictured tests show, so its pixels are held to
// the source: a picture stretched over the whole window lands where it should at every common window size,
// and additive drawing adds, textured or not.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Red follows x and green follows y across the whole picture, blue marks a coarse checker: a texel shifted
// by a few dozen pixels, wrapped around or missing shows at once.
std::uint8_t channel(int at, int extent) { return std::uint8_t(std::lround(255.0 * (at + 0.5) / extent)); }
std::uint8_t checker(int x, int y) { return ((x / 128 + y / 128) % 2) ? 200 : 40; }

TextureRef coordinate_picture(int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = channel(x, w);
            p[1] = channel(y, h);
            p[2] = checker(x, y);
            p[3] = 255;
        }
    }
    return Texture::from_pixels(w, h, std::move(rgba), "coordinate-picture");
}

struct Drawn {
    std::unique_ptr<DrawList> list = std::make_unique<DrawList>();
    RenderItem item;
};

Drawn record(TextureFilter filter, BlendMode blend, Color modulate = colors::WHITE) {
    Drawn d;
    d.item.list = d.list.get();
    d.item.filter = filter;
    d.item.blend = blend;
    d.item.modulate = modulate;
    return d;
}

struct FullWindowCase {
    int window_w, window_h;
    int picture_w, picture_h;
    TextureFilter filter;
};

std::string case_name(const testing::TestParamInfo<FullWindowCase>& info) {
    const FullWindowCase& c = info.param;
    return std::to_string(c.window_w) + "x" + std::to_string(c.window_h) + "_from_" + std::to_string(c.picture_w) +
           "x" + std::to_string(c.picture_h) + (c.filter == TextureFilter::Nearest ? "_nearest" : "_linear");
}

class SoftwareRendererFullWindow : public testing::TestWithParam<FullWindowCase> {};

} // namespace

TEST_P(SoftwareRendererFullWindow, PictureCoveringTheWindowShowsEveryPartInPlace) {
    const FullWindowCase& c = GetParam();
    TextureRef picture = coordinate_picture(c.picture_w, c.picture_h);
    Drawn d = record(c.filter, BlendMode::Mix);
    {
        Canvas canvas(*d.list, RecordContext{false, c.filter, 1.0});
        canvas.draw_texture_rect_region(picture, Rect2{0, 0, double(c.window_w), double(c.window_h)},
                                        Rect2{0, 0, double(c.picture_w), double(c.picture_h)});
    }
    SoftwareRenderer renderer(c.window_w, c.window_h);
    ASSERT_TRUE(renderer.is_valid());
    renderer.render({d.item});

    // Corners, centre and points deep inside both triangles of the quad, kept off the checker's edges.
    const double fractions[][2] = {{0.01, 0.01}, {0.99, 0.01}, {0.01, 0.99}, {0.99, 0.99}, {0.5, 0.5},
                                   {0.2, 0.3},   {0.3, 0.8},   {0.8, 0.2},   {0.7, 0.7}};
    for (const auto& f : fractions) {
        const int sx = int(f[0] * c.window_w), sy = int(f[1] * c.window_h);
        const int tx = int((sx + 0.5) * c.picture_w / c.window_w), ty = int((sy + 0.5) * c.picture_h / c.window_h);
        const Color got = renderer.get_pixel(sx, sy);
        SCOPED_TRACE("screen " + std::to_string(sx) + "," + std::to_string(sy));
        // Within two percent of the picture's extent on each axis.
        EXPECT_NEAR(got.r * 255.0f, float(channel(tx, c.picture_w)), 6.0f);
        EXPECT_NEAR(got.g * 255.0f, float(channel(ty, c.picture_h)), 6.0f);
        if ((tx % 128) > 4 && (tx % 128) < 124 && (ty % 128) > 4 && (ty % 128) < 124) {
            EXPECT_NEAR(got.b * 255.0f, float(checker(tx, ty)), 3.0f);
        }
        EXPECT_FLOAT_EQ(got.a, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(CommonWindowSizes, SoftwareRendererFullWindow,
                         testing::Values(FullWindowCase{960, 540, 1920, 1080, TextureFilter::Nearest},
                                         FullWindowCase{1280, 720, 1920, 1080, TextureFilter::Nearest},
                                         FullWindowCase{1280, 720, 1920, 1080, TextureFilter::Linear},
                                         FullWindowCase{1920, 1080, 1920, 1080, TextureFilter::Nearest},
                                         FullWindowCase{1920, 1080, 1920, 1080, TextureFilter::Linear},
                                         FullWindowCase{1920, 1080, 640, 360, TextureFilter::Linear},
                                         FullWindowCase{1280, 720, 2048, 2048, TextureFilter::Nearest}),
                         case_name);

TEST(SoftwareRenderer, AdditiveDrawingAddsWithOrWithoutATexture) {
    TextureRef white = Texture::from_pixels(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255), "white");
    const Color base = Color::from_rgba8(40, 60, 80);
    // Half alpha: an additive pass adds the colour times its alpha and never covers what lies below.
    const Color glow{0.4f, 0.2f, 0.0f, 0.5f};
    struct Case {
        const char* what;
        bool textured;
    };
    for (const Case& c : {Case{"untextured", false}, Case{"textured", true}}) {
        SCOPED_TRACE(c.what);
        Drawn d = record(TextureFilter::Linear, BlendMode::Add);
        {
            Canvas canvas(*d.list, RecordContext{});
            if (c.textured) {
                canvas.draw_texture_rect(white, Rect2{10, 10, 40, 40}, false, glow);
            } else {
                canvas.draw_rect(Rect2{10, 10, 40, 40}, glow);
            }
        }
        SoftwareRenderer renderer(64, 64);
        ASSERT_TRUE(renderer.is_valid());
        renderer.set_clear_color(base);
        renderer.render({d.item});
        const Color inside = renderer.get_pixel(30, 30);
        EXPECT_NEAR(inside.r * 255.0f, 40.0f + 51.0f, 1.5f);
        EXPECT_NEAR(inside.g * 255.0f, 60.0f + 26.0f, 1.5f);
        EXPECT_NEAR(inside.b * 255.0f, 80.0f, 1.5f);
        EXPECT_EQ(renderer.get_pixel(5, 5), base);
        EXPECT_EQ(renderer.get_pixel(58, 58), base);
    }
}

TEST(SoftwareRenderer, ColoursBlendedOverTheWholeWindowReachEveryCorner) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Drawn d = record(TextureFilter::Linear, BlendMode::Mix);
        {
            Canvas canvas(*d.list, RecordContext{});
            const std::vector<Vector2> corners = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
            const std::vector<Color> colours = {Color{0, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 1, 0, 1},
                                                Color{0, 1, 0, 1}};
            const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
            canvas.draw_colored_triangles(corners, colours, indices);
        }
        SoftwareRenderer renderer(w, h);
        ASSERT_TRUE(renderer.is_valid());
        renderer.render({d.item});
        for (const auto& [fx, fy] :
             {std::pair{0.02, 0.02}, std::pair{0.98, 0.02}, std::pair{0.02, 0.98}, std::pair{0.98, 0.98},
              std::pair{0.5, 0.5}, std::pair{0.2, 0.7}, std::pair{0.7, 0.2}}) {
            const Color got = renderer.get_pixel(int(fx * w), int(fy * h));
            SCOPED_TRACE(std::to_string(fx) + "," + std::to_string(fy));
            EXPECT_NEAR(got.r, fx, 0.03);
            EXPECT_NEAR(got.g, fy, 0.03);
            EXPECT_NEAR(got.b, 0.0f, 0.01);
        }
    }
}
