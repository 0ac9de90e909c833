/*
 * Checks the catch feed on its own, with no river running: which catches it admits, how many cards
 * it keeps, when they leave and what it draws for them. The plain tests call the feed's static
 * functions, while the fixture's tests push entries into a real feed and read back its entry list
 * or its draw commands. Time reaches the feed through advance(), so a test can set a card's age
 * exactly, and frame() turns what has changed into draw commands.
 */
#include "game/hud/river_catch_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "game/model/river_game_model.h"
#include "tests/ui/ui_test_support.h"

namespace {

using engine::DrawCommand;
using engine::DrawCommandKind;

// The defaults give an entry the feed admits, with its flags off. The picture is looked up by fish
// id, not by name, so a test can pair any name with a known or an unknown fish.
CatchFeedEntry hand_net_catch(std::string name, double weight = 1.25, std::string fish_id = "crucian") {
    return RiverCatchFeed::make_entry(fish_id, name, weight, 30, "手抄网", false, false, false, 1);
}

// The size has to stay 250 x 302, because the text width check counts on it. The closing frame()
// uses up the redraw that the setup itself asks for; without it the empty-feed test could not tell
// that redraw from one caused by advance().
class RiverCatchFeedTest : public ui_test::UiTest {
protected:
    RiverCatchFeedTest() {
        feed = hud->make_child<RiverCatchFeed>();
        feed->set_position({18.0, 278.0});
        feed->set_size({250.0, 302.0});
        frame();
    }

    // Names come in the feed's own order, oldest first, so one comparison covers both which cards
    // are left and how they are sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const CatchFeedEntry& entry : feed->entries()) out.push_back(entry.fish_name);
        return out;
    }

    // The pointers lead into the feed's draw list, so read them before the feed draws again.
    std::vector<const DrawCommand*> commands_of(DrawCommandKind kind) {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand& command : feed->get_draw_list().commands()) {
            if (command.kind == kind) out.push_back(&command);
        }
        return out;
    }

    RiverCatchFeed* feed = nullptr;
};

TEST(RiverCatchFeedAdmission, OnlyThePlayersOwnHandNetCastsAreReported) {
    struct Case {
        const char* source;
        bool automatic;
        bool admitted;
    };
    // Both conditions must hold: the hand net is refused once it is automatic, and another source
    // is refused even when it is not. An empty source is refused as well.
    for (const Case& c : {Case{"手抄网", false, true}, Case{"手抄网", true, false}, Case{"拦河网", false, false},
                          Case{"鱼篓", false, false}, Case{"钓鱼竿", false, false}, Case{"水轮", false, false},
                          Case{"冰洞", false, false}, Case{"", false, false}}) {
        SCOPED_TRACE(std::string(c.source) + (c.automatic ? " automatic" : ""));
        EXPECT_EQ(RiverCatchFeed::admits(c.source, c.automatic), c.admitted);
    }
}

TEST_F(RiverCatchFeedTest, RefusesCatchesOfOtherSourcesAndKeepsItsOwnCopy) {
    CatchFeedEntry net_catch = hand_net_catch("鲫鱼");
    net_catch.source = "拦河网";
    EXPECT_FALSE(feed->push_catch(net_catch));
    EXPECT_TRUE(feed->entries().empty());

    CatchFeedEntry entry = hand_net_catch("鲫鱼");
    // An age already on the incoming entry must not shorten the card's life: the feed's copy
    // starts again at 0.
    entry.age = 2.0;
    ASSERT_TRUE(feed->push_catch(entry));
    entry.fish_name = "changed afterwards";
    ASSERT_EQ(feed->entries().size(), 1u);
    EXPECT_EQ(feed->entries()[0].fish_name, "鲫鱼");
    EXPECT_EQ(feed->entries()[0].age, 0.0);
}

