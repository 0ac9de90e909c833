/*
 * Drives the result card the way the HUD does: present() fills it from a model and a reward and
 * shows it, and clicks on its two buttons close it. The fixture makes one card per test and runs a
 * frame, so the card has been through a layout before a test touches it. Expected texts are partly
 * fixed, for number formats and the summary, and partly computed from the same model, for
 * collection and completion. Tests that click or measure run a frame after present() first,
 * because positions and sizes come from the layout.
 */
#include "game/hud/journey_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/model/river_game_model.h"
#include "tests/ui/ui_test_support.h"

namespace {

class JourneyResultTest : public ui_test::UiTest {
protected:
    JourneyResultTest() {
        card = hud->make_child<JourneyResult>();
        frame();
    }

    // The order of the tiles is fixed: 0 is the catch, 1 the reward, 2 the species found out of
    // the total, 3 the completion in percent.
    std::string metric(int index) const { return card->metrics[std::size_t(index)]->get_text(); }

    // Clicks at the button's place on screen instead of emitting its signal, so a hidden, covered
    // or not yet laid out button would make the test fail.
    void press(engine::Button* button) {
        const engine::Vector2 centre = button->get_global_rect().get_center();
        click(centre);
        frame();
    }

    JourneyResult* card = nullptr;
};

TEST_F(JourneyResultTest, StartsHiddenAboveTheHudWithZeroValues) {
    EXPECT_FALSE(card->is_visible());
    EXPECT_EQ(card->get_z_index(), JourneyResult::Z_INDEX);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(metric(i), "0");
    EXPECT_EQ(card->explore->get_text(), "流域航图");
    EXPECT_EQ(card->continue_button->get_text(), "继续经营");
}

TEST_F(JourneyResultTest, PresentsTheWatershedsNumbers) {
    struct Case {
        const char* watershed;
        std::int64_t caught;
        std::int64_t reward;
        const char* caught_text;
        const char* reward_text;
        const char* summary;
    };
    // The amounts sit on both sides of the short format's limit: 99,999 is written out, 100,000
    // becomes 10.0万, and 3,000,000,000 becomes 30.0亿. The reward follows the same rule behind a
    // plus sign.
    for (const Case& c : {
                 Case{"valley_stream", 100'000, 85'000, "10.0万 条", "+85000", "下一流域已解锁 · 也可留下继续经营"},
                 Case{"stone_gorge", 99'999, 2'500'000, "99999 条", "+250.0万", "下一流域已解锁 · 也可留下继续经营"},
                 Case{"wetland_reach", 3'000'000'000, 5'000'000'000, "30.0亿 条", "+50.0亿",
                      "全部流域已通关 · 收藏仍可继续"},
         }) {
        SCOPED_TRACE(c.watershed);
        RiverGameModel m;
        m.current_watershed_id = c.watershed;
        m.watershed_caught = c.caught;
        card->present(m, c.reward);
        const WatershedCollectionProgress collection = m.watershed_collection_progress(c.watershed);
        EXPECT_TRUE(card->is_visible());
        EXPECT_EQ(card->heading->get_text(), m.current_watershed_definition().name);
        EXPECT_EQ(metric(0), c.caught_text);
        EXPECT_EQ(metric(1), c.reward_text);
        EXPECT_EQ(metric(2), std::to_string(collection.discovered) + " / " + std::to_string(collection.total));
        // Completion is a fraction, rounded to the nearest whole percent: 0.126 reads 13%.
        const long percent = std::lround(m.watershed_completion(c.watershed) * 100.0);
        EXPECT_EQ(metric(3), std::to_string(percent) + "%");
        EXPECT_EQ(card->summary->get_text(), c.summary);
    }
}

TEST_F(JourneyResultTest, SpeciesAndCompletionFollowTheCollection) {
    RiverGameModel m;
    m.discovered_fish_ids = {"whitebait", "crucian", "carp", "salmon"};
    m.inlet_level = RiverGameModel::MAX_INLET_LEVEL;
    card->present(m, 0);
    EXPECT_EQ(metric(2), "4 / 9");
    EXPECT_EQ(metric(1), "+0");
    EXPECT_NE(metric(3), "0%");
}

TEST_F(JourneyResultTest, StaysUntilClosedAndTheMapButtonHidesBeforeAsking) {
    card->present(RiverGameModel{}, 85'000);
    // Ten minutes in steps of one second: the card has no timeout of its own.
    for (int i = 0; i < 600; ++i) card->advance(1.0);
    frame();
    EXPECT_TRUE(card->is_visible());

    // Starts as true, so the check below passes only if the handler ran and found the card already
    // hidden.
    bool visible_when_asked = true;
    int asked = 0;
    card->map_requested.connect([&] {
        ++asked;
        visible_when_asked = card->is_visible();
    });
    press(card->explore);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(visible_when_asked);
    EXPECT_FALSE(card->is_visible());

    // Presenting again reopens a closed card. The other button then closes it without a map
    // request, so the count stays at 1.
    card->present(RiverGameModel{}, 85'000);
    frame();
    press(card->continue_button);
    EXPECT_FALSE(card->is_visible());
    EXPECT_EQ(asked, 1);
}

TEST_F(JourneyResultTest, ShrinksToItsContentButNeverBelowItsWidth) {
    RiverGameModel m;
    card->present(m, 1);
    frame();
    const engine::Vector2 size = card->get_size();
    EXPECT_GE(size.x, JourneyResult::MIN_WIDTH);
    // The size equals the minimum the content asks for, so no spare room is left over from an
    // earlier layout.
    EXPECT_EQ(size, card->get_combined_minimum_size());
}

} // namespace
