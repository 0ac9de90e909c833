// Renders the catch feed, the accountant's record tiles and the watershed result card over a river-coloured
// backdrop into the build tree (test-output/) for people to look at. Only coarse facts are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "game/hud/accountant_records.h"
#include "game/hud/journey_result.h"
#include "game/hud/river_catch_feed.h"
#include "game/hud/river_ui_style.h"
#include "game/model/river_game_model.h"
#include "tests/support/test_output.h"

namespace {

constexpr engine::Color RIVER_BACKDROP = engine::Color::from_rgba8(0x4d, 0x86, 0x7e);

// Each test gets its own app, HUD layer and backdrop, while the font in font_ is loaded once and
// shared by all tests of the class. app has a member initialiser, so it already exists when the
// constructor body reaches for its tree.
class HudWidgetsScreenshot : public ::testing::Test {
protected:
    HudWidgetsScreenshot() {
        if (!font_) font_ = engine::Font::load_default(VELMORA_DATA_ROOT);
        app.get_tree().set_default_font(font_);
        hud = app.get_tree().get_root()->make_child<engine::CanvasLayer>("HUD");
        hud->set_layer(1);
        // The backdrop is made before any widget, so whatever a test adds to the layer comes after
        // it among the children.
        auto* backdrop = hud->make_child<engine::ColorRect>();
        backdrop->set_color(RIVER_BACKDROP);
        backdrop->set_position({0.0, 0.0});
        backdrop->set_size(app.get_canvas_size());
    }

    void render(const char* file) {
        // Call this once the widget is filled and placed. The three steps pass 0.05 s of game time
        // before the picture is taken. A failed ASSERT_TRUE below leaves only this helper, so the
        // calling test would still run on to its end.
        for (int i = 0; i < 3; ++i) app.step(1.0 / 60.0);
        // The working folder of every test is the build tree.
        const std::filesystem::path out = test_output_path(file);
        ASSERT_TRUE(app.render_png(out.string()));
        EXPECT_TRUE(std::filesystem::exists(out));
    }

    // A late game in the gorge: most of the collection, years of income, the boss just beaten.
    static RiverGameModel late_gorge() {
        RiverGameModel m;
        m.current_watershed_id = "stone_gorge";
        for (const FishTypeRecord* fish : RiverGameModel::watershed_fish_types_of("stone_gorge")) {
            m.discovered_fish_ids.push_back(fish->id);
            m.fish_catches_by_id[fish->id] = 800;
        }
        // front() needs the loop above to have added at least one species; on an empty list it
        // would be undefined behaviour.
        m.fish_king_weights_by_id[m.discovered_fish_ids.front()] = 12.5;
        m.watershed_caught = 1'284'562;
        m.watershed_fishing_income = 3'456'789'012;
        m.trash_cleared = 48'211;
        m.fishing_order_index = 137;
        m.inlet_level = RiverGameModel::MAX_INLET_LEVEL;
        m.rod_owned = true;
        m.rod_count = RiverGameModel::MAX_ROD_COUNT;
        // An index equal to the count means that no milestone is left. The watershed id has to be
        // set before this, because the chains differ between watersheds.
        m.milestone_index = m.milestone_count();
        m.boss_defeated = true;
        return m;
    }

    static std::shared_ptr<engine::Font> font_;
    engine::HeadlessApp app{engine::Vector2{1280.0, 720.0}};
    engine::CanvasLayer* hud = nullptr;
};

std::shared_ptr<engine::Font> HudWidgetsScreenshot::font_;

TEST_F(HudWidgetsScreenshot, CatchFeedWithFourCards) {
    auto* feed = hud->make_child<RiverCatchFeed>();
    // The top edge comes to 326, so the feed covers 326 to 628 and leaves 92 pixels free below it.
    feed->set_position({18.0, 720.0 - 302.0 - 92.0});
    feed->set_size({250.0, 302.0});
    CatchFeedEntry king = RiverCatchFeed::make_entry("sturgeon", "鲟鱼", 18.42, 2400, "手抄网", true, true, true, 3);
    CatchFeedEntry rare = RiverCatchFeed::make_entry("salmon", "鲑鱼", 4.05, 160, "手抄网", true, false, false, 2);
    CatchFeedEntry plain = RiverCatchFeed::make_entry("crucian", "鲫鱼", 0.62, 12, "手抄网", false, false, true, 1);
    CatchFeedEntry stranger = RiverCatchFeed::make_entry("", "", 0.0, 3, "手抄网", false, false, false, 1);
    // The pause after each push gives the cards different ages: by the end the first is 1.6 s old
    // and the last 0.4 s. The size check below therefore also shows that no entry expires within
    // 1.6 s.
    for (const CatchFeedEntry& entry : {king, rare, plain, stranger}) {
        feed->push_catch(entry);
        feed->advance(0.4);
    }
    EXPECT_EQ(feed->entries().size(), 4u);
    render("hud_catch_feed_four_cards.png");
}

TEST_F(HudWidgetsScreenshot, StatisticsTilesLateInTheGame) {
    auto* panel = hud->make_child<engine::PanelContainer>("StatisticsPanel");
    RiverUIStyle::apply_panel(*panel, "light");
    panel->set_position({290.0, 140.0});
    panel->set_custom_minimum_size({700.0, 0.0});
    auto* margins = panel->make_child<engine::MarginContainer>();
    margins->set_margins(68, 14, 68, 38);
    auto* records = margins->make_child<AccountantRecords>();
    records->refresh(late_gorge());
    // 3'456'789'012 divided by 100 million is 34.57, shown with one decimal as 34.6.
    EXPECT_EQ(records->values.at("income")->get_text(), "34.6亿");
    render("hud_accountant_records_late_game.png");
}

TEST_F(HudWidgetsScreenshot, ResultCardAfterABossWin) {
    auto* card = hud->make_child<JourneyResult>();
    // The card is filled before it is centred, because the next line reads its width. A width of
    // 480 would give a left edge of 400.
    card->present(late_gorge(), 1'875'000);
    card->set_position({(1280.0 - card->get_size().x) * 0.5, 110.0});
    EXPECT_TRUE(card->is_visible());
    render("hud_journey_result_boss_win.png");
}

} // namespace
