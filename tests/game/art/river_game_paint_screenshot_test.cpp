// Renders the valley for people to judge: a lived-in river with its characters and facilities, calm and
// with each of the valley's river events running, at the two common window sizes. The pictures land in the
// build tree (test-output/paint/); only coarse facts are checked here.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/camera_2d.h"
#include "game/scene/river_game_harness.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct ValleyShot {
    const char* event;
    engine::Vector2 size;
    double zoom;
};

class ValleyScreenshot : public ::testing::TestWithParam<ValleyShot> {};

// A valley some way into the game: every character met, nets placed and clogging, rods, projects built.
void furnish(TestRiverGame& game) {
    RiverGameModel& model = game.model;
    model.milestone_index = 6;
    model.ecology_value = 62.0;
    model.inlet_level = 3;
    model.rod_owned = true;
    model.rod_count = 2;
    model.rod_quality_level = 3;
    model.net_level = 2;
    model.net_positions = {game.river_point(0.62, -60.0), game.river_point(0.8, 50.0)};
    model.net_blockages = {0.0, 45.0};
    model.hatchery_positions = {game.river_point(0.2, -70.0)};
    model.ecology_project_levels["reed_buffer"] = 2;
    model.ecology_project_levels["spawning_bed"] = 2;
    model.ecology_project_levels["small_fish_pass"] = 1;
    game.hovered_facility_npc_id = 1;
    game.water_splashes.push_back({game.river_point(0.45, 30.0), 0.3});
    HandNetCastRecord cast;
    cast.position = game.river_point(0.5, 60.0);
    cast.origin = game.hand_net_fisher_feet_position();
    cast.phase = "active";
    cast.remaining = 0.2;
    game.hand_net_casts.push_back(cast);
}

TEST_P(ValleyScreenshot, RendersTheValley) {
    const ValleyShot& shot = GetParam();
    HarnessOptions options;
    options.canvas_size = shot.size;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    furnish(h.game());
    if (std::string(shot.event) != "calm") {
        h.game().model.current_event = shot.event;
        h.game().model.event_remaining = 40.0;
    }
    h.game().camera->set_zoom(shot.zoom);
    h.game().camera->set_position(h.game().river_point(0.45, 0.0));
    h.step_frames(20);
    h.game().queue_redraw();
    h.flush_frame();
    EXPECT_FALSE(h.game().get_draw_list().empty());

    const std::string name = std::string("valley_") + shot.event + "_" + std::to_string(int(shot.size.x)) + "x" +
                             std::to_string(int(shot.size.y)) + (shot.zoom < 1.0 ? "_wide" : "") + ".png";
    const std::filesystem::path out = test_output_path(std::string("paint/") + name);
    ASSERT_TRUE(h.app().render_png(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

std::vector<ValleyShot> valley_shots() {
    std::vector<ValleyShot> shots;
    for (const char* event :
         {"calm", "fish_surge", "trash_surge", "valley_clear_current", "valley_shallow_school", "fish_king_sighting"}) {
        shots.push_back({event, {1280.0, 720.0}, 1.0});
        shots.push_back({event, {1920.0, 1080.0}, 1.0});
    }
    shots.push_back({"calm", {1280.0, 720.0}, 0.7});
    return shots;
}

INSTANTIATE_TEST_SUITE_P(Events, ValleyScreenshot, ::testing::ValuesIn(valley_shots()), [](const auto& shot_info) {
    return std::string(shot_info.param.event) + "_" + std::to_string(int(shot_info.param.size.x)) +
           (shot_info.param.zoom < 1.0 ? "_wide" : "");
});

} // namespace
} // namespace scene_test
