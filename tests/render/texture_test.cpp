/*
 * Checks pictures made from memory or loaded through a cache: their size, pixels, used rectangle
 * and chain of halved levels, and when decoding happens and memory is given back. The cache tests
 * write real files into a temporary directory of their own, build a cache on it, take textures by
 * relative path and then read pixels or levels. The cache's decode counts and held bytes show what
 * work a read caused. Time in the cache passes only through calls to advance, so the tests that
 * need full-size pixels dropped step it by hand.
 */
#include "engine/render/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace engine;

namespace {

// Returns tightly packed RGBA rows, all zero (transparent) outside the block. The block is clipped
// at the right and bottom edges only, so x0 and y0 must not be negative. A block that starts past
// the edge leaves the picture wholly transparent.
std::vector<std::uint8_t> pixels_with_block(int w, int h, int x0, int y0, int bw, int bh) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 0);
    for (int y = y0; y < std::min(h, y0 + bh); ++y) {
        for (int x = x0; x < std::min(w, x0 + bw); ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
            p[3] = 255;
        }
    }
    return rgba;
}

// Gives each test its own directory, named from the process id and the test name, so test
// processes running side by side don't overwrite each other's pictures. TearDown removes the
// directory with all its contents.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("velmora-texture-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "art");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // A 3 x 4 block on transparency, or with `opaque` the block over the whole picture.
    void write_png(const std::string& relative, int w, int h, bool opaque = false) {
        // The block starts at (1, 2) and is clipped to the picture, so a 2 x 2 file comes out
        // fully transparent and a 3 x 5 one holds only a 2 x 3 block.
        auto rgba = opaque ? pixels_with_block(w, h, 0, 0, w, h) : pixels_with_block(w, h, 1, 2, 3, 4);
        // The surface borrows the memory of rgba and doesn't copy it, so rgba has to stay alive
        // and unresized until the surface is freed.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, (root / relative).c_str()), 0);
        SDL_FreeSurface(s);
    }

    std::filesystem::path root;
};

} // namespace

TEST(Texture, PixelsAndUsedRectAreReadableWithoutAWindow) {
    auto tex = Texture::from_pixels(10, 8, pixels_with_block(10, 8, 2, 3, 4, 2));
    EXPECT_EQ(tex->size(), (Vector2{10, 8}));
    EXPECT_EQ(tex->get_pixel(2, 3), Color::from_rgba8(200, 100, 50, 255));
    EXPECT_EQ(tex->get_pixel(0, 0).a, 0.0f);
    // A position outside the picture reads as transparent, so callers need no bounds check of
    // their own.
    EXPECT_EQ(tex->get_pixel(-1, 99), colors::TRANSPARENT);
    EXPECT_EQ(tex->used_rect(), (Rect2{2, 3, 4, 2}));

    // With no bytes given for a 4 x 4 picture there is nothing visible, and the used rectangle is
    // the empty one.
    auto empty = Texture::from_pixels(4, 4, {});
    EXPECT_EQ(empty->used_rect(), Rect2{});
}

TEST(Texture, PixelsMadeWhenReadAreMadeOnceAtTheFirstReadAndNotBefore) {
    int made = 0;
    // The callback holds a reference to the counter, so the counter must outlive the texture;
    // being declared first, it is destroyed last.
    const TextureRef texture = Texture::from_pixels_when_read(
            2, 1,
            [&made] {
                ++made;
                return std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 128};
            },
            "made");
    // Its size is known for layout without anything being made.
    EXPECT_EQ(texture->get_width(), 2);
    EXPECT_EQ(texture->get_height(), 1);
    EXPECT_FALSE(texture->is_decoded());
    EXPECT_EQ(made, 0);

    const Color second = texture->get_pixel(1, 0);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(texture->is_decoded());
    EXPECT_NEAR(second.r, 40 / 255.0f, 1e-4f);
    EXPECT_NEAR(second.a, 128 / 255.0f, 1e-4f);
    // One pixel with alpha 128 is enough for the whole picture not to count as opaque.
    EXPECT_FALSE(texture->pixels().is_opaque());
    texture->get_pixel(0, 0);
    EXPECT_EQ(made, 1);
}

