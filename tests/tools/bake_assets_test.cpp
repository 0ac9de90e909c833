/*
 * Checks the asset bake from rules to results. Small pictures and MP3 streams built in memory,
 * some correct and some broken in a chosen way, go through AssetChecker, and a failure is
 * recognised by a piece of its message. The manifest is then held against the texture generator's
 * list and the baked files under the data root. Last, the generated textures and sounds are
 * produced afresh and measured against their own rules.
 */
#include "tools/bake_assets/asset_checker.h"
#include "tools/bake_assets/asset_manifest.h"
#include "tools/bake_assets/image.h"
#include "tools/bake_assets/sound_synth.h"
#include "tools/bake_assets/texture_generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr Rgba INK{43, 26, 18, 255};

// The common base of the rules below. The size is exact unless the caller changes it afterwards.
PictureRule rule_of_size(int w, int h) {
    PictureRule rule;
    rule.path = "test.png";
    rule.width = w;
    rule.height = h;
    rule.size = SizeRule::Exact;
    return rule;
}

// Does not clip, so the rectangle must lie inside the image. A rectangle without width or height
// paints nothing.
void fill(Image& image, PixelRect r, Rgba colour = INK) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) image.at(x, y) = colour;
    }
}

// Looks for a piece of text in any failure. A picture may break further rules as well and the row
// still passes.
bool mentions(const std::vector<std::string>& failures, const std::string& rule) {
    return std::any_of(failures.begin(), failures.end(),
                       [&](const std::string& f) { return f.find(rule) != std::string::npos; });
}

struct CheckCase {
    const char* name;
    // Rule and picture are functions, so each is built when its row runs and one row cannot alter
    // another's.
    std::function<PictureRule()> rule;
    std::function<Image()> image;
    const char* failed_rule; // empty when the picture keeps every rule
};

PictureRule band_rule() {
    PictureRule rule = rule_of_size(40, 30);
    // Both rows belong to the band: the picture that keeps the rule paints ten rows from 10, which
    // are rows 10 to 19.
    rule.band_top = 10;
    rule.band_bottom = 19;
    return rule;
}

// The region covers columns 10 to 49 and rows 10 to 69. The figure that passes is painted at {20,
// 20, 20, 50}, so it ends on row 69 and its columns 20 to 39 centre on 30. The failing ones change
// one thing each: ten rows shorter it floats, starting at column 5 it spills out, and at columns
// 35 to 44 its feet are off.
PictureRule figure_rule() {
    PictureRule rule = rule_of_size(60, 80);
    rule.region_rule = RegionRule::Figure;
    rule.region = {10, 10, 40, 60};
    rule.feet_x = 30;
    return rule;
}

// Splits 40 by 20 pixels into two by two cells of 20 by 10.
PictureRule cell_rule() {
    PictureRule rule = rule_of_size(40, 20);
    rule.cell_w = 20;
    rule.cell_h = 10;
    return rule;
}

Image cells_with_marks(PixelRect extra = {}) {
    Image image(40, 20);
    for (int cy = 0; cy < 2; ++cy) {
        // Each mark covers columns 5 to 12 and rows 3 to 5 of its cell, clear of all four edges.
        for (int cx = 0; cx < 2; ++cx) fill(image, {cx * 20 + 5, cy * 10 + 3, 8, 3});
    }
    if (!extra.empty()) fill(image, extra);
    return image;
}

// A rule that proposes a size and asks for an aspect ratio.
std::function<PictureRule()> aspect_rule(int w, int h, double aspect) {
    // Captures by value, since the parameters are gone by the time the table calls the lambda.
    return [=] {
        PictureRule r = rule_of_size(w, h);
        // A proposed size leaves the real one open and lets the aspect decide: 300 by 300 passes a
        // 512 by 512 rule.
        r.size = SizeRule::Proposed;
        r.aspect = aspect;
        return r;
    };
}

// A clear picture with one inked patch.
std::function<Image()> patch(int w, int h, PixelRect r) {
    return [=] {
        Image image(w, h);
        fill(image, r);
        return image;
    };
}

