// Renders the gameplay scene at the two common window sizes into the build tree (test-output/) for people to
// look at; whatever the scene paints by now shows there. Only coarse facts are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "river_game_harness.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct ScreenshotCase {
    const char* file;
    engine::Vector2 size;
};

class RiverGameScreenshot : public ::testing::TestWithParam<ScreenshotCase> {};

TEST_P(RiverGameScreenshot, RendersTheRunningRiver) {
    const ScreenshotCase& shot = GetParam();
    HarnessOptions options;
    options.canvas_size = shot.size;
    RiverGameHarness h(options);
    h.step_frames(30);
    EXPECT_FALSE(h.game().get_draw_list().empty());

    const std::filesystem::path out = test_output_path(shot.file);
    ASSERT_TRUE(h.app().render_png(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, RiverGameScreenshot,
                         ::testing::Values(ScreenshotCase{"river_game_1280x720.png", {1280.0, 720.0}},
                                           ScreenshotCase{"river_game_1920x1080.png", {1920.0, 1080.0}}),
                         [](const auto& param_info) {
                             const std::string file = param_info.param.file;
                             return file.substr(11, file.size() - 15);
                         });

} // namespace
} // namespace scene_test
