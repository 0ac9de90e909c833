/*
 * Checks how a font is found, measured, laid out, cached in atlas pages and drawn, against a CJK
 * collection installed on the machine. One font is loaded for the whole suite and shared, so
 * glyphs that one test puts in an atlas are still there for the next; tests that count file
 * openings or compare measurements load a font of their own. The drawing tests go through a Canvas
 * into a DrawList and read back its bounds, commands and batches. Sizes and positions are in
 * canvas units, while atlas glyphs are rasterised at a separate pixel size.
 */
#include "engine/render/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/canvas.h"
#include "engine/render/geometry_builder.h"
#include "tests/core/utf8_bad_sequences.h"

using namespace engine;

namespace {

// Holds the one font the tests share. It is loaded before the first test and dropped after the
// last, and its atlases keep growing in between, so a test that needs an empty atlas must pick a
// size and raster size that no other test gives this font.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font = Font::load_default(); }
    static void TearDownTestSuite() { font.reset(); }
    // A skip raised in SetUp keeps the test body from running, which is why the bodies use the
    // font without checking it for null.
    void SetUp() override {
        if (!font) GTEST_SKIP() << "no CJK font installed";
    }
    static std::shared_ptr<Font> font;
};

// A static data member that is not inline needs this one definition outside the class, or the
// program does not link.
std::shared_ptr<Font> FontTest::font;

} // namespace

TEST_F(FontTest, DefaultFaceIsTheSimplifiedChineseOneOfTheCollection) {
    EXPECT_EQ(font->get_family_name(), "Noto Sans CJK SC");
    EXPECT_EQ(Font::find_face_index(font->get_path(), "Noto Sans CJK SC"), font->get_face_index());
    EXPECT_NE(font->get_face_index(), 0); // face 0 is the Japanese one
}

TEST_F(FontTest, FaceFoundByNameIsTheFaceFreeTypeNamesSo) {
    // The collection's names are read without opening its faces; opening the face found must agree.
    for (std::string_view family : {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"}) {
        int index = Font::find_face_index(font->get_path(), family);
        // A negative index means that the name was not found, so the test stops here instead of
        // loading a face by that index.
        ASSERT_GE(index, 0) << family;
        auto face = Font::load(font->get_path(), index);
        ASSERT_NE(face, nullptr) << family;
        EXPECT_EQ(face->get_family_name(), family);
    }
    EXPECT_EQ(Font::find_face_index(font->get_path(), "Noto Sans CJK XX"), -1);
    // A single-face font is face 0 of itself.
    const std::string plain = std::string(VELMORA_DATA_ROOT) + "/assets/fonts/DejaVuSans-Bold.ttf";
    EXPECT_EQ(Font::find_face_index(plain, "DejaVu Sans"), 0);
}

TEST_F(FontTest, DamagedOrForeignFilesHoldNoFace) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-font-test";
    std::filesystem::create_directories(dir);
    // Writes a number as four bytes, highest first, the order font files use: u32(3) gives 00 00
    // 00 03.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In several cases a count or offset promises more than the bytes hold. The million-face
    // collection is 16 bytes long and its single offset, 16, already points at the end. In the
    // last case offset plus length is 0x7FFFFFF0 + 64 = 0x80000030, which no longer fits a signed
    // 32-bit number. The explicit length 8 is needed because the literal starts with a zero byte
    // and would otherwise give an empty string.
    const Case cases[] = {
            {"empty", ""},
            {"not a font", "\x89PNG\r\n\x1A\n rest of a picture"},
            {"collection cut after its header", "ttcf" + u32(0x00010000) + u32(3)},
            {"collection claiming a million faces", "ttcf" + u32(0x00010000) + u32(1000000) + u32(16)},
            {"face directory past the end", "ttcf" + u32(0x00010000) + u32(1) + u32(0x7FFFFFF0)},
            {"name table past the end", u32(0x00010000) + std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8) + "name" +
                                                u32(0) + u32(0x7FFFFFF0) + u32(64)},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / (std::string(c.name) + ".ttc");
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        // Closing flushes the buffered bytes, so the two lookups below read the full file.
        std::fclose(f);
        EXPECT_EQ(Font::find_face_index(file.string(), "Noto Sans CJK SC"), -1) << c.name;
        EXPECT_EQ(Font::load(file.string(), 0), nullptr) << c.name;
    }
    EXPECT_EQ(Font::find_face_index((dir / "missing.ttc").string(), "Noto Sans CJK SC"), -1);
    std::filesystem::remove_all(dir);
}