// The width is 0 because the number of frames is open, but frames are as wide as the strip is
// high. 192 / 48 makes four whole frames, while 200 leaves 8 pixels over.
PictureRule strip_rule() {
    PictureRule rule = rule_of_size(0, 48);
    rule.size = SizeRule::Proposed;
    rule.strip_height = 48;
    return rule;
}

PictureRule idle_strip_rule() {
    PictureRule rule = strip_rule();
    // The topmost painted row must be the same in each frame; tops at rows 12 and 13 already fail.
    // Without this flag the frames may differ.
    rule.steady_top = true;
    return rule;
}

// Two 48 px frames, each with one inked block starting at its own row.
std::function<Image()> two_frames(int first_top, int second_top) {
    return [=] {
        Image image(96, 48);
        fill(image, {10, first_top, 20, 20});
        // Column 58 is 48 + 10, the same place within the second frame as column 10 in the first.
        fill(image, {58, second_top, 20, 20});
        return image;
    };
}

Image gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red climbs from 0 at the left edge to 255 at the right, so a repeated tile shows the
            // hardest possible jump there. The width must be at least 2, or this divides by zero.
            image.at(x, y) = {static_cast<std::uint8_t>(x * 255 / (w - 1)), 120, 90, 255};
        }
    }
    return image;
}

TEST(AssetChecker, EachRuleCatchesThePictureThatBreaksIt) {
    // Most broken rows miss by little, to pin down how strict a rule is. 512 by 502 is about 2%
    // off square and fails, as does 40 by 118 where 1:3 asks for 120. The lone mark in "empty
    // cell" sits in the top left cell and leaves the other three bare.
    const CheckCase cases[] = {
            {"right size", [] { return rule_of_size(8, 8); }, [] { return Image(8, 8, INK); }, ""},
            {"wrong size", [] { return rule_of_size(8, 8); }, [] { return Image(8, 9, INK); }, "size"},
            {"too small",
             [] {
                 PictureRule r = rule_of_size(8, 8);
                 r.size = SizeRule::AtLeast;
                 return r;
             },
             [] { return Image(7, 12, INK); }, "at least"},
            {"blank", [] { return rule_of_size(8, 8); }, [] { return Image(8, 8); }, "blank"},
            {"aspect", aspect_rule(40, 120, 1.0 / 3.0), [] { return Image(40, 100, INK); }, "aspect"},
            {"square kept", aspect_rule(512, 512, 1.0), [] { return Image(300, 300, INK); }, ""},
            {"nearly square", aspect_rule(512, 512, 1.0), [] { return Image(512, 502, INK); }, "aspect"},
            {"1.2:1 kept", aspect_rule(1440, 1200, 1.2), [] { return Image(720, 600, INK); }, ""},
            {"1:3 two pixels short", aspect_rule(40, 120, 1.0 / 3.0), [] { return Image(40, 118, INK); }, "aspect"},
            {"opaque",
             [] {
                 PictureRule r = rule_of_size(8, 8);
                 r.opaque = true;
                 return r;
             },
             [] {
                 Image i(8, 8, INK);
                 // One pixel that is not fully opaque is enough to fail.
                 i.at(3, 3).a = 200;
                 return i;
             },
             "opaque"},
            {"band kept", band_rule, patch(40, 30, {0, 10, 40, 10}), ""},
            {"paint above the band", band_rule, patch(40, 30, {0, 8, 40, 12}), "outside the band"},
            {"empty band", band_rule, patch(40, 30, {0, 25, 4, 4}), "band rows"},
            {"figure in place", figure_rule, patch(60, 80, {20, 20, 20, 50}), ""},
            {"figure spills out", figure_rule, patch(60, 80, {5, 20, 35, 50}), "outside it"},
            {"figure floats", figure_rule, patch(60, 80, {20, 20, 20, 40}), "bottom row"},
            {"feet off their column", figure_rule, patch(60, 80, {35, 20, 10, 50}), "feet x"},
            {"cells kept", cell_rule, [] { return cells_with_marks(); }, ""},
            {"cell touches its edge", cell_rule,
             [] {
                 // Covers columns 15 to 19 and rows 14 and 15, so the paint reaches the last
                 // column of the lower left cell.
                 return cells_with_marks({15, 14, 5, 2});
             },
             "cell's edge"},
            {"empty cell", cell_rule, patch(40, 20, {4, 3, 8, 3}), "empty"},
            {"strip of frames", strip_rule, [] { return Image(192, 48, INK); }, ""},
            {"strip cut short", strip_rule, [] { return Image(200, 48, INK); }, "strip frames"},
            {"strip too tall", strip_rule, [] { return Image(96, 50, INK); }, "strip height"},
            {"idle top kept", idle_strip_rule, two_frames(12, 12), ""},
            {"idle top bobs", idle_strip_rule, two_frames(12, 13), "steady top"},
            {"swim may bob", strip_rule, two_frames(12, 14), ""},
            {"broken tile",
             [] {
                 PictureRule r = rule_of_size(32, 32);
                 r.seamless = true;
                 return r;
             },
             [] { return gradient(32, 32); }, "seamless"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> failures = AssetChecker::picture_failures(c.rule(), c.image());
        if (std::string(c.failed_rule).empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            EXPECT_TRUE(mentions(failures, c.failed_rule)) << "expected a failure of " << c.failed_rule;
        }
    }
}

TEST(AssetChecker, SeamlessRegionIsJudgedOnItsOwn) {
    Image image = gradient(64, 64);
    // The flat square matches itself at opposite edges and so tiles, although the gradient around
    // it does not. The check must therefore look at the region's own edges and not at the
    // picture's.
    fill(image, {16, 16, 20, 20}, {200, 180, 140, 255});
    EXPECT_TRUE(AssetChecker::is_seamless(image, {16, 16, 20, 20}));
    EXPECT_FALSE(AssetChecker::is_seamless(image, {0, 0, 64, 64}));
}

// A smooth opaque texture that repeats exactly every `size` pixels both ways.
Image periodic_waves(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // One whole sine across and two whole cosines down make both edges meet. v stays
            // between 0 and 1, so red runs from 150 to 210 and green from 200 to 240, within what
            // a byte holds.
            const double v = 0.5 + 0.25 * std::sin(2.0 * std::numbers::pi * x / size) +
                             0.25 * std::cos(4.0 * std::numbers::pi * y / size);
            image.at(x, y) = {static_cast<std::uint8_t>(150 + 60 * v), static_cast<std::uint8_t>(200 + 40 * v), 220,
                              255};
        }
    }
    return image;
}

