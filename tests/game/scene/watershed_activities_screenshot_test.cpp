// Pictures of the watershed activities for people to look at, rendered into the build tree's test-output folder: the
// gorge's wheels at work, a baited feeding zone in the forest, a snow run with its ice block and the block
// breaking. Only coarse facts are checked; the pictures are not compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/camera_2d.h"
#include "tests/support/test_output.h"
#include "watershed_activity_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// One picture. `stage` takes the whole harness, not just the game, because the scenes have to
// place fish and step frames. `file` is both the output name and the source of the test's name.
struct ActivityShot {
    const char* file;
    std::string_view watershed;
    void (*stage)(WatershedRiver& h);
};

// Moves the camera to a point on the river. The stages call it last and then step once more, so
// the pictured frame is made with the camera already in place.
void look_at(WatershedRiver& h, double progress, double lateral = 0.0) {
    h.game().camera->set_position(h.game().river_point(progress, lateral));
}

void gorge_machines(WatershedRiver& h) {
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.rod_owned = true;
        m.rod_count = 4;
        m.rod_quality_level = 3;
        m.gorge_guide_progress = 0.3;
        m.gorge_guide_lateral = -60.0;
    });
    GorgeWaterworks& works = game.gorge_works;
    // The stock is filled by hand, so the picture does not depend on how many fish the wheels
    // catch.
    for (int k = 0; k < 7; ++k) {
        game.model.gorge_wheel_stock.push_back({12, false, "溪红点鲑", 1.0, false});
    }
    // Fish on their way through the rapids and some right at the wheels, scooped a moment before the picture.
    for (int k = 0; k < 10; ++k) {
        // Multiplying by 53 and wrapping at 220 scatters the fish across the river without random
        // numbers, so the layout repeats: k = 0, 1, 2 give lateral -110, -57, -4, and k = 5 wraps
        // to 45 - 110 = -65.
        h.fish_at(game.river_point(0.18 + 0.04 * k, ((k * 53) % 220) - 110.0), 80.0);
    }
    // One still fish for each of the four rods set above, just along the current from its wheel.
    for (int w = 0; w < 4; ++w) h.fish_at(works.wheel_position(game, w) + game.river_direction() * 20.0);
    // Scooping is called directly instead of waiting for the wheels' own timing; the 24 frames
    // after it let the catch play on into the picture.
    works.scoop(game);
    h.step_frames(24);
    look_at(h, 0.42, 40.0);
    h.step();
}

void forest_baited(WatershedRiver& h) {
    TestRiverGame& game = h.game();
    ForestFeeding& feeding = game.forest_feeding;
    feeding.center = game.river_point(0.4, 20.0);
    feeding.remaining = 30.0;
    feeding.baited = true;
    // Six fish about 60 degrees apart (1.05 radians) on a widening ring: the radius grows from 50
    // to 50 + 8 * 5 = 90.
    for (int k = 0; k < 6; ++k) h.fish_at(feeding.center + Vector2::from_angle(1.05 * k) * (50.0 + 8.0 * k), 90.0);
    // Four more wait upstream, 200 to 290 from the centre, so that the picture also has fish on
    // their way in.
    for (int k = 0; k < 4; ++k) h.fish_at(feeding.center - game.river_direction() * (200.0 + 30.0 * k), 70.0);
    h.step_frames(50);
    look_at(h, 0.4, 20.0);
    h.step();
}

void snow_run_and_ice(WatershedRiver& h) {
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) {
        // Two holes need two stock entries, here both empty.
        m.ice_hole_positions = {game.river_point(0.36, 50.0), game.river_point(0.5, 50.0)};
        m.ice_hole_stocks = {0, 0};
    });
    // A failed ASSERT returns from this stage alone; the test is marked failed, but its body still
    // goes on to render.
    ASSERT_TRUE(h.step_until([&] { return game.snow_activity.running; }, 60 * 7));
    // The run is moved onto lateral 50, the line both holes lie on, while the ice block goes to
    // the other side at -90.
    game.snow_activity.lane = 50.0;
    game.snow_activity.ice_center = game.river_point(0.44, -90.0);
    h.step_frames(60 * 8);
    // Two clicks at the block's own centre, one fewer than the breaking scene uses.
    game._snow_activity_click(game.snow_activity.ice_center);
    game._snow_activity_click(game.snow_activity.ice_center);
    h.step_frames(30);
    look_at(h, 0.42);
    h.step();
}

void snow_ice_breaking(WatershedRiver& h) {
    TestRiverGame& game = h.game();
    // The levels are set before the wait, so they already hold when the run starts.
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_FISH_PASS)] = 2;
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_REED_BUFFER)] = 3;
    ASSERT_TRUE(h.step_until([&] { return game.snow_activity.running; }, 60 * 7));
    game.snow_activity.ice_center = game.river_point(0.36, -60.0);
    for (int hit = 0; hit < 3; ++hit) game._snow_activity_click(game.snow_activity.ice_center);
    // A short wait after the third click, 6 frames against 30 in the scene above, catches the
    // block while it is breaking.
    h.step_frames(6);
    look_at(h, 0.36, -60.0);
    h.step();
}

class ActivityScreenshot : public ::testing::TestWithParam<ActivityShot> {};

TEST_P(ActivityScreenshot, RendersForPeople) {
    const ActivityShot& shot = GetParam();
    WatershedRiver h(shot.watershed);
    shot.stage(h);
    EXPECT_FALSE(h.game().get_draw_list().empty());
    const std::filesystem::path out = test_output_path(shot.file);
    // The file's existence alone would also be met by a picture left from an earlier run, so the
    // renderer's own result is required first.
    ASSERT_TRUE(h.app().render_png(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Activities, ActivityScreenshot,
                         ::testing::Values(ActivityShot{"activity_gorge_machines.png",
                                                        RiverGameModel::WATERSHED_STONE_GORGE, gorge_machines},
                                           ActivityShot{"activity_forest_baited.png",
                                                        RiverGameModel::WATERSHED_FOREST_BEND, forest_baited},
                                           ActivityShot{"activity_snow_run_ice_block.png",
                                                        RiverGameModel::WATERSHED_SNOW_SOURCE, snow_run_and_ice},
                                           ActivityShot{"activity_snow_ice_breaking.png",
                                                        RiverGameModel::WATERSHED_SNOW_SOURCE, snow_ice_breaking}),
                         [](const auto& param_info) {
                             // Cuts the 9 characters of "activity_" and the 4 of ".png":
                             // "activity_gorge_machines.png" has 27, so 27 - 13 = 14 are kept,
                             // "gorge_machines". A file name without both parts gives a wrong
                             // name, and a dot is not allowed in one.
                             const std::string file = param_info.param.file;
                             return file.substr(9, file.size() - 13);
                         });

} // namespace
} // namespace scene_test
