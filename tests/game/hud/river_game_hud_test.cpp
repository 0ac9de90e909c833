// The HUD's build and refresh through the running scene: what the build leaves in place, the refresh after
// each kind of model change (once a frame, and no repaint for unchanged words), the price badges and the
// purchases made through them, and the debug button.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../scene/river_game_harness.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/river_ui_style.h"
#include "river_game_hud_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// The result of find_child is dereferenced at once, so the row passed in must carry a badge. Rows
// whose icon is empty in FACILITY_ROWS have none, as the card row test below checks.
engine::Button* badge_of(engine::Button* row) {
    return row->find_child(RiverGame::FACILITY_BADGE_NAME, false)->as<engine::Button>();
}

// Counts matches among the direct children and does not stop at the first one. A lookup by name
// would return one node and hide a duplicate, which is what the callers want to catch.
int children_named(const engine::Node* node, std::string_view name) {
    int count = 0;
    for (const engine::Node* child : node->get_children()) count += child->get_name() == name ? 1 : 0;
    return count;
}

// ---- The build -----------------------------------------------------------------------------------------

TEST(HudBuild, LeavesTheHiddenForGoodElementsHidden) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The elements belong to different classes, and a braced list in a range-for needs one element
    // type, so each pointer is cast to the shared base first.
    for (engine::CanvasItem* hidden :
         {static_cast<engine::CanvasItem*>(game.header_panel), static_cast<engine::CanvasItem*>(game.message_panel),
          static_cast<engine::CanvasItem*>(game.side_toggle_button),
          static_cast<engine::CanvasItem*>(game.side_collapsed_summary_label),
          static_cast<engine::CanvasItem*>(game.reset_button), static_cast<engine::CanvasItem*>(game.coins_label),
          static_cast<engine::CanvasItem*>(game.stats_label), static_cast<engine::CanvasItem*>(game.ecology_label),
          static_cast<engine::CanvasItem*>(game.facility_close_button),
          static_cast<engine::CanvasItem*>(game.ice_pull_button),
          static_cast<engine::CanvasItem*>(game.facility_tip_label),
          static_cast<engine::CanvasItem*>(game.top_phase_label), static_cast<engine::CanvasItem*>(game.top_fish_label),
          static_cast<engine::CanvasItem*>(game.gm_coins_button)}) {
        // Stops the test on a null pointer, since the next line dereferences it.
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->is_visible()) << hidden->get_name();
    }
    // Visible once built: the bar, the two bottom buttons, the catch feed and the goal card.
    for (engine::CanvasItem* shown :
         {static_cast<engine::CanvasItem*>(game.top_status_panel), static_cast<engine::CanvasItem*>(game.menu_button),
          static_cast<engine::CanvasItem*>(game.map_button), static_cast<engine::CanvasItem*>(game.catch_feed),
          static_cast<engine::CanvasItem*>(game.side_panel)}) {
        // This asks for visibility in the tree, so a shown element inside a hidden parent fails
        // too. The hidden elements above only need their own flag to be off.
        EXPECT_TRUE(shown->is_visible_in_tree()) << shown->get_name();
    }
    EXPECT_FALSE(game.upgrade_panel->is_visible());
    EXPECT_FALSE(game.npc_arrival_bubble->is_visible());
    EXPECT_EQ(game.npc_arrival_hint_label->get_text(), "轻触继续 · 6秒后自动收起");
    EXPECT_EQ(game.message_label->get_text(), "等待第一群鱼从上游进入……");
    EXPECT_EQ(game.ice_pull_button->get_text(), "立即拉网");
    // Both names refer to one node, so a change made through either pointer affects the same
    // button.
    EXPECT_EQ(game.watershed_button, game.map_button);
    EXPECT_EQ(game.hud_canvas->get_name(), "HUD");
    EXPECT_EQ(game.catch_feed->get_name(), "CatchFeed");
}