TEST_F(FontTest, MetricsAreInCanvasUnitsAndScaleWithSize) {
    EXPECT_GT(font->get_ascent(16), 10.0);
    EXPECT_GT(font->get_descent(16), 1.0);
    EXPECT_DOUBLE_EQ(font->get_height(16), font->get_ascent(16) + font->get_descent(16));
    Vector2 small = font->get_string_size("水流", 16), big = font->get_string_size("水流", 32);
    EXPECT_NEAR(big.x, 2.0 * small.x, 2.0);
    EXPECT_NEAR(small.x, 32.0, 1.0); // ideographs are one em wide
    // The second line is one glyph and the first is two, so the width must come from the widest
    // line, and the height grows by one line height.
    Vector2 two_lines = font->get_string_size("水流\n鱼", 16);
    EXPECT_DOUBLE_EQ(two_lines.x, small.x);
    EXPECT_DOUBLE_EQ(two_lines.y, small.y + font->get_line_height(16));
    // Empty text still takes the height of one line, so a blank label does not collapse.
    EXPECT_DOUBLE_EQ(font->get_string_size("", 16).y, font->get_height(16));
}

TEST_F(FontTest, EachFaceFileIsOpenedOnceForEverySizeAndOutline) {
    // The opening count belongs to a Font object, so a new one is needed to start from the single
    // opening made by loading.
    auto fresh = Font::load_default();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->get_file_open_count(), 1);
    // Every size the interface uses and more, plain and outlined, measured and rasterised, at two scales.
    double previous = 0.0;
    // There are 32 sizes, and with two outlines and two raster sizes that makes 128 atlas
    // requests, none of which may open the file again.
    for (int size = 10; size <= 72; size += 2) {
        const double ascent = fresh->get_ascent(size);
        EXPECT_GT(ascent, previous) << size;
        previous = ascent;
        for (int outline : {0, 4}) {
            for (int raster : {size, size * 2}) {
                EXPECT_GT(fresh->get_atlas_glyph(U'鱼', false, size, outline, raster).width, 0) << size;
            }
        }
    }
    EXPECT_EQ(fresh->get_file_open_count(), 1);
    // The fallback face's file is the second, opened once too.
    for (int size : {12, 16, 40}) EXPECT_GT(fresh->get_string_width("✦⌄", size), 0.0) << size;
    EXPECT_EQ(fresh->get_file_open_count(), 2);
}

TEST_F(FontTest, MeasuringIsTheSameWithAndWithoutTheVideoSubsystem) {
    const std::string text = "河流清澈 Lv.3 +120 金币";
    // The comparison means nothing if video is already up, so no earlier test may leave the
    // subsystem running.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Vector2 headless = font->get_string_size(text, 20);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // A new font, loaded while video is up, cannot answer from anything the shared font measured
    // without it.
    auto fresh = Font::load(font->get_path(), font->get_face_index());
    ASSERT_NE(fresh, nullptr);
    Vector2 windowed = fresh->get_string_size(text, 20);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(headless, windowed);
}

