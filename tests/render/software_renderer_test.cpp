// The software renderer draws what the screenshots and the pictured tests show, so its pixels are held to
// the source: a picture stretched over the whole window lands where it should at every common window size,
// and additive drawing adds, textured or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
// Integer division cuts the picture into 128-pixel cells, and an odd sum of cell numbers gives the
// bright value: (130, 10) falls in cells 1 + 0, so 200, while (130, 130) falls in 1 + 1, so 40.
std::uint8_t checker(int x, int y) { return ((x / 128 + y / 128) % 2) ? 200 : 40; }

// Every texel is opaque and follows from its own coordinates, so a test can work out the expected
// colour without keeping the pixels. With both sides at most 128, as in the 64 x 48 backdrop
// below, blue is 40 throughout and only red and green tell places apart.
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

// The item points at the list but does not own it. Holding the list by unique_ptr keeps its
// address fixed when a Drawn is returned or moved into a vector, so `item.list` stays valid.
// Copies of the item put in a queue still point here, so the Drawn must outlive the render call.
struct Drawn {
    std::unique_ptr<DrawList> list = std::make_unique<DrawList>();
    RenderItem item;
};

// Nothing is drawn here: the item comes back tied to an empty list, and the caller fills that list
// through a Canvas opened on `*d.list`. The transform and clip keep their defaults; a test that
// needs another transform sets it on the item afterwards.
Drawn record(TextureFilter filter, BlendMode blend, Color modulate = colors::WHITE) {
    Drawn d;
    d.item.list = d.list.get();
    d.item.filter = filter;
    d.item.blend = blend;
    d.item.modulate = modulate;
    return d;
}

// The two sizes are independent, so the axes may scale differently: 2048 x 2048 shown at 1280 x
// 720 takes 1.6 texels per pixel across and about 2.84 down.
struct FullWindowCase {
    int window_w, window_h;
    int picture_w, picture_h;
    TextureFilter filter;
};

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique. The filter suffix is what separates cases with equal sizes, as in
// 1280x720_from_1920x1080_nearest and its _linear partner.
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
        // Truncation keeps the largest fraction inside the window: 0.99 of 1280 is 1267.2, so
        // pixel 1267 is read.
        const int sx = int(f[0] * c.window_w), sy = int(f[1] * c.window_h);
        // The half moves from the pixel's corner to its centre before scaling, since the centre is
        // where the picture is sampled. For a 960-wide window and a 1920-wide picture, pixel 9
        // gives 9.5 * 2 = 19, so texel 19 is expected.
        const int tx = int((sx + 0.5) * c.picture_w / c.window_w), ty = int((sy + 0.5) * c.picture_h / c.window_h);
        const Color got = renderer.get_pixel(sx, sy);
        SCOPED_TRACE("screen " + std::to_string(sx) + "," + std::to_string(sy));
        // Within two percent of the picture's extent on each axis.
        EXPECT_NEAR(got.r * 255.0f, float(channel(tx, c.picture_w)), 6.0f);
        EXPECT_NEAR(got.g * 255.0f, float(channel(ty, c.picture_h)), 6.0f);
        // Blue jumps between 40 and 200 at a cell edge, where a linear filter or a one-texel
        // difference would give another value, so it is compared only at offsets 5 to 123 within a
        // cell. At the centre of the 1280 x 720 window over the 2048 x 2048 picture, tx is 1024,
        // offset 0, and the blue check is skipped; red and green are still compared.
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
        // Red gains 0.4 * 0.5 * 255 = 51 and green 0.2 * 0.5 * 255 = 25.5, written as 26. Ordinary
        // mixing would first halve the base and leave red near 20 + 51 = 71 instead of 91, well
        // outside the tolerance.
        EXPECT_NEAR(inside.r * 255.0f, 40.0f + 51.0f, 1.5f);
        EXPECT_NEAR(inside.g * 255.0f, 60.0f + 26.0f, 1.5f);
        EXPECT_NEAR(inside.b * 255.0f, 80.0f, 1.5f);
        // The square spans 10 to 50 on both axes, so these two points lie outside it on either
        // side and must keep the clear colour exactly.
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
            // Red equals x / w and green equals y / h at each corner. Both are linear in position,
            // so the two triangles interpolate the same plane and meet along the diagonal without
            // a step.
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
            // The fraction itself is the expected colour: at 0.2 of a 1280-pixel width, pixel 256
            // has its centre at 256.5 / 1280, about 0.2004. The tolerance covers this half pixel,
            // truncation and rounding to bytes.
            EXPECT_NEAR(got.r, fx, 0.03);
            EXPECT_NEAR(got.g, fy, 0.03);
            EXPECT_NEAR(got.b, 0.0f, 0.01);
        }
    }
}