TEST(HudBuild, BottomButtonsCarryIconsAndNoCaption) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The debug button is hidden in this build, yet it is still dressed with its icon like the
    // other two.
    for (engine::Button* button : {game.menu_button, game.map_button, game.gm_coins_button}) {
        EXPECT_TRUE(button->get_text().empty()) << button->get_name();
        EXPECT_NE(button->get_icon(), nullptr) << button->get_name();
    }
    EXPECT_EQ(game.map_button->get_tooltip_text(), "打开流域地图");
    // The window is 720 high, the button 72, and 16 stays free below it, so the top edge is at
    // 632.
    EXPECT_DOUBLE_EQ(game.menu_button->get_position().y, 720.0 - 72.0 - 16.0);
}

TEST(HudBuild, EveryCardRowHasOneIconAndOneBadgeTheBaitRowIncluded) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    int cards = 0;
    // The row table drives the test: a new entry in FACILITY_ROWS is checked here without further
    // code, though the total after the loop has to be raised if it has an icon.
    for (std::size_t i = 0; i < RiverGame::FACILITY_ROWS.size(); ++i) {
        const RiverGame::FacilityRowDefinition& row = RiverGame::FACILITY_ROWS[i];
        // The table stores a pointer to a member of the game, so the button is looked up in this
        // particular game instance.
        engine::Button* button = game.*row.field;
        ASSERT_NE(button, nullptr) << row.name;
        // The row states run parallel to FACILITY_ROWS, so index i must mean the same row in both.
        // Reordering one alone breaks this.
        EXPECT_EQ(game.facility_row_states[i].button, button);
        // An empty icon marks a plain row, which gets neither icon nor badge. Every other row is a
        // card and gets exactly one of each, so one expected count serves both checks.
        const int expected = row.icon.empty() ? 0 : 1;
        EXPECT_EQ(children_named(button, RiverGame::FACILITY_ICON_NAME), expected) << row.name;
        EXPECT_EQ(children_named(button, RiverGame::FACILITY_BADGE_NAME), expected) << row.name;
        cards += expected;
        if (expected) {
            // Only the badge takes the pointer.
            EXPECT_EQ(button->get_mouse_filter(), engine::MouseFilter::Ignore) << row.name;
            EXPECT_DOUBLE_EQ(button->get_custom_minimum_size().y, RiverGame::PRICE_BADGE_BUTTON_HEIGHT) << row.name;
        }
    }
    // Guards the table itself: the loop would also pass if a card lost its icon entry and turned
    // into a plain row.
    EXPECT_EQ(cards, 21);
    // Dressing the bait row again adds nothing.
    game._apply_facility_project_card_styles();
    // Styling has to be repeatable. If it added children without looking for existing ones, both
    // counts would be 2 here.
    EXPECT_EQ(children_named(game.basket_bait_button, RiverGame::FACILITY_BADGE_NAME), 1);
    EXPECT_EQ(children_named(game.basket_bait_button, RiverGame::FACILITY_ICON_NAME), 1);
}

struct AdButtonCase {
    const char* os;
    bool has_ad_button;
};

class PanelAdButton : public ::testing::TestWithParam<AdButtonCase> {};

TEST_P(PanelAdButton, ExistsOnlyOffTheDesktops) {
    HarnessOptions options;
    // The system name has to be in the options before the harness is constructed, because the
    // button's existence is read straight after construction.
    options.os_name = GetParam().os;
    RiverGameHarness h(options);
    EXPECT_EQ(h.game().panel_max_ad_button != nullptr, GetParam().has_ad_button);
    // The relocate button exists on every system, which shows that only the ad button depends on
    // the name and not the whole group of panel buttons.
    EXPECT_NE(h.game().relocate_button, nullptr);
}

// The system name also becomes the test's name suffix, so it may hold only characters that a test
// name allows.
INSTANTIATE_TEST_SUITE_P(Systems, PanelAdButton,
                         ::testing::Values(AdButtonCase{"Linux", false}, AdButtonCase{"Windows", false},
                                           AdButtonCase{"macOS", false}, AdButtonCase{"Android", true},
                                           AdButtonCase{"iOS", true}),
                         [](const auto& param_info) { return std::string(param_info.param.os); });

