// The facility panel: which rows, title, status line and action buttons each character's panel shows in each
// watershed, the upgrade handlers' refusals (the model unchanged, only the status text written) and the rod
// purchase that keeps the panel open.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "../scene/river_game_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "river_game_hud_fixture.h"

namespace scene_test {
namespace {

// Drives a real game through RiverGameHarness and reads the outcome from its widgets and model.
// Two tables carry the bulk of the work: one opens the panel for a watershed and character and
// compares what is visible, the other calls an upgrade handler on a prepared model and compares
// the model before and after. Plain tests beside them follow changes over time on a single
// harness, such as a button unlocking or a purchase swapping rows. Each test builds its own
// harness, so no game state passes between cases. Model edits go through change_model, and where
// the open panel has to pick one up, a step or a reopening follows before the widgets are read.
struct FocusCase {
    const char* name;
    std::string_view watershed;
    const char* category;
    bool rod_owned;
    // The complete set of visible rows by button name. An extra row fails the case just as a
    // missing one does, and an empty set means that no row may show.
    std::set<std::string> rows;
    const char* title;
    // The three flags below are about visibility only. A button expected here may still be
    // disabled, which LocksTheActionButtonsUntilThereIsSomethingToActOn covers.
    bool relocate;
    bool guide;
    bool status;
};

class FacilityFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FacilityFocus, ShowsTheRowsTitleAndButtonsOfTheCharacter) {
    const FocusCase& c = GetParam();
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([&](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(c.watershed);
        // Written after the switch, so the case's own value stands whatever the switch does to the
        // watershed's state.
        m.rod_owned = c.rod_owned;
    });
    open_facility_panel(game, c.category);
    h.flush_frame();
    std::set<std::string> shown;
    // Collecting into a set makes the order of the rows irrelevant. A hidden row is skipped, not
    // reported, so the comparison below is what notices its absence.
    for (const FacilityRowState& row : game.facility_row_states) {
        if (row.button->is_visible_in_tree()) shown.insert(row.button->get_name());
    }
    EXPECT_EQ(shown, c.rows);
    EXPECT_EQ(game.upgrade_title_label->get_text(), c.title);
    EXPECT_EQ(game.relocate_button->is_visible_in_tree(), c.relocate);
    EXPECT_EQ(game.guide_button->is_visible_in_tree(), c.guide);
    EXPECT_EQ(game.upgrade_status_label->is_visible_in_tree(), c.status);
    // No case expects the tip or the ice pull button, so they are checked for all cases alike
    // instead of having a field in the table.
    EXPECT_FALSE(game.facility_tip_label->is_visible());
    EXPECT_FALSE(game.ice_pull_button->is_visible());
}

// These sets hold the names the buttons return from get_name(), not the names of the game's
// members. Renaming a button in the scene means changing it here too.
const std::set<std::string> INLET_ROWS = {"InletButton", "AddHatcheryButton", "HatcherySpeedButton",
                                          "HatcheryQualityButton"};
const std::set<std::string> HAND_ROWS = {"HandNetSizeButton", "HandNetButton", "AutoHandNetButton",
                                         "FishKingLureButton"};
const std::set<std::string> NET_ROWS = {"NetButton", "AddNetButton", "NetMaintenanceButton"};
const std::set<std::string> ICE_ROWS = {"IceAddHoleButton", "IceBaitButton", "IceNetButton", "IceAutoButton"};
// The rows that take the place of RodButton once the rod is owned; no case expects both.
const std::set<std::string> ROD_UPGRADES = {"RodCountButton", "RodSpeedButton", "RodQualityButton"};

// Takes the base set by value, so the shared constants stay as they are. For example, NET_ROWS
// with BasketBaitButton gives four names while NET_ROWS keeps its three.
std::set<std::string> with(std::set<std::string> rows, std::initializer_list<const char*> more) {
    for (const char* row : more) rows.insert(row);
    return rows;
}

constexpr std::string_view VALLEY = RiverGameModel::WATERSHED_VALLEY_STREAM;
constexpr std::string_view FOREST = RiverGameModel::WATERSHED_FOREST_BEND;
constexpr std::string_view SNOW = RiverGameModel::WATERSHED_SNOW_SOURCE;
constexpr std::string_view GORGE = RiverGameModel::WATERSHED_STONE_GORGE;
// The short name differs from the model's: LAVA stands for WATERSHED_WETLAND_REACH, where the rod
// character is titled 地热工程师.
constexpr std::string_view LAVA = RiverGameModel::WATERSHED_WETLAND_REACH;

// The rod category varies most: snow shows the ice rows even without a rod, the gorge keeps its
// guide button before and after the purchase, and only the lava cases show the status line. The
// last two cases pin the fallback, where an empty or unknown category gives the general title and
// no rows. The first field becomes the test's name suffix, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
        Watersheds, FacilityFocus,
        ::testing::Values(
                FocusCase{"ValleyInlet", VALLEY, "inlet", false, INLET_ROWS, "入水口工程师", true, false, false},
                FocusCase{"ValleyHandNet", VALLEY, "hand_net", false, HAND_ROWS, "手抄网渔夫", false, false, false},
                FocusCase{"ValleyNet", VALLEY, "net", false, NET_ROWS, "拦河网工匠", true, false, false},
                FocusCase{"ValleyRod", VALLEY, "rod", false, {"RodButton"}, "钓鱼佬", false, false, false},
                FocusCase{"ValleyRodOwned", VALLEY, "rod", true, ROD_UPGRADES, "钓鱼佬", false, false, false},
                FocusCase{"ForestNetWithBait", FOREST, "net", false, with(NET_ROWS, {"BasketBaitButton"}), "林湾鱼篓匠",
                          true, false, false},
                FocusCase{"ForestRod", FOREST, "rod", false, {"RodButton"}, "钓鱼佬", false, false, false},
                FocusCase{"SnowRodIsTheIceMaster", SNOW, "rod", false, ICE_ROWS, "打窝仙人 · 冰洞围捕", true, false,
                          false},
                FocusCase{"SnowNet", SNOW, "net", false, NET_ROWS, "拦河网工匠", true, false, false},
                FocusCase{"GorgeRod", GORGE, "rod", false, {"RodButton", "GuideButton"}, "水轮匠", false, true, false},
                FocusCase{"GorgeRodOwned", GORGE, "rod", true,
                          with(ROD_UPGRADES, {"WheelTransportButton", "GuideButton"}), "水轮匠", false, true, false},
                FocusCase{"LavaRod", LAVA, "rod", false, {"RodButton"}, "地热工程师", false, false, true},
                FocusCase{"LavaRodOwned", LAVA, "rod", true, ROD_UPGRADES, "地热工程师", false, false, true},
                FocusCase{"NoFocus", VALLEY, "", false, {}, "河岸设施", false, false, false},
                FocusCase{"UnknownFocus", VALLEY, "boss", false, {}, "河岸设施", false, false, false}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// A plain TEST under the fixture's name: GetParam() is not available here, and it runs as
// FacilityFocus while the table runs as Watersheds/FacilityFocus, which matters when filtering.
TEST(FacilityFocus, LocksTheActionButtonsUntilThereIsSomethingToActOn) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_SNOW_SOURCE);
    });
    open_facility_panel(game, "rod");
    EXPECT_TRUE(game.relocate_button->is_disabled());
    // One hole is enough to have something to relocate. The panel is not reopened, so the step
    // that follows must bring the change to the button.
    h.change_model([](RiverGameModel& m) { m.ice_hole_positions = {{700.0, 400.0}}; });
    h.step();
    EXPECT_FALSE(game.relocate_button->is_disabled());

    // The unlock flag set above still holds, as this is the same model. The panel is opened again
    // so that it is built for the gorge.
    h.change_model([](RiverGameModel& m) { m.switch_watershed(RiverGameModel::WATERSHED_STONE_GORGE); });
    open_facility_panel(game, "rod");
    EXPECT_TRUE(game.guide_button->is_disabled());
    h.change_model([](RiverGameModel& m) { m.rod_owned = true; });
    h.step();
    EXPECT_FALSE(game.guide_button->is_disabled());
}