TEST(AssetChecker, SeamlessTilesCatchShapesCutOffAtAnEdge) {
    constexpr Rgba SHADE{170, 200, 205, 255};
    constexpr Rgba GLINT{255, 255, 255, 255};
    struct SeamCase {
        const char* name;
        std::function<Image()> image;
        bool seamless;
    };
    // A shape that touches an edge is fine if it continues on the opposite side, and a fault if it
    // stops there. The large tiles make sure the verdict does not depend on size.
    const SeamCase cases[] = {
            {"smooth tile", [] { return periodic_waves(64); }, true},
            {"long smooth tile", [] { return periodic_waves(512); }, true},
            {"soft cell cut off at the bottom",
             [&] {
                 Image i = periodic_waves(64);
                 // Covers rows 60 to 63 and ends on the last one, while row 0 has nothing of it.
                 fill(i, {20, 60, 8, 4}, SHADE);
                 return i;
             },
             false},
            {"small patch cut off the right of a long edge",
             [&] {
                 Image i = periodic_waves(512);
                 // The patch takes up 12 of the 512 pixels along the right edge, so a mismatch
                 // averaged over the whole edge would nearly vanish.
                 fill(i, {500, 200, 12, 12}, SHADE);
                 return i;
             },
             false},
            {"patch carried across the edge",
             [&] {
                 Image i = periodic_waves(64);
                 fill(i, {58, 10, 6, 10}, SHADE);
                 // Continues the patch from columns 58 to 63 at columns 0 to 3 and on the same
                 // rows, so the repeated tile shows one patch 10 pixels wide.
                 fill(i, {0, 10, 4, 10}, SHADE);
                 return i;
             },
             true},
            {"glint carried across the corner",
             [&] {
                 Image i(64, 64);
                 fill(i, {20, 30, 4, 2}, GLINT);
                 // The four corner squares of 2 by 2 pixels meet in one 4 by 4 glint when the tile
                 // repeats. Leaving out any of them would cut the glint off.
                 fill(i, {62, 62, 2, 2}, GLINT);
                 fill(i, {0, 0, 2, 2}, GLINT);
                 fill(i, {0, 62, 2, 2}, GLINT);
                 fill(i, {62, 0, 2, 2}, GLINT);
                 return i;
             },
             true},
            {"bright block cut off on clear ground",
             [&] {
                 Image i(64, 64);
                 fill(i, {20, 30, 4, 2}, GLINT);
                 // Covers columns 59 to 63, and column 0 beside it is clear.
                 fill(i, {59, 30, 5, 3}, GLINT);
                 return i;
             },
             false},
    };
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = c.image();
        EXPECT_EQ(AssetChecker::is_seamless(image, {0, 0, image.width(), image.height()}), c.seamless);
    }
}