TEST(HudBuild, PanelLabelsTurnDarkAndTheTopBarKeepsItsHeight) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    EXPECT_EQ(game.task_progress_label->get_theme_color(engine::ThemeColor::FontColor), RiverUIStyle::TEXT_DARK);
    EXPECT_EQ(game.upgrade_status_label->get_theme_color(engine::ThemeColor::FontColor), RiverUIStyle::TEXT_DARK);
    auto* divider = game.top_status_panel->find_child("Divider")->as<engine::Label>();
    EXPECT_EQ(divider->get_theme_color(engine::ThemeColor::FontColor), RiverUIStyle::TEXT_DARK);
    // The three modes are applied to one running game in turn, so a height or width left over from
    // the previous mode would show up as well.
    for (const char* mode : {"compact", "standard", "large"}) {
        game._apply_ui_scale_mode(mode);
        h.change_model([](RiverGameModel& m) { m.coins = 99999; });
        h.step();
        EXPECT_DOUBLE_EQ(game.top_status_panel->get_size().y, 72.0) << mode;
        // The width limit holds for a five-digit purse. A longer one may widen the bar, so raising
        // the 99999 above can break this check without any fault in the height.
        EXPECT_LE(game.top_status_panel->get_size().x, 354.0) << mode;
    }
}

TEST(EventBanner, KeepsItsLowerEdgeAboveTheBottomButtonsAsItGrows) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The banner has to be visible and laid out by a flushed frame before its lower edge is
    // measured. The detail text is added only after that, so the two measurements differ by the
    // text alone.
    game.event_banner->show();
    game.event_summary_button->set_text("鱼群涌现 · 32 秒");
    h.flush_frame();
    const double lower = game.event_banner->get_position().y + game.event_banner->get_size().y;
    game.event_detail_label->set_text("上游暖流带来大批鱼群，鱼流明显加快，抓紧时机用手抄网捕捞高级鱼。");
    game.event_detail_label->show();
    h.flush_frame();
    // Proves that the detail text really made the banner taller. Without growth, the comparison of
    // the lower edges below would hold trivially.
    EXPECT_GT(game.event_banner->get_size().y, 44.0);
    EXPECT_DOUBLE_EQ(game.event_banner->get_position().y + game.event_banner->get_size().y, lower);
    // The fixed edge is 720 - 110 = 610, so growth goes upwards: a banner 44 high starts at 566,
    // one 80 high at 530.
    EXPECT_DOUBLE_EQ(lower, 720.0 - 110.0);
}

// ---- The refresh ---------------------------------------------------------------------------------------

// A node that changes the model in the middle of the frame, as a catch or a spawn would.
class ModelChangeDuringProcess : public engine::Node {
public:
    // Only a reference to the model is kept, so the model has to exist for as long as this node is
    // processed.
    explicit ModelChangeDuringProcess(RiverGameModel& model) : engine::Node("ModelChange"), model_(model) {}
    // Each process pass adds one coin and emits the change signal itself, as writing the field
    // alone tells no listener. The purse therefore moves every frame, and a test using this node
    // can't expect a fixed amount over several frames.
    void process(double /*delta*/) override {
        model_.coins += 1;
        model_.changed.emit();
    }

private:
    RiverGameModel& model_;
};

TEST(HudRefresh, RunsOnceAFrameForChangesBeforeAndDuringTheFrame) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.tree().get_root()->add_child(std::make_unique<ModelChangeDuringProcess>(game.model));
    // One frame runs before the baseline is taken, so that refreshes left over from the build and
    // from adding the node are not counted.
    h.step();
    // The baseline is the counter's value, not zero, so the test does not depend on how many
    // refreshes the start-up needed.
    const std::uint64_t before = game.hud_refresh_count;
    // An input-stage change, then the one of the process pass.
    h.change_model([](RiverGameModel& m) { m.coins = 500; });
    // Two changes fall into this frame: the purse is set to 500, then the node raises it to 501.
    // Refreshing on each signal would add 2 to the counter, and refreshing before the process pass
    // would leave 500 on the bar.
    h.step();
    EXPECT_EQ(game.hud_refresh_count, before + 1);
    // The refresh came after both: the bar shows the coins of the end of the frame.
    EXPECT_EQ(game.top_coins_label->get_text(), std::to_string(game.model.coins));
}