TEST(Texture, PixelsMadeShortAreFilledWithTransparency) {
    // Four bytes are supplied where 2 x 2 pixels need 16; the missing 12 must read as zero, so a
    // short result never leads to a read past the end.
    const TextureRef texture = Texture::from_pixels_when_read(2, 2, [] {
        return std::vector<std::uint8_t>{1, 2, 3, 255};
    });
    EXPECT_EQ(texture->pixels().rgba.size(), 16u);
    EXPECT_EQ(texture->get_pixel(1, 1).a, 0.0f);
}

TEST(Texture, MipChainHalvesDownToOnePixelAndAveragesBlocks) {
    // Left half opaque red, right half transparent: the first half keeps red where it was opaque.
    std::vector<std::uint8_t> rgba(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * 8 + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    }
    auto tex = Texture::from_pixels(8, 4, rgba);
    // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1: the shorter side stops at one pixel while the
    // longer goes on halving.
    ASSERT_EQ(tex->get_mip_count(), 4);
    auto half = tex->mip_level(1);
    EXPECT_EQ(half->width, 4);
    EXPECT_EQ(half->height, 2);
    EXPECT_EQ(half->rgba[0], 255);
    EXPECT_EQ(half->rgba[3], 255);
    // Byte 15 is the alpha of the fourth pixel in the first row, which covers columns 6 and 7 of
    // the original, both transparent.
    EXPECT_EQ(half->rgba[3 * 4 + 3], 0);
    auto last = tex->mip_level(3);
    EXPECT_EQ(last->width, 1);
    EXPECT_EQ(last->height, 1);
    // Transparent pixels do not darken the average: still pure red, half covered.
    EXPECT_EQ(last->rgba[0], 255);
    // Level 2 is one opaque and one clear pixel, so the mean alpha is 127.5; the tolerance of 1
    // accepts rounding either way.
    EXPECT_NEAR(last->rgba[3], 128, 1);
}

TEST_F(TextureCacheTest, LoadsAPngOnceAndSharesIt) {
    write_png("art/block.png", 6, 7);
    TextureCache cache(root.string());
    TextureRef a = cache.get("art/block.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size(), (Vector2{6, 7}));
    EXPECT_EQ(a->used_rect(), (Rect2{1, 2, 3, 4}));
    EXPECT_EQ(cache.get("art/block.png"), a);
    TextureRef nearest = cache.get("art/block.png", TextureFilter::Nearest);
    ASSERT_NE(nearest, nullptr);
    // Each filter gets its own texture object, since the filter belongs to the texture, but both
    // refer to the same pixel storage, as the address comparison below shows.
    EXPECT_NE(nearest, a);
    EXPECT_EQ(nearest->get_filter(), TextureFilter::Nearest);
    EXPECT_EQ(&nearest->pixels(), &a->pixels());
}

TEST_F(TextureCacheTest, MissingFileIsNullAndStaysNull) {
    TextureCache cache(root.string());
    EXPECT_EQ(cache.get("art/none.png"), nullptr);
    EXPECT_FALSE(cache.exists("art/none.png"));
    // Remembered: a file appearing later is not picked up behind the game's back.
    write_png("art/none.png", 2, 2);
    EXPECT_EQ(cache.get("art/none.png"), nullptr);
    EXPECT_EQ(cache.get(""), nullptr);
}

TEST_F(TextureCacheTest, SvgIsRasterisedAtItsDocumentSize) {
    {
        FILE* f = std::fopen((root / "art/box.svg").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='12'>"
                   "<rect x='0' y='0' width='12' height='12' fill='#ff0000'/></svg>",
                   f);
        // Closing flushes the buffered text to disk, which must happen before the cache reads the
        // file.
        std::fclose(f);
    }
    TextureCache cache(root.string());
    TextureRef svg = cache.get("art/box.svg");
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->size(), (Vector2{24, 12}));
    // The red rectangle spans x from 0 to 12, so (3, 3) lies inside it and (20, 3) lies on bare
    // background, which must stay transparent.
    EXPECT_EQ(svg->get_pixel(3, 3), Color::from_rgba8(255, 0, 0, 255));
    EXPECT_EQ(svg->get_pixel(20, 3).a, 0.0f);
}

