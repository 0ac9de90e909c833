// Pictures of fishing for people to look at, rendered into the build tree (test-output/): a busy river with
// fish of every tier, a hand net in each of its phases and coins flying to the counter. Only coarse facts are
// checked; the pictures are not compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/camera_2d.h"
#include "game/scene/river_fish.h"
#include "river_game_harness.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

struct FishingShot {
    const char* file;
    void (*stage)(RiverGameHarness& h);
};

// The screen point at (x, y) of the view, as a world point.
engine::Vector2 view_point(TestRiverGame& game, double x, double y) { return game.screen_to_world({x, y}); }

void busy_river(RiverGameHarness& h) {
    TestRiverGame& game = h.game();
    game.spawn_elapsed = -1.0e6;
    // Every species of the valley, a few of each tier across the water, some rare and one king.
    const auto types = game.model.watershed_fish_types();
    int placed = 0;
    for (const FishTypeRecord* type : types) {
        for (int copy = 0; copy < 2; ++copy, ++placed) {
            const double progress = 0.08 + 0.045 * placed;
            const double lateral = ((placed * 37) % 260) - 130.0;
            const RiverFishType fish_type(*type);
            game._spawn_fish(0.2 * placed, &fish_type, game.river_point(progress, lateral));
        }
    }
    int index = 0;
    for (engine::Node* node : game.fish_container->get_children()) {
        if (auto* fish = node->as<RiverFish>()) {
            if (index % 5 == 2) fish->is_rare = true;
            if (index == 7) fish->is_fish_king = true;
            ++index;
        }
    }
    h.step_frames(20);
}

void casts_in_each_phase(RiverGameHarness& h) {
    TestRiverGame& game = h.game();
    game.spawn_elapsed = -1.0e6;
    const char* phases[] = {"throw", "active", "reel"};
    for (int i = 0; i < 3; ++i) {
        HandNetCastRecord cast;
        cast.position = view_point(game, 360.0 + 280.0 * i, 380.0);
        const double side = game.river_lateral_offset(cast.position) >= 0.0 ? 1.0 : -1.0;
        cast.origin = game.river_point(game.river_progress(cast.position), side * (game.river_half_width() + 34.0));
        cast.phase = phases[i];
        cast.throw_remaining = 0.12;
        cast.remaining = 0.2;
        cast.reel_remaining = 0.14;
        game.hand_net_casts.push_back(cast);
        if (i == 1) game.water_splashes.push_back({cast.position, 0.3});
    }
    // Held still for the picture: a paused river keeps its casts where they are.
    game.gameplay_active = false;
    game.queue_redraw();
    h.step();
}

void coins_in_flight(RiverGameHarness& h) {
    TestRiverGame& game = h.game();
    game.spawn_elapsed = -1.0e6;
    game._on_fish_caught(48, false, view_point(game, 420.0, 470.0), RiverFish::SOURCE_HAND_NET, "白条鱼");
    h.step_frames(6);
    game._on_fish_caught(160, true, view_point(game, 760.0, 420.0), RiverFish::SOURCE_RIVER_NET, "白条鱼");
    h.step_frames(14);
}

class FishingScreenshot : public ::testing::TestWithParam<FishingShot> {};

TEST_P(FishingScreenshot, RendersForPeople) {
    const FishingShot& shot = GetParam();
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    shot.stage(h);
    EXPECT_FALSE(h.game().get_draw_list().empty());
    const std::filesystem::path out = test_output_path(shot.file);
    ASSERT_TRUE(h.app().render_png(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Fishing, FishingScreenshot,
                         ::testing::Values(FishingShot{"fishing_busy_river.png", busy_river},
                                           FishingShot{"fishing_hand_net_phases.png", casts_in_each_phase},
                                           FishingShot{"fishing_coins_in_flight.png", coins_in_flight}),
                         [](const auto& param_info) {
                             const std::string file = param_info.param.file;
                             return file.substr(8, file.size() - 12);
                         });

} // namespace
} // namespace scene_test