TEST(HudRefresh, UnchangedWordsAreNotDrawnAgain) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    develop_valley(game.model);
    open_facility_panel(game, "hand_net");
    // The flushed frame uses up the redraw requests made by opening the panel. Without it, the
    // checks below would see those old requests.
    h.flush_frame();
    // The model has not changed since the last refresh, so a redraw queued from here on can only
    // come from writing the same words or state again.
    game._refresh_hud();
    int shown = 0;
    for (const FacilityRowState& row : game.facility_row_states) {
        // A hidden row keeps the request it had until it shows again.
        if (!row.button->is_visible_in_tree()) continue;
        ++shown;
        EXPECT_FALSE(row.button->is_redraw_queued()) << row.button->get_name();
        // Plain rows have no badge, so the pointer may be null.
        if (row.badge) {
            EXPECT_FALSE(row.badge->is_redraw_queued()) << row.button->get_name();
        }
    }
    // Makes sure that the loop checked something: if the panel were closed, every row would be
    // skipped and the test would pass empty.
    EXPECT_EQ(shown, 4);
    EXPECT_FALSE(game.top_coins_label->is_redraw_queued());
    EXPECT_FALSE(game.upgrade_title_label->is_redraw_queued());
}

// One row of the table test: the facility whose panel is opened, the change made to the model, and
// the check of the HUD one frame later. The name becomes the test's suffix.
struct ChangeCase {
    const char* name;
    const char* focus;
    std::function<void(RiverGameModel&)> change;
    std::function<void(TestRiverGame&)> check;
};

class HudAfterModelChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(HudAfterModelChange, ShowsTheNewStateAfterOneFrame) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The panel opens before the model changes. In the other order, the opening itself could bring
    // the rows up to date and hide a missing refresh.
    open_facility_panel(game, GetParam().focus);
    h.change_model(GetParam().change);
    h.step();
    GetParam().check(game);
}

