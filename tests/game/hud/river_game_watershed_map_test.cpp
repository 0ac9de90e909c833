// The watershed map through the running scene: the nodes' words and states from the model, their looks
// rebuilt only on a change of state, the detail card following the pointer, the routes between the laid-out
// nodes and the journey a node's press starts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/watershed_routes.h"
#include "river_game_panels_fixture.h"

namespace scene_test {
namespace {

// Runs a whole RiverGame scene in a harness, changes its model, then reads the widgets that the
// map wrote from it. A typical test opens the map with its button handler, alters the model
// through change_model and calls _refresh_hud to carry the change into labels, button states and
// style keys. Geometry and hover checks also need a flushed frame or a step before positions and
// pointer state can be read. Style keys sum up a node's state: 0 is shut, 1 open, 3 the built
// river the player is on. The pure state rule is tested apart from the scene.
RiverGame::WatershedMapNode& node_of(RiverGame& game, std::string_view id) {
    RiverGame::WatershedMapNode* node = game._watershed_map_node(id);
    EXPECT_NE(node, nullptr) << id;
    return *node;
}

// Fixes the second argument so the function has the one-parameter shape change_model takes; it can
// also be called inside a lambda that sets further fields.
void finish_valley(RiverGameModel& m) { finish_milestones(m, true); }

TEST(WatershedMap, AFreshGameShowsTheValleyCurrentAndTheRestLocked) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._on_watershed_button_pressed();
    h.flush_frame();
    RiverGame::WatershedMapNode& valley = node_of(game, RiverGameModel::WATERSHED_VALLEY_STREAM);
    EXPECT_EQ(valley.title_label->get_text(), "1  溪谷浅流");
    EXPECT_EQ(valley.status_label->get_text(), "当前 · 经营中");
    EXPECT_EQ(valley.income_label->get_text(), "离开后 +0 金币/分");
    // The words sit in the node's separate labels, so the button itself must stay without text.
    EXPECT_EQ(valley.button->get_text(), "");
    EXPECT_EQ(valley.watershed_style_key, 3);
    // Starts at 1 because index 0 is the valley, checked above. The number in a title is the index
    // plus one, followed by two spaces.
    for (std::size_t i = 1; i < game.watershed_map_nodes.size(); ++i) {
        const RiverGame::WatershedMapNode& node = game.watershed_map_nodes[i];
        EXPECT_TRUE(engine::starts_with(node.title_label->get_text(), std::to_string(i + 1) + "  "));
        EXPECT_EQ(node.status_label->get_text(), "未解锁") << node.watershed_id;
        EXPECT_EQ(node.income_label->get_text(), "后台 +0 金币/分") << node.watershed_id;
        EXPECT_EQ(node.watershed_style_key, 0) << node.watershed_id;
    }
    // Two different reasons give the same result here: the valley is disabled because the player
    // is already there, the others because they are locked.
    for (const RiverGame::WatershedMapNode& node : game.watershed_map_nodes) EXPECT_TRUE(node.button->is_disabled());
    EXPECT_EQ(game.watershed_select_buttons.size(), 5u);
    const std::string_view valley_id = RiverGameModel::WATERSHED_VALLEY_STREAM;
    const WatershedCollectionProgress collection = game.model.watershed_collection_progress(valley_id);
    // The expected card is built from the model's own figures, so a larger fish catalog does not
    // break the test. Completion is a fraction: 0.125 would be rounded to 13%. The undiscovered
    // count is the total less the discovered, and the fish king count starts at 0 out of that same
    // total.
    EXPECT_EQ(game.watershed_detail_label->get_text(),
              fmt::format("经营中 · 完善度 {}%\n未发现 {} 种 · 鱼王 0/{}",
                          std::lround(game.model.watershed_completion(valley_id) * 100.0),
                          collection.total - collection.discovered, collection.total));
}

TEST(WatershedMap, TheFourRoutesRunBetweenTheLaidOutNodes) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._on_watershed_button_pressed();
    // The button rectangles and the canvas size read below depend on the layout, which this frame
    // brings up to date.
    h.flush_frame();
    const auto segments = game.watershed_routes->route_segments();
    // Five nodes joined in a chain give four segments: segment i runs from node i to node i + 1.
    ASSERT_EQ(segments.size(), 4u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& [start, end] = segments[i];
        // Checked before the geometry because a NaN coordinate would make the has_point checks
        // below meaningless.
        ASSERT_TRUE(std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(end.x) && std::isfinite(end.y));
        // Each node stays centred on its point of the map area (a grown box keeps whole pixels).
        const engine::Rect2 from = game.watershed_map_nodes[i].button->get_rect();
        const engine::Vector2 area = game.watershed_map_canvas->get_size();
        // The stored centre is a fraction of the canvas, scaled here by its real size: 0.25 on a
        // canvas 800 wide means x = 200. The tolerance of one pixel covers the rounding of the
        // box.
        const engine::Vector2 centre = RiverGame::watershed_map_node_positions[i].center * area;
        EXPECT_NEAR(from.get_center().x, centre.x, 1.0);
        EXPECT_NEAR(from.get_center().y, centre.y, 1.0);
        // A route starts outside the box it leaves and ends outside the box it reaches, so the
        // line does not run over a node's labels.
        EXPECT_FALSE(from.has_point(start));
        EXPECT_FALSE(game.watershed_map_nodes[i + 1].button->get_rect().has_point(end));
    }
}

