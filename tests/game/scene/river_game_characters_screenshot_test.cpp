// Renders the bank characters' screen helpers for people to look at (test-output/characters_*.png): an
// arrival bubble pushed in at the screen's edge, the first introduction at the large interface scale in a
// 1920 x 1080 window, and a name tip over a hovered character.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/camera_2d.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

void render(RiverGameHarness& h, const std::string& file) { EXPECT_TRUE(h.render_for_people(file)) << file; }

TEST(CharactersScreenshot, AnArrivalBubbleAtTheScreensEdge) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._cancel_npc_arrival_sequence(true);
    h.change_model([](RiverGameModel& m) { m.milestone_index = 3; });
    game.npc_arrival_queue = {"inlet"};
    h.step(0.7);
    h.step(1.0);
    ASSERT_EQ(game.npc_arrival_phase, "hold");
    ASSERT_TRUE(game.npc_arrival_bubble->is_visible());
    // The camera is looked past the engineer, as a long glide would leave it, to see the bubble pushed in.
    game.camera->set_position(game.camera->get_position() + engine::Vector2{330.0, 0.0});
    h.flush_frame();
    game._update_npc_arrival_bubble_position();
    h.flush_frame();
    const engine::Vector2 at = game.npc_arrival_bubble->get_position();
    EXPECT_DOUBLE_EQ(at.x, 16.0) << "pushed in at the left edge";
    // Every line of the introduction stays inside the bubble.
    const engine::Vector2 size = game.npc_arrival_bubble->get_size();
    EXPECT_LE(game.npc_arrival_hint_label->get_global_rect().end().y, at.y + size.y);
    render(h, "characters_arrival_bubble_edge.png");
}

TEST(CharactersScreenshot, TheFirstIntroductionAtTheLargeScaleIn1920x1080) {
    HarnessOptions options;
    options.canvas_size = {1920.0, 1080.0};
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    game._cancel_npc_arrival_sequence(true);
    game._apply_ui_scale_mode("large");
    game.npc_arrival_queue = {"hand_net"};
    h.step(0.7);
    h.step(1.0);
    ASSERT_EQ(game.npc_arrival_phase, "hold");
    h.flush_frame();
    EXPECT_EQ(game.npc_arrival_bubble->get_size(), RiverGame::NPC_ARRIVAL_BUBBLE_SIZE);
    render(h, "characters_arrival_bubble_1920x1080_large.png");
}

TEST(CharactersScreenshot, ANameTipOverAHoveredCharacter) {
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    game.model.milestone_index = 2;
    h.step();
    h.move_mouse(game.world_to_screen(game.rod_keeper_feet_position() - engine::Vector2{0.0, 40.0}));
    h.step();
    ASSERT_EQ(game.hovered_facility_npc_id, 3);
    ASSERT_TRUE(game.npc_hover_panel->is_visible());
    h.flush_frame();
    render(h, "characters_hover_tip.png");
}

} // namespace
} // namespace scene_test