INSTANTIATE_TEST_SUITE_P(
        Kinds, HudAfterModelChange,
        ::testing::Values(ChangeCase{"Coins", "hand_net", [](RiverGameModel& m) { m.coins = 54; },
                                     [](TestRiverGame& g) {
                                         // The first hand net upgrade costs 55, so 54 is the
                                         // largest purse that still can't pay for it.
                                         EXPECT_EQ(g.top_coins_label->get_text(), "54");
                                         // 55 is out of reach: the row and its badge lock.
                                         EXPECT_TRUE(g.hand_net_button->is_disabled());
                                         EXPECT_TRUE(badge_of(g.hand_net_button)->is_disabled());
                                         // The icon is compared with the game's own texture
                                         // reference, which tells the lock from the coin without
                                         // looking at pixels.
                                         EXPECT_EQ(badge_of(g.hand_net_button)->get_icon(), g.price_lock_icon);
                                     }},
                          ChangeCase{"CoinsPastTenWan", "hand_net", [](RiverGameModel& m) { m.coins = 149'999; },
                                     [](TestRiverGame& g) {
                                         // Every digit: in short it would read 15.0万, as 149960 would.
                                         EXPECT_EQ(g.top_coins_label->get_text(), "149999");
                                     }},
                          ChangeCase{"CoinsHuge", "hand_net", [](RiverGameModel& m) { m.coins = 5'000'000'000'000; },
                                     [](TestRiverGame& g) {
                                         // The amount is far above 2147483647, so the purse and
                                         // the code that turns it into text must both use a type
                                         // wider than 32 bits.
                                         EXPECT_EQ(g.top_coins_label->get_text(), "5000000000000");
                                         // The same huge amount must also pass the price
                                         // comparison: a value cut down on the way could turn out
                                         // below the price and lock the row.
                                         EXPECT_FALSE(g.hand_net_button->is_disabled());
                                         EXPECT_EQ(badge_of(g.hand_net_button)->get_icon(), g.price_coin_icon);
                                     }},
                          ChangeCase{"Ecology", "hand_net", [](RiverGameModel& m) { m.ecology_value = 61.6; },
                                     [](TestRiverGame& g) { EXPECT_EQ(g.top_ecology_label->get_text(), "62"); }},
                          ChangeCase{"Purchase", "hand_net",
                                     [](RiverGameModel& m) {
                                         m.coins = 1000;
                                         m.upgrade_hand_net_size();
                                     },
                                     [](TestRiverGame& g) {
                                         // The caption names the level that the next purchase
                                         // brings, not the one owned: after one upgrade from L1
                                         // the net is at L2 and the row offers L3.
                                         EXPECT_EQ(caption_of(g, g.hand_net_size_button), "手抄网大小 L3");
                                         EXPECT_EQ(badge_of(g.hand_net_size_button)->get_text(),
                                                   std::to_string(g.model.hand_net_size_upgrade_cost()));
                                     }},
                          ChangeCase{"MaxLevel", "hand_net",
                                     [](RiverGameModel& m) {
                                         // The levels are written straight to their limits, so the
                                         // case needs neither coins nor a chain of purchases and
                                         // follows the constants if they change.
                                         m.auto_hand_net_level = RiverGameModel::MAX_AUTO_HAND_NET_LEVEL;
                                         m.fish_king_lure_level = RiverGameModel::MAX_FISH_KING_LURE_LEVEL;
                                     },
                                     [](TestRiverGame& g) {
                                         // At the limit there is no next level, so the caption
                                         // switches to the level owned and adds that the limit is
                                         // reached.
                                         EXPECT_EQ(caption_of(g, g.auto_hand_net_button),
                                                   "自动抄网 L5 · 每 2 秒 · 已达上限");
                                         EXPECT_EQ(caption_of(g, g.fish_king_lure_button),
                                                   "鱼王诱饵 L5 · 1.20% · 已达上限");
                                         EXPECT_EQ(badge_of(g.auto_hand_net_button)->get_text(), "满级");
                                         // The badge of a finished row stays in place and is only
                                         // disabled, so the row keeps its layout while it can't be
                                         // pressed.
                                         EXPECT_TRUE(badge_of(g.auto_hand_net_button)->is_visible());
                                         EXPECT_TRUE(badge_of(g.auto_hand_net_button)->is_disabled());
                                     }},
                          ChangeCase{"NoNetYet", "net", [](RiverGameModel& m) { m.coins = 5000; },
                                     [](TestRiverGame& g) {
                                         // With 5000 coins the first net at 130 is easily
                                         // affordable, so it is the missing net that holds this
                                         // row back and not the purse.
                                         EXPECT_EQ(caption_of(g, g.net_button), "拦河网升级：先放置一张");
                                         EXPECT_TRUE(badge_of(g.net_button)->is_visible());
                                         EXPECT_EQ(badge_of(g.net_button)->get_text(), "");
                                         EXPECT_EQ(caption_of(g, g.add_net_button), "放置第 1 张网");
                                         EXPECT_EQ(badge_of(g.add_net_button)->get_text(), "130");
                                     }},
                          ChangeCase{"RodBought", "rod",
                                     [](RiverGameModel& m) {
                                         m.coins = 1000;
                                         m.purchase_rod();
                                     },
                                     [](TestRiverGame& g) {
                                         // Owning the rod swaps the rows: the purchase row leaves
                                         // the panel and the count row takes over. Visibility in
                                         // the tree is used, so the check covers hidden parents
                                         // too.
                                         EXPECT_FALSE(g.rod_button->is_visible_in_tree());
                                         EXPECT_TRUE(g.rod_count_button->is_visible_in_tree());
                                         // The caption is compared in full, so the 25 spaces
                                         // between the word and the level are part of the expected
                                         // text.
                                         EXPECT_EQ(caption_of(g, g.rod_count_button),
                                                   "数量" + std::string(25, ' ') + "L2");
                                         EXPECT_EQ(badge_of(g.rod_count_button)->get_text(),
                                                   std::to_string(g.model.rod_count_upgrade_cost()));
                                     }},
                          ChangeCase{"LatePrices", "inlet",
                                     [](RiverGameModel& m) {
                                         m.test_unlock_all_watersheds = true;
                                         m.switch_watershed(RiverGameModel::WATERSHED_WETLAND_REACH);
                                         // The purse is emptied after the switch, so it is zero
                                         // whatever the switch did to it. That makes the price the
                                         // reason for the lock checked below.
                                         m.coins = 0;
                                         m.inlet_level = 5;
                                     },
                                     [](TestRiverGame& g) {
                                         // 2600 base coins at the lava chapter's 140 times.
                                         EXPECT_EQ(badge_of(g.inlet_button)->get_text(), "364000");
                                         EXPECT_TRUE(badge_of(g.inlet_button)->is_disabled());
                                     }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// The icon fields are bare file stems. The test adds the folder and the extension before comparing
// them with the path stored in the row state.
struct IconCase {
    std::string_view watershed;
    std::string_view rod;
    std::string_view quality;
    std::string_view net;
};

class RowIcons : public ::testing::TestWithParam<IconCase> {};

TEST_P(RowIcons, FollowTheWatershedAndComeBack) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // Reads the path recorded in the row's state, as the texture alone does not tell which file it
    // came from.
    auto icon_of = [&](engine::Button* row) { return game._facility_row_state(row)->icon_path; };
    auto path = [](std::string_view icon) {
        return std::string(RiverGame::FACILITY_ICON_FOLDER) + std::string(icon) + ".png";
    };
    h.change_model([&](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        m.switch_watershed(GetParam().watershed);
    });
    h.step();
    EXPECT_EQ(icon_of(game.rod_button), path(GetParam().rod));
    EXPECT_EQ(icon_of(game.rod_count_button), path(GetParam().rod));
    EXPECT_EQ(icon_of(game.rod_quality_button), path(GetParam().quality));
    EXPECT_EQ(icon_of(game.add_net_button), path(GetParam().net));
    // The recorded path could change while no picture is set, so the texture shown is checked
    // separately.
    const engine::TextureRef shown = game._facility_row_state(game.rod_button)->icon->get_texture();
    EXPECT_NE(shown, nullptr);
    // Going back to the valley shows that the icons are chosen anew for each watershed. An
    // override that is only ever applied, and never undone, would fail here.
    h.change_model([](RiverGameModel& m) { m.switch_watershed(RiverGameModel::WATERSHED_VALLEY_STREAM); });
    h.step();
    EXPECT_EQ(icon_of(game.rod_button), path("rod"));
    EXPECT_EQ(icon_of(game.rod_quality_button), path("quality"));
    EXPECT_EQ(icon_of(game.net_button), path("barrier_net"));
}

// The cases differ in which rows change against the valley: forest_bend swaps only the net icon,
// stone_gorge the rod and quality icons, and wetland_reach only the rod icon.
INSTANTIATE_TEST_SUITE_P(Watersheds, RowIcons,
                         ::testing::Values(IconCase{"forest_bend", "rod", "quality", "basket"},
                                           IconCase{"stone_gorge", "wheel", "nursery", "barrier_net"},
                                           IconCase{"wetland_reach", "spring", "quality", "barrier_net"}),
                         [](const auto& param_info) { return std::string(param_info.param.watershed); });

// ---- Badges and purchases ------------------------------------------------------------------------------

TEST(PriceBadge, BuysTheHandNetUpgradeWithASoundAndTheHudFollows) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.coins = 1000; });
    open_facility_panel(game, "hand_net");
    h.flush_frame();
    // The same pointer is used before and after the refreshes, so the test relies on a refresh
    // updating the badge in place and not replacing it.
    engine::Button* badge = badge_of(game.hand_net_button);
    ASSERT_TRUE(badge->is_visible_in_tree());
    EXPECT_EQ(badge->get_text(), "55");
    EXPECT_EQ(caption_of(game, game.hand_net_button), "手抄网高级能力 L2");

    // The handler returns the name of the sound that goes with the press, or an empty string when
    // nothing was bought.
    EXPECT_EQ(game._on_facility_price_button_pressed(game.hand_net_button), "upgrade");
    // 1000 - 55 = 945. The model and the message change during the call, whereas the purse label
    // and the caption are checked only after the next frame.
    EXPECT_EQ(game.model.coins, 945);
    EXPECT_EQ(game.model.hand_net_level, 2);
    EXPECT_EQ(game.message_label->get_text(), "手抄网升级到 L2，更容易捕获高级鱼。");
    h.step();
    EXPECT_EQ(game.top_coins_label->get_text(), "945");
    EXPECT_EQ(caption_of(game, game.hand_net_button), "手抄网高级能力 L3");
    EXPECT_EQ(badge->get_text(), std::to_string(game.model.hand_net_upgrade_cost()));

    // A real click on the badge does the same; a click on the row's words does nothing.
    const engine::Rect2 row_rect = game.hand_net_button->get_global_rect();
    // The point lies 120 from the row's left edge at half its height, on the words and away from
    // the badge. The row ignores the pointer, so nothing is bought.
    h.click(row_rect.position + Vector2{120.0, row_rect.size.y * 0.5});
    EXPECT_EQ(game.model.hand_net_level, 2);
    const engine::Rect2 badge_rect = badge->get_global_rect();
    // Position plus half the size is the badge's centre. This click passes through the real input
    // path, unlike the direct handler call above.
    h.click(badge_rect.position + badge_rect.size * 0.5);
    EXPECT_EQ(game.model.hand_net_level, 3);
    // The second upgrade costs 91, which leaves 854. The total also shows that the click was
    // charged once and that the click on the words cost nothing.
    EXPECT_EQ(game.model.coins, 945 - 91);
}