TEST_F(FontTest, SymbolsTheFaceLacksComeFromTheFallback) {
    std::vector<GlyphPlacement> glyphs;
    font->layout_line("✦鱼⌄", 16, glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_TRUE(glyphs[0].fallback);
    EXPECT_FALSE(glyphs[1].fallback);
    EXPECT_TRUE(glyphs[2].fallback);
    EXPECT_GT(glyphs[0].advance, 0.0);
    // A code point found only in the fallback face still counts as present.
    EXPECT_TRUE(font->has_glyph(U'✦'));
}

TEST_F(FontTest, MalformedTextLaysOutReplacementCharactersOnly) {
    // The vector is reused for the cases, so layout_line must replace its contents; appending
    // would make the second case fail.
    std::vector<GlyphPlacement> glyphs;
    for (const velmora_test::BadUtf8Case& c : velmora_test::BAD_UTF8_CASES) {
        font->layout_line(c.bytes, 16, glyphs);
        std::u32string laid_out;
        for (const GlyphPlacement& g : glyphs) laid_out.push_back(g.code_point);
        // The bytes are not valid UTF-8, so they are printed through gtest's printer, not sent raw
        // to the log.
        EXPECT_EQ(laid_out, c.code_points) << testing::PrintToString(c.bytes);
        // Drawing it records quads from the atlas like any text, and reads nothing past the bytes.
        DrawList list;
        Canvas canvas(list, RecordContext{});
        canvas.draw_string(*font, {0, 20}, c.bytes, HorizontalAlignment::Left, -1, 16, colors::WHITE);
        EXPECT_EQ(list.commands().size(), 1u);
    }
}

TEST_F(FontTest, TextQuadsKeepTheirLayoutAtEveryPixelScale) {
    // Glyphs are rasterised larger on a large window, but they stand where the canvas-unit layout says.
    auto quad_bounds = [&](double pixel_scale) {
        DrawList list;
        Canvas canvas(list, RecordContext{false, TextureFilter::Linear, pixel_scale});
        canvas.draw_string(*font, {10, 40}, "鱼ABC", HorizontalAlignment::Left, -1, 24, colors::WHITE);
        return list.get_bounds();
    };
    Rect2 at1 = quad_bounds(1.0), at3 = quad_bounds(3.0);
    EXPECT_NEAR(at1.position.x, at3.position.x, 1.0);
    EXPECT_NEAR(at1.end().x, at3.end().x, 1.0);
    EXPECT_NEAR(at1.position.y, at3.position.y, 1.0);
    EXPECT_NEAR(at1.end().y, at3.end().y, 1.0);
    // The text starts at x = 10, so the right bound less 10 is about the measured width. The slack
    // of 3 leaves room for ink that does not end exactly at the advance.
    EXPECT_NEAR(at1.end().x - 10.0, font->get_string_width("鱼ABC", 24), 3.0);
    // The y given to draw_string is the baseline: ink rises above 40 and comes down at least to
    // about 40.
    EXPECT_LT(at1.position.y, 40.0);
    EXPECT_GT(at1.end().y, 40.0 - 1.0);
}

TEST_F(FontTest, MaxWidthAlignsAndCutsTheLine) {
    DrawList list;
    Canvas canvas(list, RecordContext{});
    double w = font->get_string_width("鱼", 20);
    canvas.draw_string(*font, {0, 30}, "鱼", HorizontalAlignment::Right, 100, 20, colors::WHITE);
    Rect2 right = list.get_bounds();
    EXPECT_NEAR(right.end().x, 100.0, 2.0);
    // Bounds and indices add up over a list, so it is emptied before the second string is
    // measured.
    list.clear();
    canvas.draw_string(*font, {0, 30}, "鱼鱼鱼鱼鱼鱼", HorizontalAlignment::Left, 2.5 * w, 20, colors::WHITE);
    // Two whole glyphs fit; the third would cross the width and is cut.
    EXPECT_EQ(list.indices().size(), 2u * 6u);
    const DrawCommand& cmd = list.commands().back();
    EXPECT_EQ(cmd.kind, DrawCommandKind::String);
    // The command keeps the full string even though quads were recorded for two of its six glyphs.
    EXPECT_EQ(cmd.text, "鱼鱼鱼鱼鱼鱼");
    EXPECT_EQ(cmd.font_size, 20);
}

TEST_F(FontTest, OutlineGlyphsAreLargerAndDrawnFromTheirOwnAtlas) {
    DrawList list;
    Canvas canvas(list, RecordContext{});
    canvas.draw_string_outline(*font, {0, 40}, "鱼", HorizontalAlignment::Left, -1, 24, 4, colors::BLACK);
    Rect2 outline = list.get_bounds();
    // The page is remembered before the list is cleared, as clearing drops the batches it is read
    // from.
    TextureRef outline_page = list.batches().back().texture;
    list.clear();
    canvas.draw_string(*font, {0, 40}, "鱼", HorizontalAlignment::Left, -1, 24, colors::WHITE);
    Rect2 fill = list.get_bounds();
    EXPECT_NE(list.batches().back().texture, outline_page);
    // The outline reaches past the fill by its radius, seen here at the left and at the bottom.
    EXPECT_NEAR(fill.position.x - outline.position.x, font_outline_radius(4), 1.0);
    EXPECT_NEAR(outline.end().y - fill.end().y, font_outline_radius(4), 1.0);
    EXPECT_EQ(font_outline_radius(3), 2);
    EXPECT_EQ(font_outline_radius(0), 0);
}

TEST_F(FontTest, TitleOfAFewLargeGlyphsTakesSmallAtlasPages) {
    DrawList list;
    Canvas canvas(list, RecordContext{});
    canvas.draw_string_outline(*font, {0, 100}, "Velmora", HorizontalAlignment::Left, -1, 72, 8, colors::BLACK);
    canvas.draw_string(*font, {0, 100}, "Velmora", HorizontalAlignment::Left, -1, 72, colors::WHITE);
    std::vector<TextureRef> pages;
    for (const DrawBatch& batch : list.batches()) {
        // Text can be split over several batches of one page, so pages are counted once however
        // often they appear.
        if (std::find(pages.begin(), pages.end(), batch.texture) == pages.end()) pages.push_back(batch.texture);
    }
    ASSERT_EQ(pages.size(), 2u); // the outline's atlas and the fill's
    // The area is limited, not the sides: a 1024 x 256 page has the same area as 512 x 512 and
    // passes.
    for (const TextureRef& page : pages) EXPECT_LE(page->get_width() * page->get_height(), 512 * 512);
}

TEST_F(FontTest, AtlasPageGrowsUnderTextAlreadyRecorded) {
    // A size no other test uses, so this atlas starts empty.
    constexpr int SIZE = 37;
    DrawList early;
    Canvas canvas(early, RecordContext{});
    canvas.draw_string(*font, {0, 40}, "鱼", HorizontalAlignment::Left, -1, SIZE, colors::WHITE);
    // This copy keeps the glyph's place from before the growth; the checks below rely on growth
    // leaving the glyph at the same texel coordinates.
    const AtlasGlyph fish = font->get_atlas_glyph(U'鱼', false, SIZE, 0, SIZE);
    // The reference is held while the atlas grows, so the page must grow as the same texture
    // object and not be replaced by a larger one.
    TextureRef page = font->get_atlas_page(SIZE, 0, SIZE, fish.page);
    ASSERT_TRUE(page);
    const int first_width = page->get_width();
    // Reads the glyph's rectangle from the page as it is at the time of the call, so a second call
    // after the growth shows whether the texels were carried over.
    auto ink = [&] {
        std::vector<Color> block;
        for (int y = 0; y < fish.height; ++y) {
            for (int x = 0; x < fish.width; ++x) block.push_back(page->get_pixel(fish.x + x, fish.y + y));
        }
        return block;
    };
    const std::vector<Color> before = ink();

    // Enough ideographs to outgrow the first page several times over.
    int added = 0;
    for (char32_t c = 0x4E00; added < 400; ++c) {
        // Code points without a glyph are passed over and not counted, so 400 real glyphs are
        // requested.
        if (!font->has_glyph(c)) continue;
        font->get_atlas_glyph(c, false, SIZE, 0, SIZE);
        ++added;
    }
    ASSERT_EQ(font->get_atlas_glyph(U'鱼', false, SIZE, 0, SIZE).page, fish.page);
    EXPECT_GT(page->get_width(), first_width);
    EXPECT_LE(page->get_width(), 2048);
    EXPECT_EQ(ink(), before);

    // The list recorded before the growth samples the glyph where it now lies.
    GeometryBuilder builder;
    RenderItem item;
    item.list = &early;
    builder.build({item});
    ASSERT_EQ(builder.batches().size(), 1u);
    // The batch must point at the page's current pixels, not at a copy taken when the text was
    // recorded.
    EXPECT_EQ(builder.batches()[0].pixels.get(), &page->pixels());
    // The minimum starts at 1 and the maximum at 0, so coordinates between 0 and 1 replace them.
    float u0 = 1.0f, v0 = 1.0f, u1 = 0.0f, v1 = 0.0f;
    for (const OutputVertex& v : builder.vertices()) {
        u0 = std::min(u0, v.u);
        v0 = std::min(v0, v.v);
        u1 = std::max(u1, v.u);
        v1 = std::max(v1, v.v);
    }
    // Multiplying by the present width turns u back into texels. A glyph at texel 64 has u = 0.25
    // on a page 256 wide but 0.125 on one 512 wide, so coordinates fixed at recording time would
    // miss it.
    EXPECT_FLOAT_EQ(u0 * float(page->get_width()), float(fish.x));
    EXPECT_FLOAT_EQ(v0 * float(page->get_height()), float(fish.y));
    EXPECT_FLOAT_EQ(u1 * float(page->get_width()), float(fish.x + fish.width));
    EXPECT_FLOAT_EQ(v1 * float(page->get_height()), float(fish.y + fish.height));
}

TEST_F(FontTest, FullAtlasAtItsLargestOpensAnotherPage) {
    // Glyphs about 200 px tall: a hundred or so fill the largest page.
    constexpr int SIZE = 19, RASTER = 200;
    int added = 0;
    int last_page = 0;
    // Stops at the first glyph placed on another page; the limit of 200 ends the loop if none ever
    // is. About 10 glyphs of 200 px fit along 2048, hence roughly 100 to a page.
    for (char32_t c = 0x4E00; added < 200 && last_page == 0; ++c) {
        if (!font->has_glyph(c)) continue;
        last_page = font->get_atlas_glyph(c, false, SIZE, 0, RASTER).page;
        ++added;
    }
    EXPECT_EQ(last_page, 1);
    TextureRef full = font->get_atlas_page(SIZE, 0, RASTER, 0);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->get_width(), 2048);
    EXPECT_EQ(full->get_height(), 2048);
    // The new page starts small again and does not take the largest size at once.
    EXPECT_LT(font->get_atlas_page(SIZE, 0, RASTER, 1)->get_width(), 2048);
}