TEST(FacilityFocus, LavaStatusLineCountsTheSprings) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(RiverGameModel::WATERSHED_WETLAND_REACH);
        // Set while the rod is not yet owned, so the first check proves that the count alone does
        // not matter: 3 still reads as 0 springs until rod_owned turns true.
        m.rod_count = 3;
    });
    open_facility_panel(game, "rod");
    // Only the start of the line is compared, which leaves the interval after it free to change
    // with the balance values.
    EXPECT_TRUE(game.upgrade_status_label->get_text().starts_with("0 座热泉 · 每 "));
    h.change_model([](RiverGameModel& m) { m.rod_owned = true; });
    h.step();
    EXPECT_TRUE(game.upgrade_status_label->get_text().starts_with("3 座热泉 · 每 "));
    EXPECT_TRUE(game.upgrade_status_label->get_text().ends_with("\n育成鱼释放入河，请用手抄网或拦河网收获"));
}

// One refused upgrade: setup brings a fresh model into the refusing state, handler is called
// directly on the game, and status is the exact message expected.
struct RefusalCase {
    const char* name;
    std::function<void(RiverGameModel&)> setup;
    void (RiverGame::*handler)();
    const char* status;
};

class UpgradeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(UpgradeRefusal, LeavesTheModelAsItWasAndSaysWhy) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model(GetParam().setup);
    // Runs before the snapshot, so anything a frame changes in the model is already in it and a
    // difference can only come from the handler.
    h.step();
    const RiverGameModel before = game.model;
    (game.*GetParam().handler)();
    EXPECT_EQ(game.message_label->get_text(), GetParam().status);
    EXPECT_EQ(game.model.coins, before.coins);
    // The casts choose the comparison of the WatershedLocalState base. Together with coins that is
    // all that is compared; a model field outside that base needs a check of its own.
    EXPECT_TRUE(static_cast<const WatershedLocalState&>(game.model) == static_cast<const WatershedLocalState&>(before));
    // Matters for the handlers that lead to placing something: a refused purchase must not leave
    // the player in placement mode.
    EXPECT_TRUE(game._placement_kind().empty());
}