TEST(PriceBadge, IgnoresPressesWhileItsRowIsLocked) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    open_facility_panel(game, "hand_net");
    h.flush_frame();
    // A new game starts with 0 coins, below the price of 55, so the row is locked without any
    // setup.
    ASSERT_TRUE(game.hand_net_button->is_disabled());
    EXPECT_EQ(game._on_facility_price_button_pressed(game.hand_net_button), "");
    // A null row is accepted and treated like a locked one: no purchase and no sound.
    EXPECT_EQ(game._on_facility_price_button_pressed(nullptr), "");
    EXPECT_EQ(game.model.hand_net_level, 1);
    EXPECT_EQ(game.model.coins, 0);
}

TEST(PriceBadge, StartingAPlacementSpendsAndSoundsNothing) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.coins = 1000; });
    open_facility_panel(game, "inlet");
    h.flush_frame();
    // The press only starts the placement mode. The empty result means no sound, and the purse
    // stays at 1000 although the row is affordable.
    EXPECT_EQ(game._on_facility_price_button_pressed(game.add_hatchery_button), "");
    EXPECT_TRUE(game.hatchery_placement_active);
    EXPECT_EQ(game.model.coins, 1000);
    // The panel closes and the focus is cleared, so the river is free for choosing a spot.
    EXPECT_FALSE(game.upgrade_panel->is_visible());
    EXPECT_TRUE(game.facility_focus.empty());
    // The preview starts at a fixed point of the river and not at the pointer, so the expected
    // position can be computed.
    EXPECT_EQ(game.placement_preview_position, game.river_point(0.2, 0.0));
    // Cancelling charges nothing and leaves the panel closed.
    game._cancel_placement();
    EXPECT_EQ(game.model.coins, 1000);
    EXPECT_FALSE(game.upgrade_panel->is_visible());
}