TEST(WatershedMap, ABeatenValleyOpensTheForest) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._on_watershed_button_pressed();
    // The map is already open at this point, so the refresh that follows has to rewrite nodes that
    // were first shown as locked.
    h.change_model(finish_valley);
    game._refresh_hud();
    RiverGame::WatershedMapNode& valley = node_of(game, RiverGameModel::WATERSHED_VALLEY_STREAM);
    RiverGame::WatershedMapNode& forest = node_of(game, RiverGameModel::WATERSHED_FOREST_BEND);
    // Either finished wording is accepted. What matters is that the valley keeps its current mark
    // and no longer reads as being in progress.
    EXPECT_TRUE(valley.status_label->get_text() == "当前 · 已通关" ||
                valley.status_label->get_text() == "当前 · 已完善")
            << valley.status_label->get_text();
    EXPECT_FALSE(forest.button->is_disabled());
    EXPECT_EQ(forest.watershed_style_key, 1);
    EXPECT_EQ(forest.status_label->get_text(),
              game.model.watershed_journey_status(RiverGameModel::WATERSHED_FOREST_BEND));
    // Beating the valley opens the forest but not the whole map: the snow source stays shut.
    EXPECT_TRUE(node_of(game, RiverGameModel::WATERSHED_SNOW_SOURCE).button->is_disabled());
}

// One state and the look expected for it. unlock_all feeds the model's test flag, while key, fill
// and border_width are compared with the node after the map opens.
struct NodeStyleCase {
    const char* name;
    std::string_view watershed;
    bool unlock_all;
    int key;
    const char* fill;
    int border_width;
};

class WatershedMapNodeStyle : public ::testing::TestWithParam<NodeStyleCase> {};

TEST_P(WatershedMapNodeStyle, GivesEachStateItsLook) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    // Set before the map is opened, so the opening itself has to work out the state and choose the
    // boxes.
    h.change_model([&](RiverGameModel& m) { m.test_unlock_all_watersheds = GetParam().unlock_all; });
    game._on_watershed_button_pressed();
    RiverGame::WatershedMapNode& node = node_of(game, GetParam().watershed);
    EXPECT_EQ(node.watershed_style_key, GetParam().key);
    // The colour, border and corner getters belong to the flat box type, hence the cast; the
    // assertion below stops the test before a null pointer is used.
    auto* normal = dynamic_cast<engine::StyleBoxFlat*>(node.button->get_theme_stylebox(engine::ThemeStyle::Normal));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->bg_color, engine::Color::from_hex(GetParam().fill).value());
    EXPECT_EQ(normal->get_border_width(engine::Side::Left), GetParam().border_width);
    EXPECT_EQ(normal->get_corner_radius(engine::Corner::TopLeft), 9);
    // The same box serves the disabled, pressed and focus looks; the hover look is its own.
    EXPECT_EQ(node.button->get_theme_stylebox(engine::ThemeStyle::Disabled), normal);
    EXPECT_EQ(node.button->get_theme_stylebox(engine::ThemeStyle::Pressed), normal);
    EXPECT_NE(node.button->get_theme_stylebox(engine::ThemeStyle::Hover), normal);
    // An unchanged state keeps the boxes it has.
    game._refresh_hud();
    // Compares the pointer, not the colours: a new box with the same look would count as a
    // rebuild.
    EXPECT_EQ(node.button->get_theme_stylebox(engine::ThemeStyle::Normal), normal);
}