// MPEG-1 Layer III frames at 128 kbit/s with silent payloads: what the encoder writes, minus the sound.
struct Mp3Shape {
    int frames = 100;
    std::uint8_t rate_bits = 0;  // 0 is 44.1 kHz, 1 is 48 kHz
    std::uint8_t mode_bits = 1;  // 1 joint stereo, 3 mono
    std::uint8_t version = 0xfb; // 0xfb MPEG-1 Layer III; 0xf3 MPEG-2 Layer III
    bool info_frame = false;     // the encoder's leading frame without sound
    bool id3v2 = false;
    bool id3v1 = false;
};

// Lays down an optional tag, the frames one after another, and an optional trailing tag. Each
// frame is a four-byte header followed by zeros up to the length that the header implies, so a
// reader that gets a length wrong misses the next header.
std::vector<std::uint8_t> mp3_bytes(const Mp3Shape& shape) {
    std::vector<std::uint8_t> bytes;
    if (shape.id3v2) {
        // The last four bytes give the tag's size with seven bits in each, so 1 followed by 0
        // means 128, the number of zeros appended below.
        const std::uint8_t tag[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0};
        bytes.insert(bytes.end(), std::begin(tag), std::end(tag));
        bytes.insert(bytes.end(), 128, 0);
    }
    const int rate = shape.rate_bits == 0 ? 44100 : 48000;
    for (int frame = 0; frame < shape.frames; ++frame) {
        const std::size_t start = bytes.size();
        // At 44.1 kHz a frame comes to 417.96 bytes, so real streams add a byte to some frames.
        // Padding every second one gives lengths of 417 and 418, and a reader that ignores the
        // padding bit loses its place.
        const int padding = rate == 44100 && frame % 2 == 1 ? 1 : 0;
        bytes.push_back(0xff);
        bytes.push_back(shape.version);
        // The high half, 9, is the index for 128 kbit/s in MPEG-1 Layer III. The sample rate sits
        // in bits 2 and 3, and the padding in bit 1.
        bytes.push_back(static_cast<std::uint8_t>(0x90 | shape.rate_bits << 2 | padding << 1));
        bytes.push_back(static_cast<std::uint8_t>(shape.mode_bits << 6));
        // The length includes the header: 144000 * 128 / 44100 rounds down to 417, and at 48 kHz
        // it is exactly 384.
        bytes.resize(start + 144000 * 128 / rate + padding, 0);
        if (frame == 0 && shape.info_frame) {
            // The marker follows the four header bytes and the side information, which takes 17
            // bytes in mono and 32 in stereo.
            const std::size_t at = start + 4 + (shape.mode_bits == 3 ? 17 : 32);
            std::copy_n("Info", 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    if (shape.id3v1) {
        bytes.insert(bytes.end(), {'T', 'A', 'G'});
        // An ID3v1 tag is 128 bytes long, the three letters and 125 more.
        bytes.resize(bytes.size() + 125, 0);
    }
    return bytes;
}

TEST(AssetChecker, Mp3StreamsAreReadFrameByFrame) {
    // A frame holds 1152 samples, about 26.12 ms at 44.1 kHz, so 100 frames last about 2.612 s.
    // The encoder's info frame holds no sound and is left out of the length, which gives 99.
    constexpr double FRAME = 1152.0 / 44100.0;
    struct Mp3Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        std::optional<Mp3Summary> expected;
    };
    const Mp3Case cases[] = {
            {"joint stereo", [] { return mp3_bytes({}); }, Mp3Summary{44100, 2, 100 * FRAME}},
            {"mono", [] { return mp3_bytes({.mode_bits = 3}); }, Mp3Summary{44100, 1, 100 * FRAME}},
            {"encoder info frame", [] { return mp3_bytes({.info_frame = true}); }, Mp3Summary{44100, 2, 99 * FRAME}},
            {"mono info frame", [] { return mp3_bytes({.mode_bits = 3, .info_frame = true}); },
             Mp3Summary{44100, 1, 99 * FRAME}},
            {"tags at both ends", [] { return mp3_bytes({.id3v2 = true, .id3v1 = true}); },
             Mp3Summary{44100, 2, 100 * FRAME}},
            {"48 kHz", [] { return mp3_bytes({.rate_bits = 1}); }, Mp3Summary{48000, 2, 100 * 1152.0 / 48000.0}},
            {"cut short",
             [] {
                 std::vector<std::uint8_t> b = mp3_bytes({});
                 // Takes away part of the last frame. The stream must be refused as a whole, not
                 // reported as 99 good frames.
                 b.resize(b.size() - 100);
                 return b;
             },
             std::nullopt},
            {"broken midway",
             [] {
                 std::vector<std::uint8_t> b = mp3_bytes({.frames = 50});
                 // Junk between two valid halves must be refused as well, so the reader may not
                 // skip ahead to the next header.
                 b.insert(b.end(), 100, 0x55);
                 const std::vector<std::uint8_t> rest = mp3_bytes({.frames = 50});
                 b.insert(b.end(), rest.begin(), rest.end());
                 return b;
             },
             std::nullopt},
            {"MPEG-2", [] { return mp3_bytes({.version = 0xf3}); }, std::nullopt},
            {"a WAV", [] { return std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'}; },
             std::nullopt},
            {"empty", [] { return std::vector<std::uint8_t>{}; }, std::nullopt},
    };
    for (const Mp3Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Mp3Summary> summary = AssetChecker::read_mp3(c.bytes());
        // Stops the test on a mismatch, so past the next line both summaries are known to hold a
        // value.
        ASSERT_EQ(summary.has_value(), c.expected.has_value());
        if (!summary) continue;
        EXPECT_EQ(summary->sample_rate, c.expected->sample_rate);
        EXPECT_EQ(summary->channels, c.expected->channels);
        EXPECT_NEAR(summary->seconds, c.expected->seconds, 1e-9);
    }
}

// A data root holding only the MP3s, so every other file is reported missing and ignored here.
class Mp3TreeTest : public testing::Test {
protected:
    // Named after the process, since other build trees may run the same test at the same time.
    Mp3TreeTest()
        : root(std::filesystem::temp_directory_path() / ("velmora_bake_mp3_test_" + std::to_string(getpid()))) {
        // Process ids are reused, so a run that ended early may have left a folder of this name.
        // The audio folder has to be made here because opening a file for writing does not create
        // its parents.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets/audio/user");
    }
    ~Mp3TreeTest() override { std::filesystem::remove_all(root); }

    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(root / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<std::string> mp3_errors() {
        std::vector<std::string> errors;
        // Keeps errors that name an MP3. The checker looks at the whole tree, and the other assets
        // are absent from this one.
        for (const std::string& error : AssetChecker::check(root.string()).errors) {
            if (error.find(".mp3") != std::string::npos) errors.push_back(error);
        }
        return errors;
    }

    std::filesystem::path root;
};

TEST_F(Mp3TreeTest, TheCastIsMonoAndTheTunesStereoOfTheirLength) {
    // 180 * 44100 / 1152 is 6890.6, cut to 6890 frames or about 179.98 s. The other lengths derive
    // from it: a third is 2296 frames, about a minute, and five thirds are 11483, about five
    // minutes.
    const int three_minutes = static_cast<int>(180 * 44100 / 1152);
    struct TreeCase {
        const char* name;
        Mp3Shape cast;
        Mp3Shape tune;
        const char* failed; // empty when every MP3 keeps its rules
    };
    const TreeCase cases[] = {
            {"as the bake makes them",
             {.frames = 20, .mode_bits = 3, .info_frame = true},
             {.frames = three_minutes, .info_frame = true},
             ""},
            {"stereo cast", {.frames = 20}, {.frames = three_minutes}, "hand_net.mp3: format"},
            {"mono tune",
             {.frames = 20, .mode_bits = 3},
             {.frames = three_minutes, .mode_bits = 3},
             "bgm1.mp3: format"},
            {"48 kHz tune",
             {.frames = 20, .mode_bits = 3},
             {.frames = three_minutes, .rate_bits = 1},
             "bgm1.mp3: format"},
            {"tune of a minute", {.frames = 20, .mode_bits = 3}, {.frames = three_minutes / 3}, "bgm1.mp3: length"},
            {"tune of five minutes",
             {.frames = 20, .mode_bits = 3},
             {.frames = three_minutes * 5 / 3},
             "bgm1.mp3: length"},
            {"tune that is no MP3", {.frames = 20, .mode_bits = 3}, {.frames = 0}, "bgm1.mp3: mp3"},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder, so each rewrites all three MP3s and nothing of the previous
        // row remains.
        write("assets/audio/user/hand_net.mp3", mp3_bytes(c.cast));
        for (const char* tune : {"assets/audio/user/bgm1.mp3", "assets/audio/user/bgm2.mp3"}) {
            // Zero frames stands for a file that is no MP3. It gets 4096 bytes of junk, so the row
            // tests unreadable content and not an empty file.
            write(tune, c.tune.frames == 0 ? std::vector<std::uint8_t>(4096, 0x55) : mp3_bytes(c.tune));
        }
        const std::vector<std::string> errors = mp3_errors();
        if (std::string(c.failed).empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            EXPECT_TRUE(mentions(errors, c.failed)) << "expected a failure of " << c.failed;
        }
    }
}

TEST(AssetManifest, PathsAreUniqueAndEveryPaintedPictureHasARule) {
    std::set<std::string> paths;
    for (const PictureRule& rule : AssetManifest::pictures()) {
        EXPECT_TRUE(paths.insert(rule.path).second) << "listed twice: " << rule.path;
        // Each picture needs a drawn width or a strip height; with neither, the sum is 0.
        EXPECT_GT(rule.drawn_width + rule.strip_height, 0) << rule.path;
    }
    for (const std::string_view path : TextureGenerator::paths()) {
        // begin() and end() come from separate calls, which works only while pictures() returns a
        // reference to one lasting list.
        const auto rule = std::find_if(AssetManifest::pictures().begin(), AssetManifest::pictures().end(),
                                       [&](const PictureRule& r) { return r.path == path; });
        ASSERT_NE(rule, AssetManifest::pictures().end()) << path;
        EXPECT_TRUE(rule->generated) << path;
    }
}

TEST(AssetManifest, EveryPictureBakedByItsDrawnSizeIsAtLeastThatLargeAndNoMoreThanTwice) {
    // Drawn larger than baked, a picture blurs; more than twice as large, its detail is never seen and
    // only costs memory and start-up time (the renderer would sample a half-size level anyway).
    int tracked = 0;
    // Reads the baked files from the data root, so the bake has to run before this test.
    for (const PictureRule& rule : AssetManifest::pictures()) {
        // Pictures without a known drawn height are skipped. The count at the end keeps the test
        // from passing because all of them were.
        if (rule.largest_drawn_height <= 0.0) continue;
        ++tracked;
        const std::optional<Image> image = Image::load(std::string(VELMORA_DATA_ROOT) + "/" + rule.path);
        ASSERT_TRUE(image) << rule.path;
        EXPECT_EQ(image->width(), rule.width) << rule.path;
        EXPECT_EQ(image->height(), rule.height) << rule.path;
        // Where a region is given, its height counts and the margin around it does not. For a
        // picture drawn at most 160 high, a region of 160 to 319 passes, while 320 is already too
        // much.
        const double baked = rule.region.empty() ? image->height() : rule.region.h;
        EXPECT_GE(baked, rule.largest_drawn_height) << rule.path;
        EXPECT_LT(baked, 2.0 * rule.largest_drawn_height) << rule.path;
    }
    // The ten characters at least.
    EXPECT_GE(tracked, 10);
}

TEST(AssetManifest, APictureIsFoundByTheFileItIsBakedTo) {
    const PictureRule* rod = AssetManifest::picture_for("/tmp/build/assets/generated/npcs/rod_simple.png");
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(rod->path, "assets/generated/npcs/rod_simple.png");
    // The same pointer, not just an equal rule: the absolute and the relative path lead to one
    // entry of the manifest.
    EXPECT_EQ(AssetManifest::picture_for("assets/generated/npcs/rod_simple.png"), rod);
    // The path ends in the right text, but "xassets" is another folder, so a match has to begin at
    // a folder boundary.
    EXPECT_EQ(AssetManifest::picture_for("/tmp/xassets/generated/npcs/rod_simple.png"), nullptr);
    EXPECT_EQ(AssetManifest::picture_for("/tmp/build/art/none.png"), nullptr);
}

// Generates each texture twice in one process, so state carried over from one call to the next
// would show as a difference.
TEST(TextureGenerator, EveryTextureKeepsItsRulesAndComesOutTheSameTwice) {
    for (const PictureRule& rule : AssetManifest::pictures()) {
        if (!rule.generated) continue;
        SCOPED_TRACE(rule.path);
        const std::optional<Image> first = TextureGenerator::generate(rule.path);
        ASSERT_TRUE(first.has_value());
        // Each broken rule is reported on its own, and the loop goes on to the comparison and the
        // remaining textures.
        for (const std::string& failure : AssetChecker::picture_failures(rule, *first)) ADD_FAILURE() << failure;
        const std::optional<Image> second = TextureGenerator::generate(rule.path);
        ASSERT_TRUE(second.has_value());
        // The match is exact in all four channels, with no tolerance.
        EXPECT_TRUE(std::equal(
                first->pixels().begin(), first->pixels().end(), second->pixels().begin(),
                [](const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }));
    }
    EXPECT_FALSE(TextureGenerator::generate("assets/pixel/unknown.png").has_value());
}

TEST(SoundSynth, EverySoundStartsAtOnceAndPeaksAtMinusOneDbfs) {
    for (const SoundRule& rule : AssetManifest::sounds()) {
        SCOPED_TRACE(rule.key);
        const std::optional<std::vector<float>> samples = SoundSynth::render(rule.key);
        ASSERT_TRUE(samples.has_value());
        ASSERT_FALSE(samples->empty());
        float peak = 0.0f;
        for (const float s : *samples) peak = std::max(peak, std::abs(s));
        // Turns the largest amplitude into decibels relative to full scale; -1 dB is an amplitude
        // of about 0.891.
        EXPECT_NEAR(20.0 * std::log10(peak), SoundSynth::PEAK_DBFS, 0.01);
        // The very first sample must already exceed about 0.0005, so silence before the sound
        // fails.
        EXPECT_GT(std::abs(samples->front()), 1.0f / 2048.0f);
        const double seconds = samples->size() / 44100.0;
        // The tolerance is 15% but at least 20 ms: a sound of 0.1 s may be 20 ms off, one of 2 s
        // may be 0.3 s off.
        EXPECT_NEAR(seconds, rule.seconds, std::max(0.02, rule.seconds * 0.15));
    }
    EXPECT_FALSE(SoundSynth::render("kazoo").has_value());
}

} // namespace
