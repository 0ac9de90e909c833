// The nets, rods and fishing feedback live on an item of their own right above the world painting: a busy
// river moves them every frame while the whole world is re-recorded only at its ambient rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "game/scene/river_game_harness.h"

namespace scene_test {
namespace {

using engine::DrawCommand;
using engine::DrawCommandKind;
using engine::DrawList;

constexpr double FRAME = 1.0 / 60.0;

bool is_splash_arc(const DrawCommand& c) {
    return c.kind == DrawCommandKind::Arc && std::fabs(c.color.r - 0.78f) < 0.004f &&
           std::fabs(c.color.g - 0.95f) < 0.004f && std::fabs(c.color.b - 0.94f) < 0.004f;
}

bool is_net_ring(const DrawCommand& c) {
    return c.kind == DrawCommandKind::Arc && std::fabs(c.color.r - 0.82f) < 0.004f &&
           std::fabs(c.color.g - 0.96f) < 0.004f && std::fabs(c.color.b - 0.91f) < 0.004f;
}

int count_if(const DrawList& list, bool (*pick)(const DrawCommand&)) {
    return int(std::count_if(list.commands().begin(), list.commands().end(), pick));
}

class FishingMarks : public ::testing::Test {
protected:
    FishingMarks() {
        RiverGame& g = game();
        g.model.net_owned = true;
        g.model.net_level = 2;
        g.model.net_positions = {g.river_point(0.6, 0.0), g.river_point(0.75, 40.0)};
        g.model.net_blockages = {0.0, 30.0};
        g.debris_elapsed = -1.0e6;
        g.event_cooldown_remaining = 1.0e6;
        step();
    }

    // One frame of a river in full work: a fresh splash, a net shaking from a catch and a model change.
    void busy_frame() {
        RiverGame& g = game();
        g.water_splashes.push_back({g.river_point(0.4, 20.0), RiverGame::WATER_SPLASH_DURATION});
        g.net_reaction_pulses[0] = RiverGame::NET_REACTION_DURATION;
        change_model([](RiverGameModel& model) { model.coins += 1; });
        step();
    }

    const DrawList& marks() { return game().fishing_marks_layer->get_draw_list(); }
    TestRiverGame& game() { return river.game(); }
    void step() { river.step(); }
    void change_model(const std::function<void(RiverGameModel&)>& change) { river.change_model(change); }

    QuietRiver river;
};

TEST_F(FishingMarks, ABusyRiverReRecordsTheWholeWorldOnlyAtItsAmbientRate) {
    constexpr int FRAMES = 60;
    const std::uint64_t world_before = game().world_paint_count;
    int marks_current = 0;
    for (int i = 0; i < FRAMES; ++i) {
        busy_frame();
        // The oldest splash's first arc has the radius of its age this frame: the item was recorded again.
        const auto& commands = marks().commands();
        const auto oldest = std::find_if(commands.begin(), commands.end(), is_splash_arc);
        ASSERT_NE(oldest, commands.end()) << i;
        ASSERT_FALSE(game().water_splashes.empty());
        const double k =
                std::clamp(game().water_splashes.front().remaining / RiverGame::WATER_SPLASH_DURATION, 0.0, 1.0);
        if (std::fabs(oldest->rect.size.x - (10.0 + 38.0 * (1.0 - k))) < 1e-9) ++marks_current;
    }
    const double seconds = FRAMES * FRAME;
    EXPECT_LE(game().world_paint_count - world_before,
              std::uint64_t(std::ceil(seconds / RiverGame::AMBIENT_REDRAW_INTERVAL)) + 1);
    EXPECT_GE(game().world_paint_count - world_before, 1u) << "the river still animates";
    EXPECT_EQ(marks_current, FRAMES);
}

TEST_F(FishingMarks, SplashesAndNetPulsesAreDrawnOnTheMarksItemAndNotInTheWorld) {
    busy_frame();
    EXPECT_GE(count_if(marks(), is_splash_arc), 2) << "both arcs of the splash";
    EXPECT_EQ(count_if(marks(), is_net_ring), 1) << "the shaking net's catch ring";
    const DrawList& world = game().get_draw_list();
    EXPECT_EQ(count_if(world, is_splash_arc), 0);
    EXPECT_EQ(count_if(world, is_net_ring), 0);
}

TEST_F(FishingMarks, AModelChangeWhilePlayIsStoppedRepaintsTheWorldAtOnce) {
    game().gameplay_active = false;
    step();
    const std::uint64_t before = game().world_paint_count;
    change_model([](RiverGameModel& model) { model.net_blockages[0] = 80.0; });
    step();
    EXPECT_EQ(game().world_paint_count, before + 1);
    EXPECT_TRUE(game().fishing_marks_layer->get_draw_list().vertex_count() > 0);
}

TEST_F(FishingMarks, AJoinedRepaintIsNotLostWhenPlayStopsBeforeTheAmbientRepaint) {
    // Just after an ambient repaint, a model change joins the next one; then the menu stops play.
    step();
    game().ambient_redraw_elapsed = 0.0;
    change_model([](RiverGameModel& model) { model.coins += 5; });
    step();
    const std::uint64_t before = game().world_paint_count;
    game().gameplay_active = false;
    step();
    EXPECT_EQ(game().world_paint_count, before + 1);
    EXPECT_FALSE(game().world_repaint_pending);
}

} // namespace
} // namespace scene_test