TEST_F(RiverCatchFeedTest, AFifthCatchDropsTheOldestAtOnceAndFourCardsFill280Px) {
    for (const char* name : {"一", "二", "三", "四"}) feed->push_catch(hand_net_catch(name));
    feed->advance(0.5);
    feed->push_catch(hand_net_catch("五"));
    EXPECT_EQ(names(), (std::vector<std::string>{"二", "三", "四", "五"}));

    const engine::Vector2 size{250.0, 302.0};
    // Cards stack towards the bottom. Four of them reach from 22 to 294, which is 272 px, and one
    // more gap of 8 makes 280, or 70 px for a card with its gap.
    const engine::Rect2 oldest = RiverCatchFeed::entry_rect(size, 0, 4, 1.0);
    const engine::Rect2 newest = RiverCatchFeed::entry_rect(size, 3, 4, 1.0);
    EXPECT_DOUBLE_EQ(oldest.position.y, 22.0);
    EXPECT_DOUBLE_EQ(newest.end().y, 294.0);
    EXPECT_DOUBLE_EQ(newest.end().y - oldest.position.y + RiverCatchFeed::ENTRY_GAP, 280.0);
    EXPECT_DOUBLE_EQ(oldest.size.x, 250.0);
}

TEST_F(RiverCatchFeedTest, ACardLeavesOnTheFrameItsAgeReachesTheLifetime) {
    feed->push_catch(hand_net_catch("老"));
    // The first card is 1.8 + 1.7 = 3.5 s old at the first check and 3.6 s after the next 0.1,
    // when it goes. The second is then 1.8 s old and goes after another 1.8, so reaching 3.6 is
    // enough.
    feed->advance(1.8);
    feed->push_catch(hand_net_catch("新"));
    feed->advance(1.7);
    EXPECT_EQ(names(), (std::vector<std::string>{"老", "新"}));
    feed->advance(0.1);
    EXPECT_EQ(names(), (std::vector<std::string>{"新"}));
    feed->advance(1.8);
    EXPECT_TRUE(feed->entries().empty());
}

TEST_F(RiverCatchFeedTest, AgesOnlyThroughAdvanceAndAnEmptyFeedAsksForNoRedraw) {
    feed->advance(1.0);
    EXPECT_FALSE(feed->is_redraw_queued());

    feed->push_catch(hand_net_catch("鲫鱼"));
    frame();
    frame();
    EXPECT_EQ(feed->entries()[0].age, 0.0);
    feed->advance(0.25);
    EXPECT_TRUE(feed->is_redraw_queued());
    EXPECT_DOUBLE_EQ(feed->entries()[0].age, 0.25);

    feed->clear_entries();
    EXPECT_TRUE(feed->entries().empty());
    EXPECT_TRUE(feed->is_redraw_queued());
}

TEST(RiverCatchFeedLook, OpacityAndSlideAtTheirTurningPoints) {
    struct Case {
        double age;
        double opacity;
        double left;
    };
    // Opacity rises over the first 0.18 s, holds, and falls from 2.88 to 3.6 s, so 3.24 is halfway
    // down. The slide takes 0.22 s and slows as a cube: at 0.09 s, 1 - 0.09 / 0.22 = 0.5909, whose
    // cube times -42 gives -8.6659.
    for (const Case& c :
         {Case{0.0, 0.0, -42.0}, Case{0.09, 0.5, -8.6659}, Case{0.18, 1.0, -0.2524}, Case{0.22, 1.0, 0.0},
          Case{2.88, 1.0, 0.0}, Case{3.24, 0.5, 0.0}, Case{3.6, 0.0, 0.0}, Case{5.0, 0.0, 0.0}}) {
        SCOPED_TRACE(c.age);
        EXPECT_NEAR(RiverCatchFeed::entry_opacity(c.age), c.opacity, 1e-9);
        EXPECT_NEAR(RiverCatchFeed::entry_slide_x(c.age), c.left, 1e-3);
    }
}