// An empty setup relies on a new game's purse being smaller than the price. The lowest price
// quoted is 45 for the net size, so raising the starting coins to that would turn refusals into
// purchases. The cases named EitherWay expect one message shared by several causes, so they do not
// tell which cause applied.
INSTANTIATE_TEST_SUITE_P(
        Handlers, UpgradeRefusal,
        ::testing::Values(RefusalCase{"HandNetCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_hand_net_button_pressed, "需要 55 金币升级手抄网。"},
                          RefusalCase{"HandNetAtItsCap",
                                      [](RiverGameModel& m) {
                                          // Ample coins rule out the price as the reason, leaving
                                          // the level cap. The cases without a net use the same
                                          // amount for the same purpose.
                                          m.coins = 100000;
                                          m.hand_net_level = RiverGameModel::MAX_TOOL_LEVEL;
                                      },
                                      &RiverGame::_on_hand_net_button_pressed, "手抄网的高级鱼捕获能力已达上限。"},
                          RefusalCase{"HandNetSizeCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_hand_net_size_button_pressed, "需要 45 金币扩大手抄网。"},
                          RefusalCase{"AutoHandNetCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_auto_hand_net_button_pressed, "升级自动抄网需要 220 金币。"},
                          RefusalCase{"LureCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_fish_king_lure_button_pressed, "升级鱼王诱饵需要 900 金币。"},
                          RefusalCase{"InletEitherWay", [](RiverGameModel&) {}, &RiverGame::_on_inlet_button_pressed,
                                      "金币不足，或入水口已达到原型上限。"},
                          RefusalCase{"HatcherySpeedCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_hatchery_speed_button_pressed, "需要 200 金币升级繁育速度。"},
                          RefusalCase{"NetWithoutANet", [](RiverGameModel& m) { m.coins = 100000; },
                                      &RiverGame::_on_net_button_pressed, "请先购买并在河道后半段放置一张拦河网。"},
                          RefusalCase{"MaintenanceWithoutANet", [](RiverGameModel& m) { m.coins = 100000; },
                                      &RiverGame::_on_net_maintenance_button_pressed,
                                      "请先放置一张拦河网，再启用自动清网。"},
                          RefusalCase{"RodCoinsShort", [](RiverGameModel&) {}, &RiverGame::_on_rod_button_pressed,
                                      "需要 70 金币购买岸边钓鱼竿。"},
                          RefusalCase{"HatcheryPlacementCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_add_hatchery_button_pressed, "需要 240 金币购买下一个养殖箱。"},
                          RefusalCase{"NetPlacementCoinsShort", [](RiverGameModel&) {},
                                      &RiverGame::_on_add_net_button_pressed, "需要 130 金币购买下一张拦河网。"},
                          RefusalCase{"IceHoleOutsideTheSnow", [](RiverGameModel& m) { m.coins = 100000; },
                                      &RiverGame::_on_ice_add_hole_button_pressed, "雪岭河面已开满 6 口冰洞。"},
                          RefusalCase{"BasketCapacityEitherWay",
                                      [](RiverGameModel& m) {
                                          m.test_unlock_all_watersheds = true;
                                          // The net handler serves the fish baskets in this
                                          // watershed, so the switch is what selects the basket
                                          // message over the net one.
                                          m.switch_watershed(RiverGameModel::WATERSHED_FOREST_BEND);
                                          m.coins = 100000;
                                      },
                                      &RiverGame::_on_net_button_pressed, "金币不足、尚未放置鱼篓或篓体已满级。"},
                          RefusalCase{"WaterwheelEitherWay",
                                      [](RiverGameModel& m) {
                                          m.test_unlock_all_watersheds = true;
                                          // Likewise the rod count handler answers for the
                                          // waterwheel here. Neither coins nor a wheel are
                                          // provided.
                                          m.switch_watershed(RiverGameModel::WATERSHED_STONE_GORGE);
                                      },
                                      &RiverGame::_on_rod_count_button_pressed,
                                      "金币不足、尚未建设水轮，或升级已满级。"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RodPurchase, KeepsThePanelOpenWithTheUpgradeRows) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // 500 coins cover the 70 that the refusal table quotes for the rod.
    h.change_model([](RiverGameModel& m) { m.coins = 500; });
    open_facility_panel(game, "rod");
    h.flush_frame();
    // Goes through the price button's path instead of the handler itself. No step or flush
    // follows, so the rows, the focus and the message must all be up to date when this call
    // returns.
    EXPECT_EQ(game._on_facility_price_button_pressed(game.rod_button), "upgrade");
    EXPECT_TRUE(game.model.rod_owned);
    EXPECT_TRUE(game.upgrade_panel->is_visible());
    EXPECT_EQ(game.facility_focus, "rod");
    // The purchase row gives way to the three upgrade rows in the same open panel.
    EXPECT_FALSE(game.rod_button->is_visible_in_tree());
    for (engine::Button* row : {game.rod_count_button, game.rod_speed_button, game.rod_quality_button}) {
        EXPECT_TRUE(row->is_visible_in_tree()) << row->get_name();
    }
    EXPECT_EQ(game.message_label->get_text(), "岸边钓鱼竿已架设；现在可以分别升级数量、速度和高级鱼能力。");
}

// A whole number loses its decimal, so 8.0 gives "8", while other values keep one. 2.4 has no
// exact binary form, so this also pins that no further digits leak into the text.
TEST(FormatSeconds, DropsATrailingPointZero) {
    EXPECT_EQ(RiverGame::_format_seconds(8.0), "8");
    EXPECT_EQ(RiverGame::_format_seconds(4.5), "4.5");
    EXPECT_EQ(RiverGame::_format_seconds(2.4), "2.4");
}

} // namespace
} // namespace scene_test