namespace {

// A picture of one colour; `translucent_column` (if in range) holds alpha 128 down that column.
TextureRef flat_picture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, int translucent_column = -1) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            // The default of -1 matches no x, which leaves the whole picture opaque. One matching
            // column is enough to make the picture as a whole count as translucent, even for a
            // draw that does not sample it.
            p[3] = x == translucent_column ? 128 : 255;
        }
    }
    return Texture::from_pixels(w, h, std::move(rgba), "flat-picture");
}

} // namespace

TEST(SoftwareRenderer, OnlyWhatHidesWhatLiesBelowIsCopiedWithoutBlending) {
    const TextureRef opaque = flat_picture(8, 8, 90, 140, 60);
    const TextureRef one_translucent_pixel_column = flat_picture(8, 8, 90, 140, 60, 7);
    struct Case {
        const char* what;
        TextureRef picture; // null: a filled rectangle
        Color colour;
        BlendMode blend;
        Color item_tint;
        // Each case records a single shape, so the expected count is 1 when its batch replaces the
        // pixels below and 0 when it is blended.
        int copied;
    };
    // Used in two places on purpose: once as the colour passed to the draw call and once as the
    // item's tint. Either one alone must rule out copying, though the picture itself is opaque.
    const Color half = Color{1.0f, 1.0f, 1.0f, 0.5f};
    const Case cases[] = {
            {"opaque picture", opaque, colors::WHITE, BlendMode::Mix, colors::WHITE, 1},
            {"opaque picture tinted, still at full alpha", opaque, Color{0.5f, 0.8f, 1.0f, 1.0f}, BlendMode::Mix,
             colors::WHITE, 1},
            {"picture with translucent pixels", one_translucent_pixel_column, colors::WHITE, BlendMode::Mix,
             colors::WHITE, 0},
            {"opaque picture at half vertex alpha", opaque, half, BlendMode::Mix, colors::WHITE, 0},
            {"opaque picture in a half-faded item", opaque, colors::WHITE, BlendMode::Mix, half, 0},
            {"opaque picture added", opaque, colors::WHITE, BlendMode::Add, colors::WHITE, 0},
            {"opaque colour", nullptr, Color{0.2f, 0.4f, 0.6f, 1.0f}, BlendMode::Mix, colors::WHITE, 1},
            {"translucent colour", nullptr, Color{0.2f, 0.4f, 0.6f, 0.5f}, BlendMode::Mix, colors::WHITE, 0},
            {"opaque colour added", nullptr, Color{0.2f, 0.4f, 0.6f, 1.0f}, BlendMode::Add, colors::WHITE, 0},
    };
    // A batch counts as copied when four things hold together: Mix blending, a picture opaque
    // throughout or no picture, full alpha in the draw colour, and full alpha in the item's tint.
    // The cases that expect 0 each break one of these. Tinting red, green or blue does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d = record(TextureFilter::Nearest, c.blend, c.item_tint);
        {
            Canvas canvas(*d.list, RecordContext{false, TextureFilter::Nearest, 1.0});
            if (c.picture) {
                canvas.draw_texture_rect(c.picture, Rect2{4, 4, 24, 24}, false, c.colour);
            } else {
                canvas.draw_rect(Rect2{4, 4, 24, 24}, c.colour);
            }
        }
        SoftwareRenderer renderer(32, 32);
        ASSERT_TRUE(renderer.is_valid());
        renderer.render({d.item});
        EXPECT_EQ(renderer.get_copied_batch_count(), c.copied);
    }
}