// The snow source appears twice, and the unlock flag alone turns it from locked (key 0) to open
// (key 1). The last argument names each case after its name field, which GoogleTest requires to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
        States, WatershedMapNodeStyle,
        ::testing::Values(NodeStyleCase{"Current", RiverGameModel::WATERSHED_VALLEY_STREAM, false, 3, "#f0cf78", 3},
                          NodeStyleCase{"Locked", RiverGameModel::WATERSHED_SNOW_SOURCE, false, 0, "#f1e5cc", 2},
                          NodeStyleCase{"Open", RiverGameModel::WATERSHED_SNOW_SOURCE, true, 1, "#d8a36d", 2}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// Every catalog watershed is built today, so a node that is unlocked but not built is read off the rule
// itself: such a river stays shut however far the player has come.
struct NodeStateCase {
    const char* name;
    bool current;
    bool unlocked;
    bool implemented;
    // The expected outcome; the three flags above are the arguments passed to the rule.
    bool enabled;
    int style_key;
};

class WatershedMapNodeState : public ::testing::TestWithParam<NodeStateCase> {};

// The rule is a static function of three flags, so no scene is needed. Over the cases below the
// key equals 2 for the current river plus 1 for one both unlocked and built: current and built
// gives 3, current but not built gives 2. A press is allowed at key 1 alone.
TEST_P(WatershedMapNodeState, OnlyAnotherOpenAndBuiltWatershedCanBePressed) {
    const NodeStateCase& c = GetParam();
    const RiverGame::WatershedMapNodeState state =
            RiverGame::_watershed_map_node_state(c.current, c.unlocked, c.implemented);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.style_key, c.style_key);
}

INSTANTIATE_TEST_SUITE_P(States, WatershedMapNodeState,
                         ::testing::Values(NodeStateCase{"Open", false, true, true, true, 1},
                                           NodeStateCase{"Locked", false, false, true, false, 0},
                                           NodeStateCase{"NotBuilt", false, true, false, false, 0},
                                           NodeStateCase{"LockedAndNotBuilt", false, false, false, false, 0},
                                           NodeStateCase{"Current", true, true, true, false, 3},
                                           // The river the player stands on keeps the current look, open or not.
                                           NodeStateCase{"CurrentNotBuilt", true, true, false, false, 2}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WatershedMap, TheCardFollowsThePointerAndNeverCarriesTheCurrentMark) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._on_watershed_button_pressed();
    h.flush_frame();
    // With no node hovered the card describes the river the player is on; this text is the
    // baseline for the checks below.
    const std::string current = game.watershed_detail_label->get_text();
    EXPECT_FALSE(engine::contains(current, "当前"));
    // The gorge is locked and its button disabled, yet hovering it must still fill the card.
    engine::Button* gorge = game.watershed_select_buttons.find(RiverGameModel::WATERSHED_STONE_GORGE)->second;
    h.move_mouse(gorge->get_global_rect().get_center());
    // The pointer move takes effect on the card in this step; reading the label earlier could show
    // the old text.
    h.step();
    EXPECT_TRUE(engine::starts_with(game.watershed_detail_label->get_text(), "未解锁 · 完善度 "))
            << game.watershed_detail_label->get_text();
    // A point away from the nodes, so the card has to fall back to the current river.
    h.move_mouse({640.0, 40.0});
    h.step();
    EXPECT_EQ(game.watershed_detail_label->get_text(), current);
    // An id the map does not know leaves the card as it is.
    game._refresh_watershed_map_detail("no_such_river");
    EXPECT_EQ(game.watershed_detail_label->get_text(), current);
}

TEST(WatershedMap, PressingAnOpenNodeTravelsAndTheValleyKeepsItsProgress) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        finish_valley(m);
        // A recognisable value set in the valley, looked for again after the journey there and
        // back.
        m.inlet_level = 4;
    });
    game._on_watershed_button_pressed();
    h.flush_frame();
    // Emits the signal directly, so the test covers the journey and not the pointer's route to the
    // button.
    game.watershed_select_buttons.find(RiverGameModel::WATERSHED_FOREST_BEND)->second->emit_pressed();
    EXPECT_EQ(game.model.current_watershed_id, RiverGameModel::WATERSHED_FOREST_BEND);
    EXPECT_FALSE(game.watershed_panel->is_visible());
    game._on_watershed_button_pressed();
    EXPECT_EQ(node_of(game, RiverGameModel::WATERSHED_FOREST_BEND).watershed_style_key, 3);
    EXPECT_EQ(node_of(game, RiverGameModel::WATERSHED_VALLEY_STREAM).watershed_style_key, 1);
    // rfind with position 0 tests for a prefix. The valley's income line changes from the wording
    // for a river about to be left to the one for a river running in the background.
    EXPECT_EQ(node_of(game, RiverGameModel::WATERSHED_VALLEY_STREAM).income_label->get_text().rfind("后台", 0), 0u);

    // Gives fish up to 600 steps to appear in the forest, so that the zero count after the return
    // has something to clear.
    h.step_until([&] { return game.fish_container->get_child_count() > 0; }, 600);
    game._on_watershed_button_pressed();
    game.watershed_select_buttons.find(RiverGameModel::WATERSHED_VALLEY_STREAM)->second->emit_pressed();
    EXPECT_EQ(game.model.current_watershed_id, RiverGameModel::WATERSHED_VALLEY_STREAM);
    EXPECT_EQ(game.model.inlet_level, 4);
    EXPECT_TRUE(game.model.boss_defeated);
    // Fish belong to the river they swam in: travelling empties the container instead of carrying
    // them along.
    EXPECT_EQ(game.fish_container->get_child_count(), 0);
}