TEST_F(TextureCacheTest, APictureIsDecodedOnceWhenFirstReadAndNotWhenLookedUp) {
    write_png("art/block.png", 6, 7);
    write_png("art/other.png", 3, 5);
    TextureCache cache(root.string());
    TextureRef a = cache.get("art/block.png");
    TextureRef b = cache.get("art/other.png");
    TextureRef nearest = cache.get("art/block.png", TextureFilter::Nearest);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Looked up and laid out by their size, nothing decoded yet.
    EXPECT_EQ(a->size(), (Vector2{6, 7}));
    EXPECT_EQ(b->size(), (Vector2{3, 5}));
    EXPECT_EQ(cache.decode_stats().decodes, 0);
    EXPECT_FALSE(cache.is_decoded("art/block.png"));

    // Drawing reads the level the renderer samples; a filter variant shares the one decode.
    EXPECT_EQ(nearest->mip_level(0)->width, 6);
    EXPECT_EQ(a->get_pixel(1, 2), Color::from_rgba8(200, 100, 50, 255));
    EXPECT_EQ(cache.decode_stats().decodes, 1);
    EXPECT_EQ(cache.decode_stats().bytes, std::size_t(6 * 7 * 4));
    EXPECT_TRUE(cache.is_decoded("art/block.png"));
    EXPECT_FALSE(cache.is_decoded("art/other.png"));
    EXPECT_FALSE(cache.is_decoded("art/never.png"));
}

TEST_F(TextureCacheTest, DecodedPixelsMatchSdlImageForEveryKindOfPng) {
    // RGBA, RGB and palette files: what the bake and other tools write.
    struct Case {
        const char* name;
        int depth;
        Uint32 format;
    };
    const Case cases[] = {{"rgba", 32, SDL_PIXELFORMAT_RGBA32},
                          {"rgb", 24, SDL_PIXELFORMAT_RGB24},
                          {"palette", 8, SDL_PIXELFORMAT_INDEX8}};
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 9, 5, c.depth, c.format);
        ASSERT_NE(s, nullptr) << c.name;
        if (s->format->palette) {
            SDL_Color colours[3] = {{10, 20, 30, 255}, {200, 100, 50, 255}, {0, 250, 120, 255}};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 3);
        }
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
            // Fills by byte up to the pitch, so row padding is written too. Palette values are
            // taken modulo 3 to stay within the three colours set above; otherwise the sum wraps
            // at 256, which also varies the alpha of the RGBA case.
            for (int x = 0; x < s->pitch; ++x)
                row[x] = std::uint8_t(s->format->palette ? (x + y) % 3 : x * 29 + y * 53);
        }
        SDL_UnlockSurface(s);
        const std::string relative = std::string("art/") + c.name + ".png";
        ASSERT_EQ(IMG_SavePNG(s, (root / relative).c_str()), 0) << c.name;
        SDL_FreeSurface(s);

        TextureCache cache(root.string());
        TextureRef texture = cache.get(relative);
        ASSERT_NE(texture, nullptr) << c.name;
        SDL_Surface* loaded = IMG_Load((root / relative).c_str());
        // Converting to RGBA32 gives all three kinds of file the same four-byte layout as the
        // texture's pixels, so they can be compared byte for byte.
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(expected, nullptr) << c.name;
        ASSERT_EQ(texture->get_width(), expected->w) << c.name;
        ASSERT_EQ(texture->get_height(), expected->h) << c.name;
        const TexturePixels& pixels = texture->pixels();
        for (int y = 0; y < expected->h; ++y) {
            // The surface steps by its pitch, which may include padding, while the texture's rows
            // follow each other at exactly width * 4 bytes. That is why the comparison goes row by
            // row.
            const auto* row = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch;
            EXPECT_TRUE(std::equal(row, row + expected->w * 4, pixels.rgba.begin() + y * expected->w * 4))
                    << c.name << " row " << y;
        }
        SDL_FreeSurface(expected);
    }
}