TEST(SoftwareRenderer, APictureThatTurnsTranslucentIsBlendedAgain) {
    const TextureRef picture = flat_picture(8, 8, 90, 140, 60);
    Drawn d = record(TextureFilter::Nearest, BlendMode::Mix);
    {
        Canvas canvas(*d.list, RecordContext{false, TextureFilter::Nearest, 1.0});
        canvas.draw_texture_rect(picture, Rect2{0, 0, 16, 16});
    }
    SoftwareRenderer renderer(16, 16);
    ASSERT_TRUE(renderer.is_valid());
    // The blue background differs from the picture's 90, 140, 60, so the last check can tell a
    // picture that has vanished from one still being copied.
    renderer.set_clear_color(Color::from_rgba8(0, 0, 200));
    renderer.render({d.item});
    // The picture has to be copied first; otherwise a count of 0 after the change would not show
    // that the renderer changed its decision.
    ASSERT_EQ(renderer.get_copied_batch_count(), 1);

    // As a glyph page grows: the pixels change in place and say so by their version.
    TexturePixels& pixels = *picture->shared_pixels();
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The colour
    // bytes stay as they were, so copying without blending would still show the old colour.
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 0;
    ++pixels.version;
    // The draw list is not recorded again, so the decision to copy has to follow the texture's
    // present state rather than what held at recording or at the previous render.
    renderer.render({d.item});
    EXPECT_EQ(renderer.get_copied_batch_count(), 0);
    EXPECT_EQ(renderer.get_pixel(8, 8), Color::from_rgba8(0, 0, 200));
}

