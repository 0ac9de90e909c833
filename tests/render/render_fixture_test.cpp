// Renders one fixed scene of every kind of drawing through the software renderer and keeps the picture in
// the build tree (test-output/render_fixture.png) for people to look at: seams in repeated textures, gaps
// in thick lines, wrong ellipses and blurry text show there at a glance. A few pixels are checked too.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/support/test_output.h"

using namespace engine;

namespace {

// A 16 x 16 tile whose every edge differs from its opposite one only where a seam would show: a dark
// border on the top and left edges and a light cross in the middle.
TextureRef tile_texture() {
    const int n = 16;
    std::vector<std::uint8_t> rgba(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * n + x) * 4];
            bool border = x == 0 || y == 0;
            bool cross = x == n / 2 || y == n / 2;
            p[0] = border ? 20 : cross ? 240 : 60;
            p[1] = border ? 60 : cross ? 240 : 140;
            p[2] = border ? 90 : cross ? 200 : 170;
            p[3] = 255;
        }
    }
    return Texture::from_pixels(n, n, std::move(rgba), "fixture-tile");
}

// A sheet of two 24 x 24 frames: an arrow pointing right (red) and one pointing up (green), so flips and
// regions are easy to read.
TextureRef sheet_texture() {
    const int w = 48, h = 24;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 0);
    auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Frame 0: a shaft and a head pointing to +x.
            bool shaft = y >= 10 && y < 14 && x >= 3 && x < 15;
            bool head = x >= 15 && x < 22 && std::abs(y - 12) <= (21 - x);
            if (shaft || head) put(x, y, 230, 60, 40);
            // Frame 1: the same turned to point up.
            bool shaft_up = x >= 10 && x < 14 && y >= 9 && y < 21;
            bool head_up = y >= 2 && y < 9 && std::abs(x - 12) <= (y - 2);
            if (shaft_up || head_up) put(24 + x, y, 60, 200, 80);
        }
    }
    return Texture::from_pixels(w, h, std::move(rgba), "fixture-sheet");
}

struct FixtureItem {
    std::unique_ptr<DrawList> list = std::make_unique<DrawList>();
    RenderItem item;
};

class RenderFixture : public ::testing::Test {
protected:
    FixtureItem& add(const Transform2D& transform, TextureFilter filter = TextureFilter::Linear,
                     Color modulate = colors::WHITE) {
        items_.emplace_back();
        FixtureItem& f = items_.back();
        f.item.list = f.list.get();
        f.item.transform = transform;
        f.item.filter = filter;
        f.item.modulate = modulate;
        return f;
    }
    static RecordContext context_for(const Transform2D& transform, bool repeat, TextureFilter filter) {
        double s = std::sqrt(std::fabs(transform.determinant()));
        return RecordContext{repeat, filter, s};
    }
    RenderQueue queue() const {
        RenderQueue q;
        for (const FixtureItem& f : items_) q.push_back(f.item);
        return q;
    }

    std::vector<FixtureItem> items_;
};

} // namespace

