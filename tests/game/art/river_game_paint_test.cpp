// The world painter read back as draw commands: what each layer records for a given scene and model, and
// the order of the layers in one paint. No pixels are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/geometry_builder.h"
#include "engine/render/render_item.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/camera_2d.h"
#include "game/art/biome_art.h"
#include "game/art/npc_art.h"
#include "game/art/valley_art.h"
#include "game/art/world_paint_test_support.h"
#include "game/scene/river_game_harness.h"

namespace scene_test {
namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawCommandKind;
using engine::DrawList;
using engine::Vector2;

// Every count in these tests goes through here, over the recorded commands in any order; the tests
// that care about order work with indices instead.
int count_if(const DrawList& list, const std::function<bool(const DrawCommand&)>& pick) {
    return int(std::count_if(list.commands().begin(), list.commands().end(), pick));
}

int count_kind(const DrawList& list, DrawCommandKind kind) {
    return count_if(list, [kind](const DrawCommand& c) { return c.kind == kind; });
}

// Tells marks apart by the colour they are painted in, so a count stays meaningful only while no
// other mark in the same recording shares that colour.
int count_rgb(const DrawList& list, Color color) {
    return count_if(list, [color](const DrawCommand& c) { return same_rgb(c.color, color); });
}

using PaintTest = WorldPaintTest;

TEST(EnvironmentVisualStateTest, FollowsTheEcologyValueWithinItsRange) {
    struct Case {
        double ecology, clarity, pollution, foam, sparkle, vitality;
    };
    // Clarity rises in a straight line from 0.24 to 0.94, pollution falls from 0.54 to 0.08 and
    // vitality rises from 0.72 to 1.16, so an ecology of 50 gives the midpoints 0.59, 0.31 and
    // 0.94. Foam is 0.26 of the pollution (0.31 * 0.26 = 0.0806), and sparkle is clarity times the
    // ecology fraction (0.59 * 0.5 = 0.295). Values of 150 and -20 give the same results as 100
    // and 0.
    const std::vector<Case> cases = {
            {100.0, 0.94, 0.08, 0.0208, 0.94, 1.16}, {0.0, 0.24, 0.54, 0.1404, 0.0, 0.72},
            {150.0, 0.94, 0.08, 0.0208, 0.94, 1.16}, {-20.0, 0.24, 0.54, 0.1404, 0.0, 0.72},
            {50.0, 0.59, 0.31, 0.0806, 0.295, 0.94},
    };
    for (const Case& c : cases) {
        const EnvironmentVisualState state = RiverGame::_environment_visual_state(c.ecology);
        EXPECT_NEAR(state.water_clarity, c.clarity, 1e-9) << c.ecology;
        EXPECT_NEAR(state.pollution, c.pollution, 1e-9) << c.ecology;
        EXPECT_NEAR(state.foam, c.foam, 1e-9) << c.ecology;
        EXPECT_NEAR(state.sparkle, c.sparkle, 1e-9) << c.ecology;
        EXPECT_NEAR(state.fish_vitality, c.vitality, 1e-9) << c.ecology;
    }
}

TEST(WaterSurfaceUvsTest, ThePictureFlowsDownstreamAndTilesNeverCollapse) {
    const std::array<Vector2, 1> axis_point = {RiverGame::RIVER_START + Vector2{200.0, 100.0}};
    std::array<Vector2, 1> early{}, late{}, tiny{};
    RiverGame::_water_surface_uvs(axis_point, 64.0, 0.014, 1.0, early);
    RiverGame::_water_surface_uvs(axis_point, 64.0, 0.014, 9.0, late);
    // At a fixed point of the river the texture coordinate falls as time passes, so a given spot
    // of the picture is found further along later on. The coordinate across the river must not
    // move.
    EXPECT_LT(late[0].x, early[0].x);
    EXPECT_DOUBLE_EQ(late[0].y, early[0].y);
    // A tile size of zero would divide by zero. The result equals the plain distance from the
    // river's start, sqrt(200² + 100²) or about 223.6, which shows that the size is held at one
    // pixel.
    RiverGame::_water_surface_uvs(axis_point, 0.0, 0.0, 0.0, tiny);
    EXPECT_NEAR(tiny[0].x, Vector2(200.0, 100.0).length(), 1e-9);
}

TEST_F(PaintTest, LaysTheLayersDownInTheirFixedOrder) {
    unlock_everyone();
    // The scene needs at least one of everything in the list below, since a layer with nothing to
    // show records no command to find.
    game().model.rod_owned = true;
    game().model.net_positions = {game().river_point(0.7, 0.0)};
    game().model.net_blockages = {50.0};
    game().model.current_event = "fish_surge";
    game().water_splashes.push_back({game().river_point(0.5, 0.0), 0.3});
    game().net_flash = 0.2;
    game().caught_flash_position = game().river_point(0.5, 20.0);
    const DrawList list = paint_world();

    // Each entry is a part of a texture path, and the first command that uses it marks where its
    // layer starts. The net keeper needs the npcs/ prefix, because net_simple alone would also
    // match hand_net_simple.
    const std::vector<std::string> order = {
            "meadow_calm",  "path_calm",       "water_surface_base", "water_detilazation", "riverbank_calm",
            "pond_simple",  "tree_simple",     "inlet_1_dry",        "researcher_simple",  "accountant_simple",
            "inlet_simple", "hand_net_simple", "npcs/net_simple",    "rod_simple"};
    int previous = -1;
    for (const std::string& part : order) {
        const int index = first_with_texture(list, part);
        // A missing picture comes back as -1, so this separates a layer that was not painted from
        // one painted in the wrong place.
        ASSERT_GE(index, 0) << part;
        EXPECT_GT(index, previous) << part;
        previous = index;
    }

    // The nets, the rods and the fishing feedback close the paint on their own item, drawn right above it.
    const RiverGame& scene = game();
    ASSERT_NE(scene.fishing_marks_layer, nullptr);
    EXPECT_EQ(scene.fishing_marks_layer->get_z_index(), scene.get_z_index());
    EXPECT_EQ(scene.fishing_marks_layer->get_index(), scene.camera->get_index() + 1) << "before every other item";
    // Recorded on its own, because these marks belong to the other item; their indices cannot be
    // compared with those in the list above.
    const DrawList marks = record([this](engine::Canvas& canvas) { game()._draw_fishing_marks(canvas); });
    const int net = first_with_texture(marks, "net_1_bold");
    const int rod = first_with_texture(marks, "facilities/rod_simple");
    ASSERT_GE(net, 0);
    EXPECT_GT(rod, net);
    // The splash's arcs, then the catch flash as the very last mark.
    const auto& commands = marks.commands();
    // The search starts at the rod, so an arc recorded before it cannot pass for the splash.
    const auto splash = std::find_if(commands.begin() + rod, commands.end(),
                                     [](const DrawCommand& c) { return c.kind == DrawCommandKind::Arc; });
    EXPECT_NE(splash, commands.end());
    EXPECT_EQ(commands.back().kind, DrawCommandKind::Circle);
    EXPECT_TRUE(same_rgb(commands.back().color, {1.0f, 0.95f, 0.55f}));
}

TEST_F(PaintTest, ANetShowsItsBlockageAsSnagsABarAndARedderNet) {
    struct Case {
        double blockage;
        int snags;
        double bar_fill;
        float redness;
    };
    const Color snag = Color::from_rgba8(0x7c, 0x5d, 0x38);
    const Color bar_back = Color::from_rgba8(0x33, 0x2b, 0x25);
    const Color bar_fill = Color::from_rgba8(0xe1, 0x6d, 0x45);
    const Color clogged = Color::from_rgba8(0xdc, 0x76, 0x5c);
    // Both the bar and the tint grow in proportion to the blockage: the fill is 0.42 high per
    // point and the red share 0.007 per point, so 100 gives 42 and 0.7. Snags come in whole
    // pieces: a blockage of 1 already shows one, and 100 shows four.
    for (const Case& c : {Case{0.0, 0, 0.0, 0.0f}, Case{1.0, 1, 0.42, 0.007f}, Case{100.0, 4, 42.0, 0.7f}}) {
        game().model.net_positions = {game().river_point(0.7, 0.0)};
        game().model.net_blockages = {c.blockage};
        const DrawList list = record([this](engine::Canvas& canvas) { game()._draw_nets(canvas); });
        EXPECT_EQ(count_rgb(list, snag), c.snags) << c.blockage;
        EXPECT_EQ(count_rgb(list, bar_back), c.blockage > 0 ? 1 : 0) << c.blockage;
        const auto fill = std::find_if(list.commands().begin(), list.commands().end(),
                                       [&](const DrawCommand& d) { return same_rgb(d.color, bar_fill); });
        // A free net has no bar at all, neither the backing nor a fill of zero height, so finding
        // any fill there is a failure.
        if (c.blockage > 0) {
            ASSERT_NE(fill, list.commands().end());
            EXPECT_NEAR(fill->rect.size.y, c.bar_fill, 1e-9);
        } else {
            EXPECT_EQ(fill, list.commands().end());
        }
        const int sprite = first_with_texture(list, "net_1_bold");
        ASSERT_GE(sprite, 0);
        // The tint is a blend from white, which leaves the picture unchanged, towards the clogged
        // colour. At full blockage it stops at 0.7, so the net's own colours still show through.
        EXPECT_TRUE(same_color(list.commands()[sprite].color, engine::colors::WHITE.lerp(clogged, c.redness)))
                << c.blockage;
    }
}

TEST_F(PaintTest, ANetLevelOutsideOneToFiveStillPicksANetPicture) {
    game().model.net_positions = {game().river_point(0.7, 0.0)};
    // Levels below one use the first picture and levels above five the last, so a model holding 0,
    // -3 or 9 still gets a net drawn.
    for (const auto& [level, picture] : std::vector<std::pair<int, std::string>>{
                 {0, "net_1_bold"}, {-3, "net_1_bold"}, {3, "net_3_bold"}, {9, "net_5_bold"}}) {
        game().model.net_level = level;
        const DrawList list = record([this](engine::Canvas& canvas) { game()._draw_nets(canvas); });
        EXPECT_GE(first_with_texture(list, picture), 0) << level;
    }
}

TEST_F(PaintTest, TheForestPaintsItsNetsAsBasketsOnly) {
    use_watershed(RiverGameModel::WATERSHED_FOREST_BEND);
    game().model.net_positions = {game().river_point(0.3, 0.0), game().river_point(0.6, 40.0)};
    // Heavy blockage, a hover and a running reaction pulse are all set, so that any mark the
    // ordinary nets would show has a reason to appear. The checks below then prove that the forest
    // leaves them out by choice.
    game().model.net_blockages = {100.0, 60.0};
    game().hovered_net_id = 0;
    game().net_reaction_pulses[0] = 0.2;
    const DrawList list = record([this](engine::Canvas& canvas) { game()._draw_nets(canvas); });
    EXPECT_EQ(first_with_texture(list, "_bold"), -1);
    EXPECT_EQ(count_rgb(list, Color::from_rgba8(0x7c, 0x5d, 0x38)), 0);
    EXPECT_EQ(count_rgb(list, Color::from_rgba8(0x33, 0x2b, 0x25)), 0);
    EXPECT_EQ(count_rgb(list, Color::from_rgba8(0xff, 0xe8, 0x84)), 0);
    EXPECT_EQ(count_kind(list, DrawCommandKind::Arc), 0);
    // Nothing has been stored, so each of the two baskets is labelled with zero out of its
    // capacity, and the same text must turn up exactly twice.
    const std::string label = "0/" + std::to_string(game().model.basket_capacity());
    EXPECT_EQ(
            count_if(list, [&](const DrawCommand& c) { return c.kind == DrawCommandKind::String && c.text == label; }),
            2);
}

TEST_F(PaintTest, TheLavaRiverKeepsItsGlowWhateverTheEcologyAndOtherRiversClearWithIt) {
    const auto base_layer_color = [this] {
        const DrawList list = paint_world();
        const int base = first_with_texture(list, "water_surface_base");
        EXPECT_GE(base, 0);
        // A fatal assertion cannot be used in a lambda that returns a value, so a missing layer is
        // reported above and a default colour is returned here instead of indexing with -1.
        return base >= 0 ? list.commands()[base].color : Color{};
    };
    use_watershed(RiverGameModel::WATERSHED_WETLAND_REACH);
    // Three ecology values from end to end must give one and the same colour, which a blend driven
    // by ecology could not do.
    for (double ecology : {0.0, 55.0, 100.0}) {
        game().model.ecology_value = ecology;
        EXPECT_TRUE(same_color(base_layer_color(), Color::from_rgba8(0xdd, 0x67, 0x42))) << ecology;
    }
    use_watershed(RiverGameModel::WATERSHED_VALLEY_STREAM);
    game().model.ecology_value = 0.0;
    const Color murky = base_layer_color();
    game().model.ecology_value = 100.0;
    const Color clear = base_layer_color();
    // The blend weight of 0.24 is the water clarity that belongs to an ecology of zero, so this
    // ties the painted colour to the environment state tested above.
    EXPECT_TRUE(same_rgb(murky, Color::from_rgba8(0x6e, 0x73, 0x66).lerp(Color::from_rgba8(0xf0, 0xff, 0xfb), 0.24f)));
    // The clear end of the blend is brighter than the murky one in all three channels, so a larger
    // sum means clearer water.
    EXPECT_GT(clear.r + clear.g + clear.b, murky.r + murky.g + murky.b);
}

TEST_F(PaintTest, EachRiverEventPaintsItsOwnMarksAndNoneWhenCalm) {
    const std::vector<std::pair<std::string, int>> cases = {
            {"none", 0},
            {"fish_surge", 6},
            {"forest_shade", 14},
            {"forest_branch_drift", 27},
            {"gorge_eddy", 14},
            {"gorge_fish_run", 24},
            {"gorge_rockfall", 33},
            {"valley_clear_current", 8},
            {"forest_spring", 8},
            {"gorge_clear_flow", 8},
            {"valley_shallow_school", 20},
            {"forest_mist_migration", 14},
            {"fish_king_sighting", 21},
            {"trash_surge", 7},
            {"an_event_from_a_newer_save", 7},
    };
    for (const auto& [event, marks] : cases) {
        game().model.current_event = event;
        // The pulse is put back to zero for each event, so all of them are painted at the same
        // moment of their animation.
        game().event_visual_pulse = 0.0;
        const DrawList list = record([this](engine::Canvas& canvas) {
            game()._draw_event_effects(canvas, game().river_direction(), game().river_normal());
        });
        // Counts every command, whatever its kind. The last row shows that an event name the
        // painter does not know still paints seven marks and is not treated as calm.
        EXPECT_EQ(int(list.commands().size()), marks) << event;
    }
    // At the event's start the pulse is one half: the surge's streaks show at half their base alpha.
    game().model.current_event = "fish_surge";
    const DrawList surge = record([this](engine::Canvas& canvas) {
        game()._draw_event_effects(canvas, game().river_direction(), game().river_normal());
    });
    // Half of a base alpha of 0.2. The first command stands for the streaks, so they have to be
    // painted before any other mark of the surge.
    EXPECT_NEAR(surge.commands().front().color.a, 0.1, 1e-6);
}

TEST_F(PaintTest, FlowMarkersAndRipplesFollowTheWatershed) {
    for (const auto& [watershed, markers, ripples] :
         std::vector<std::tuple<std::string_view, int, int>>{{RiverGameModel::WATERSHED_VALLEY_STREAM, 18, 12},
                                                             {RiverGameModel::WATERSHED_FOREST_BEND, 14, 12},
                                                             {RiverGameModel::WATERSHED_STONE_GORGE, 24, 12},
                                                             {RiverGameModel::WATERSHED_SNOW_SOURCE, 18, 0}}) {
        use_watershed(watershed);
        // The flow and the ripples are recorded into separate lists, so the counts of one cannot
        // include commands of the other.
        const DrawList flow = record([this](engine::Canvas& canvas) {
            game()._draw_water_flow(canvas, game().river_direction(), game().river_normal(), game().river_half_width());
        });
        EXPECT_EQ(count_kind(flow, DrawCommandKind::Polyline), markers) << watershed;
        // The number of plain lines does not depend on the watershed; only the polyline markers
        // and the ripple sheet vary, and the snow has no ripples.
        EXPECT_EQ(count_kind(flow, DrawCommandKind::Line), 14) << watershed;
        const DrawList sheet = record([this](engine::Canvas& canvas) {
            game()._draw_map_water_ripples(canvas, game().river_direction(), game().river_normal(),
                                           game().river_half_width());
        });
        EXPECT_EQ(count_kind(sheet, DrawCommandKind::TextureRectRegion), ripples) << watershed;
    }
}

TEST_F(PaintTest, TheRodSlotHoldsSpringsWheelsOrRodsByWatershed) {
    // Records afresh on every call, so each change to the model or the watershed is seen by the
    // next one.
    const auto slot = [this] { return record([this](engine::Canvas& canvas) { game()._draw_rod_slot(canvas); }); };
    game().model.rod_count = 3;
    // The count is already three at this point, so ownership alone decides whether anything is
    // painted.
    EXPECT_TRUE(slot().empty()) << "nothing before the keeper's facility is owned";
    game().model.rod_owned = true;
    DrawList rods = slot();
    EXPECT_EQ(count_if(rods,
                       [](const DrawCommand& c) { return texture_path(c).find("rod_simple") != std::string::npos; }),
              3);
    use_watershed(RiverGameModel::WATERSHED_WETLAND_REACH);
    DrawList springs = slot();
    EXPECT_EQ(first_with_texture(springs, "rod_simple"), -1);
    EXPECT_EQ(count_kind(springs, DrawCommandKind::Arc), 3);
    use_watershed(RiverGameModel::WATERSHED_STONE_GORGE);
    EXPECT_EQ(first_with_texture(slot(), "rod_simple"), -1);
}

TEST_F(PaintTest, FishingFeedbackFollowsItsRecords) {
    // A reel line whose fish is gone ends where the fish was hooked.
    RodReelEffectRecord reel;
    // No fish carries this number, so the line cannot follow a living one and has to fall back on
    // the stored start.
    reel.fish = 987654321;
    reel.start = {400.0, 300.0};
    reel.tip = {350.0, 500.0};
    game().rod_reel_effects = {reel};
    // A net still in flight shows no capture disc.
    HandNetCastRecord cast;
    cast.position = {600.0, 400.0};
    cast.origin = {500.0, 700.0};
    cast.phase = "throw";
    // Time is left on the throw, which together with the phase keeps the net in the air.
    cast.throw_remaining = 0.1;
    game().hand_net_casts = {cast};
    DrawList list = record([this](engine::Canvas& canvas) { game()._draw_fishing_feedback(canvas); });
    const auto& line = list.commands().front();
    ASSERT_EQ(line.kind, DrawCommandKind::Line);
    // Point 0 is the rod's end of the line and point 1 the fish's end. The line must be the first
    // command recorded, since it is read from the front of the list.
    EXPECT_EQ(list.points(line)[1], reel.start);
    EXPECT_EQ(count_if(list,
                       [&](const DrawCommand& c) {
                           // The disc is recognised by its radius, which a circle command keeps in
                           // rect.size.x; other circles of the feedback may be present without
                           // upsetting the count.
                           return c.kind == DrawCommandKind::Circle &&
                                  std::fabs(c.rect.size.x - game().model.hand_net_radius()) < 1e-9;
                       }),
              0);
    // Only the phase changes between the two recordings. Painting does not use up the records, so
    // the same cast is still there to be altered.
    game().hand_net_casts[0].phase = "active";
    list = record([this](engine::Canvas& canvas) { game()._draw_fishing_feedback(canvas); });
    EXPECT_EQ(count_if(list,
                       [&](const DrawCommand& c) {
                           return c.kind == DrawCommandKind::Circle &&
                                  std::fabs(c.rect.size.x - game().model.hand_net_radius()) < 1e-9;
                       }),
              1);
}

TEST_F(PaintTest, OnlyUnlockedCharactersStandOnTheBanks) {
    // Goes through all three character painters, so a figure that appears too early is caught
    // whichever of them draws it.
    const auto characters = [this] {
        return record([this](engine::Canvas& canvas) {
            game()._draw_researcher(canvas);
            game()._draw_accountant(canvas);
            game()._draw_facility_npcs(canvas);
        });
    };
    game().model.milestone_index = 0;
    DrawList few = characters();
    EXPECT_GE(first_with_texture(few, "npcs/hand_net_simple"), 0);
    EXPECT_EQ(first_with_texture(few, "npcs/researcher_simple"), -1);
    // Each standing figure casts one circle as its shadow, so counting the circles counts the
    // figures, including any the texture checks do not name.
    EXPECT_EQ(count_kind(few, DrawCommandKind::Circle), 1) << "one shadow";
    unlock_everyone();
    game().hovered_facility_npc_id = 1;
    DrawList all = characters();
    // One picture for each of the six roles: researcher, accountant, inlet, hand net, net and rod.
    // Shadows and the hover ring are other kinds of command and are not counted.
    EXPECT_EQ(count_kind(all, DrawCommandKind::TextureRectRegion), 6);
    EXPECT_EQ(count_kind(all, DrawCommandKind::Arc), 1) << "one hover ring";
}

TEST_F(PaintTest, RepaintRequestsMergeIntoOnePaintAndAFrozenWorldStandsStill) {
    // Spends any repaint that is already waiting, so the count taken next starts from a settled
    // state.
    h.step();
    const std::uint64_t before = game().world_paint_count;
    for (int i = 0; i < 5; ++i) game().queue_redraw();
    h.step();
    EXPECT_EQ(game().world_paint_count, before + 1);

    game().gameplay_active = false;
    // One step after freezing lets a repaint requested earlier go through. Only then are the count
    // and the clock noted, and 60 further steps must leave both exactly as they are.
    h.step();
    const std::uint64_t frozen = game().world_paint_count;
    const double clock = game().ambient_time;
    h.step_frames(60);
    EXPECT_EQ(game().world_paint_count, frozen);
    EXPECT_EQ(game().ambient_time, clock);
    // A handler's request still repaints the same still picture.
    game().queue_redraw();
    h.step();
    EXPECT_EQ(game().world_paint_count, frozen + 1);
}

TEST(NpcArtTest, EveryFigureStandsOnItsFeetAndCoversThePointAboveThem) {
    const Vector2 feet{500.0, 500.0};
    for (const NpcArt::KeyArt& art : NpcArt::KEYS) {
        const engine::Rect2 rect = NpcArt::destination_rect(feet, art.key);
        // The width follows from the height by the proportions of the cut-out region, so a figure
        // is never stretched. With the feet at y = 500 a rod keeper spans 395 to 500 and the
        // others 405 to 500, so the point 90 above the feet, at 410, lies inside either with at
        // least five pixels to spare.
        const double height = art.key == "rod" ? 105.0 : 95.0;
        EXPECT_DOUBLE_EQ(rect.end().y, 500.0) << art.key;
        EXPECT_DOUBLE_EQ(rect.size.y, height) << art.key;
        EXPECT_NEAR(rect.size.x, art.region.size.x * height / art.region.size.y, 1e-9) << art.key;
        EXPECT_TRUE(rect.has_point(feet - Vector2{0.0, 90.0})) << art.key;
        // The feet column lands on the feet.
        EXPECT_NEAR(rect.position.x + (art.feet_x - art.region.position.x) * height / art.region.size.y, 500.0, 1e-9);
    }
}

TEST(NpcArtTest, TheNetAndRodKeepersChangeTheirPictureByWatershed) {
    struct Case {
        std::string_view watershed, net, rod;
    };
    RiverGameModel model;
    // Two roles change their picture: the net keeper in the forest, and the rod keeper in the
    // snow, the gorge and the wetland. The other four roles must come back under their own names
    // everywhere.
    for (const Case& c : {Case{"valley_stream", "net", "rod"}, Case{"forest_bend", "basket", "rod"},
                          Case{"snow_source", "net", "ice_master"}, Case{"stone_gorge", "net", "waterwheel"},
                          Case{"wetland_reach", "net", "geothermal"}}) {
        // Written straight into the model, so no unlocking or switching rule stands between the
        // test and the lookup.
        model.current_watershed_id = std::string(c.watershed);
        EXPECT_EQ(NpcArt::key_for(model, "net"), c.net) << c.watershed;
        EXPECT_EQ(NpcArt::key_for(model, "rod"), c.rod) << c.watershed;
        for (std::string_view role : {"researcher", "accountant", "inlet", "hand_net"})
            EXPECT_EQ(NpcArt::key_for(model, role), role) << c.watershed;
    }
}

TEST_F(PaintTest, TheValleyStripsAreBuiltOnceWithTheirStationsAndMirroredPicture) {
    const std::shared_ptr<const engine::Mesh> path = game().valley_art->get_path_mesh();
    const std::shared_ptr<const engine::Mesh> bank = game().valley_art->get_bank_mesh();
    ASSERT_TRUE(path && bank);
    for (const auto& [mesh, width] : {std::pair{path, 76.0}, std::pair{bank, 60.0}}) {
        // Vertices come in pairs, one on each edge: 388 make 194 stations, and 1152 indices make
        // 192 quads of six. That fits two separate strips of 97 stations and 96 quads each, with
        // no quad joining them.
        ASSERT_EQ(mesh->positions.size(), 388u);
        EXPECT_EQ(mesh->indices.size(), 1152u);
        for (std::size_t v = 0; v < mesh->positions.size(); v += 2)
            EXPECT_NEAR(mesh->positions[v].distance_to(mesh->positions[v + 1]), width, 1e-6);
        // The picture runs forwards and then backwards, turning every eight stations, so its ends
        // meet without a seam: the coordinate is 0 at multiples of 16 and 1 half-way between them,
        // as at 24 = 16 + 8.
        for (int s : {0, 16, 48, 96}) EXPECT_NEAR(mesh->uvs[2 * s].x, 0.0, 1e-9) << s;
        for (int s : {8, 24, 88}) EXPECT_NEAR(mesh->uvs[2 * s].x, 1.0, 1e-9) << s;
    }
    game().queue_redraw();
    h.flush_frame();
    // Compares the shared pointers themselves, so a strip rebuilt with equal contents during the
    // second paint would also fail.
    EXPECT_EQ(game().valley_art->get_path_mesh(), path);
    EXPECT_EQ(game().valley_art->get_bank_mesh(), bank);
    // The sway depends on the tree as well as on the time: tree 1 is already off its rest at time
    // zero, while tree 2 stays still even at 7.0.
    EXPECT_DOUBLE_EQ(ValleyArt::tree_sway(1, 0.0), 0.009 * std::sin(1.0));
    EXPECT_DOUBLE_EQ(ValleyArt::tree_sway(2, 7.0), 0.0);
}

// The views a player sees the land through, as a camera would give them, rendered by the software renderer
// the screenshots use.
struct LandView {
    const char* name;
    // The world point that ends up in the middle of the screen; the scale works around it.
    Vector2 centre;
    double zoom;
};
constexpr int LAND_WIDTH = 1280, LAND_HEIGHT = 720;

std::vector<LandView> land_views(const RiverGame& game) {
    // This view has to stay first, because the comparison of shaded pixels takes it from the front
    // of the list and expects the river to cross the whole screen in it.
    return {{"a new game's first view", game.river_point(0.46, 0.0), 1.0},
            {"an introduction's close-up", game.river_point(0.62, 260.0), RiverGame::NPC_ARRIVAL_FOCUS_ZOOM},
            {"the closest zoom", game.river_point(0.3, -300.0), RiverGame::CAMERA_MAX_ZOOM},
            {"the closest zoom elsewhere", {905.5, 611.25}, RiverGame::CAMERA_MAX_ZOOM},
            {"the closest zoom over the water", game.river_point(0.5, 0.0), RiverGame::CAMERA_MAX_ZOOM}};
}

std::unique_ptr<engine::SoftwareRenderer> render_land(const DrawList& list, const LandView& view) {
    engine::RenderItem item;
    // The item only points at the list, which must live until render returns; the finished picture
    // stays in the renderer handed to the caller.
    item.list = &list;
    // Scales by the zoom and then shifts so that the centre lands on (640, 360): a world point p
    // is drawn at p * zoom + (640, 360) - centre * zoom.
    item.transform = engine::Transform2D{
            {view.zoom, 0.0}, {0.0, view.zoom}, Vector2{LAND_WIDTH * 0.5, LAND_HEIGHT * 0.5} - view.centre * view.zoom};
    auto renderer = std::make_unique<engine::SoftwareRenderer>(LAND_WIDTH, LAND_HEIGHT);
    // Magenta has no green, which is what lets the tests below find an uncovered pixel by its
    // green channel alone.
    renderer->set_clear_color(Color{1.0f, 0.0f, 1.0f, 1.0f});
    renderer->render({item});
    return renderer;
}

TEST_F(PaintTest, TheMeadowCoversTheScreenWithoutCracksAtEveryZoom) {
    // Only the ground; a hole shows the clear colour, which has no green at all.
    const engine::Rect2 area = game().world_background_rect();
    // Called without a hidden region, so the whole meadow is laid and nothing may be left open.
    const DrawList list = record([&](engine::Canvas& canvas) { game().valley_art->draw_ground(game(), canvas, area); });
    for (const LandView& view : land_views(game())) {
        SCOPED_TRACE(view.name);
        const auto renderer = render_land(list, view);
        ASSERT_TRUE(renderer->is_valid());
        int holes = 0;
        for (int y = 0; y < LAND_HEIGHT; ++y) {
            // The limit of 0.2 works only while every part of the ground picture has more green
            // than that; a darker meadow would be counted as holes.
            for (int x = 0; x < LAND_WIDTH; ++x) holes += renderer->get_pixel(x, y).g < 0.2f ? 1 : 0;
        }
        EXPECT_EQ(holes, 0);
    }
}

TEST_F(PaintTest, TheMeadowLeavesOutOnlyTheLandTheWaterHides) {
    // The land and the water over it, laid with the whole meadow and with the meadow the painter lays: no
    // hole anywhere, the same picture (a cut piece's texels may round the other way at their edges, nothing a
    // player can see), and far fewer pixels shaded wherever the river is in view.
    RiverGame& g = game();
    const engine::Rect2 area = g.world_background_rect();
    const double h = g.river_half_width();
    // Returns the corners in order around the band, start to end on one side and back on the
    // other, so they form a simple quad and not a crossed one.
    auto band = [&](double half) {
        return std::array<Vector2, 4>{g.river_point(RiverGame::RIVER_VISUAL_START_PROGRESS, -half),
                                      g.river_point(RiverGame::RIVER_VISUAL_END_PROGRESS, -half),
                                      g.river_point(RiverGame::RIVER_VISUAL_END_PROGRESS, half),
                                      g.river_point(RiverGame::RIVER_VISUAL_START_PROGRESS, half)};
    };
    const std::array<Vector2, 4> river = band(h);
    // The meadow the painter's own paint keeps between paints is the cut one.
    paint_world();
    const std::shared_ptr<const engine::Mesh> painted = g.valley_art->get_ground_mesh();
    ASSERT_TRUE(painted);
    // Built directly for comparison; the mesh the painter keeps is held through its own pointer
    // above.
    const std::shared_ptr<const engine::Mesh> whole = g.valley_art->_ground_tiles(area);
    auto land_area = [](const engine::Mesh& mesh) {
        double twice = 0.0;
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            const Vector2 a = mesh.positions[mesh.indices[k]], b = mesh.positions[mesh.indices[k + 1]],
                          c = mesh.positions[mesh.indices[k + 2]];
            // The cross product of two edges is twice a triangle's area, and taking its absolute
            // value makes the direction of winding irrelevant. Overlapping triangles would be
            // counted twice, so a match with the rectangle's area also speaks against overlaps.
            twice += std::fabs((b - a).cross(c - a));
        }
        return twice * 0.5;
    };
    EXPECT_NEAR(land_area(*whole), area.get_area(), 1.0);
    // The cut has to save at least a twentieth of the land; without this a painter that hides
    // nothing would pass the picture comparison below.
    EXPECT_LT(land_area(*painted), 0.95 * land_area(*whole));