TEST(PriceBadge, AnEnabledRowRefreshedWithoutNewWordsLosesItsBadge) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.coins = 1000; });
    open_facility_panel(game, "hand_net");
    ASSERT_TRUE(badge_of(game.hand_net_button)->is_visible());
    // Called on its own, without new words set on the row first, the refresh finds no price to
    // show: it hides the badge and keeps the caption as it was.
    game._refresh_facility_purchase_visual(game.hand_net_button);
    EXPECT_FALSE(badge_of(game.hand_net_button)->is_visible());
    EXPECT_EQ(caption_of(game, game.hand_net_button), "手抄网高级能力 L2");
    // A button without a badge is left alone.
    game._refresh_facility_purchase_visual(game.guide_button);
    EXPECT_EQ(game.guide_button->get_text(), "调整导流口");
}

// ---- The debug button ----------------------------------------------------------------------------------

TEST(GmButton, ADebugBuildShowsItBesideTheMapButtonAndNoOtherBuildDoes) {
    struct BuildCase {
        bool debug_build;
        engine::Vector2 window;
    };
    // Each case builds its own harness, because the build kind and the window size are passed in
    // at construction.
    for (const BuildCase& c :
         {BuildCase{false, {1280.0, 720.0}}, BuildCase{true, {1280.0, 720.0}}, BuildCase{true, {1600.0, 900.0}}}) {
        HarnessOptions options;
        options.debug_build = c.debug_build;
        options.canvas_size = c.window;
        RiverGameHarness h(options);
        h.step();
        engine::Button* button = h.game().gm_coins_button;
        EXPECT_EQ(button->is_visible_in_tree(), c.debug_build) << c.window.x;
        // In other builds the button is hidden, so its size, position and hold on the pointer are
        // not checked.
        if (!c.debug_build) continue;
        EXPECT_EQ(button->get_size(), engine::Vector2(72.0, 72.0));
        // The y value follows the window height, 632 at 720 and 812 at 900, while x stays at 176
        // for both widths: the button is anchored to the lower left.
        EXPECT_EQ(button->get_position(), engine::Vector2(176.0, c.window.y - 72.0 - 16.0)) << c.window.x;
        EXPECT_TRUE(h.game()._pointer_over_game_ui(button->get_global_rect().get_center()))
                << "it covers the world like the other bottom buttons";
    }
}