// Copying an opaque pixel must give what blending it gave. Each copied draw is set beside its blended twin:
// the same pixels from a picture that also holds a translucent column the draw never samples, which keeps
// the batch blended. Translucent and additive draws over them join both scenes.
TEST(SoftwareRenderer, CopiedDrawsLookAsTheyDidBlended) {
    constexpr int W = 160, H = 120;
    const TextureRef backdrop = coordinate_picture(64, 48);
    const TextureRef leaf = flat_picture(9, 8, 70, 150, 40);
    const TextureRef glass = flat_picture(8, 8, 200, 220, 255, 3);
    // The twin is one column wider than the 64 x 48 backdrop. Columns 0 to 63 repeat its pixels
    // and column 64 holds the half-transparent ones, which the draw's 64-wide source region leaves
    // out.
    std::vector<std::uint8_t> blended_backdrop_rgba(std::size_t(65) * 48 * 4);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 65; ++x) {
            std::uint8_t* p = &blended_backdrop_rgba[(std::size_t(y) * 65 + x) * 4];
            const Color c = x < 64 ? backdrop->get_pixel(x, y) : Color{0, 0, 0, 0.5f};
            p[0] = Color::to_byte(c.r);
            p[1] = Color::to_byte(c.g);
            p[2] = Color::to_byte(c.b);
            p[3] = Color::to_byte(c.a);
        }
    }
    const TextureRef blended_backdrop = Texture::from_pixels(65, 48, std::move(blended_backdrop_rgba), "backdrop+");
    // Column 0 is opaque white and column 1 is translucent. Sampling just column 0 and tinting it
    // with the ground colour gives the same pixels as a filled rectangle, but from a batch that
    // must be blended.
    const TextureRef white = flat_picture(2, 1, 255, 255, 255, 1);

    // Both calls must record the same shapes in the same order, with `copies` choosing only which
    // picture supplies the pixels; any other difference would show up in the comparison. The lists
    // live in `drawn`, so the render has to happen before the lambda returns.
    auto scene = [&](bool copies, SoftwareRenderer& renderer) {
        std::vector<Drawn> drawn;
        drawn.reserve(4);
        drawn.push_back(record(TextureFilter::Nearest, BlendMode::Mix));
        {
            Canvas canvas(*drawn.back().list, RecordContext{false, TextureFilter::Nearest, 1.0});
            const Color ground = Color::from_rgba8(120, 90, 50);
            if (copies) {
                canvas.draw_texture_rect_region(backdrop, Rect2{0, 0, W, H}, Rect2{0, 0, 64, 48});
                canvas.draw_rect(Rect2{10, 80, 60, 30}, ground);
            } else {
                canvas.draw_texture_rect_region(blended_backdrop, Rect2{0, 0, W, H}, Rect2{0, 0, 64, 48});
                canvas.draw_texture_rect_region(white, Rect2{10, 80, 60, 30}, Rect2{0, 0, 1, 1}, ground);
            }
        }
        // The tint changes red and blue but keeps alpha at 1, so the leaf can still be copied.
        // This brings item tinting into the comparison as well.
        drawn.push_back(record(TextureFilter::Nearest, BlendMode::Mix, Color{0.8f, 1.0f, 0.9f, 1.0f}));
        {
            Canvas canvas(*drawn.back().list, RecordContext{false, TextureFilter::Nearest, 1.0});
            // Both leaves are 9 texels wide, so the 8-wide region has the same texture coordinates
            // in either scene. Only the twin has a translucent column, at 8, just past the
            // region's edge.
            canvas.draw_texture_rect_region(copies ? leaf : flat_picture(9, 8, 70, 150, 40, 8), Rect2{40, 20, 64, 64},
                                            Rect2{0, 0, 8, 8});
        }
        drawn.push_back(record(TextureFilter::Nearest, BlendMode::Mix));
        {
            Canvas canvas(*drawn.back().list, RecordContext{false, TextureFilter::Nearest, 1.0});
            canvas.draw_texture_rect(glass, Rect2{60, 40, 48, 48});
            canvas.draw_rect(Rect2{20, 10, 100, 40}, Color{0.1f, 0.2f, 0.5f, 0.4f});
        }
        drawn.push_back(record(TextureFilter::Nearest, BlendMode::Add));
        {
            Canvas canvas(*drawn.back().list, RecordContext{false, TextureFilter::Nearest, 1.0});
            canvas.draw_rect(Rect2{0, 60, W, 20}, Color{0.3f, 0.2f, 0.0f, 0.5f});
        }
        RenderQueue queue;
        for (const Drawn& d : drawn) queue.push_back(d.item);
        renderer.set_clear_color(Color::from_rgba8(30, 30, 30));
        renderer.render(queue);
    };

    SoftwareRenderer copied(W, H), blended(W, H);
    ASSERT_TRUE(copied.is_valid() && blended.is_valid());
    scene(true, copied);
    scene(false, blended);
    // Backdrop, ground and leaf are copied; the glass, the veil and the glow are not.
    EXPECT_EQ(copied.get_copied_batch_count(), 3);
    EXPECT_EQ(blended.get_copied_batch_count(), 0);
    int worst = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const Color a = copied.get_pixel(x, y), b = blended.get_pixel(x, y);
            for (float d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}) {
                // The largest difference in any channel of any pixel, in steps of 1/255. One step
                // is allowed because blending at full alpha may round differently from a plain
                // copy.
                worst = std::max(worst, int(std::lround(std::fabs(d) * 255.0f)));
            }
        }
    }
    EXPECT_LE(worst, 1);
}

