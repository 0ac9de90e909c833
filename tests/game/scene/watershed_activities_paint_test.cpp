// The activities' marks in the world painting, read back as draw commands: each activity paints in its own
// watershed and nothing of it shows anywhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/draw_list.h"
#include "watershed_activity_fixture.h"

namespace scene_test {
namespace {

// One row of the table. `stage` is a plain function pointer, so the lambdas in the rows can't
// capture and must reach everything through the game they are handed. `name` becomes the end of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct PaintCase {
    const char* name;
    std::string_view watershed;
    // Sets the activity up so that it shows `label`.
    void (*stage)(TestRiverGame& game);
    const char* label;
};

// The world's painting and the fishing marks item above it, where the rod slot's machines are drawn.
int texts_reading(TestRiverGame& game, std::string_view label) {
    int count = 0;
    // The marks layer keeps a draw list of its own, so both lists are summed. A label left behind
    // in either of them then spoils the zero checked after the switch.
    for (const engine::DrawList* list : {&game.get_draw_list(), &game.fishing_marks_layer->get_draw_list()}) {
        const auto& commands = list->commands();
        // The whole text must match: "3 / 8" inside a longer string would not be counted.
        count += int(std::count_if(commands.begin(), commands.end(), [&](const engine::DrawCommand& c) {
            return c.kind == engine::DrawCommandKind::String && c.text == label;
        }));
    }
    return count;
}

// The value-parameterized base; the rows at the bottom each become one test.
class ActivityPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(ActivityPaint, ShowsOnlyInItsOwnWatershed) {
    const PaintCase& c = GetParam();
    WatershedRiver h(c.watershed);
    TestRiverGame& game = h.game();
    c.stage(game);
    // The redraw is requested after staging and the frame flushed before reading, so the count
    // belongs to the staged state and not to the frame the fixture drew while setting up.
    game.queue_redraw();
    h.flush_frame();
    // The outline and the fill (the badge has no outline).
    EXPECT_GE(texts_reading(game, c.label), 1);

    // The test resets none of the staged fields by hand, so the zero below has to come from the
    // change of watershed itself.
    game.model.switch_watershed(RiverGameModel::WATERSHED_VALLEY_STREAM);
    game.queue_redraw();
    h.flush_frame();
    EXPECT_EQ(texts_reading(game, c.label), 0);
}

INSTANTIATE_TEST_SUITE_P(Activities, ActivityPaint,
                         ::testing::Values(PaintCase{"ForestZone", RiverGameModel::WATERSHED_FOREST_BEND,
                                                     [](TestRiverGame& game) {
                                                         // This row and the next share centre and remaining
                                                         // time and differ just in `baited`, which is what
                                                         // turns the label from the invitation to bait into
                                                         // the gathering one.
                                                         game.forest_feeding.center = game.river_point(0.3, 0.0);
                                                         game.forest_feeding.remaining = 10.0;
                                                     },
                                                     "点击撒饵"},
                                           PaintCase{"BaitedForestZone", RiverGameModel::WATERSHED_FOREST_BEND,
                                                     [](TestRiverGame& game) {
                                                         game.forest_feeding.center = game.river_point(0.3, 0.0);
                                                         game.forest_feeding.remaining = 10.0;
                                                         game.forest_feeding.baited = true;
                                                     },
                                                     "聚鱼中"},
                                           PaintCase{"SnowIceBlock", RiverGameModel::WATERSHED_SNOW_SOURCE,
                                                     [](TestRiverGame& game) {
                                                         game.snow_activity.ice_center = game.river_point(0.3, 0.0);
                                                         game.snow_activity.ice_time = 10.0;
                                                     },
                                                     "点击破冰"},
                                           PaintCase{"GorgeWarehouseBadge", RiverGameModel::WATERSHED_STONE_GORGE,
                                                     [](TestRiverGame& game) {
                                                         game.model.rod_owned = true;
                                                         // Three default-built entries are enough, because
                                                         // the badge prints how many there are: 3 gives "3 /
                                                         // 8".
                                                         game.model.gorge_wheel_stock.resize(3);
                                                     },
                                                     "3 / 8"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The table's tests run under the suite name Activities/ActivityPaint, so this plain test can use
// the bare name beside them.
TEST(ActivityPaint, ABrokenBlockShowsNoLabel) {
    WatershedRiver h(RiverGameModel::WATERSHED_SNOW_SOURCE);
    TestRiverGame& game = h.game();
    game.snow_activity.ice_center = game.river_point(0.3, 0.0);
    // Time is still left on the block, as in the SnowIceBlock row, so a missing label is explained
    // by `broken` and not by a block that has run out.
    game.snow_activity.ice_time = 8.0;
    game.snow_activity.broken = true;
    game.queue_redraw();
    h.flush_frame();
    EXPECT_EQ(texts_reading(game, "点击破冰"), 0);
}

} // namespace
} // namespace scene_test