    // Lays the ground first and the water over it, as the painter does. An empty span hides
    // nothing and gives the uncut meadow.
    auto land_and_water = [&](std::span<const Vector2> hidden) {
        return record([&](engine::Canvas& canvas) {
            g.valley_art->draw_ground(g, canvas, area, hidden);
            g._draw_water_surface(canvas, river, Color{0.8f, 0.95f, 0.92f, 1.0f});
        });
    };
    const DrawList full = land_and_water({});
    // The hidden band is eight pixels narrower on each side than the water drawn over it, so land
    // still reaches under the water's edges and rounding along the cut opens no gap.
    const DrawList cut = land_and_water(band(h - 8.0));
    for (const LandView& view : land_views(g)) {
        SCOPED_TRACE(view.name);
        const auto a = render_land(full, view);
        const auto b = render_land(cut, view);
        int holes = 0;
        double difference = 0.0;
        for (int y = 0; y < LAND_HEIGHT; ++y) {
            for (int x = 0; x < LAND_WIDTH; ++x) {
                const Color p = a->get_pixel(x, y), q = b->get_pixel(x, y);
                // Holes are looked for only in the cut version, the one that could have them.
                holes += q.g < 0.2f ? 1 : 0;
                difference += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
            }
        }
        EXPECT_EQ(holes, 0);
        // In levels of 255, per channel, over the whole screen.
        EXPECT_LT(difference * 255.0 / (3.0 * LAND_WIDTH * LAND_HEIGHT), 0.25);
        // Equality is allowed because a close view may show no river at all, and then both
        // versions shade the same land.
        EXPECT_LE(b->get_shaded_pixels(), a->get_shaded_pixels());
    }
    // The first view shows the river across the screen: its land is at least a quarter of a screen less.
    const auto a = render_land(full, land_views(g).front());
    const auto b = render_land(cut, land_views(g).front());
    // A quarter of the screen is 0.25 * 1280 * 720 = 230400 pixels.
    EXPECT_LT(b->get_shaded_pixels(), a->get_shaded_pixels() - 0.25 * LAND_WIDTH * LAND_HEIGHT);
}

