// Renders each watershed's boss in its own river for people to look at (test-output/boss_<watershed>_*.png):
// idle in the arena, attacking with its ability's effect, tinted by a hit, and dying. Only coarse facts are
// checked; the pictures are for eyes.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/camera_2d.h"
#include "game/scene/river_boss.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

void render(RiverGameHarness& h, const std::string& file) { EXPECT_TRUE(h.render_for_people(file)) << file; }

class BossScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(BossScreenshot, RendersTheBossInEachStateForPeople) {
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    const std::string watershed = GetParam();
    game.model.test_unlock_all_watersheds = true;
    if (watershed != game.model.current_watershed_id) {
        ASSERT_TRUE(game.model.switch_watershed(watershed));
        game._clear_runtime_entities();
    }
    game.model.milestone_index = game.model.milestone_count();
    game.model.coins = 5000;
    h.step();
    RiverBoss* boss = game._live_boss();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(h.step_until([boss] { return !boss->entering; }, 2000));
    // Some fish for the boss to eat and for scale.
    for (int i = 0; i < 12; ++i) game._spawn_fish(0.1 * i);
    h.step_frames(90);
    const auto frame_the_boss = [&] {
        game.camera->set_zoom(0.9);
        game.camera->set_position(boss->get_position() + engine::Vector2{0.0, -60.0});
        h.flush_frame();
    };
    const std::string prefix = "boss_" + watershed + "_";

    ASSERT_TRUE(h.step_until([boss] { return boss->get_state() == RiverBoss::State::Idle; }, 600));
    frame_the_boss();
    render(h, prefix + "1_idle.png");

    boss->attack_elapsed = boss->attack_interval;
    ASSERT_TRUE(h.step_until([boss] { return boss->is_attack_emitted(); }, 120));
    // The effect is brightest half-way through its life.
    h.step_frames(24);
    frame_the_boss();
    render(h, prefix + "2_attack.png");

    h.step_frames(80);
    boss->defense_active = false;
    boss->untargetable = false;
    boss->take_hand_net_damage(boss->maximum_health * 0.3);
    h.step(0.01);
    EXPECT_GT(boss->get_hit_flash(), 0.0);
    frame_the_boss();
    render(h, prefix + "3_hit.png");

    h.step_frames(10);
    boss->take_hand_net_damage(boss->maximum_health);
    ASSERT_TRUE(boss->is_dying());
    h.step_frames(24);
    frame_the_boss();
    render(h, prefix + "4_dying.png");
}

INSTANTIATE_TEST_SUITE_P(Watersheds, BossScreenshot,
                         ::testing::Values("valley_stream", "forest_bend", "snow_source", "stone_gorge",
                                           "wetland_reach"),
                         [](const auto& param_info) { return std::string(param_info.param); });

} // namespace
} // namespace scene_test
