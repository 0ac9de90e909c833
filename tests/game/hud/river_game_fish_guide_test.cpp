// The fish guide: its 38 cards in catalog order, each card's state (silhouette, discovered, crowned, a fish
// king caught before the discovery), that an unchanged card is not drawn again, counts past 32 bits, opening
// from the menu and returning to it, and that the discovery card drawn below the guide never takes the
// guide's clicks.

#include <gtest/gtest.h>

#include <string>

#include "../scene/river_game_harness.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/fish_card_glow.h"
#include "game/shell/river_game_start_menu.h"

namespace scene_test {
namespace {

const engine::StyleBoxFlat* card_style(const RiverGame::FishGuideCardRecord& record) {
    return dynamic_cast<const engine::StyleBoxFlat*>(record.card->get_theme_stylebox(engine::ThemeStyle::Panel));
}

TEST(FishGuide, AFreshGameListsEverySpeciesInCatalogOrderAsSilhouettes) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._refresh_fish_guide();
    EXPECT_EQ(game.fish_guide_detail_label->get_text(), "已发现 0 / 38");
    ASSERT_EQ(game.fish_guide_cards.size(), RiverGameModel::FISH_CATALOG.size());
    for (std::size_t i = 0; i < game.fish_guide_cards.size(); ++i) {
        const RiverGame::FishGuideCardRecord& record = game.fish_guide_cards[i];
        EXPECT_EQ(record.definition->id, RiverGameModel::FISH_CATALOG[i].id);
        EXPECT_EQ(record.name->get_text(), "？？？");
        EXPECT_EQ(record.price->get_text(), "尚未发现");
        EXPECT_EQ(record.count->get_text(), "");
        EXPECT_FALSE(record.crown->is_visible());
        EXPECT_LT(record.portrait->get_self_modulate().r, 0.05f);
    }
}

struct CardCase {
    const char* name;
    bool discovered;
    std::int64_t catches;
    std::int64_t rare;
    double best_weight;
    double king_weight;
    // Expected.
    bool crowned;
    const char* card_name;
    const char* count;
};

class FishGuideCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(FishGuideCard, ShowsWhatTheModelKnowsOfTheSpecies) {
    const CardCase& c = GetParam();
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    const FishTypeRecord& fish = RiverGameModel::FISH_CATALOG[3];
    h.change_model([&](RiverGameModel& m) {
        if (c.discovered) m.discovered_fish_ids.push_back(fish.id);
        if (c.catches) m.fish_catches_by_id[fish.id] = c.catches;
        if (c.rare) m.rare_fish_catches_by_id[fish.id] = c.rare;
        if (c.best_weight > 0.0) m.fish_best_weights_by_id[fish.id] = c.best_weight;
        if (c.king_weight > 0.0) m.fish_king_weights_by_id[fish.id] = c.king_weight;
    });
    game._refresh_fish_guide();
    const RiverGame::FishGuideCardRecord* record = game._fish_guide_card(fish.id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name->get_text(), *c.card_name ? std::string(c.card_name) : fish.name);
    EXPECT_EQ(record->price->get_text(), c.discovered ? "售价 " + std::to_string(fish.base_value) : "尚未发现");
    EXPECT_EQ(record->count->get_text(), c.count);
    EXPECT_EQ(record->crown->is_visible(), c.crowned);
    EXPECT_EQ(record->glow->is_crowned(), c.crowned);
    EXPECT_EQ(record->portrait->get_self_modulate().r > 0.5f, c.discovered);
    ASSERT_NE(card_style(*record), nullptr);
    EXPECT_EQ(card_style(*record)->border_width[0], c.crowned ? 3 : 1);
    EXPECT_EQ(game.fish_guide_detail_label->get_text(), c.discovered ? "已发现 1 / 38" : "已发现 0 / 38");
}

INSTANTIATE_TEST_SUITE_P(States, FishGuideCard,
                         ::testing::Values(CardCase{"Undiscovered", false, 0, 0, 0.0, 0.0, false, "？？？", ""},
                                           // Nets and rods count catches without discovering anything.
                                           CardCase{"CaughtOnlyByNets", false, 7, 1, 0.0, 0.0, false, "？？？", ""},
                                           CardCase{"DiscoveredWithoutARecord", true, 0, 0, 0.0, 0.0, false, "",
                                                    "捕获 0\u3000·\u3000金鳞 0\n纪录 --"},
                                           CardCase{"Discovered", true, 12, 2, 1.5, 0.0, false, "",
                                                    "捕获 12\u3000·\u3000金鳞 2\n纪录 1.50 kg"},
                                           CardCase{"Crowned", true, 40, 5, 2.25, 3.1, true, "",
                                                    "捕获 40\u3000·\u3000金鳞 5\n纪录 2.25 kg"},
                                           // A net's fish king waits for the hand net's first catch of the species.
                                           CardCase{"KingBeforeDiscovery", false, 3, 0, 0.0, 3.1, false, "？？？", ""},
                                           // Every digit: a compact form would write both counts as 15.0万.
                                           CardCase{"CountsPastTenWan", true, 149'999, 149'960, 0.8, 0.0, false, "",
                                                    "捕获 149999\u3000·\u3000金鳞 149960\n纪录 0.80 kg"},
                                           CardCase{"CountsPast32Bits", true, 12'345'678'901, 3'000'000'000, 0.8, 0.0,
                                                    false, "",
                                                    "捕获 12345678901\u3000·\u3000金鳞 3000000000\n纪录 0.80 kg"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FishGuide, AKingCaughtBeforeTheDiscoveryCrownsTheCardOnceTheHandNetCatchesIt) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    const std::string id = RiverGameModel::FISH_CATALOG[0].id;
    h.change_model([&](RiverGameModel& m) { m.fish_king_weights_by_id[id] = 2.0; });
    game._refresh_fish_guide();
    EXPECT_FALSE(game._fish_guide_card(id)->crown->is_visible());
    h.change_model([&](RiverGameModel& m) { m.discovered_fish_ids.push_back(id); });
    game._refresh_fish_guide();
    EXPECT_TRUE(game._fish_guide_card(id)->crown->is_visible());
}

TEST(FishGuide, OnlyACardWhoseFiguresChangedIsDrawnAgain) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    const std::string first = RiverGameModel::FISH_CATALOG[0].id;
    const std::string second = RiverGameModel::FISH_CATALOG[1].id;
    h.change_model([&](RiverGameModel& m) {
        m.discovered_fish_ids = {first, second};
        m.fish_catches_by_id[first] = 1;
        m.fish_catches_by_id[second] = 1;
    });
    game._refresh_fish_guide();
    // Every redraw dresses the card in a new style box: an unchanged card keeps the one it has.
    const engine::StyleBox* first_style =
            game._fish_guide_card(first)->card->get_theme_stylebox(engine::ThemeStyle::Panel);
    const engine::StyleBox* second_style =
            game._fish_guide_card(second)->card->get_theme_stylebox(engine::ThemeStyle::Panel);

    game._refresh_fish_guide();
    EXPECT_EQ(game._fish_guide_card(first)->card->get_theme_stylebox(engine::ThemeStyle::Panel), first_style);
    EXPECT_EQ(game._fish_guide_card(second)->card->get_theme_stylebox(engine::ThemeStyle::Panel), second_style);

    h.change_model([&](RiverGameModel& m) { m.fish_catches_by_id[second] = 2; });
    game._refresh_fish_guide();
    EXPECT_EQ(game._fish_guide_card(first)->card->get_theme_stylebox(engine::ThemeStyle::Panel), first_style);
    EXPECT_NE(game._fish_guide_card(second)->card->get_theme_stylebox(engine::ThemeStyle::Panel), second_style);
    EXPECT_EQ(game._fish_guide_card(second)->count->get_text(), "捕获 2\u3000·\u3000金鳞 0\n纪录 --");
    ASSERT_TRUE(game._fish_guide_card(second)->render_key.has_value());
    EXPECT_EQ(game._fish_guide_card(second)->render_key->catch_count, 2);
}

TEST(FishGuide, OpensFromTheMenuFilledAndReturnsToIt) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    ASSERT_NE(game.start_menu, nullptr);
    h.change_model([](RiverGameModel& m) { m.discovered_fish_ids.push_back(RiverGameModel::FISH_CATALOG[0].id); });
    game._open_game_menu();
    game._open_fish_guide_from_menu();
    h.flush_frame();
    EXPECT_TRUE(game.fish_guide_panel->is_visible());
    EXPECT_FALSE(game.start_menu->is_visible());
    EXPECT_FALSE(game.gameplay_active);
    EXPECT_EQ(game.fish_guide_detail_label->get_text(), "已发现 1 / 38");