TEST_F(PaintTest, TreesStandInFrontOfTheOnesBehindThem) {
    const DrawList list = record([this](engine::Canvas& canvas) { game().valley_art->draw_trees(game(), canvas); });
    // Lower than any tree stands, so the first one always passes.
    double last_y = -1e9;
    int trees = 0;
    for (const DrawCommand& c : list.commands()) {
        const std::string path = texture_path(c);
        // Trees are picked out by the names of their pictures and everything else in the list is
        // passed over, so a tree with a new picture name has to be added here to be counted.
        if (path.find("tree_simple") == std::string::npos && path.find("birch") == std::string::npos &&
            path.find("willow") == std::string::npos)
            continue;
        ++trees;
        // What is painted later covers what came before, so trees further down the screen must
        // come later. Two trees at the same height may come in either order.
        EXPECT_GE(c.transform.origin.y, last_y);
        last_y = c.transform.origin.y;
    }
    EXPECT_EQ(trees, 13);
}

TEST_F(PaintTest, PaintingChangesNothingInTheGame) {
    unlock_everyone();
    game().model.coins = 1234;
    const std::int64_t coins = game().model.coins;
    const double ecology = game().model.ecology_value;
    // Several paints in a row, so that a small change made by each of them would add up, and the
    // comparisons below are exact.
    for (int i = 0; i < 5; ++i) paint_world();
    EXPECT_EQ(game().model.coins, coins);
    EXPECT_EQ(game().model.ecology_value, ecology);
}