// The closed map is not written on the HUD's refreshes; whichever way it is opened, it shows the river's
// figures of that moment, and keeps up with them while it stays open.
TEST(WatershedMap, OpensWithTheFiguresOfTheMomentAndFollowsThemWhileOpen) {
    // Two ways to open the map, held as plain function pointers; the lambdas below convert to them
    // because they capture nothing.
    struct Opening {
        const char* name;
        void (*open)(TestRiverGame&);
    };
    const Opening openings[] = {
            {"map button", [](TestRiverGame& game) { game._on_watershed_button_pressed(); }},
            {"page shown", [](TestRiverGame& game) { game.watershed_panel->show(); }},
    };
    const std::string_view valley_id = RiverGameModel::WATERSHED_VALLEY_STREAM;
    for (const Opening& opening : openings) {
        // Each way of opening gets a new game, so labels written by the first cannot satisfy the
        // second.
        RiverGameHarness h(quiet_river());
        TestRiverGame& game = h.game();
        RiverGame::WatershedMapNode& valley = node_of(game, valley_id);
        RiverGame::WatershedMapNode& forest = node_of(game, RiverGameModel::WATERSHED_FOREST_BEND);
        h.change_model([](RiverGameModel& m) {
            finish_valley(m);
            m.inlet_level = 4;
            m.net_owned = true;
        });
        game._refresh_hud();
        ASSERT_FALSE(game.watershed_panel->is_visible()) << opening.name;
        // Taken after a refresh with the map closed, to prove later that the opening rewrote the
        // label.
        const std::string closed_income = valley.income_label->get_text();

        opening.open(game);
        // Reads the rate anew at each call, so the same helper serves both inlet levels. The rate
        // is multiplied by 60 for the per-minute label and shown without decimals: 0.25 gives +15.
        const auto income_text = [&](std::string_view prefix) {
            return fmt::format("{} +{:.0f} 金币/分", prefix,
                               game.model.watershed_background_income_rate(valley_id) * 60.0);
        };
        // Guards the comparison below: with a rate of zero, the label of a fresh game would
        // already match.
        EXPECT_NE(game.model.watershed_background_income_rate(valley_id), 0.0) << opening.name;
        EXPECT_EQ(valley.income_label->get_text(), income_text("离开后")) << opening.name;
        EXPECT_NE(valley.income_label->get_text(), closed_income) << opening.name;
        EXPECT_FALSE(forest.button->is_disabled()) << opening.name;
        EXPECT_EQ(forest.watershed_style_key, 1) << opening.name;
        EXPECT_NE(valley.status_label->get_text(), "当前 · 经营中") << opening.name;

        // Still open: a change on the river reaches the map at the next refresh.
        const std::string open_income = valley.income_label->get_text();
        h.change_model([](RiverGameModel& m) { m.inlet_level = 6; });
        game._refresh_hud();
        EXPECT_EQ(valley.income_label->get_text(), income_text("离开后")) << opening.name;
        // Without this, a label that never moved could pass if both levels gave the same rounded
        // income.
        EXPECT_NE(valley.income_label->get_text(), open_income) << opening.name;
    }
}

TEST(WatershedMap, WithEveryWatershedOpenEveryOtherNodeCanBePressed) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.test_unlock_all_watersheds = true; });
    game._on_watershed_button_pressed();
    for (const RiverGame::WatershedMapNode& node : game.watershed_map_nodes) {
        // Compares two booleans, so it fails both when an open river cannot be pressed and when
        // the current one can.
        EXPECT_EQ(node.button->is_disabled(), node.watershed_id == RiverGameModel::WATERSHED_VALLEY_STREAM)
                << node.watershed_id;
    }
}

} // namespace
} // namespace scene_test