TEST_F(TextureCacheTest, APngCutShortKeepsItsSizeAndDrawsNothing) {
    write_png("art/block.png", 64, 48);
    // The closing IEND chunk of a PNG takes 12 bytes, so removing 20 also cuts into the chunk
    // before it. The header at the start, which holds the size, is untouched.
    std::filesystem::resize_file(root / "art/block.png", std::filesystem::file_size(root / "art/block.png") - 20);
    TextureCache cache(root.string());
    TextureRef texture = cache.get("art/block.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->size(), (Vector2{64, 48}));
    EXPECT_EQ(texture->pixels().rgba.size(), std::size_t(64 * 48 * 4));
    EXPECT_EQ(texture->used_rect(), Rect2{});
}

TEST_F(TextureCacheTest, APictureDecodedAheadReadsAsOneDecodedWhenDrawn) {
    write_png("art/whole.png", 40, 30);
    write_png("art/cut.png", 64, 48);
    std::filesystem::resize_file(root / "art/cut.png", std::filesystem::file_size(root / "art/cut.png") - 20);
    for (const char* path : {"art/whole.png", "art/cut.png"}) {
        TextureCache drawn_cache(root.string());
        TextureCache ahead_cache(root.string());
        TextureRef drawn = drawn_cache.get(path);
        ahead_cache.decode_ahead(path);
        // Asking again, or for a path that is not there, changes nothing.
        ahead_cache.decode_ahead(path);
        ahead_cache.decode_ahead("art/missing.png");
        TextureRef ahead = ahead_cache.get(path);
        ASSERT_NE(drawn, nullptr) << path;
        ASSERT_NE(ahead, nullptr) << path;
        EXPECT_EQ(ahead->size(), drawn->size()) << path;
        // Work done ahead isn't counted and doesn't mark the picture as decoded; both happen only
        // when the pixels are read below.
        EXPECT_EQ(ahead_cache.decode_stats().decodes, 0) << path;
        EXPECT_FALSE(ahead_cache.is_decoded(path)) << path;

        EXPECT_EQ(ahead->pixels().rgba, drawn->pixels().rgba) << path;
        EXPECT_EQ(ahead_cache.decode_stats().decodes, drawn_cache.decode_stats().decodes) << path;
        EXPECT_EQ(ahead_cache.decode_stats().bytes, drawn_cache.decode_stats().bytes) << path;
        // Compared with the other cache and not with a fixed value, so the check holds for the
        // whole file and the cut one alike.
        EXPECT_EQ(ahead->is_decoded(), drawn->is_decoded()) << path;
    }
}

namespace {

void let_steps_pass(TextureCache& cache, int steps) {
    for (int i = 0; i < steps; ++i) cache.advance();
}

} // namespace

TEST_F(TextureCacheTest, APictureDrawnOnlySmallerHoldsTheLevelsDrawnAndDecodesAgainForALargerOne) {
    write_png("art/block.png", 64, 48);
    TextureCache cache(root.string());
    TextureRef plain = cache.get("art/block.png");
    TextureRef nearest = cache.get("art/block.png", TextureFilter::Nearest);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(nearest, nullptr);
    // In bytes these are 12288, 3072, 768 and 192.
    const std::size_t full = 64 * 48 * 4, half = 32 * 24 * 4, quarter = 16 * 12 * 4, eighth = 8 * 6 * 4;
    constexpr int KEPT = TextureCache::FULL_SIZE_KEPT_STEPS;

    // Drawn at a quarter of its size: the half made on the way goes at once, the full size a while after.
    const std::shared_ptr<const TexturePixels> level2 = plain->mip_level(2);
    EXPECT_EQ(level2->width, 16);
    EXPECT_EQ(cache.decode_stats().decodes, 1);
    let_steps_pass(cache, KEPT - 1);
    // One step short of the limit the full size is still held beside the quarter, 13056 bytes; the
    // next step brings that down to 768.
    EXPECT_EQ(cache.held_bytes(), full + quarter);
    cache.advance();
    EXPECT_EQ(cache.held_bytes(), quarter);
    EXPECT_TRUE(cache.is_decoded("art/block.png"));
    // Every filter draws from the one chain, and a smaller level is made from a larger one held, not the file.
    EXPECT_EQ(nearest->mip_level(2), level2);
    EXPECT_EQ(nearest->mip_level(3)->width, 8);
    EXPECT_EQ(cache.decode_stats().decodes, 1);
    EXPECT_EQ(cache.held_bytes(), quarter + eighth);

    // A larger level is made from the file again, exactly as before, and its full size goes again after.
    TextureCache fresh(root.string());
    TextureRef fresh_picture = fresh.get("art/block.png");
    EXPECT_EQ(plain->mip_level(1)->rgba, fresh_picture->mip_level(1)->rgba);
    EXPECT_EQ(cache.decode_stats().decodes, 2);
    let_steps_pass(cache, KEPT);
    // The levels drawn earlier stay held while the larger one is added: 3072 + 768 + 192 = 4032
    // bytes.
    EXPECT_EQ(cache.held_bytes(), half + quarter + eighth);

    // Read whole, it is decoded again, the same as ever, and kept from then on.
    EXPECT_EQ(plain->pixels().rgba, fresh_picture->pixels().rgba);
    EXPECT_EQ(plain->get_pixel(1, 2), Color::from_rgba8(200, 100, 50, 255));
    EXPECT_EQ(cache.decode_stats().decodes, 3);
    EXPECT_EQ(plain->mip_level(4)->width, 4);
    let_steps_pass(cache, KEPT);
    // Had the full size been dropped during these steps, this would need a fourth decode. The
    // whole read above turned it from a passing source for smaller levels into pixels that are
    // kept.
    EXPECT_EQ(nearest->mip_level(0)->width, 64);
    EXPECT_EQ(cache.decode_stats().decodes, 3);
    EXPECT_EQ(cache.held_bytes(), full + half + quarter + eighth + 4 * 3 * 4);
    EXPECT_EQ(plain->mip_level(2), level2);
}

TEST_F(TextureCacheTest, AFullSizeAskedForSoonAfterItsHalvesIsStillThere) {
    // A camera gliding in: first drawn at half size, a moment later at full size.
    write_png("art/block.png", 64, 48);
    TextureCache cache(root.string());
    TextureRef picture = cache.get("art/block.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mip_level(1)->width, 32);
    // Stops at the last step on which the full size is still held. Asking for level 0 then makes
    // it a drawn level, so the full run of steps that follows doesn't drop it.
    let_steps_pass(cache, TextureCache::FULL_SIZE_KEPT_STEPS - 1);
    EXPECT_EQ(picture->mip_level(0)->width, 64);
    let_steps_pass(cache, TextureCache::FULL_SIZE_KEPT_STEPS);
    EXPECT_EQ(cache.decode_stats().decodes, 1);
    EXPECT_EQ(cache.held_bytes(), std::size_t(64 * 48 * 4 + 32 * 24 * 4));
}

TEST_F(TextureCacheTest, OnlyPixelsThatCanBeDecodedAgainAreLetGo) {
    // Pixels made in code have no file to come back from.
    int made = 0;
    TextureRef drawn = Texture::from_pixels_when_read(8, 8, [&made] {
        ++made;
        return pixels_with_block(8, 8, 0, 0, 8, 8);
    });
    EXPECT_EQ(drawn->mip_level(1)->width, 4);
    EXPECT_EQ(drawn->get_pixel(7, 7), Color::from_rgba8(200, 100, 50, 255));
    EXPECT_EQ(made, 1);

    // A file damaged after it was drawn smaller: read whole, it keeps its size, drawn transparent and no longer
    // taken for opaque, while the half made before stays as it was. It is not tried again.
    write_png("art/opaque.png", 16, 16, true);
    TextureCache cache(root.string());
    TextureRef picture = cache.get("art/opaque.png");
    ASSERT_NE(picture, nullptr);
    const std::shared_ptr<const TexturePixels> level1 = picture->mip_level(1);
    EXPECT_TRUE(level1->is_opaque());
    // The full size must be gone before the file is damaged; otherwise the next read would be
    // served from memory and never touch the file.
    let_steps_pass(cache, TextureCache::FULL_SIZE_KEPT_STEPS);
    // The signature and header chunk of a PNG take 33 bytes, so 40 keeps the size and loses the
    // pixel data.
    std::filesystem::resize_file(root / "art/opaque.png", 40);
    EXPECT_EQ(picture->get_pixel(3, 3), colors::TRANSPARENT);
    EXPECT_EQ(picture->pixels().rgba.size(), std::size_t(16 * 16 * 4));
    EXPECT_FALSE(picture->pixels().is_opaque());
    EXPECT_EQ(picture->mip_level(1), level1);
    EXPECT_EQ(level1->rgba[0], 200);
    // The failed attempt counts as a decode as well: one for the half, one for the damaged read.
    // The level 0 request after it must leave the count at 2.
    EXPECT_EQ(cache.decode_stats().decodes, 2);
    EXPECT_EQ(picture->mip_level(0)->rgba, std::vector<std::uint8_t>(16 * 16 * 4, 0));
    EXPECT_EQ(cache.decode_stats().decodes, 2);
}