TEST(WorldPictures, AWatershedsLandIsDecodedWhenItIsEnteredAndTheMapWhenItFirstOpens) {
    HarnessOptions options;
    options.arrival_sequences = false;
    // The watersheds are unlocked so that the test can enter them one after another without
    // playing through the game.
    options.configure = [](TestRiverGame& game) { game.test_unlock_all_watersheds = true; };
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    engine::TextureCache& cache = h.tree().get_texture_cache();
    // What a window does with each frame: build the geometry, which reads every picture it draws. A running
    // river repaints its world at 20 Hz, so four frames always include a repaint after the watershed changed.
    auto draw = [&] {
        h.step_frames(4);
        // Building the geometry is what reads the pictures; stepping alone would leave the cache
        // untouched and the checks below without meaning.
        engine::GeometryBuilder builder;
        builder.build(h.app().collect_render_queue());
    };
    // A watershed without a theme row falls back to the valley's ground. That one is decoded by
    // the first draw, so each entry in the list below needs a row of its own for the checks to
    // hold.
    auto ground_of = [](std::string_view watershed) {
        for (const BiomeArt::ThemeRow& row : BiomeArt::THEMES) {
            if (row.watershed == watershed) return std::string(row.ground);
        }
        return std::string(ValleyArt::GROUND);
    };
    const std::string map(RiverGame::WATERSHED_MAP_PICTURE_PATH);
    // The watersheds are entered in this order, and each is expected to be undecoded until its
    // turn comes.
    const std::string_view later[] = {RiverGameModel::WATERSHED_SNOW_SOURCE, RiverGameModel::WATERSHED_STONE_GORGE,
                                      RiverGameModel::WATERSHED_WETLAND_REACH};

    draw();
    EXPECT_TRUE(cache.is_decoded(ValleyArt::GROUND));
    for (std::string_view watershed : later) EXPECT_FALSE(cache.is_decoded(ground_of(watershed))) << watershed;
    EXPECT_FALSE(cache.is_decoded(map));
    // Only the characters standing in the valley.
    EXPECT_TRUE(cache.is_decoded("assets/generated/npcs/hand_net_simple.png"));
    // This is the rod keeper of the wetland, who has no place in the valley yet.
    EXPECT_FALSE(cache.is_decoded("assets/generated/npcs/geothermal_simple.png"));

    // Each watershed entered decodes its own land and none further on.
    for (std::size_t i = 0; i < std::size(later); ++i) {
        ASSERT_TRUE(game.model.switch_watershed(later[i]));
        // Taken before the draw, so the comparison shows that entering caused new decoding and did
        // not just find pictures already there.
        const int decodes = cache.decode_stats().decodes;
        draw();
        EXPECT_GT(cache.decode_stats().decodes, decodes) << later[i];
        EXPECT_TRUE(cache.is_decoded(ground_of(later[i]))) << later[i];
        // Looks only at the watersheds still ahead; those already visited are left out, since
        // their pictures may remain in the cache.
        for (std::size_t k = i + 1; k < std::size(later); ++k) {
            EXPECT_FALSE(cache.is_decoded(ground_of(later[k]))) << later[i] << " decoded " << later[k];
        }
    }
    EXPECT_FALSE(cache.is_decoded(map));
    // Opens the map through the handler of its button. The picture is read by the draw that
    // follows, which is why the check comes after it.
    game._on_watershed_button_pressed();
    draw();
    EXPECT_TRUE(cache.is_decoded(map));
}

} // namespace
} // namespace scene_test