TEST_F(RenderFixture, EveryKindOfDrawingRendersToAPicture) {
    TextureRef tile = tile_texture();
    TextureRef sheet = sheet_texture();
    std::shared_ptr<Font> font = Font::load_default();

    // A long quad turned off the axes with a repeating texture whose UVs run far outside 0..1.
    {
        Transform2D t = Transform2D::from_parts({40, 60}, 0.38);
        FixtureItem& f = add(t, TextureFilter::Nearest);
        Canvas canvas(*f.list, context_for(t, true, TextureFilter::Nearest));
        std::vector<Vector2> quad = {{0, 0}, {700, 0}, {700, 64}, {0, 64}};
        // 2 px per texel: 11 tiles along, 2 across, starting at -3.25 and -0.5.
        std::vector<Vector2> uvs = {{-3.25, -0.5}, {700.0 / 32 - 3.25, -0.5}, {700.0 / 32 - 3.25, 1.5}, {-3.25, 1.5}};
        canvas.draw_polygon(quad, uvs, tile);
    }
    // Thick translucent polylines and arcs, hard on the left, antialiased on the right.
    for (int aa = 0; aa < 2; ++aa) {
        Transform2D t = Transform2D::translation({40.0 + aa * 300.0, 330});
        FixtureItem& f = add(t);
        Canvas canvas(*f.list, context_for(t, false, TextureFilter::Linear));
        std::vector<Vector2> zigzag = {{0, 0}, {50, 80}, {100, 0}, {150, 80}, {200, 10}, {260, 60}};
        canvas.draw_polyline(zigzag, Color{1.0f, 0.85f, 0.3f, 0.6f}, 14.0, aa == 1);
        canvas.draw_arc({130, 170}, 60, 0.0, 2 * PI, 48, Color{0.6f, 0.9f, 1.0f, 0.8f}, 6.0, aa == 1);
        canvas.draw_arc({130, 170}, 35, 0.12, PI - 0.12, 18, Color{0.78f, 0.95f, 0.94f, 0.9f}, 2.0, aa == 1);
        canvas.draw_circle({130, 170}, 14, Color{1.0f, 0.95f, 0.55f, 0.8f}, aa == 1);
        canvas.draw_line({0, 260}, {260, 230}, colors::WHITE, 1.0, aa == 1);
        canvas.draw_rect(Rect2{0, 120, 40, 40}, Color{0.9f, 0.4f, 0.3f, 1.0f}, false, 3.0);
    }
    // Discs and a ring under a non-uniform, turned transform: ellipses, with their outlines following.
    {
        Transform2D t = Transform2D::from_parts({760, 420}, 0.5, {2.2, 0.8});
        FixtureItem& f = add(t);
        Canvas canvas(*f.list, context_for(t, false, TextureFilter::Linear));
        canvas.draw_circle({0, 0}, 50, Color{0.2f, 0.5f, 0.9f, 1.0f}, true);
        canvas.draw_circle({0, 0}, 2, colors::WHITE);
        canvas.draw_arc({0, 0}, 58, 0, 2 * PI, 64, colors::WHITE, 3.0, true);
    }
    // Sprites: plain, flipped, turned, and a frame of the sheet by region; one brightened above white.
    {
        Transform2D t = Transform2D::translation({700, 80});
        FixtureItem& f = add(t, TextureFilter::Nearest);
        Canvas canvas(*f.list, context_for(t, false, TextureFilter::Nearest));
        canvas.draw_texture_rect_region(sheet, Rect2{0, 0, 72, 72}, Rect2{0, 0, 24, 24});
        canvas.draw_texture_rect_region(sheet, Rect2{160, 0, -72, 72}, Rect2{0, 0, 24, 24}); // flipped
        canvas.draw_texture_rect_region(sheet, Rect2{180, 0, 72, 72}, Rect2{24, 0, 24, 24});
        canvas.draw_texture_rect(sheet, Rect2{270, 0, 144, 72});
        canvas.draw_set_transform({80, 170}, PI / 4);
        canvas.draw_texture_rect_region(sheet, Rect2{-36, -36, 72, 72}, Rect2{0, 0, 24, 24});
        canvas.draw_set_transform({0, 0});
    }
    {
        Transform2D t = Transform2D::from_parts({1000, 250}, -0.6, {1.5, 1.5});
        FixtureItem& f = add(t, TextureFilter::Nearest, Color{1.7f, 1.4f, 1.0f, 1.0f});
        Canvas canvas(*f.list, context_for(t, false, TextureFilter::Nearest));
        canvas.draw_texture_rect_region(sheet, Rect2{-24, -24, 48, 48}, Rect2{0, 0, 24, 24});
    }
    // A white square tinted above one, to read the additive pass at a known pixel.
    {
        FixtureItem& f = add(Transform2D::translation({1180, 20}), TextureFilter::Linear, Color{1.5f, 1.0f, 0.5f});
        Canvas canvas(*f.list, RecordContext{});
        canvas.draw_rect(Rect2{0, 0, 60, 60}, Color{0.5f, 0.5f, 0.5f, 1.0f});
    }
    // A clipped item: only the left half of its rectangle shows.
    {
        FixtureItem& f = add(Transform2D::translation({1180, 100}));
        f.item.has_clip = true;
        f.item.clip = Rect2{1180, 100, 30, 60};
        Canvas canvas(*f.list, RecordContext{});
        canvas.draw_rect(Rect2{0, 0, 60, 60}, Color{0.9f, 0.2f, 0.6f, 1.0f});
    }
    // Chinese text with an outline at several sizes, one line zoomed by its item.
    if (font) {
        int sizes[] = {14, 18, 24, 36};
        double y = 610;
        for (int size : sizes) {
            Transform2D t = Transform2D::translation({40, y});
            FixtureItem& f = add(t);
            Canvas canvas(*f.list, context_for(t, false, TextureFilter::Linear));
            const char* text = "河流清澈，鱼群洄游 ✦ 金币 +1,280";
            canvas.draw_string_outline(*font, {0, 0}, text, HorizontalAlignment::Left, -1, size, 4,
                                       Color{0.1f, 0.15f, 0.2f, 1.0f});
            canvas.draw_string(*font, {0, 0}, text, HorizontalAlignment::Left, -1, size, colors::WHITE);
            y += size * 1.5;
        }
        Transform2D zoomed = Transform2D::from_parts({760, 640}, -0.08, {2.0, 2.0});
        FixtureItem& f = add(zoomed);
        Canvas canvas(*f.list, context_for(zoomed, false, TextureFilter::Linear));
        canvas.draw_string_outline(*font, {0, 0}, "发现新鱼种", HorizontalAlignment::Left, -1, 20, 3,
                                   Color{0.4f, 0.2f, 0.0f, 1.0f});
        canvas.draw_string(*font, {0, 0}, "发现新鱼种", HorizontalAlignment::Left, -1, 20,
                           Color{1.0f, 0.9f, 0.5f, 1.0f});
    }

    SoftwareRenderer renderer(1280, 720);
    ASSERT_TRUE(renderer.is_valid());
    renderer.set_clear_color(Color::from_rgba8(0x23, 0x4a, 0x5a));
    renderer.render(queue());

    EXPECT_TRUE(renderer.save_png(test_output_path("render_fixture.png").string()));

    EXPECT_EQ(renderer.get_pixel(5, 715), Color::from_rgba8(0x23, 0x4a, 0x5a));
    // 0.5 grey x (1.5, 1, 0.5): red reaches 0.75 only through the additive pass.
    Color bright = renderer.get_pixel(1210, 50);
    EXPECT_NEAR(bright.r, 0.75f, 0.02f);
    EXPECT_NEAR(bright.g, 0.5f, 0.02f);
    EXPECT_NEAR(bright.b, 0.25f, 0.02f);
    EXPECT_EQ(renderer.get_pixel(1195, 130), Color::from_rgba8(230, 51, 153));
    EXPECT_EQ(renderer.get_pixel(1225, 130), Color::from_rgba8(0x23, 0x4a, 0x5a));
}