TEST(SoftwareRenderer, TheStillBottomOfThePictureIsCopiedFromWhatWasKeptAndLooksAsIfDrawn) {
    // A picture with a translucent veil below a marker that moves every frame; on each frame the kept renderer
    // must show exactly what a renderer drawing everything afresh shows.
    constexpr int W = 320, H = 180;
    TextureRef picture = coordinate_picture(W, H);
    Drawn bottom = record(TextureFilter::Nearest, BlendMode::Mix);
    // Clearing and refilling the same list keeps `bottom.item.list` valid while its contents
    // change. This lets a frame alter the recording without touching the item.
    auto paint_bottom = [&](Color veil) {
        bottom.list->clear();
        Canvas canvas(*bottom.list, RecordContext{false, TextureFilter::Nearest, 1.0});
        canvas.draw_texture_rect(picture, Rect2{0, 0, double(W), double(H)});
        canvas.draw_rect(Rect2{40, 30, 200, 100}, veil);
    };
    paint_bottom(Color{0.2f, 0.4f, 0.9f, 0.35f});
    Drawn marker = record(TextureFilter::Nearest, BlendMode::Mix);
    {
        Canvas canvas(*marker.list, RecordContext{false, TextureFilter::Nearest, 1.0});
        canvas.draw_rect(Rect2{0, 0, 24, 16}, Color{1.0f, 0.9f, 0.1f, 0.8f});
    }
    // This renderer lives through all the frames, and what it keeps from one decides what it does
    // in the next. The entries below therefore form a sequence: moving or removing one changes
    // what later ones should expect.
    SoftwareRenderer kept(W, H);
    ASSERT_TRUE(kept.is_valid());

    struct Frame {
        const char* what;
        std::function<void()> change; // to the bottom, before the frame
        // How many items from the bottom of the queue are held in the kept picture. It is at most
        // 1 here, as the marker moves before each frame. `redrawn` tells whether that picture had
        // to be drawn anew in this frame or could be copied as it was.
        std::size_t kept_items;
        bool redrawn;
    };
    auto still = [] {};
    const Frame frames[] = {
            {"the first frame draws everything", still, 0, false},
            {"a bottom that held still is kept", still, 1, true},
            {"and copied while it holds still", still, 1, false},
            {"a new tint draws it again",
             [&] {
                 // The bottom held still on the frame before, so a single change keeps it in the
                 // kept picture at the cost of one redraw. The same goes for the new recording and
                 // the first move further down.
                 bottom.item.modulate = Color{0.9f, 1.0f, 0.8f, 1.0f};
             },
             1, true},
            {"after which it is copied", still, 1, false},
            {"a new recording draws it again",
             [&] {
                 paint_bottom(Color{0.9f, 0.1f, 0.1f, 0.5f});
             },
             1, true},
            {"held still once more", still, 1, false},
            {"the same recording made again is still copied",
             [&] {
                 // The list is cleared and filled again with equal content, and no redraw is
                 // expected. Recording again must not count as a change by itself; what was
                 // recorded decides.
                 paint_bottom(Color{0.9f, 0.1f, 0.1f, 0.5f});
             },
             1, false},
            {"and held still", still, 1, false},
            {"after the device lost what its targets held, it is drawn again", [&] { kept.forget_kept_pixels(); }, 1,
             true},
            {"moved once, it is drawn into the kept picture",
             [&] {
                 bottom.item.transform = Transform2D::translation({3.0, 2.0});
             },
             1, true},
            {"moved on every frame, it is drawn directly",
             [&] {
                 // This is the second change in a row. Keeping a bottom that changes on each frame
                 // would mean redrawing the kept picture and then copying it too, so no item is
                 // kept and the bottom goes straight to the screen.
                 bottom.item.transform = Transform2D::translation({5.0, 4.0});
             },
             0, false},
    };
    int n = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        frame.change();
        // The marker takes a new place on each of the twelve frames, from (10, 20) to (197, 119).
        // At 24 x 16 it stays wholly inside the 320 x 180 window, which the shaded-pixel count
        // below relies on.
        marker.item.transform = Transform2D::translation({10.0 + 17.0 * n, 20.0 + 9.0 * n});
        ++n;
        kept.render({bottom.item, marker.item});
        EXPECT_EQ(kept.get_kept_item_count(), frame.kept_items);
        EXPECT_EQ(kept.kept_pixels_redrawn(), frame.redrawn);
        // A new renderer on each pass has nothing kept from earlier frames, so it has to draw both
        // items in full. That makes it the reference for the picture.
        SoftwareRenderer fresh(W, H);
        fresh.render({bottom.item, marker.item});
        int differing = 0;
        for (int y = 0; y < H; ++y) {
            // Pixels must match exactly here, with no rounding step allowed as in the comparison
            // of copied and blended draws. Counting the mismatches gives one figure per frame
            // instead of a failure for each pixel.
            for (int x = 0; x < W; ++x) differing += kept.get_pixel(x, y) == fresh.get_pixel(x, y) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
        // A copied bottom shades one screen and the marker, not the picture and its veil again.
        const double marker_area = 24.0 * 16.0;
        if (frame.kept_items > 0 && !frame.redrawn) {
            // The expected count is 320 * 180 + 384 = 57984. Drawing the picture and its 200 x 100
            // veil again would shade 20000 more, far beyond the tolerance of 1. Frames that redraw
            // the kept picture or keep nothing are left out, since they do shade the bottom's own
            // drawing.
            EXPECT_NEAR(kept.get_shaded_pixels(), W * H + marker_area, 1.0);
        }
    }
}