TEST(RiverCatchFeedLook, NameColourAndDetailLine) {
    CatchFeedEntry entry = hand_net_catch("鲫鱼", 0.0);
    EXPECT_EQ(RiverCatchFeed::title_color(entry), (engine::Color{0.23f, 0.15f, 0.13f}));
    EXPECT_EQ(RiverCatchFeed::detail_text(entry), "");
    entry.rare = true;
    EXPECT_EQ(RiverCatchFeed::title_color(entry), (engine::Color{0.78f, 0.48f, 0.08f}));
    // The rare flag is still set here, so this also fixes the precedence: king before rare before
    // plain.
    entry.fish_king = true;
    EXPECT_EQ(RiverCatchFeed::title_color(entry), (engine::Color{0.15f, 0.56f, 0.64f}));

    entry.new_record = true;
    EXPECT_EQ(RiverCatchFeed::detail_text(entry), "新纪录");
    // A weight of 0 leaves the weight out, which is why the line above held the record alone. The
    // separator appears only when both parts are there.
    entry.weight = 3.456;
    EXPECT_EQ(RiverCatchFeed::detail_text(entry), "3.46 kg · 新纪录");
    entry.new_record = false;
    EXPECT_EQ(RiverCatchFeed::detail_text(entry), "3.46 kg");
}

TEST_F(RiverCatchFeedTest, DrawsCardPortraitPictureAndTextsFadedByAge) {
    feed->push_catch(hand_net_catch("鲫鱼", 1.5));
    CatchFeedEntry stranger = hand_net_catch("", 0.0, "no_such_fish");
    EXPECT_EQ(stranger.texture_path, "");
    feed->push_catch(stranger);
    // Both cards are in before this one advance, so each is 0.09 s old: half faded in, and still
    // 8.6659 px left of its place.
    feed->advance(0.09);
    frame();

    EXPECT_EQ(commands_of(DrawCommandKind::StyleBox).size(), 2u);
    const auto portraits = commands_of(DrawCommandKind::Rect);
    ASSERT_EQ(portraits.size(), 2u);
    EXPECT_NEAR(portraits[0]->color.a, 0.16f * 0.5f, 1e-4);
    EXPECT_NEAR(portraits[0]->rect.position.x, -8.6659 + 7.0, 1e-3);
    EXPECT_DOUBLE_EQ(portraits[0]->rect.size.x, 50.0);

    // Only the catalogued fish has a picture; the stranger keeps its empty square.
    const auto pictures = commands_of(DrawCommandKind::TextureRect);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0]->rect.size.x, 42.0);

    const auto texts = commands_of(DrawCommandKind::String);
    std::vector<std::string> words;
    for (const DrawCommand* text : texts) words.push_back(text->text);
    // The stranger adds a single text: its empty name falls back to a general word, and with no
    // weight and no record it has no detail line.
    EXPECT_EQ(words, (std::vector<std::string>{"鲫鱼", "1.50 kg", "鱼"}));
    EXPECT_EQ(texts[0]->font_size, 19.0);
    EXPECT_EQ(texts[1]->font_size, 15.0);
    EXPECT_NEAR(texts[0]->color.a, 0.5f, 1e-4);
    EXPECT_DOUBLE_EQ(texts[0]->max_width, 250.0 - 74.0);
}

TEST(RiverCatchFeedEntry, TakesThePictureFromTheFishCatalogue) {
    const CatchFeedEntry entry = RiverCatchFeed::make_entry("crucian", "鲫鱼", 0.8, 45, "手抄网", true, false, true, 3);
    const FishTypeRecord* crucian = RiverGameModel::find_fish_type("crucian");
    ASSERT_NE(crucian, nullptr);
    EXPECT_EQ(entry.texture_path, crucian->texture_path);
    EXPECT_EQ(entry.value, 45);
    EXPECT_EQ(entry.combo_level, 3);
    EXPECT_TRUE(entry.rare);
    EXPECT_TRUE(entry.new_record);
}

} // namespace
