#include "tools/bake_assets/asset_checker.h"
#include "tools/bake_assets/asset_manifest.h"
#include "tools/bake_assets/sound_synth.h"
#include "tools/bake_assets/texture_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

constexpr Rgba INK{43, 26, 18, 255};

PictureRule rule_of_size(int w, int h) {
    PictureRule rule;
    rule.path = "test.png";
    rule.width = w;
    rule.height = h;
    rule.size = SizeRule::Exact;
    return rule;
}

void fill(Image& image, PixelRect r, Rgba colour = INK) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) image.at(x, y) = colour;
    }
}

bool mentions(const std::vector<std::string>& failures, const std::string& rule) {
    return std::any_of(failures.begin(), failures.end(),
                       [&](const std::string& f) { return f.find(rule) != std::string::npos; });
}

struct CheckCase {
    const char* name;
    std::function<PictureRule()> rule;
    std::function<Image()> image;
    const char* failed_rule; // empty when the picture keeps every rule
};

PictureRule band_rule() {
    PictureRule rule = rule_of_size(40, 30);
    rule.band_top = 10;
    rule.band_bottom = 19;
    return rule;
}

PictureRule figure_rule() {
    PictureRule rule = rule_of_size(60, 80);
    rule.region_rule = RegionRule::Figure;
    rule.region = {10, 10, 40, 60};
    rule.feet_x = 30;
    return rule;
}

PictureRule cell_rule() {
    PictureRule rule = rule_of_size(40, 20);
    rule.cell_w = 20;
    rule.cell_h = 10;
    return rule;
}

Image cells_with_marks(PixelRect extra = {}) {
    Image image(40, 20);
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 2; ++cx) fill(image, {cx * 20 + 5, cy * 10 + 3, 8, 3});
    }
    if (!extra.empty()) fill(image, extra);
    return image;
}

PictureRule strip_rule() {
    PictureRule rule = rule_of_size(0, 48);
    rule.size = SizeRule::Proposed;
    rule.strip_height = 48;
    return rule;
}

Image gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.at(x, y) = {static_cast<std::uint8_t>(x * 255 / (w - 1)), 120, 90, 255};
        }
    }
    return image;
}

TEST(AssetChecker, EachRuleCatchesThePictureThatBreaksIt) {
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
            {"aspect",
             [] {
                 PictureRule r = rule_of_size(40, 120);
                 r.size = SizeRule::Proposed;
                 r.aspect = 1.0 / 3.0;
                 return r;
             },
             [] { return Image(40, 100, INK); }, "aspect"},
            {"opaque",
             [] {
                 PictureRule r = rule_of_size(8, 8);
                 r.opaque = true;
                 return r;
             },
             [] {
                 Image i(8, 8, INK);
                 i.at(3, 3).a = 200;
                 return i;
             },
             "opaque"},
            {"band kept", band_rule,
             [] {
                 Image i(40, 30);
                 fill(i, {0, 10, 40, 10});
                 return i;
             },
             ""},
            {"paint above the band", band_rule,
             [] {
                 Image i(40, 30);
                 fill(i, {0, 8, 40, 12});
                 return i;
             },
             "outside the band"},
            {"empty band", band_rule,
             [] {
                 Image i(40, 30);
                 fill(i, {0, 25, 4, 4});
                 return i;
             },
             "band rows"},
            {"figure in place", figure_rule,
             [] {
                 Image i(60, 80);
                 fill(i, {20, 20, 20, 50});
                 return i;
             },
             ""},
            {"figure spills out", figure_rule,
             [] {
                 Image i(60, 80);
                 fill(i, {5, 20, 35, 50});
                 return i;
             },
             "outside it"},
            {"figure floats", figure_rule,
             [] {
                 Image i(60, 80);
                 fill(i, {20, 20, 20, 40});
                 return i;
             },
             "bottom row"},
            {"feet off their column", figure_rule,
             [] {
                 Image i(60, 80);
                 fill(i, {35, 20, 10, 50});
                 return i;
             },
             "feet x"},
            {"cells kept", cell_rule, [] { return cells_with_marks(); }, ""},
            {"cell touches its edge", cell_rule,
             [] {
                 return cells_with_marks({15, 14, 5, 2});
             },
             "cell's edge"},
            {"empty cell", cell_rule,
             [] {
                 Image i(40, 20);
                 fill(i, {4, 3, 8, 3});
                 return i;
             },
             "empty"},
            {"strip of frames", strip_rule, [] { return Image(192, 48, INK); }, ""},
            {"strip cut short", strip_rule, [] { return Image(200, 48, INK); }, "strip frames"},
            {"strip too tall", strip_rule, [] { return Image(96, 50, INK); }, "strip height"},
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
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            EXPECT_TRUE(mentions(failures, c.failed_rule)) << "expected a failure of " << c.failed_rule;
        }
    }
}

TEST(AssetChecker, SeamlessRegionIsJudgedOnItsOwn) {
    Image image = gradient(64, 64);
    fill(image, {16, 16, 20, 20}, {200, 180, 140, 255});
    EXPECT_TRUE(AssetChecker::is_seamless(image, {16, 16, 20, 20}));
    EXPECT_FALSE(AssetChecker::is_seamless(image, {0, 0, 64, 64}));
}

TEST(AssetManifest, PathsAreUniqueAndEveryPaintedPictureHasARule) {
    std::set<std::string> paths;
    for (const PictureRule& rule : AssetManifest::pictures()) {
        EXPECT_TRUE(paths.insert(rule.path).second) << "listed twice: " << rule.path;
        EXPECT_GT(rule.drawn_width + rule.strip_height, 0) << rule.path;
    }
    for (const std::string_view path : TextureGenerator::paths()) {
        const auto rule = std::find_if(AssetManifest::pictures().begin(), AssetManifest::pictures().end(),
                                       [&](const PictureRule& r) { return r.path == path; });
        ASSERT_NE(rule, AssetManifest::pictures().end()) << path;
        EXPECT_TRUE(rule->generated) << path;
    }
}

TEST(TextureGenerator, EveryTextureKeepsItsRulesAndComesOutTheSameTwice) {
    for (const PictureRule& rule : AssetManifest::pictures()) {
        if (!rule.generated) continue;
        SCOPED_TRACE(rule.path);
        const std::optional<Image> first = TextureGenerator::generate(rule.path);
        ASSERT_TRUE(first.has_value());
        for (const std::string& failure : AssetChecker::picture_failures(rule, *first)) ADD_FAILURE() << failure;
        const std::optional<Image> second = TextureGenerator::generate(rule.path);
        ASSERT_TRUE(second.has_value());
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
        EXPECT_NEAR(20.0 * std::log10(peak), SoundSynth::PEAK_DBFS, 0.01);
        EXPECT_GT(std::abs(samples->front()), 1.0f / 2048.0f);
        const double seconds = samples->size() / 44100.0;
        EXPECT_NEAR(seconds, rule.seconds, std::max(0.02, rule.seconds * 0.15));
    }
    EXPECT_FALSE(SoundSynth::render("kazoo").has_value());
}

} // namespace
