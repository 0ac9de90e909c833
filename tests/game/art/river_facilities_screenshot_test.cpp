// Renders the river's facilities for people to judge: a busy valley whose nets clog with drifting debris
// while a treasure floats by, the forest's baskets with fish swimming into them, the snow's ice holes, and
// the allowed region of every placement kind and of a relocation. The pictures land in the build tree
// (test-output/facilities/); only coarse facts are checked here.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene/camera_2d.h"
#include "engine/ui/control.h"
#include "game/art/placement_region.h"
#include "game/scene/debris_types.h"
#include "game/scene/river_debris.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game_harness.h"
#include "tests/support/test_output.h"

namespace scene_test {
namespace {

using engine::Vector2;

// Aims the camera at the middle of the river at the given progress, then asks for a repaint, so
// the saved picture belongs to the new view. A failed assertion here returns from this helper
// only; the calling test goes on, though it is marked as failed.
void render(RiverGameHarness& h, const std::string& name, double progress, double zoom = 1.0) {
    h.game().camera->set_zoom(zoom);
    h.game().camera->set_position(h.game().river_point(progress, 0.0));
    h.game().queue_redraw();
    h.flush_frame();
    const std::filesystem::path out = test_output_path(std::string("facilities/") + name);
    ASSERT_TRUE(h.app().render_png(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

// The lambda runs after this function has returned, so it holds its own copy of configure. The
// watersheds are unlocked before the caller's part runs, which may therefore override that. An
// empty std::function throws when called, hence the check.
HarnessOptions options_for(std::function<void(TestRiverGame&)> configure = {}) {
    HarnessOptions options;
    options.arrival_sequences = false;
    options.configure = [configure](TestRiverGame& game) {
        game.test_unlock_all_watersheds = true;
        if (configure) configure(game);
    };
    return options;
}

// Progress runs along the river and lateral is the offset in pixels from its middle line. The
// container owns the piece afterwards, so nothing is handed back.
void add_debris(TestRiverGame& game, const DebrisTypeRecord& type, double progress, double lateral) {
    auto piece = std::make_unique<RiverDebris>();
    piece->configure(type, game.river_point(progress, lateral), 0.0, progress * 9.0, game.river_direction(), 1.0e6);
    game.debris_container->add_child(std::move(piece));
}

TEST(FacilityScreenshots, ABusyValleyWithCloggingNetsDebrisAndATreasure) {
    RiverGameHarness h(options_for());
    TestRiverGame& game = h.game();
    RiverGameModel& model = game.model;
    model.milestone_index = 6;
    model.ecology_value = 48.0;
    model.net_owned = true;
    model.net_level = 3;
    model.rod_owned = true;
    model.rod_count = 3;
    model.net_positions = {game.river_point(0.55, -70.0), game.river_point(0.62, 40.0), game.river_point(0.7, -20.0)};
    // Blockages pair with net_positions by index, so both lists need the same length: here a
    // lightly, a half and an almost fully clogged net.
    model.net_blockages = {15.0, 62.0, 96.0};
    model.hatchery_positions = {game.river_point(0.16, -60.0), game.river_point(0.24, 70.0)};
    game.hatchery_spawn_pulses[1] = 0.5;
    game.net_reaction_pulses[1] = 0.2;
    // The river's own fish and debris for a while, then a few pieces put where the nets meet them.
    game.debris_elapsed = 0.0;
    // 600 steps of 1/30 make 20 seconds of river time, enough for the scene to fill by its own
    // rules.
    h.step_frames(600, 1.0 / 30.0);
    // The seven pieces form a diagonal across the water: progress goes from 0.40 to 0.58 while the
    // offset goes from -110 to 100. DEBRIS_TYPES needs at least seven entries for this.
    for (int i = 0; i < 7; ++i) add_debris(game, DEBRIS_TYPES[std::size_t(i)], 0.4 + 0.03 * i, -110.0 + 35.0 * i);
    add_debris(game, DRIFT_TREASURE_TYPES[3], 0.5, 30.0);
    add_debris(game, DRIFT_TREASURE_TYPES[0], 0.46, -60.0);
    game.pollution_pulses.push_back({game.river_point(0.965, 40.0), 1.4});
    // Only two frames, so the pieces just placed are still close to where they were put.
    h.step_frames(2);
    // Seven pieces and two treasures were added by hand, so nine children already satisfy this
    // without counting what drifted in by itself.
    EXPECT_GT(game.debris_container->get_child_count(), 8);
    render(h, "valley_nets_debris_treasure.png", 0.55, 0.9);
}

TEST(FacilityScreenshots, TheForestsBasketsLureAndHoldFish) {
    RiverGameHarness h(options_for());
    TestRiverGame& game = h.game();
    // Fatal on failure, because the rest would otherwise furnish and photograph the wrong
    // watershed.
    ASSERT_TRUE(game.model.switch_watershed(RiverGameModel::WATERSHED_FOREST_BEND));
    RiverGameModel& model = game.model;
    model.net_owned = true;
    model.net_level = 2;
    model.forest_basket_bait_level = 5;
    model.net_positions = {game.river_point(0.38, -60.0), game.river_point(0.5, 70.0), game.river_point(0.62, 0.0)};
    model.net_blockages = {0.0, 0.0, 0.0};
    // The first basket is filled to its capacity, the second gets one fish and the third none, so
    // one picture shows three states. The capacity is read after the levels above are set, in case
    // it depends on them.
    for (int i = 0; i < model.basket_capacity(); ++i) model.store_basket_fish(0, {6, false, "白条鱼"});
    model.store_basket_fish(1, {6, false, "白条鱼"});
    h.step_frames(400, 1.0 / 30.0);
    render(h, "forest_baskets.png", 0.5);
}

TEST(FacilityScreenshots, TheSnowsIceHolesWithTheirStock) {
    RiverGameHarness h(options_for());
    TestRiverGame& game = h.game();
    ASSERT_TRUE(game.model.switch_watershed(RiverGameModel::WATERSHED_SNOW_SOURCE));
    RiverGameModel& model = game.model;
    model.ice_net_level = 3;
    model.ice_hole_positions = {game.river_point(0.34, -50.0), game.river_point(0.44, 60.0),
                                game.river_point(0.54, -30.0)};
    // Pairs with ice_hole_positions by index: a full hole, one with three fish and an empty one.
    model.ice_hole_stocks = {model.ice_hole_capacity(), 3, 0};
    model.hatchery_positions = {game.river_point(0.2, 40.0)};
    h.step_frames(60, 1.0 / 30.0);
    render(h, "snow_ice_holes.png", 0.44);
}

// One picture of the placement overlay. The name serves both as part of the file name and as the
// test's suffix, so it must be unique and hold only letters, digits and underscores. The watershed
// is a view and does not own its text, so it has to refer to a constant that outlives the test.
struct RegionShot {
    const char* name;
    std::string_view watershed;
    std::function<void(TestRiverGame&)> begin;
    double progress;
};

class PlacementRegionScreenshot : public ::testing::TestWithParam<RegionShot> {};

TEST_P(PlacementRegionScreenshot, ShowsWhereTheKindMayStand) {
    const RegionShot& shot = GetParam();
    RiverGameHarness h(options_for());
    TestRiverGame& game = h.game();
    // A shot whose watershed is already the current one skips the switch, so the assertion does
    // not hang on what switching to the same place returns.
    if (shot.watershed != game.model.current_watershed_id) {
        ASSERT_TRUE(game.model.switch_watershed(shot.watershed));
    }
    RiverGameModel& model = game.model;
    model.coins = 100000;
    model.rod_owned = true;
    model.net_owned = true;
    // The same stock of facilities is laid out for every kind, so a single body serves all the
    // rows; each row's begin then opens its own mode on top of it. The picked relocation also
    // relies on the first of these nets being there.
    model.net_positions = {game.river_point(0.62, -40.0), game.river_point(0.78, 50.0)};
    model.net_blockages = {20.0, 0.0};
    model.hatchery_positions = {game.river_point(0.18, 0.0), game.river_point(0.28, 60.0)};
    // Holes are given only where ice fishing exists, so the other watersheds are not left holding
    // facilities that do not belong to them.
    if (model.ice_fishing_is_available()) {
        model.ice_hole_positions = {game.river_point(0.3, -40.0), game.river_point(0.5, 30.0)};
        model.ice_hole_stocks = {2, 5};
    }
    h.step();
    shot.begin(game);
    h.step_frames(3);
    // Fatal, because the next line dereferences the region.
    ASSERT_NE(game.placement_region, nullptr);
    EXPECT_TRUE(game.placement_region->is_visible());
    EXPECT_TRUE(game.placement_hint_panel->is_visible());
    render(h, std::string("placement_") + shot.name + ".png", shot.progress, 0.8);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlacementRegionScreenshot,
                         ::testing::Values(RegionShot{"net", RiverGameModel::WATERSHED_VALLEY_STREAM,
                                                      [](TestRiverGame& g) { g._begin_net_placement(); }, 0.7},
                                           RegionShot{"basket", RiverGameModel::WATERSHED_FOREST_BEND,
                                                      [](TestRiverGame& g) { g._begin_net_placement(); }, 0.5},
                                           RegionShot{"hatchery", RiverGameModel::WATERSHED_VALLEY_STREAM,
                                                      [](TestRiverGame& g) { g._begin_hatchery_placement(); }, 0.22},
                                           RegionShot{"ice", RiverGameModel::WATERSHED_SNOW_SOURCE,
                                                      [](TestRiverGame& g) { g._begin_ice_hole_placement(); }, 0.45},
                                           RegionShot{"guide", RiverGameModel::WATERSHED_STONE_GORGE,
                                                      [](TestRiverGame& g) { g._begin_guide_placement(); }, 0.33},
                                           RegionShot{"relocation_picking", RiverGameModel::WATERSHED_VALLEY_STREAM,
                                                      [](TestRiverGame& g) {
                                                          // The focus has to be set before relocation begins.
                                                          // This row stops before anything is chosen and is
                                                          // framed at 0.22, between the two hatcheries at 0.18
                                                          // and 0.28.
                                                          g.facility_focus = "inlet";
                                                          g._begin_relocation();
                                                      },
                                                      0.22},
                                           RegionShot{"relocation_picked", RiverGameModel::WATERSHED_VALLEY_STREAM,
                                                      [](TestRiverGame& g) {
                                                          g.facility_focus = "net";
                                                          g._begin_relocation();
                                                          // Goes one step further than the row above: pointing
                                                          // at the exact position of the first net picks it
                                                          // up, so the picture shows the stage after the
                                                          // choice.
                                                          g._relocate_at(g.model.net_positions[0]);
                                                      },
                                                      0.7}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace scene_test
