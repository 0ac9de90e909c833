// Renders every watershed for people to judge, in calm weather, in its heaviest weather and at dusk, with the
// characters on the banks and a few facilities in the water. The pictures land in the build tree
// (test-output/paint/); only coarse facts are checked here.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/camera_2d.h"
#include "game/scene/river_game_harness.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct SkyShot {
    const char* watershed;
    const char* moment; // "calm", "storm" or "dusk"
    const char* weather;
};

class WatershedSkyScreenshot : public ::testing::TestWithParam<SkyShot> {};

TEST_P(WatershedSkyScreenshot, RendersTheWatershed) {
    const SkyShot& shot = GetParam();
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    RiverGameModel& model = game.model;
    model.current_watershed_id = shot.watershed;
    model.milestone_index = 6;
    model.ecology_value = 62.0;
    model.inlet_level = 3;
    model.net_positions = {game.river_point(0.62, -60.0), game.river_point(0.8, 50.0)};
    model.net_blockages = {0.0, 30.0};
    game.current_weather = shot.weather;
    game.weather_remaining = 100.0;
    // A storm is caught with its second flash fading, so the bolt shows.
    game.lightning_timer = 0.05;
    const std::string moment = shot.moment;
    game.day_cycle_time = moment == "dusk" ? 0.64 * RiverGame::DAY_LENGTH_SECONDS - 20 * FRAME : 150.0;
    game.camera->set_position(game.river_point(0.45, 0.0));
    h.step_frames(20);
    game.queue_redraw();
    h.flush_frame();
    EXPECT_FALSE(game.get_draw_list().empty());
    EXPECT_EQ(game.current_weather, shot.weather);

    const std::string name = std::string("sky_") + shot.watershed + "_" + shot.moment + ".png";
    const std::filesystem::path out = test_output_path(std::string("paint/") + name);
    ASSERT_TRUE(h.app().render_png(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

std::vector<SkyShot> sky_shots() {
    struct Watershed {
        const char* id;
        const char* heaviest;
    };
    static constexpr Watershed WATERSHEDS[] = {{"valley_stream", "thunderstorm"},
                                               {"forest_bend", "thunderstorm"},
                                               {"snow_source", "blizzard"},
                                               {"stone_gorge", "heavy_rain"},
                                               {"wetland_reach", "thunderstorm"}};
    std::vector<SkyShot> shots;
    for (const Watershed& w : WATERSHEDS) {
        shots.push_back({w.id, "calm", "clear"});
        shots.push_back({w.id, "storm", w.heaviest});
        shots.push_back({w.id, "dusk", "clear"});
    }
    return shots;
}

INSTANTIATE_TEST_SUITE_P(Watersheds, WatershedSkyScreenshot, ::testing::ValuesIn(sky_shots()),
                         [](const auto& shot_info) {
                             return std::string(shot_info.param.watershed) + "_" + shot_info.param.moment;
                         });

} // namespace
} // namespace scene_test