TEST_F(FontTest, PensStandWhereFreeTypeKernsThemInEveryFace) {
    // The collection keeps its spacing where pair kerning never looks, so its pairs are not asked for; the
    // fallback face has kerning pairs, and each must still move the pen as FreeType says.
    const std::string dejavu = std::filesystem::path(font->get_path()).parent_path() / "DejaVuSans-Bold.ttf";
    if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no fallback face at " << dejavu;
    auto kerning_face = Font::load(dejavu, 0);
    ASSERT_NE(kerning_face, nullptr);
    ASSERT_EQ(TTF_Init(), 0);
    const std::string text = "AVAWAY To 河流 Ty.";
    // The same text as code points, so that index i names the same character here and in the
    // laid-out glyphs.
    const std::u32string code_points = U"AVAWAY To 河流 Ty.";
    for (const auto& [face, path, index] :
         {std::tuple{font, font->get_path(), font->get_face_index()}, std::tuple{kerning_face, dejavu, 0}}) {
        TTF_Font* reference = TTF_OpenFontIndex(path.c_str(), 24, index);
        ASSERT_NE(reference, nullptr) << path;
        // Hinting can change advances, and pens are compared exactly below, so the mode is set
        // before anything is measured.
        TTF_SetFontHinting(reference, TTF_HINTING_LIGHT);
        std::vector<GlyphPlacement> glyphs;
        face->layout_line(text, 24, glyphs);
        ASSERT_EQ(glyphs.size(), code_points.size()) << path;
        int pen = 0;
        bool kerned = false;
        for (std::size_t i = 0; i < code_points.size(); ++i) {
            // The reference has one face open and cannot measure a glyph taken from another.
            if (glyphs[i].fallback) continue;
            if (i > 0 && !glyphs[i - 1].fallback) {
                const int kern = TTF_GetFontKerningSizeGlyphs32(reference, code_points[i - 1], code_points[i]);
                kerned = kerned || kern != 0;
                // Kerning is added before the pen is compared and the advance after it. With an
                // advance of 18 and a kern of -1, the second glyph stands at 17.
                pen += kern;
            }
            EXPECT_EQ(glyphs[i].x, pen) << path << " glyph " << i;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(reference, code_points[i], &minx, &maxx, &miny, &maxy, &advance);
            pen += advance;
        }
        // Makes sure that the DejaVu text really met a kerning pair; without one the pen checks
        // would say nothing about kerning.
        EXPECT_EQ(kerned, path == dejavu) << path;
        // A font must be closed before TTF_Quit shuts the library down.
        TTF_CloseFont(reference);
    }
    TTF_Quit();
}