    auto* back = game.fish_guide_panel->find_child("BackButton", true)->as<engine::Button>();
    ASSERT_NE(back, nullptr);
    const engine::Rect2 rect = back->get_global_rect();
    h.click(rect.position + rect.size * 0.5);
    h.step();
    EXPECT_FALSE(game.fish_guide_panel->is_visible());
    EXPECT_TRUE(game.start_menu->is_visible());
    EXPECT_FALSE(game.gameplay_active);
    EXPECT_EQ(game.message_label->get_text(), "已关闭鱼类图鉴。");
}

// The toolkit picks controls in drawing order: the guide at 180 lies over the discovery card's layer at 170,
// which covers the whole screen while a card plays.
// The open guide hides the river beneath it from drawing, so every pixel of the window, its corners too, must be
// the guide's own: a corner left round would show the bare clear colour.
TEST(FishGuide, ItsPageFillsTheWholeWindowCornersIncluded) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._open_game_menu();
    game._open_fish_guide_from_menu();
    h.step_frames(3);
    engine::SoftwareRenderer renderer(1280, 720);
    ASSERT_TRUE(renderer.is_valid());
    renderer.render(h.app().collect_render_queue());
    // Each corner matches the middle of its own edge, where the page's frame runs straight.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{1278, 1}, std::pair{1, 718}, std::pair{1278, 718}}) {
        const engine::Color corner = renderer.get_pixel(x, y);
        const engine::Color edge = renderer.get_pixel(640, y);
        EXPECT_NEAR(corner.r, edge.r, 0.08f) << x << ", " << y;
        EXPECT_NEAR(corner.g, edge.g, 0.08f) << x << ", " << y;
        EXPECT_NEAR(corner.b, edge.b, 0.08f) << x << ", " << y;
    }
}

TEST(FishGuide, ADiscoveryCardPlayingUnderTheGuideNeverTakesItsClicks) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game._open_game_menu();
    game._open_fish_guide_from_menu();
    game._queue_fish_discovery_animation(RiverGameModel::FISH_CATALOG[0].id);
    h.flush_frame();
    ASSERT_TRUE(game.fish_discovery_overlay->is_visible());
    auto* back = game.fish_guide_panel->find_child("BackButton", true)->as<engine::Button>();
    const engine::Rect2 rect = back->get_global_rect();
    const engine::Vector2 centre = rect.position + rect.size * 0.5;
    engine::Gui* gui = engine::Gui::find(&h.tree());
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->find_control_at(centre), back);

    h.click(centre);
    h.step();
    EXPECT_FALSE(game.fish_guide_panel->is_visible());
    // With the guide and the menu gone the card's layer is the topmost control there again.
    game.start_menu->hide();
    EXPECT_EQ(gui->find_control_at(centre), game.fish_discovery_overlay);
}

} // namespace
} // namespace scene_test