TEST(GmButton, StaysHiddenAndInertOutsideADebugBuild) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The setter refuses the request outside a debug build and reports this with false.
    EXPECT_FALSE(game._set_gm_button_visible(true));
    EXPECT_FALSE(game.gm_coins_button->is_visible());
    // Shows the button directly, past the setter, so that visibility can't be what stops the
    // press. The handler has to check the build kind itself.
    game.gm_coins_button->show();
    const std::string status = game.message_label->get_text();
    game._on_gm_coins_button_pressed();
    EXPECT_EQ(game.model.coins, 0);
    EXPECT_FALSE(game.model.test_unlock_all_watersheds);
    // The status line must stay as it was too, so a refused press leaves no trace for the player.
    EXPECT_EQ(game.message_label->get_text(), status);
}

TEST(GmButton, GrantsCoinsAndOpensEveryWatershedForTheRunInADebugBuild) {
    HarnessOptions options;
    options.debug_build = true;
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    // The result says whether the request was accepted, not whether the button is now visible:
    // hiding it in a debug build returns true.
    ASSERT_TRUE(game._set_gm_button_visible(false));
    // Even in a debug build the handler needs the button to be visible, so this call grants
    // nothing.
    game._on_gm_coins_button_pressed();
    EXPECT_EQ(game.model.coins, 0) << "hidden, it does nothing";
    ASSERT_TRUE(game._set_gm_button_visible(true));
    game._on_gm_coins_button_pressed();
    // The second press shows that the grant adds up, while the unlocking, already done, does not
    // get in its way.
    game._on_gm_coins_button_pressed();
    EXPECT_EQ(game.model.coins, 2 * RiverGame::GM_COIN_GRANT);
    EXPECT_TRUE(game.model.watershed_is_unlocked(RiverGameModel::WATERSHED_WETLAND_REACH));
    EXPECT_EQ(game.message_label->get_text(), "GM：本次运行已解锁全部流域，增加1000金币；打开流域航图即可前往。");
    // The grant marks the save as out of date, just as a change made by play has to be written
    // later.
    EXPECT_TRUE(game.save_dirty);
    h.step();
    // Two grants of 1000 give 2000. The literal ties the test to the current GM_COIN_GRANT, as
    // does the amount in the message above, so changing the constant means changing both.
    EXPECT_EQ(game.top_coins_label->get_text(), "2000");
}

} // namespace
} // namespace scene_test
